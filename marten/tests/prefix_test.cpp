// --prefix: two parsers of different grammars, each with its header,
// compiled and linked into one program that runs both; no external name of
// either parser begins with yy or mtyy.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace marten {
namespace {

using testing_support::read_file;
using testing_support::Result;
using testing_support::WorkDir;
using testing_support::write_file;

// alpha: a %union, the trace tables (-t), an error rule with yyerrok and
// yyclearin, YYSTYPE in an action; its yylex and yyerror are main's.
const char *const kAlpha = "%{\n"
                           "#include <stdio.h>\n"
                           "%}\n"
                           "%union {\n"
                           "    int num;\n"
                           "}\n"
                           "%token <num> DIGIT\n"
                           "%type <num> sum\n"
                           "%%\n"
                           "top : sum { printf(\"alpha %d\\n\", $1); }\n"
                           "    | error { yyerrok; yyclearin; printf(\"alpha recovered\\n\"); }\n"
                           "    ;\n"
                           "sum : DIGIT\n"
                           "    | sum '+' DIGIT { YYSTYPE v; v.num = $1 + $3; $$ = v.num; }\n"
                           "    ;\n";

// beta: int values, short tables (-s), its own yyerror in its user code.
const char *const kBeta = "%{\n"
                          "#include <stdio.h>\n"
                          "static int words;\n"
                          "%}\n"
                          "%token WORD\n"
                          "%%\n"
                          "list : { printf(\"beta %d words\\n\", words); }\n"
                          "     | WORD list { words += yylval; }\n"
                          "     ;\n"
                          "%%\n"
                          "void yyerror(const char *s) { printf(\"beta: %s\\n\", s); }\n";

// main: both scanners, alpha's yyerror, and two inputs for each parser.
const char *const kMain = "#include <stdio.h>\n"
                          "#include \"alpha.h\"\n"
                          "#include \"beta.h\"\n"
                          "extern int betalval;\n"
                          "static const char *input;\n"
                          "int alphalex(void)\n"
                          "{\n"
                          "    char c = *input;\n"
                          "    if (c == 0)\n"
                          "        return 0;\n"
                          "    ++input;\n"
                          "    if (c >= '0' && c <= '9') {\n"
                          "        alphalval.num = c - '0';\n"
                          "        return DIGIT;\n"
                          "    }\n"
                          "    return c;\n"
                          "}\n"
                          "void alphaerror(const char *s) { printf(\"alpha: %s\\n\", s); }\n"
                          "int betalex(void)\n"
                          "{\n"
                          "    char c = *input;\n"
                          "    if (c == 0)\n"
                          "        return 0;\n"
                          "    ++input;\n"
                          "    betalval = 1;\n"
                          "    return c == 'w' ? WORD : c;\n"
                          "}\n"
                          "int main(void)\n"
                          "{\n"
                          "    input = \"1+2+3\";\n"
                          "    printf(\"%d\\n\", alphaparse());\n"
                          "    input = \"1++\";\n"
                          "    printf(\"%d\\n\", alphaparse());\n"
                          "    input = \"www\";\n"
                          "    printf(\"%d\\n\", betaparse());\n"
                          "    input = \"w-\";\n"
                          "    printf(\"%d\\n\", betaparse());\n"
                          "    return 0;\n"
                          "}\n";

struct TwoParsers {
    WorkDir dir;
    TwoParsers() {
        write_file(dir.file("alpha.y"), kAlpha);
        write_file(dir.file("beta.y"), kBeta);
        write_file(dir.file("main.c"), kMain);
        const std::string marten = testing_support::marten_program();
        Result a = dir.run(marten + " --prefix=alpha -t -D alpha.y");
        EXPECT_EQ(a.status, 0) << a.output;
        Result b = dir.run(marten + " --prefix=beta -s -D beta.y");
        EXPECT_EQ(b.status, 0) << b.output;
    }
};

TEST(Prefix, TwoParsersLinkIntoOneProgramAndBothRun) {
    TwoParsers p;
    for (const char *flags : {"-std=c89 -pedantic", "-std=c11", "-x c++ -std=c++17"}) {
        const bool cxx = std::string(flags).find("c++") != std::string::npos;
        const std::string compiler = cxx ? "c++" : "cc";
        p.dir.build(compiler, std::string(flags) + " -c", "alpha.c", "alpha.o");
        p.dir.build(compiler, std::string(flags) + " -c", "beta.c", "beta.o");
        p.dir.build(compiler, std::string(flags) + " -c", "main.c", "main.o");
        p.dir.build(compiler, "", "alpha.o beta.o main.o", "prog");
        EXPECT_EQ(p.dir.run("./prog").output, "alpha 6\n0\n"
                                              "alpha: syntax error\nalpha recovered\n0\n"
                                              "beta 0 words\n0\n"
                                              "beta 3 words\nbeta: syntax error\n1\n")
            << flags;
    }
}

// Every symbol of the two objects that is external (defined or used) by
// name: none begins with yy or mtyy, and the parsers' own ones carry their
// prefix.
TEST(Prefix, NoExternalNameBeginsWithYyOrMtyy) {
    TwoParsers p;
    p.dir.build("cc", "-c", "alpha.c", "alpha.o");
    p.dir.build("cc", "-c", "beta.c", "beta.o");
    Result nm = p.dir.run("nm alpha.o beta.o");
    ASSERT_EQ(nm.status, 0) << nm.output;
    std::istringstream lines(nm.output);
    std::string line;
    int external = 0, prefixed = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string a, b, c;
        words >> a >> b >> c;
        const std::string type = c.empty() ? a : b, name = c.empty() ? b : c;
        if (type.size() != 1 || type[0] < 'A' || type[0] > 'Z')
            continue; // a file heading, a local symbol
        ++external;
        EXPECT_NE(name.rfind("yy", 0), 0u) << line;
        EXPECT_NE(name.rfind("mtyy", 0), 0u) << line;
        prefixed += name.rfind("alpha", 0) == 0 || name.rfind("beta", 0) == 0;
    }
    // parse, lval, val, v, eight tables and three driver globals of each,
    // alpha's six trace names, the scanners, beta's yyerror and alpha's.
    EXPECT_EQ(prefixed, 2 * 15 + 6 + 4);
    EXPECT_GT(external, prefixed); // the C library's routines
    std::string header = read_file(p.dir.file("alpha.h"));
    EXPECT_NE(header.find("} ALPHASTYPE;\nextern ALPHASTYPE alphalval;\n"), std::string::npos)
        << header;
    EXPECT_NE(header.find("int alphaparse(void);\n#endif\n"), std::string::npos) << header;
}

} // namespace
} // namespace marten
