// lalr_test.cpp: the LALR construction on small fixtures: the sample
// checker's grammar, state numbering, precedence, conflicts, defaults,
// never-reduced rules and the grammar errors of preparation.
#include "lalr_run.h"
#include "test_grammar.h"

#include <gtest/gtest.h>

namespace marten::test {
namespace {

std::unique_ptr<LalrRun> run_text(const std::string &text, RunOptions options = {}) {
    return run_lalr(std::move(GrammarBuilder(text).g), options);
}

std::string joined(const std::vector<int> &values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ", ";
        out += std::to_string(values[i]);
    }
    return out;
}

const char *const kOuzel = R"(%token IDENT NUMBER ASSIGN SEMICOLON PERIOD BEGINSYM ENDSYM OTHER PLUS
%token SIGN_OP MUL_OP1 MUL_OP2 MUL_OP3 LGROUP RGROUP LINDEX RINDEX
%start program
%%
program : block PERIOD ;
block : BEGINSYM statement_list ENDSYM ;
statement_list : statement | statement_list SEMICOLON statement ;
statement : | assignment ;
assignment : variable ASSIGN expression ;
variable : designator ;
expression : expression PLUS term | expression SIGN_OP term | term ;
term : term MUL_OP1 factor | term MUL_OP2 factor | term MUL_OP3 factor | factor ;
factor : SIGN_OP factor | designator | NUMBER | LGROUP expression RGROUP ;
designator : IDENT | IDENT LINDEX expression RINDEX ;
)";

TEST(WorkedExample, SampleCheckerTables) {
    auto run = run_text(kOuzel);
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->automaton->state_count, 38);
    EXPECT_EQ(joined(run->tables.yychk),
              "-4096, -1, -2, 262, 261, -3, -4, -5, -6, -8, 257, 263, 260, 259, 272, -4, -7, "
              "-9, -10, 266, -8, 258, 270, -7, 265, 266, 267, 268, 269, -10, -7, 273, -9, -9, "
              "-10, -10, -10, 271");
    EXPECT_EQ(joined(run->tables.default_action),
              "0, -2, 0, 5, 1, 0, 3, 6, 0, 8, 20, 2, 5, 0, 0, 4, 7, 11, 15, 0, 17, 18, 0, 0, 0, "
              "0, 0, 0, 0, 16, 0, 21, 9, 10, 12, 13, 14, 19");
    std::vector<int> exca = run->tables.exceptions;
    exca.push_back(0);
    EXPECT_EQ(joined(exca), "-1, 1, 0, -1, -2, 0, 0");
    EXPECT_EQ(run->tables.production_count, 22);
    EXPECT_EQ(run->tables.sr_conflicts + run->tables.rr_conflicts, 0);
    EXPECT_EQ(run->out, "");
}

} // namespace
} // namespace marten::test
