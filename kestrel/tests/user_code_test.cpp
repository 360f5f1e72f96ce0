// The yywrap finder over copied user code.
#include <gtest/gtest.h>

#include <vector>

#include "user_code.h"

namespace kestrel {
namespace {

// A match needs the name yywrap before a parenthesis outside any function body, comment, string or
// preprocessor line. A declaration counts as much as a definition, and a missing return type is
// accepted. Static is reported when the function's own declaration carries that word.
TEST(UserCode, FindsAFileScopeYywrapFunction) {
    struct Case {
        const char *code;
        UserYywrap expected;
    };
    // The less obvious rows guard the scanning state. A static in an earlier declaration must not
    // carry over past its semicolon or closing brace, a define continued by a backslash is skipped
    // to its real end, and a # in the middle of a line does not start a directive, so the yywrap
    // after it is still found.
    const Case cases[] = {
        {"int yywrap(void) { return 1; }\n", UserYywrap::Extern},
        {"int yywrap(void);\n", UserYywrap::Extern},
        {"int\nyywrap ()\n{\n    return 1;\n}\n", UserYywrap::Extern},
        {"yywrap() { return 1; }\n", UserYywrap::Extern},
        {"static int\nyywrap(void) { return 1; }\n", UserYywrap::Static},
        {"static int n;\nint yywrap(void) { return n; }\n", UserYywrap::Extern},
        {"static int f(void) { return 0; }\nint yywrap(void);\n", UserYywrap::Extern},
        {"#undef yywrap\nint yywrap(void);\n", UserYywrap::Extern},
        {"", UserYywrap::None},
        {"#define yywrap() 1\n", UserYywrap::None},
        {"#define X \\\n  yywrap()\n", UserYywrap::None},
        {"int main(void) { return yywrap(); }\n", UserYywrap::None},
        {"/* int yywrap(void); */\n// yywrap(\n", UserYywrap::None},
        {"const char *s = \"yywrap(\"; char c = '(';\n", UserYywrap::None},
        {"int my_yywrap(void); int yywrap_count;\n", UserYywrap::None},
        {"int x = a # b; int yywrap(void);\n", UserYywrap::Extern},
    };
    for (const Case &c : cases)
        EXPECT_EQ(find_user_yywrap(c.code), c.expected) << c.code;
}

// None gives an empty string, so writing the result out adds nothing to the scanner.
TEST(UserCode, DefineLineForEachKind) {
    EXPECT_STREQ(user_yywrap_define(UserYywrap::None), "");
    EXPECT_STREQ(user_yywrap_define(UserYywrap::Extern), "#define YY_USER_YYWRAP\n");
    EXPECT_STREQ(user_yywrap_define(UserYywrap::Static), "#define YY_USER_YYWRAP static\n");
}

// Blanks may stand between %top and the brace, but the brace must be on the same line and the
// percent sign in the first column.
TEST(TopBlock, OpensOnlyOnPercentTopAndABrace) {
    EXPECT_TRUE(TopBlock::opens("%top{\n"));
    EXPECT_TRUE(TopBlock::opens("%top \t{ int x; }\n"));
    EXPECT_FALSE(TopBlock::opens("%top\n"));
    EXPECT_FALSE(TopBlock::opens("%topx{\n"));
    EXPECT_FALSE(TopBlock::opens(" %top{\n"));
}

// The block ends at the brace that closes the first; braces in comments,
// strings and character constants do not count.
TEST(TopBlock, EndsAtTheClosingBrace) {
    struct Case {
        std::vector<const char *> lines;
        int closing_line; // index of the line that ends the block, -1: none
        const char *code;
    };
    // The collected code starts right after the opening brace, so a bare %top{ line contributes
    // its newline, and it stops before the closing brace. An unclosed block still yields what was
    // fed.
    const Case cases[] = {
        {{"%top{\n", "#include <x.h>\n", "}\n"}, 2, "\n#include <x.h>\n"},
        {{"%top{ int a; }\n"}, 0, " int a; "},
        {{"%top{\n", "struct s { int a; };\n", "}\n"}, 2, "\nstruct s { int a; };\n"},
        {{"%top{\n", "/* } */ char c = '}';\n", "const char *s = \"}\\\"}\";\n", "}\n"},
         3,
         "\n/* } */ char c = '}';\nconst char *s = \"}\\\"}\";\n"},
        {{"%top{\n", "/* a comment\n", "} over lines */ int b; // }\n", "}\n"},
         3,
         "\n/* a comment\n} over lines */ int b; // }\n"},
        {{"%top{\n", "int x;\n"}, -1, "\nint x;\n"},
    };
    for (const Case &c : cases) {
        TopBlock block;
        int closed = -1;
        // The first line goes through feed_first, which has the %top and the brace to pass over.
        // Feeding stops at the first true result, so closed holds the index of that line.
        for (std::size_t i = 0; i < c.lines.size() && closed < 0; ++i)
            if (i == 0 ? block.feed_first(c.lines[i]) : block.feed(c.lines[i]))
                closed = static_cast<int>(i);
        EXPECT_EQ(closed, c.closing_line) << c.lines[0];
        EXPECT_EQ(block.code(), c.code) << c.lines[0];
    }
}

} // namespace
} // namespace kestrel
