// Tests of the compilers' message form shared by both programs.
#include <gtest/gtest.h>

#include "support/diagnostic.h"

// Pins down the exact text and results of kit::gnu_message, kit::read_message_form and
// kit::internal_message. The first test is a table: each row holds a position, severity, text and
// code, and the loop compares the complete line, newline included. Its rows show which parts of a
// position are dropped, the program name standing in for a missing file, and brackets written only
// around a code that is not empty. The tests share no state.
TEST(Diagnostic, GnuFormByWhatTheReportPointsAt) {
    struct Row {
        kit::Position at;
        kit::Severity severity;
        const char *text;
        const char *code;
        const char *expected;
    } rows[] = {
        {{"gram.y", 3},
         kit::Severity::kError,
         "syntax error",
         "Y5016",
         "gram.y:3: error: syntax error [Y5016]\n"},
        {{"gram.y", 0},
         kit::Severity::kWarning,
         "2 conflicts",
         "",
         "gram.y: warning: 2 conflicts\n"},
        {{"", 7},
         kit::Severity::kError,
         "unknown flag x",
         "L0041",
         "prog: error: unknown flag x [L0041]\n"},
        {{"a.l", 1},
         kit::Severity::kNote,
         "trailing blanks go  ",
         "",
         "a.l:1: note: trailing blanks go\n"},
        {{"a.l", 2}, kit::Severity::kError, "   ", "L1", "a.l:2: error:  [L1]\n"},
        {{"gram.y", 3, 9},
         kit::Severity::kError,
         "bad reserved word",
         "Y5034",
         "gram.y:3:9: error: bad reserved word [Y5034]\n"},
        {{"a.l", 1, 1},
         kit::Severity::kWarning,
         "first byte",
         "",
         "a.l:1:1: warning: first byte\n"},
        // A column needs a line to stand after, and a line a file.
        {{"gram.y", 0, 4}, kit::Severity::kError, "whole file", "", "gram.y: error: whole file\n"},
        {{"", 2, 4}, kit::Severity::kError, "no file", "", "prog: error: no file\n"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(kit::gnu_message("prog", row.at, row.severity, row.text, row.code), row.expected)
            << row.text;
}

// The steps share one variable, so their order matters: it starts as kProgram, which means that
// "gnu" has to change it before "program" can be seen to change it back.
TEST(Diagnostic, FormsAreReadByName) {
    kit::MessageForm form = kit::MessageForm::kProgram;
    EXPECT_TRUE(kit::read_message_form("gnu", form));
    EXPECT_EQ(form, kit::MessageForm::kGnu);
    EXPECT_TRUE(kit::read_message_form("program", form));
    EXPECT_EQ(form, kit::MessageForm::kProgram);
    // A refused name returns false and leaves the form untouched. "GNU" shows that case counts.
    EXPECT_FALSE(kit::read_message_form("GNU", form));
    EXPECT_FALSE(kit::read_message_form("", form));
    EXPECT_EQ(form, kit::MessageForm::kProgram);
}

TEST(Diagnostic, InternalTextAsksForAReport) {
    EXPECT_EQ(kit::internal_message("Y5051", "fail to place goto \"3\""),
              "internal error Y5051, please report: fail to place goto \"3\"");
}
