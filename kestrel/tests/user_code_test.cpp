// The yywrap finder over copied user code.
#include <gtest/gtest.h>

#include "user_code.h"

namespace kestrel {
namespace {

// A prototype counts as much as a definition, and the return type may be absent or on another
// line. The result is Static only if static belongs to the yywrap declaration itself, not to an
// earlier one.
TEST(UserCode, FindsAFileScopeYywrapFunction) {
    struct Case {
        const char *code;
        UserYywrap expected;
    };
    // The None cases hide the name in a directive, a continued directive line, a function body, a
    // comment, a string or a longer identifier. The last case shows that a "#" in the middle of a
    // line does not start a directive.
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

// Extern defines the macro as empty and Static defines it as the word static; None yields an empty
// string, not a null pointer.
TEST(UserCode, DefineLineForEachKind) {
    EXPECT_STREQ(user_yywrap_define(UserYywrap::None), "");
    EXPECT_STREQ(user_yywrap_define(UserYywrap::Extern), "#define YY_USER_YYWRAP\n");
    EXPECT_STREQ(user_yywrap_define(UserYywrap::Static), "#define YY_USER_YYWRAP static\n");
}

} // namespace
} // namespace kestrel
