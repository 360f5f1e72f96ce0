// End-to-end tests of parsers whose grammars are written the way users
// write them: their own yyerror and yylex in every common form, a pointer
// value type from #define YYSTYPE, a main in the user code, actions that
// allocate and free.  Each parser is generated, compiled with warnings as
// errors in the C (and C++) standards that the form belongs to, and run.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marten {
namespace {

using testing_support::read_file;
using testing_support::Result;
using testing_support::WorkDir;
using testing_support::write_file;

const char *const kLex = "int yylex(void) { int c = getchar(); return c == EOF || c == '\\n' ? 0 "
                         ": c; }\n";
const char *const kMain = "int main(void) { printf(\"%d\\n\", yyparse()); return 0; }\n";

struct FormCase {
    const char *name;
    const char *declarations; // inside %{ %}, after #include <stdio.h>
    std::string user_code;
    std::string other_file; // a second source file, "" for none
    std::vector<std::string> compilers;
};

const char *const kC = "cc -std=c89|cc -std=c99|cc -std=c11|clang -std=c99";
const char *const kCAndCxx = "cc -std=c89|cc -std=c99|cc -std=c11|c++ -x c++ -std=c++17";

// "cc -std=c89|cc -std=c99" as its compiler commands.
std::vector<std::string> compilers(const std::string &list) {
    return kit_test::split(list, '|');
}

std::vector<FormCase> form_cases() {
    const std::string print = "{ printf(\"error: %s\\n\", s); }\n";
    return {
        {"void yyerror(char *) declared before the rules", "void yyerror(char *s);\n",
         kLex + std::string("void yyerror(char *s) ") + print + kMain, "", compilers(kC)},
        {"int yyerror(char *) only defined in the user code", "",
         kLex + std::string("int yyerror(char *s) { return printf(\"error: %s\\n\", s); }\n") +
             kMain,
         "", compilers(kC)},
        {"int yyerror(const char *) declared before the rules", "int yyerror(const char *s);\n",
         kLex +
             std::string("int yyerror(const char *s) { return printf(\"error: %s\\n\", s); }\n") +
             kMain,
         "", compilers(kCAndCxx)},
        {"void yyerror(const char *) only defined in the user code", "",
         kLex + std::string("void yyerror(const char *s) ") + print + kMain, "",
         compilers(kCAndCxx)},
        {"K&R definition with its type", "",
         kLex + std::string("void yyerror(s) char *s; ") + print + kMain, "",
         compilers("cc -std=c89|clang -std=c89")},
        {"K&R definition with an implied int", "",
         kLex + std::string("yyerror(s) char *s; { printf(\"error: %s\\n\", s); return 0; }\n") +
             kMain,
         "", compilers("clang -std=c89")},
        {"K&R declaration of yylex", "int yylex();\n",
         "int yylex() { int c = getchar(); return c == EOF || c == '\\n' ? 0 : c; }\n"
         "void yyerror(const char *s) " +
             print + kMain,
         "", compilers("cc -std=c89|cc -std=c99")},
        {"static yylex and yyerror declared before the rules",
         "static int yylex(void);\nstatic void yyerror(const char *s);\n",
         "static " + std::string(kLex) + "static void yyerror(const char *s) " + print + kMain, "",
         compilers(kCAndCxx)},
        {"yylex and yyerror in another file", "", kMain,
         "#include <stdio.h>\n" + std::string(kLex) + "void yyerror(const char *s) " + print,
         compilers(kCAndCxx)},
        // The call inside a function of the user code is no declaration: the
        // kit's declaration of yyerror stands before it.
        {"user code that calls yyerror from another file", "",
         "int yylex(void) { int c = getchar(); if (c == '?') yyerror(\"bad character\");\n"
         "    return c == EOF || c == '\\n' ? 0 : c; }\n" +
             std::string(kMain),
         "#include <stdio.h>\nvoid yyerror(const char *s) " + print, compilers(kCAndCxx)},
    };
}

TEST(UserCode, YyerrorAndYylexInTheFormsUsersWrite) {
    for (const FormCase &c : form_cases()) {
        WorkDir dir;
        write_file(dir.file("g.y"), "%{\n#include <stdio.h>\n" + std::string(c.declarations) +
                                        "%}\n%%\ns : 'a' 'b' { puts(\"ab\"); } ;\n%%\n" +
                                        c.user_code);
        std::string sources = "g.c";
        if (!c.other_file.empty()) {
            write_file(dir.file("other.c"), c.other_file);
            sources += " other.c";
        }
        Result generated = dir.run(testing_support::marten_program() + " g.y");
        ASSERT_EQ(generated.status, 0) << c.name << "\n" << generated.output;
        ASSERT_FALSE(c.compilers.empty()) << c.name;
        for (const std::string &compiler : c.compilers) {
            SCOPED_TRACE(std::string(c.name) + ", " + compiler);
            dir.build(compiler, "-pedantic", sources, "parser");
            EXPECT_EQ(dir.run("./parser", "ab\n").output, "ab\n0\n");
            EXPECT_EQ(dir.run("./parser", "aa\n").output, "error: syntax error\n1\n");
        }
    }
}

// ---- a statement grammar in the style of a real project -------------------------

const char *const kProgram =
    "int count = 3;\n"
    "int main() {\n"
    "    int i;\n"
    "    i = 0;\n"
    "    while (i < count) {\n"
    "        i = i + 1;\n"
    "        if (i == 2) print(i); else if (!i) ; else { return -i * 2; }\n"
    "    }\n"
    "    return fact(count) % 7 || i && 1;\n"
    "}\n"
    "char c;\n";

const char *const kProgramTree =
    "(decl int count 3)\n"
    "(fn main (block (decl int i) (= i 0) (while (< i count) (block (= i (+ i 1)) (if (== i 2) "
    "(call print i) (if (not i) (skip) (block (return (* (neg i) 2))))))) (return (|| (% (call "
    "fact count) 7) (&& i 1)))))\n"
    "(decl char c)\n"
    "status 0\n";

TEST(UserCode, StatementGrammarWithAPointerValueTypeCompilesAndRuns) {
    WorkDir dir;
    dir.generate("-Cstmt.c", "stmt.y");
    for (const char *compiler : {"cc -std=c99", "cc -std=c11", "clang -std=c11", "cc -std=c89"}) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "-pedantic", "stmt.c", "stmt");
        EXPECT_EQ(dir.run("./stmt", kProgram).output, kProgramTree);
        Result bad = dir.run("./stmt", "int x = ;\nint y;\nint f() { if (x) return 1; else ; }\n");
        EXPECT_EQ(bad.output, "line 1: syntax error\n(error)\n(decl int y)\n"
                              "(fn f (block (if x (return 1) (skip))))\nstatus 0\n");
    }
}

// ---- descriptions with CRLF line ends ----------------------------------------------

using kit_test::with_crlf;

// A description saved with CRLF line ends gives the very parser file of the
// same description with LF line ends (directives, copied code and all),
// which compiles and runs.
TEST(UserCode, CrlfDescriptionGivesTheParserOfTheLfDescription) {
    for (const char *grammar : {"stmt.y", "calc.y"}) {
        SCOPED_TRACE(grammar);
        WorkDir lf, crlf;
        std::string text = read_file(testing_support::grammar_path(grammar));
        ASSERT_EQ(text.find('\r'), std::string::npos);
        write_file(lf.file("g.y"), text);
        write_file(crlf.file("g.y"), with_crlf(text));
        for (const WorkDir *dir : {&lf, &crlf}) {
            Result r = dir->run(testing_support::marten_program() + " -d g.y && " +
                                testing_support::marten_program() + " -S g.y");
            ASSERT_EQ(r.status, 0) << r.output;
        }
        EXPECT_EQ(read_file(crlf.file("g.c")), read_file(lf.file("g.c")));
        EXPECT_EQ(read_file(crlf.file("yytab.h")), read_file(lf.file("yytab.h")));
    }
    WorkDir crlf;
    write_file(crlf.file("g.y"), with_crlf(read_file(testing_support::grammar_path("stmt.y"))));
    ASSERT_EQ(crlf.run(testing_support::marten_program() + " g.y").status, 0);
    crlf.build("cc", "-std=c11 -pedantic", "g.c", "stmt");
    EXPECT_EQ(crlf.run("./stmt", kProgram).output, kProgramTree);
}

} // namespace
} // namespace marten
