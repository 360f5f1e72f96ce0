// The watch that decides whether the kit declares yylex and yyerror: the
// forms that declare them and the look-alikes that do not.
#include "marten/declaration_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"_PROTOTYPE(void yyerror, (char *s, ...));\nP(int yylex, (void));\n", true, true},
    };
    for (const Row &row : rows) {
        UserDeclarations found = watch(row.code);
        EXPECT_EQ(found.yylex, row.yylex) << row.code;
        EXPECT_EQ(found.yyerror, row.yyerror) << row.code;
    }
}

// The driver's names that the code uses, and those it defines itself.
TEST(DeclarationWatch, DriverNamesUsedAndOwn) {
    struct Row {
        const char *code;
        DeclarationWatch::Scope scope;
        const char *used; // the flags, as written by `flags` below
        const char *own;
    } rows[] = {
        {"{ if (x) YYACCEPT; else YYABORT; }", DeclarationWatch::Scope::function, "AB", ""},
        {"{ if (YYRECOVERING()) YYERROR; }", DeclarationWatch::Scope::function, "ER", ""},
        {"int main(void) { yydebug = 1; return yyparse(); }\n", DeclarationWatch::Scope::file, "d",
         ""},
        {"extern int yydebug;\n", DeclarationWatch::Scope::file, "d", ""},
        {"int yydebug = 1;\n", DeclarationWatch::Scope::file, "d", "d"},
        {"extern int n; int yydebug;\n", DeclarationWatch::Scope::file, "d", "d"},
        // A macro's body uses the names; a macro of the code's own is its own.
        {"#define DONE YYACCEPT\n#define FAIL \\\n  YYABORT\n", DeclarationWatch::Scope::file, "AB",
         ""},
        {"#ifndef YYACCEPT\n#define YYACCEPT return 0\n#endif\n", DeclarationWatch::Scope::file, "",
         "A"},
        // No use: comments, strings, conditions, longer names, other cases.
        {"/* YYACCEPT */ // YYABORT\n", DeclarationWatch::Scope::file, "", ""},
        {"{ puts(\"YYERROR\"); c = 'YYRECOVERING'; }", DeclarationWatch::Scope::function, "", ""},
        {"#ifdef YYERROR\n#if defined(YYABORT)\n#endif\n#endif\n", DeclarationWatch::Scope::file,
         "", ""},
        {"#define YYERROR_VERBOSE 1\nint YYACCEPTED, yydebug_level, YYDEBUG;\n",
         DeclarationWatch::Scope::file, "", ""},
        // In a function no variable is the code's own.
        {"{ int yydebug = 0; (void)yydebug; }", DeclarationWatch::Scope::function, "d", ""},
    };
    auto flags = [](const DriverNames &names) {
        std::string text;
        text += names.yyaccept ? "A" : "";
        text += names.yyabort ? "B" : "";
        text += names.yyerror ? "E" : "";
        text += names.yyrecovering ? "R" : "";
        text += names.yydebug ? "d" : "";
        return text;
    };
    for (const Row &row : rows) {
        UserDeclarations found;
        DeclarationWatch w(found, row.scope);
        for (const char *p = row.code; *p; ++p)
            w.feed(static_cast<unsigned char>(*p));
        EXPECT_EQ(flags(found.used), row.used) << row.code;
        EXPECT_EQ(flags(found.own), row.own) << row.code;
        EXPECT_FALSE(found.yylex || found.yyerror) << row.code;
    }
}

// The local headers of #include "name" lines at the outer level, in order;
// system headers, commented or quoted look-alikes and includes in a
// function body are not listed.
TEST(DeclarationWatch, LocalHeadersIncluded) {
    struct Row {
        const char *code;
        DeclarationWatch::Scope scope;
        std::vector<std::string> headers;
    } rows[] = {
        {"#include \"a.h\"\n#  include \"sub/b.h\"\n#include <stdio.h>\n",
         DeclarationWatch::Scope::file,
         {"a.h", "sub/b.h"}},
        {"/* #include \"no.h\" */\nconst char *s = \"#include \\\"no.h\\\"\";\n",
         DeclarationWatch::Scope::file,
         {}},
        {"#define H \"no.h\"\n#include H\n#pragma \"no.h\"\n", DeclarationWatch::Scope::file, {}},
        {"void f(void) {\n#include \"body.h\"\n}\n#include \"after.h\"\n",
         DeclarationWatch::Scope::file,
         {"after.h"}},
        {"#include \"a.h\"\n", DeclarationWatch::Scope::function, {}},
        // A name that its line does not close is none.
        {"#include \"open.h\n#include \"next.h\"\n", DeclarationWatch::Scope::file, {"next.h"}},
    };
    for (const Row &row : rows) {
        UserDeclarations found;
        DeclarationWatch w(found, row.scope);
        for (const char *p = row.code; *p; ++p)
            w.feed(static_cast<unsigned char>(*p));
        EXPECT_EQ(found.local_headers, row.headers) << row.code;
    }
}

// In an action, a call is no declaration and a #define of YYERROR_VERBOSE is
// not noted: only the grammar's outer code decides those.
TEST(DeclarationWatch, AnActionDeclaresNothing) {
    UserDeclarations found;
    DeclarationWatch w(found, DeclarationWatch::Scope::function);
    for (char c : std::string("= yyerror(\"x\");\n#define YYERROR_VERBOSE\n#define yylex lex2\n"))
        w.feed(static_cast<unsigned char>(c));
    EXPECT_FALSE(found.yylex);
    EXPECT_FALSE(found.yyerror);
    EXPECT_FALSE(found.error_verbose);
}

} // namespace
} // namespace marten
