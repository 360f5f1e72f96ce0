// Tests of the two forms of kestrel's reports: the program's own, byte for
// byte as it stands, and the compilers' form of --diagnostics=gnu, which
// takes the code from the head of the text, names the description and the
// line while it is read, and marks the internal reports.
#include <gtest/gtest.h>

#include "test_fatal.h"
#include "testing/test_support.h"

namespace {

// Each test leaves the process-wide form as it found it.
class MessageForm : public testing::Test {
  protected:
    void TearDown() override {
        kestrel::use_message_form(kit::MessageForm::kProgram);
        kestrel::point_messages_at("");
        kestrel::point_messages_at_line(nullptr);
    }
};

} // namespace

TEST_F(MessageForm, FatalReportsInBothForms) {
    using namespace kestrel;
    EXPECT_FATAL(fatal_text(msg::kCannotOpenInput, "a.l"),
                 "KESTREL: L0044: can't open input file a.l\n");
    EXPECT_FATAL(fatal_internal(msg::kClosureCheckFailed),
                 "KESTREL: fatal internal error L0036: consistency check failed in the epsilon "
                 "closure\n");
    EXPECT_FATAL(fatal_told(msg::kCannotCreateOutput, "more"),
                 "KESTREL: L0042: could not create scanner output file\n");

    use_message_form(kit::MessageForm::kGnu);
    EXPECT_FATAL(fatal_text(msg::kCannotOpenInput, "a.l"),
                 "kestrel: error: can't open input file a.l [L0044]\n");
    point_messages_at("scan.l");
    kestrel::Diagnostics description;
    description.line = 12;
    point_messages_at_line(&description);
    EXPECT_FATAL(fatal_internal(msg::kClosureCheckFailed),
                 "scan.l:12: error: internal error L0036, please report: consistency check "
                 "failed in the epsilon closure [L0036]\n");
    description.mark_column(5);
    EXPECT_FATAL(fatal_text(msg::kConditionDeclaredTwice, "S"),
                 "scan.l:12:5: error: start condition S declared twice [L0024]\n");
    description.line = 13; // the mark was made on another line
    EXPECT_FATAL(fatal_text(msg::kConditionDeclaredTwice, "S"),
                 "scan.l:13: error: start condition S declared twice [L0024]\n");
    point_messages_at_line(nullptr);
    EXPECT_FATAL(fatal_told(msg::kCannotCreateOutput, "could not create x.c: No space"),
                 "scan.l: error: could not create x.c: No space [L0042]\n");
    EXPECT_FATAL(scanner_fatal("kestrel scanner jammed"),
                 "scan.l: error: kestrel scanner jammed\n");
}

TEST_F(MessageForm, SyntaxErrorsInBothForms) {
    kit_test::Scratch err;
    kestrel::Diagnostics diag;
    diag.err = err.get();
    diag.line = 3;
    diag.syntax_error(kestrel::msg::kIllegalCharacter);
    diag.syntax_error(kestrel::msg::kUndefinedName, "undefined name {x}");
    kestrel::use_message_form(kit::MessageForm::kGnu);
    kestrel::point_messages_at("scan.l");
    diag.syntax_error(kestrel::msg::kIllegalCharacter);
    diag.syntax_error(kestrel::msg::kUndefinedName, "undefined name {x}");
    EXPECT_TRUE(diag.syntax_errors);
    EXPECT_EQ(err.text(), "Syntax error at line 3:  L001: illegal character\n"
                          "Syntax error at line 3:  L0004: undefined {name}\n"
                          "scan.l:3: error: illegal character [L0001]\n"
                          "scan.l:3: error: undefined name {x} [L0004]\n");
}
