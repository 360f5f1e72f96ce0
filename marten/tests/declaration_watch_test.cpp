// The watch that decides whether the kit declares yylex and yyerror: the
// forms that declare them and the look-alikes that do not.
#include "marten/declaration_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace marten {
namespace {

UserDeclarations watch(const std::string &code) {
    UserDeclarations found;
    DeclarationWatch w(found);
    for (char c : code)
        w.feed(static_cast<unsigned char>(c));
    return found;
}

TEST(DeclarationWatch, DeclarationsAndLookAlikes) {
    struct Row {
        const char *code;
        bool yylex, yyerror;
    } rows[] = {
        {"int yylex(void);\nvoid yyerror(const char *s);\n", true, true},
        {"extern int yylex ();\nint yyerror(char *s) { return 0; }\n", true, true},
        {"yyerror(s) char *s; { puts(s); }\n", false, true},
        {"static int\nyylex\n(void)\n{ return 0; }\n", true, false},
        {"int yylex /* the scanner */ (void);\n", true, false},
        {"#define yyerror my_error\n#  define yylex() next_token()\n", true, true},
        // Not declarations: calls in a function, comments, strings, other
        // names, macros that only use the name, a variable.
        {"void f(void) { yyerror(\"x\"); if (yylex() == 0) return; }\n", false, false},
        {"/* int yylex(void); */ // void yyerror(char *);\n", false, false},
        {"const char *p = \"yylex(\", *q = \"\\\" yyerror(\";\n", false, false},
        {"int yylex_count(void); void my_yyerror(char *);\n", false, false},
        {"#define FAIL(m) yyerror(m)\n#include <yylex.h>\n", false, false},
        {"#define LONG \\\n yyerror(m)\nint (*yylex_hook)(void);\n", false, false},
        {"int yylex;\nint n = 4 / 2; int yyerror = 1;\n", false, false},
        // After a function body the outer level is back.
        {"int f(void) { { } }\nvoid yyerror(const char *s);\n", false, true},
    };
    for (const Row &row : rows) {
        UserDeclarations found = watch(row.code);
        EXPECT_EQ(found.yylex, row.yylex) << row.code;
        EXPECT_EQ(found.yyerror, row.yyerror) << row.code;
    }
}

} // namespace
} // namespace marten
