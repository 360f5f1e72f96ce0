// The two layouts in which a program declares yyerror (or yylex) where the
// grammar's own code does not show it: in a local header that the grammar
// includes, and in a C file that declares yyerror and then includes the
// parser file.  Each parser is generated, compiled with gcc and clang in C99
// and C11 with warnings as errors, and run; a header that is not there yet
// and the grammar's own header left by an earlier run change nothing.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace marten {
namespace {

using testing_support::marten_program;
using testing_support::read_file;
using testing_support::Result;
using testing_support::WorkDir;
using testing_support::write_file;

const char *const kCompilers[] = {"gcc -std=c99", "gcc -std=c11", "clang -std=c99",
                                  "clang -std=c11"};

// yylex over standard input: numbers, and every other character as itself.
const char *const kLexer = "int yylex(void)\n"
                           "{\n"
                           "    int c = getchar();\n"
                           "    if (c == EOF)\n"
                           "        return 0;\n"
                           "    if (!isdigit(c))\n"
                           "        return c;\n"
                           "    yylval = 0;\n"
                           "    for (; isdigit(c); c = getchar())\n"
                           "        yylval = yylval * 10 + (c - '0');\n"
                           "    ungetc(c, stdin);\n"
                           "    return NUM;\n"
                           "}\n";

// Sums of numbers, one per line; `directives` go after the %{ %} block
// that holds `code`, `user_code` after the rules.
std::string sum_grammar(const std::string &code, const std::string &directives = "",
                        const std::string &user_code = kLexer) {
    return "%{\n#include <stdio.h>\n#include <ctype.h>\n" + code + "%}\n" + directives +
           "%token NUM\n"
           "%%\n"
           "input : | input line ;\n"
           "line : expr '\\n' { printf(\"%d\\n\", $1); } ;\n"
           "expr : expr '+' NUM { $$ = $1 + $3; } | NUM ;\n"
           "%%\n" +
           user_code;
}

// yyerror in the variadic form, in a file of its own.
const char *const kVariadicReport = "#include <stdarg.h>\n"
                                    "#include <stdio.h>\n"
                                    "#include \"project.h\"\n"
                                    "void yyerror(char *fmt, ...)\n"
                                    "{\n"
                                    "    va_list ap;\n"
                                    "    va_start(ap, fmt);\n"
                                    "    fputs(\"error: \", stdout);\n"
                                    "    vprintf(fmt, ap);\n"
                                    "    putchar('\\n');\n"
                                    "    va_end(ap);\n"
                                    "}\n"
                                    "int main(void) { return yyparse(); }\n";

void expect_sums(const WorkDir &dir, const std::string &program, const std::string &error) {
    Result r = dir.run("./" + program, "1+2\n40+2+1\n");
    EXPECT_EQ(r.output, "3\n43\n");
    EXPECT_EQ(r.status, 0);
    r = dir.run("./" + program, "1+\n");
    EXPECT_EQ(r.output, error);
    EXPECT_EQ(r.status, 1);
}

// Layout one: the grammar includes a header of the project that declares
// yyerror in a form of its own; the header itself includes the one that
// does, so the include is followed, relative to the including file.
TEST(YyerrorLayout, DeclarationInALocalHeaderOfTheGrammar) {
    struct Case {
        const char *name;
        const char *marten; // the options before the grammar
        const char *output; // the parser file it writes
        const char *directives;
        const char *error; // the message of "1+"
        const char *report_h = "void yyerror(char *fmt, ...);\n";
    } cases[] = {
        {"classic parser, --posix", "--posix", "y.tab.c", "", "error: syntax error\n"},
        {"classic parser", "-Cparse.c", "parse.c", "", "error: syntax error\n"},
        {"extended parser", "-Cparse.c", "parse.c", "%define parse.error verbose\n",
         "error: syntax error, unexpected '\\n', expecting NUM\n"},
        // The declaration written through a prototype macro, as programs
        // that also build with pre-standard compilers write it.
        {"classic parser, a prototype macro", "--posix", "y.tab.c", "", "error: syntax error\n",
         "#define PROTOTYPE(function, parameters) function parameters\n"
         "PROTOTYPE(void yyerror, (char *fmt, ...));\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        std::filesystem::create_directories(dir.path() / "src" / "include");
        write_file(dir.file("src/gram.y"),
                   sum_grammar("#include \"include/project.h\"\n", c.directives));
        write_file(dir.file("src/include/project.h"),
                   "#include \"report.h\"\nint yyparse(void);\n");
        write_file(dir.file("src/include/report.h"), c.report_h);
        write_file(dir.file("report.c"), kVariadicReport);
        // From the work directory, with the grammar in src/: the headers are
        // found from the grammar's directory, not the current one.
        Result r = dir.run(marten_program() + " " + c.marten + " src/gram.y");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(read_file(dir.file(c.output)).find("void yyerror(const char"), std::string::npos);
        for (const char *compiler : kCompilers) {
            SCOPED_TRACE(compiler);
            dir.build(compiler, "-Isrc -Isrc/include", std::string(c.output) + " report.c", "sum");
            expect_sums(dir, "sum", c.error);
        }
    }
}

// A header that declares yylex in a form other than the kit's own: the kit
// leaves the declaration to it.
TEST(YyerrorLayout, YylexOfAnotherFormInALocalHeader) {
    WorkDir dir;
    write_file(dir.file("lexer.h"), "long yylex(void); /* token codes as long */\n");
    std::string lexer = kLexer;
    lexer.replace(0, 3, "long");
    write_file(dir.file("main.c"),
               "#include <ctype.h>\n#include <stdio.h>\n#define NUM 257\nextern int yylval;\n"
               "int yyparse(void);\n"
               "int yyerror(char *s) { return printf(\"error: %s\\n\", s); }\n"
               "int main(void) { return yyparse(); }\n" +
                   lexer);
    struct Case {
        const char *marten, *directives, *error;
    } cases[] = {
        {"--posix", "", "error: syntax error\n"},
        {"-Cy.tab.c", "%define parse.error verbose\n",
         "error: syntax error, unexpected '\\n', expecting NUM\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marten);
        // yylex is defined in main.c: only the header declares it here.
        write_file(dir.file("gram.y"),
                   sum_grammar("#include \"lexer.h\"\nint yyerror(char *);\n", c.directives, ""));
        Result r = dir.run(marten_program() + " " + c.marten + " gram.y");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(read_file(dir.file("y.tab.c")).find("int yylex(void);"), std::string::npos);
        for (const char *compiler : kCompilers) {
            SCOPED_TRACE(compiler);
            dir.build(compiler, "", "y.tab.c main.c", "sum");
            expect_sums(dir, "sum", c.error);
        }
    }
}

// A %code block is the grammar's code too: a pure parser whose yylex is
// declared there in a form of its own gets no second declaration.
TEST(YyerrorLayout, YylexDeclaredInACodeBlock) {
    WorkDir dir;
    std::string lexer = kLexer;
    lexer.replace(lexer.find("(void)"), 6, "(void *value)");
    for (std::size_t at; (at = lexer.find("yylval")) != std::string::npos;)
        lexer.replace(at, 6, "*(int *)value");
    // yylex lives in a file of its own: only the %code block declares it.
    write_file(dir.file("lexer.c"), "#include <ctype.h>\n#include <stdio.h>\n#define NUM 257\n"
                                    "int yylex(void *value);\n" +
                                        lexer);
    write_file(dir.file("gram.y"),
               sum_grammar("", "%define api.pure full\n%code { int yylex(void *value); }\n",
                           "void yyerror(const char *s) { printf(\"error: %s\\n\", s); }\n"
                           "int main(void) { return yyparse(); }\n"));
    Result r = dir.run(marten_program() + " -Cpure.c gram.y");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char *compiler : kCompilers) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "", "pure.c lexer.c", "pure");
        expect_sums(dir, "pure", "error: syntax error\n");
    }
}

// Layout two: a C file declares yyerror its own way and then includes the
// parser file.  Compiled on its own, the parser file still has the kit's
// declaration.
TEST(YyerrorLayout, DeclarationBeforeTheParserFileIsIncluded) {
    struct Case {
        const char *name;
        const char *marten;
        const char *output;
        const char *directives;
        const char *error;
    } cases[] = {
        {"classic parser, --posix", "--posix", "y.tab.c", "", "error: syntax error\n"},
        {"extended parser", "-Cy.tab.c", "y.tab.c", "%define parse.error verbose\n",
         "error: syntax error, unexpected '\\n', expecting NUM\n"},
        {"extended parser with locations", "-Cy.tab.c", "y.tab.c", "%locations\n",
         "error: syntax error\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        write_file(dir.file("gram.y"), sum_grammar("", c.directives));
        write_file(dir.file("main.c"), "#include <stdio.h>\n"
                                       "void yyerror(char *);\n"
                                       "#include \"y.tab.c\"\n"
                                       "void yyerror(char *s) { printf(\"error: %s\\n\", s); }\n"
                                       "int main(void) { return yyparse(); }\n");
        Result r = dir.run(marten_program() + " " + c.marten + " gram.y");
        ASSERT_EQ(r.status, 0) << r.output;
        for (const char *compiler : kCompilers) {
            SCOPED_TRACE(compiler);
            dir.build(compiler, "", "main.c", "sum");
            expect_sums(dir, "sum", c.error);
            // Alone, the parser file calls the yyerror the kit declares.
            dir.build(compiler, "", "-c " + std::string(c.output), "parser.o");
        }
    }
}

// A header the grammar includes that the build makes later: marten passes
// over it and declares yyerror itself.
TEST(YyerrorLayout, MissingLocalHeaderIsPassedOver) {
    WorkDir dir;
    write_file(dir.file("gram.y"), sum_grammar("#include \"later.h\"\n"));
    Result r = dir.run(marten_program() + " --posix gram.y");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(read_file(dir.file("y.tab.c")).find("void yyerror(const char *s);"),
              std::string::npos);
    write_file(dir.file("later.h"), "#define LATER 1\n");
    write_file(dir.file("main.c"), "#include <stdio.h>\n"
                                   "int yyparse(void);\n"
                                   "void yyerror(const char *s) { printf(\"error: %s\\n\", s); }\n"
                                   "int main(void) { return yyparse(); }\n");
    for (const char *compiler : kCompilers) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "", "y.tab.c main.c", "sum");
        expect_sums(dir, "sum", "error: syntax error\n");
    }
}

// The grammar includes its own header.  Whatever a file at the header's
// place holds before the run (here a yyerror declaration), the parser file
// is the one a run in an empty directory writes, and the run after it
// writes the same again.
TEST(YyerrorLayout, OwnHeaderIsNeverRead) {
    for (const std::string header : {"y.tab.h", "./y.tab.h"}) {
        SCOPED_TRACE(header);
        const std::string grammar = sum_grammar("#include \"" + header + "\"\n");
        WorkDir fresh, stale;
        for (const WorkDir *dir : {&fresh, &stale})
            write_file(dir->file("gram.y"), grammar);
        write_file(stale.file("y.tab.h"), "void yyerror(char *fmt, ...);\n");
        const std::string run = marten_program() + " --posix -d gram.y";
        ASSERT_EQ(fresh.run(run).status, 0);
        const std::string first = read_file(fresh.file("y.tab.c"));
        EXPECT_NE(first.find("void yyerror(const char *s);"), std::string::npos);
        ASSERT_EQ(fresh.run(run).status, 0);
        EXPECT_EQ(read_file(fresh.file("y.tab.c")), first);
        Result r = stale.run(marten_program() + " --posix -d gram.y");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(read_file(stale.file("y.tab.c")), first);
    }
}

} // namespace
} // namespace marten
