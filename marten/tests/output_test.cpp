// Tests of the parser output writer: the trace tables, the built-in
// driver's text, and the copying of the actions into it.
#include "marten/output.h"
#include "reader_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <string>

namespace marten {
namespace {

using testing::contents;
using testing::read_text;

// Checks the text that the output writer produces, byte for byte in many places. For the trace
// tables, this helper reads a grammar, requires status 0 and returns what write_trace_tables()
// wrote. For the driver, write_driver_with() puts actions into a real temporary file and runs
// write_driver() with a skeleton or, given none, with the built-in text from builtin_driver().
// That text comes in two parts, and the actions go between them.
std::string trace_tables_of(const std::string &grammar) {
    auto read = read_text(grammar);
    EXPECT_EQ(read.status, 0) << read.errors;
    std::FILE *out = std::tmpfile();
    write_trace_tables(*read.grammar, out);
    std::string text = contents(out);
    std::fclose(out);
    return text;
}

// Rule 0 fills positions 0 to 3 and the first rule of e fills 4 to 8, its "$EOP" included, so the
// second starts at 9. That makes twelve names, and the last two go on a second line.
TEST(TraceTables, NamesOfEveryRuleTenALineAndTheirPositions) {
    EXPECT_EQ(trace_tables_of("%token NUM\n%%\ne : e '+' NUM | NUM ;\n"),
              "\nconst char *svdnams[] = {"
              "\n  \"$accept\", \"e\", \"$end\", \"$EOP\", \"e\", \"e\", \" +\", \"NUM\", "
              "\"$EOP\", \"e\", "
              "\n  \"NUM\", \"$EOP\", "
              "\n};\n\n"
              "int svdprd[] = {"
              "\n  0, 4, 9, "
              "\n};\n\n");
}

TEST(TraceTables, ElevenRulesPutTheEleventhPositionOnANewLine) {
    std::string grammar = "%%\ns : 'a'";
    // Nine more alternatives after 'a' make ten rules, eleven with rule 0. The last one starts at
    // 4 + 9*3 = 31.
    for (char c = 'b'; c <= 'j'; ++c)
        grammar += std::string(" | '") + c + "'";
    std::string text = trace_tables_of(grammar + " ;\n");
    // Rule 0 has four names, every other rule three.
    EXPECT_NE(
        text.find("int svdprd[] = {\n  0, 4, 7, 10, 13, 16, 19, 22, 25, 28, \n  31, \n};\n\n"),
        std::string::npos)
        << text;
}

// A bare double quote gains a backslash, while one already escaped in the grammar is not escaped
// again, so both literals come out alike.
TEST(TraceTables, ADoubleQuoteLiteralStillFormsACString) {
    std::string text = trace_tables_of("%%\ns : '\"' '\\\"' ;\n");
    EXPECT_NE(text.find("\"s\", \" \\\"\", \" \\\"\", \"$EOP\""), std::string::npos) << text;
}

// ---- the built-in driver ------------------------------------------------------

TEST(BuiltinDriver, OpensWithTheCommentBlockAndSplitsAtTheActionSwitch) {
    DriverText text = builtin_driver();
    const char *const comment[] = {
        "/*****************************************************************/\n",
        "/* MARTEN LALR parser driver routine -- a table driven procedure */\n",
        "/* for recognizing sentences of a language defined by the        */\n",
        "/* grammar that MARTEN analyzes. An LALR parsing table is then   */\n",
        "/* constructed for the grammar and the skeletal parser uses the  */\n",
        "/* table when performing syntactical analysis on input source    */\n",
        "/* programs. The actions associated with grammar rules are       */\n",
        "/* inserted into a switch statement for execution.               */\n",
        "/*****************************************************************/\n",
    };
    // This must stop the test before the nine lines are indexed. More than nine lines also means
    // that back() below lies outside the comment block, whose seventh line contains the phrase
    // searched for there.
    ASSERT_GT(text.first.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(text.first[i], comment[i]);
    EXPECT_NE(std::string(text.first.back()).find("actions associated with grammar rules"),
              std::string::npos);
    ASSERT_FALSE(text.second.empty());
    std::string all;
    for (const char *line : text.first)
        all += line;
    for (const char *line : text.second)
        all += line;
    EXPECT_EQ(all.find("$A"), std::string::npos); // the mark is the only one
}

// The parts for YYERROR_VERBOSE: the plain driver has none of them and
// keeps its own "syntax error" call; the verbose one has both texts, the
// plain call after the #else.
TEST(BuiltinDriver, PartsForTheDetailedMessageOnlyWhenAskedFor) {
    // Joining the lines lets the searches below match pieces that run over several lines.
    auto all = [](const DriverText &text) {
        std::string s;
        for (const char *line : text.first)
            s += line;
        for (const char *line : text.second)
            s += line;
        return s;
    };
    const std::string plain = all(builtin_driver()), verbose = all(builtin_driver({.error_verbose = true}));
    EXPECT_EQ(plain.find("YYERROR_VERBOSE"), std::string::npos);
    EXPECT_EQ(plain.find("mtyysyntax_error"), std::string::npos);
    EXPECT_NE(plain.find("            yyerror(\"syntax error\");\n            ++mtyyerrct;\n"),
              std::string::npos);
    EXPECT_NE(verbose.find("static void mtyysyntax_error(int state, int token)\n"),
              std::string::npos);
    EXPECT_NE(verbose.find("            mtyysyntax_error(tmpstate, mtyytoken);\n"
                           "#else /* YYERROR_VERBOSE */\n"
                           "            yyerror(\"syntax error\");\n"
                           "#endif /* YYERROR_VERBOSE */\n"),
              std::string::npos);
}

// Runs the driver writer on an action file text; returns what it wrote
// between the driver's two parts, or the report for a failure.
struct DriverRun {
    // The text between the two driver parts after a successful built-in run; with a skeleton or
    // after a failure, the whole output.
    std::string written, errors;
    bool failed = false;
    // Whether the action file could still be opened by name once write_driver() had ended.
    bool action_file_left = true;
};

DriverRun write_driver_with(const std::string &actions, const char *skeleton_text) {
    DriverRun run;
    TempFile file;
    EXPECT_TRUE(file.create("mrtact", "marten.act"));
    std::fputs(actions.c_str(), file.get());
    // The actions must be out of the stream's buffer before write_driver() opens the file again by
    // its name.
    file.close_checked();
    std::FILE *skeleton = nullptr;
    if (skeleton_text) {
        skeleton = std::tmpfile();
        std::fputs(skeleton_text, skeleton);
        std::rewind(skeleton);
    }
    std::FILE *out = std::tmpfile(), *err = std::tmpfile();
    Diagnostics diag("g.y", err);
    try {
        write_driver(out, skeleton, file, diag);
    } catch (const RunFailure &) {
        run.failed = true;
    }
    run.action_file_left = std::fopen(file.name().c_str(), "r") != nullptr;
    run.written = contents(out);
    run.errors = contents(err);
    for (std::FILE *f : {out, err, skeleton})
        if (f)
            std::fclose(f);
    // A failed run may have stopped before the second part was written, so its output is kept
    // whole. Otherwise both parts are checked and cut off, leaving the actions as written between
    // them.
    if (!skeleton_text && !run.failed) {
        DriverText text = builtin_driver();
        std::string first, second;
        for (const char *line : text.first)
            first += line;
        for (const char *line : text.second)
            second += line;
        EXPECT_EQ(run.written.substr(0, first.size()), first);
        EXPECT_EQ(run.written.substr(run.written.size() - second.size()), second);
        run.written =
            run.written.substr(first.size(), run.written.size() - first.size() - second.size());
    }
    return run;
}

// The blanks are added to what a line already has, so "  f();" ends up eight columns in. Empty
// lines get them too, including the one made by the newline that opens the action text, and no
// newline is added at the end.
TEST(BuiltinDriver, ActionsAreIndentedBySixBlanksExceptLineDirectives) {
    DriverRun run = write_driver_with(
        "\ncase 3:\n# line 5 \"g.y\"\n{ yyval = yypvt[-2];\n  f(); } break;\ncase 4:\n\nx; break;",
        nullptr);
    EXPECT_EQ(run.written, "      \n"
                           "      case 3:\n"
                           "# line 5 \"g.y\"\n"
                           "      { yyval = yypvt[-2];\n"
                           "        f(); } break;\n"
                           "      case 4:\n"
                           "      \n"
                           "      x; break;");
    EXPECT_FALSE(run.action_file_left);
}

// An empty file is treated like one empty line: the indent is written though no character follows.
TEST(BuiltinDriver, EmptyActionFileLeavesSixBlanks) {
    DriverRun run = write_driver_with("", nullptr);
    EXPECT_EQ(run.written, "      ");
    EXPECT_FALSE(run.action_file_left);
}

TEST(SkeletonDriver, DollarAIsReplacedAndEveryOtherDollarCopied) {
    // Actions put into a skeleton are not indented. Using them up removes the file, so a second $A
    // is fatal, but the text before it has already been written, with "$B" and "$$" unchanged.
    DriverRun run = write_driver_with("\ncase 1: x; break;", "a $A b $B $$ $A");
    // The second $A finds the action file removed.
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.errors, "g.y(1):  Error(Y5055): cannot reopen tempfile\n");
    EXPECT_EQ(run.written, "a \ncase 1: x; break; b $B $$ ");

    // A dollar as the very last character has nothing after it to examine and is still copied.
    DriverRun once = write_driver_with("\ncase 1: x; break;", "$A\nend $");
    EXPECT_FALSE(once.failed);
    EXPECT_EQ(once.written, "\ncase 1: x; break;\nend $");
    EXPECT_FALSE(once.action_file_left);
}

} // namespace
} // namespace marten
