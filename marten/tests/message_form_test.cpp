// Tests of the two forms of marten's reports: the program's own, byte for
// byte as it stands, and the compilers' form of --diagnostics=gnu, with the
// code in brackets and the internal reports marked as such.
#include <gtest/gtest.h>

#include "marten/diagnostics.h"
#include "testing/test_support.h"

namespace {

using kit_test::Scratch;
using marten::Diagnostics;
using marten::RunFailure;
using marten::YCode;

// The text one report writes in the given form (the report ends the run).
template <class Report> std::string reported(kit::MessageForm form, Report report) {
    // A fresh stream and a fresh Diagnostics for each call keep the returned text to a single
    // report, so it can be compared whole.
    Scratch err;
    Diagnostics diag("gram.y", err.get());
    diag.form = form;
    diag.line = 7;
    // The report must leave by throwing RunFailure. The check does not stop the test, so a report
    // that wrongly returns still has its text handed back and compared.
    EXPECT_THROW(report(diag), RunFailure);
    return err.text();
}

} // namespace

TEST(MessageForm, EveryReportFormInBothForms) {
    struct Row {
        std::string program, gnu;
        // The lambdas below capture nothing, so they convert to this plain function pointer, and
        // one row can be run once per form.
        void (*report)(Diagnostics &);
    } rows[] = {
        {"gram.y(7):  Error(Y5016): syntax error\n", "gram.y:7: error: syntax error [Y5016]\n",
         [](Diagnostics &d) { d.report(YCode::kSyntaxError); }},
        {"gram.y(7):  Error(Y5009): bad \"%%start\" declaration\n",
         "gram.y:7: error: %start needs the name of a nonterminal [Y5009]\n",
         [](Diagnostics &d) { d.report(YCode::kBadStart); }},
        {"gram.y(7):  Error(Y5034): bad reserved word \"foo\" \n",
         "gram.y:7: error: unknown directive \"%foo\" [Y5034]\n",
         [](Diagnostics &d) { d.report_name(YCode::kBadReservedWord, "foo"); }},
        {"gram.y(7):  Error(Y5060):expected 1 shift/reduce conflicts, found 2\n",
         "gram.y:7: error: expected 1 shift/reduce conflicts, found 2 [Y5060]\n",
         [](Diagnostics &d) { d.report_numbers(YCode::kUnexpectedConflictCount, 1, 2); }},
        {"gram.y(7):  Error(Y5051): fail to place goto \"3\" \n",
         "gram.y:7: error: internal error Y5051, please report: fail to place goto \"3\" "
         "[Y5051]\n",
         [](Diagnostics &d) { d.report_number(YCode::kGotoNotPlaced, 3); }},
        {"gram.y(7):  Error(Y5025): potential type clash\n",
         "gram.y:7: error: the rule and its types [Y5025]\n",
         [](Diagnostics &d) { d.fatal_told(YCode::kTypeClash, "the rule and its types"); }},
        {"gram.y(7):  Error(Y5042): bad usage of \"$3\" \n",
         "gram.y:7: error: \"@3\" names no location [Y5042]\n",
         [](Diagnostics &d) {
             // The two forms draw on different arguments: the number 3 gives "$3" in the program's
             // own form, while the gnu form prints the given sentence in its place.
             d.fatal_number_told(YCode::kBadValueUsage, 3, "\"@3\" names no location");
         }},
        {"gram.y(7):  Error(Y5036): misplaced definition of \"X\" \n",
         "gram.y:7: error: X after %prec [Y5036]\n",
         [](Diagnostics &d) {
             d.fatal_name_told(YCode::kMisplacedDefinition, "X", "X after %prec");
         }},
    };
    // Each row runs twice, since the first report has ended its run by throwing and the second
    // needs a new Diagnostics.
    for (const Row &row : rows) {
        EXPECT_EQ(reported(kit::MessageForm::kProgram, row.report), row.program);
        EXPECT_EQ(reported(kit::MessageForm::kGnu, row.report), row.gnu);
    }
}

TEST(MessageForm, WarningsOfTheCompilersForm) {
    Scratch err;
    Diagnostics diag("gram.y", err.get());
    diag.form = kit::MessageForm::kGnu;
    diag.line = 4;
    // Warnings return instead of throwing, so three of them can collect in one stream and be
    // compared in order. The second is about the file as a whole and leaves out the line, although
    // it is set to 4.
    diag.warn("at a line");
    diag.warn_file("about the grammar");
    diag.warn_multiple_type("x");
    EXPECT_EQ(err.text(), "gram.y:4: warning: at a line\n"
                          "gram.y: warning: about the grammar\n"
                          "gram.y:4: warning: type of \"x\" declared more than once\n");
    // Three warnings leave the error count at zero.
    EXPECT_EQ(diag.error_count(), 0);
}
