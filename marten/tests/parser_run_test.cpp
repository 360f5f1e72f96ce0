// End-to-end tests of generated parsers: marten writes the parser, the C
// compiler builds it with a scanner and a main, and the program runs on
// inputs.
#include "generated_parser.h"
#include "marten/pack.h"
#include "sample_tables.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace marten {
namespace {

using testing_support::read_file;
using testing_support::Result;
using testing_support::WorkDir;

std::string array_text(const char *name, const std::vector<int> &values) {
    std::FILE *f = std::tmpfile();
    write_array(f, false, name, values);
    std::string text = kit_test::stream_text(f);
    std::fclose(f);
    return text;
}

// ---- the sample syntax checker ------------------------------------------------

TEST(GeneratedParser, SampleGrammarGivesThePublishedTablesInOrder) {
    WorkDir dir;
    dir.generate("-Csample.c", "sample.y");
    std::string text = read_file(dir.file("sample.c"));
    std::string expected = "const int yyexca[] = {\n  -1, 1,\n  0, -1,\n  -2, 0,\n  0,\n};\n\n"
                           "#define YYNPROD 22\n"
                           "#define YYLAST 54\n\n" +
                           array_text("yyact", kYyact) + array_text("yypact", kYypact) +
                           array_text("yypgo", kYypgo);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    std::string rule_state =
        array_text("yychk", kYychk) + array_text("yydef", kYydef) +
        "/*****************************************************************/\n"
        "/* MARTEN LALR parser driver routine -- a table driven procedure */\n";
    EXPECT_NE(text.find(rule_state), std::string::npos);
    EXPECT_LT(text.find(expected), text.find(rule_state));
}

struct LabelCase {
    const char *input;
    const char *labels;
    int status;
};

TEST(GeneratedParser, SampleCheckerPrintsItsReductionLabels) {
    WorkDir dir;
    dir.generate("-Csample.c", "sample.y");
    dir.build("cc", "-std=c99", "sample.c " + testing_support::grammar_path("sample_scanner.c"),
              "checker");
    const LabelCase cases[] = {
        {"begin x := 1 end.", "10-1 6 9-3 8-4 7-3 5 4-2 3-1 2 1 ", 0},
        {"begin end.", "4-1 3-1 2 1 ", 0},
        {"begin a := b + 2 ; ; c := 3 end.",
         "10-1 6 10-1 9-2 8-4 7-3 9-3 8-4 7-1 5 4-2 3-1 4-1 3-2 10-1 6 9-3 8-4 7-3 5 4-2 3-2 2 1 ",
         0},
        {"begin x := 1 end", "10-1 6 9-3 8-4 7-3 5 4-2 3-1 2 ", 1},
        {"begin x := -1 end.", "10-1 6 ", 1},
        {"begin\n\tx\n:=\n 1 end .\n", "10-1 6 9-3 8-4 7-3 5 4-2 3-1 2 1 ", 0},
    };
    for (const LabelCase &c : cases) {
        Result r = dir.run("./checker 2>errors", c.input);
        std::string words;
        for (char ch : r.output)
            words += ch == '\n' ? ' ' : ch;
        EXPECT_EQ(words, c.labels) << c.input;
        EXPECT_EQ(r.status, c.status) << c.input;
        EXPECT_EQ(read_file(dir.file("errors")), c.status ? "syntax error\n" : "") << c.input;
    }
}

// ---- the reduction trace file ------------------------------------------------------

TEST(GeneratedParser, TraceFileInAcceptOrderAndInAbortOrder) {
    WorkDir dir;
    dir.generate("-t -Csample.c", "sample.y");
    dir.build("cc", "", "sample.c " + testing_support::grammar_path("sample_scanner.c"), "checker");

    ASSERT_EQ(dir.run("./checker", "begin end.").status, 0);
    EXPECT_EQ(read_file(dir.file("yy.ast")), "program block PERIOD \n"
                                             "block BEGINSYM statement_list ENDSYM \n"
                                             "statement_list statement \n"
                                             "statement \n");

    // Nine reductions before the error; the first one is not written.
    ASSERT_EQ(dir.run("./checker", "begin x := 1 end").status, 1);
    EXPECT_EQ(read_file(dir.file("yy.ast")), "variable designator \n"
                                             "factor NUMBER \n"
                                             "term factor \n"
                                             "expression term \n"
                                             "assignment variable ASSIGN expression \n"
                                             "statement assignment \n"
                                             "statement_list statement \n"
                                             "block BEGINSYM statement_list ENDSYM \n");
}

TEST(GeneratedParser, CalculatorTraceListsItsReductionsLastFirst) {
    WorkDir dir;
    dir.generate("-t -Ccalc.c", "calc.y");
    dir.build("cc", "", "calc.c", "calc");
    ASSERT_EQ(dir.run("./calc", "1+2\n").output, "= 3\nresult 0\n");
    // A literal's name keeps its leading blank: " +" is written " + ".
    EXPECT_EQ(read_file(dir.file("yy.ast")), "input input line \n"
                                             "line expr NL \n"
                                             "expr expr  + expr \n"
                                             "expr NUM \n"
                                             "expr NUM \n"
                                             "input \n");
}

TEST(GeneratedParser, TraceFileThatCannotBeOpenedLeavesTheResult) {
    WorkDir dir;
    dir.generate("-Tmissing/t.ast -Csample.c", "sample.y");
    dir.build("cc", "", "sample.c " + testing_support::grammar_path("sample_scanner.c"), "checker");
    Result ok = dir.run("./checker 2>&1 >/dev/null", "begin end.");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.output, "Can't open t file: missing/t.ast\n");
    Result bad = dir.run("./checker 2>&1 >/dev/null", "begin end");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "syntax error\nCan't open t file: missing/t.ast\n");
}

TEST(GeneratedParser, TraceNameWithABackslashNamesThatFile) {
    WorkDir dir;
    dir.generate("'-Tsub\\t.ast' -Csample.c", "sample.y");
    EXPECT_NE(read_file(dir.file("sample.c")).find("const char *yytfilen = \"sub\\\\t.ast\";\n"),
              std::string::npos);
    dir.build("cc", "", "sample.c " + testing_support::grammar_path("sample_scanner.c"), "checker");
    ASSERT_EQ(dir.run("./checker", "begin end.").status, 0);
    EXPECT_EQ(read_file(dir.file("sub\\t.ast")).substr(0, 22), "program block PERIOD \n");
}

// ---- the calculator ----------------------------------------------------------------

struct CalcCase {
    const char *name;
    const char *modes; // e: yyerrok, c: yyclearin, n: end of input as -5
    const char *input;
    const char *output;
};

const CalcCase kCalcCases[] = {
    {"precedence and associativity", "", "1+2*3\n(1+2)*3\n-4+10/3\n8-2-1\na=b=4\na*b\n",
     "= 7\n= 9\n= -1\n= 5\n= 4\n= 16\nresult 0\n"},
    {"embedded action runs before the rest of its rule", "", "[2+[3]]\n",
     "open at 0\nopen at 1\n= 320\nresult 0\n"},
    {"recovery resumes after a bad line", "", "1+\n2*3\n",
     "syntax error\nrecovered\n= 6\nresult 0\n"},
    // The token 2 that caused the error stays the look-ahead; 3 comes
    // within three shifted tokens, so its error is not reported.
    {"a second error soon after is not reported", "", "1 2 3\n4\n",
     "syntax error\nrecovered\nrecovered\n= 3\n= 4\nresult 0\n"},
    {"yyerrok reports it", "e", "1 2 3\n4\n",
     "syntax error\nrecovered\nsyntax error\nrecovered\n= 3\n= 4\nresult 0\n"},
    {"yyclearin forgets the look-ahead", "c", "1 2 3\n4\n",
     "syntax error\nrecovered\n= 3\n= 4\nresult 0\n"},
    {"negative token is the end of input", "n", "7\n", "= 7\nresult 0\n"},
    {"empty input is accepted", "", "", "result 0\n"},
};

TEST(GeneratedParser, CalculatorRunsItsActions) {
    WorkDir dir;
    dir.generate("-Ccalc.c", "calc.y");
    dir.build("cc", "-std=c89", "calc.c", "calc");
    for (const CalcCase &c : kCalcCases) {
        Result r = dir.run(std::string("./calc '") + c.modes + "'", c.input);
        EXPECT_EQ(r.output, c.output) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
    }
}

TEST(GeneratedParser, StackOverflowWithYymaxdepthTen) {
    WorkDir dir;
    dir.generate("-Ccalc.c", "calc.y");
    dir.build("cc", "-DYYMAXDEPTH=10", "calc.c", "calc");
    // Six parentheses need ten stacked states, seven need eleven.
    Result fits = dir.run("./calc", "((((((1))))))\n");
    EXPECT_EQ(fits.output, "= 1\nresult 0\n");
    Result overflow = dir.run("./calc", "(((((((1)))))))\n");
    EXPECT_EQ(overflow.output, "marten internal stack overflow\nresult 1\n");
    EXPECT_EQ(overflow.status, 1);
}

TEST(GeneratedParser, DebugPrintsFollowTheParse) {
    WorkDir dir;
    dir.generate("-Cplain.c", "plain.y");
    dir.run("true");
    testing_support::write_file(dir.file("main.c"),
                                "#include <stdio.h>\n"
                                "int yyparse(void);\n"
                                "static const int tokens[] = {257, 0};\n"
                                "static int next;\n"
                                "int yylex(void) { return tokens[next++]; }\n"
                                "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
                                "int main(void) { return yyparse(); }\n");
    dir.build("cc", "-DYYDEBUG", "plain.c main.c", "parser");
    Result r = dir.run("./parser");
    EXPECT_EQ(r.status, 0);
    // s : A s B | A ;  on the single token A.
    EXPECT_NE(r.output.find("at state 0, next token -1\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("next token 257\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("reduce with rule 2\n"), std::string::npos) << r.output;
}

TEST(GeneratedParser, DefaultReductionRunsBeforeTheNextTokenIsRead) {
    WorkDir dir;
    testing_support::write_file(dir.file("lines.y"),
                                "%{\n#include <stdio.h>\nint yylex(void);\n"
                                "void yyerror(const char *s);\n%}\n"
                                "%%\n"
                                "input : | input line ;\n"
                                "line : 'x' ';' { puts(\"line\"); } ;\n"
                                "%%\n"
                                "static const char *text = \"x;x;\";\n"
                                "int yylex(void) { puts(\"read\"); return *text ? *text++ : 0; }\n"
                                "void yyerror(const char *s) { puts(s); }\n"
                                "int yyparse(void);\n"
                                "int main(void) { return yyparse(); }\n");
    ASSERT_EQ(dir.run(testing_support::marten_program() + " lines.y").status, 0);
    dir.build("cc", "", "lines.c", "lines");
    // The state after ';' only reduces: its action comes before the next read.
    EXPECT_EQ(dir.run("./lines").output, "read\nread\nline\nread\nread\nline\nread\n");
}

TEST(GeneratedParser, HeaderServesAScannerInAnotherFile) {
    WorkDir dir;
    dir.generate("-d -Ccalc.c", "calc.y");
    EXPECT_EQ(
        read_file(dir.file("yytab.h")),
        "#ifndef MARTEN_YYTAB_H\n#define MARTEN_YYTAB_H\n"
        "\ntypedef union  {\n    int num;\n    char name;\n} YYSTYPE;\nextern YYSTYPE yylval;\n"
        "#define NUM 257\n#define VAR 258\n#define NL 259\n#define UMINUS 260\n"
        "int yyparse(void);\n#endif\n");
    // Included twice (the union typedef would be a redefinition before C11),
    // and its yyparse declaration serves a call from another file.
    testing_support::write_file(dir.file("scan.c"),
                                "#include \"yytab.h\"\n#include \"yytab.h\"\n"
                                "int scan(void) { yylval.num = 1; return NUM; }\n"
                                "int parse_twice(void) { return yyparse() + yyparse(); }\n");
    for (const char *compiler : {"cc -std=c89", "cc -std=c99", "c++ -x c++ -std=c++11"})
        dir.build(compiler, "-pedantic -c", "scan.c", "scan.o");
}

TEST(GeneratedParser, HeaderWithoutUnionIncludedTwiceDeclaresYyparse) {
    WorkDir dir;
    dir.generate("-Dtokens.h -Cplain.c", "plain.y");
    EXPECT_EQ(read_file(dir.file("tokens.h")), "#ifndef MARTEN_TOKENS_H\n#define MARTEN_TOKENS_H\n"
                                               "#define A 257\n#define B 258\n"
                                               "int yyparse(void);\n#endif\n");
    testing_support::write_file(dir.file("main.c"),
                                "#include <stdio.h>\n#include \"tokens.h\"\n#include \"tokens.h\"\n"
                                "static const int tokens[] = {A, A, B, 0};\n"
                                "static int next;\n"
                                "int yylex(void) { return tokens[next++]; }\n"
                                "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
                                "int main(void) { printf(\"%d\\n\", yyparse()); return 0; }\n");
    for (const char *standard : {"-std=c89", "-std=c11"}) {
        dir.build("cc", std::string(standard) + " -pedantic", "plain.c main.c", "parser");
        EXPECT_EQ(dir.run("./parser").output, "0\n") << standard;
    }
}

TEST(GeneratedParser, ExceptionTableDrivesReductionsAndErrors) {
    WorkDir dir;
    testing_support::write_file(
        dir.file("exc.y"),
        "%{\n#include <stdio.h>\nint yylex(void);\nvoid yyerror(const char *s);\n%}\n"
        "%nonassoc '<'\n"
        "%%\n"
        "s : 'A' x 'c' | 'A' y 'd' | e ;\n"
        "x : 'e' { puts(\"x\"); } ;\n"
        "y : 'e' { puts(\"y\"); } ;\n"
        "e : e '<' e | 'X' ;\n"
        "%%\n"
        "static char line[64];\n"
        "static int next;\n"
        "int yylex(void) { return line[next] && line[next] != '\\n' ? line[next++] : 0; }\n"
        "void yyerror(const char *s) { puts(s); }\n"
        "int yyparse(void);\n"
        "int main(void) {\n"
        "    while (fgets(line, sizeof line, stdin)) {\n"
        "        next = 0;\n"
        "        printf(\"%d\\n\", yyparse());\n"
        "    }\n"
        "    return 0;\n"
        "}\n");
    ASSERT_EQ(dir.run(testing_support::marten_program() + " exc.y").status, 0);
    std::string text = read_file(dir.file("exc.c"));
    // Besides the accept of state 1: a reduction and the error of '<'.
    EXPECT_NE(text.find("  60, 0,\n"), std::string::npos) << text.substr(0, 600);
    EXPECT_GT(text.find("#define YYNPROD") - text.find("yyexca[]"), 60u);
    dir.build("cc", "", "exc.c", "exc");
    EXPECT_EQ(dir.run("./exc", "Aec\nAed\nAee\nX<X\nX<X<X\nX\n").output,
              // x is the default reduction, so it is made on 'e' too.
              "x\n0\ny\n0\nx\nsyntax error\n1\n0\nsyntax error\n1\n0\n");
}

// ---- a skeleton copied from the built-in driver ------------------------------------

std::string without_blanks(const std::string &text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

TEST(GeneratedParser, SkeletonCopiedFromTheDriverGivesTheSameParser) {
    WorkDir dir;
    dir.run("cp '" + testing_support::source_dir() + "/marten/driver.c' skeleton.c");
    dir.generate("-Cbuiltin.c", "calc.y");
    dir.generate("-pskeleton.c -Cfromskel.c", "calc.y");
    std::string builtin = read_file(dir.file("builtin.c"));
    std::string fromskel = read_file(dir.file("fromskel.c"));
    EXPECT_NE(builtin, fromskel); // the built-in driver indents the actions
    EXPECT_EQ(without_blanks(builtin), without_blanks(fromskel));
    dir.build("cc", "", "builtin.c", "builtin");
    dir.build("cc", "", "fromskel.c", "fromskel");
    const char *input = "1+2*3\n1 2\n[4]\n";
    EXPECT_EQ(dir.run("./builtin", input).output, dir.run("./fromskel", input).output);
}

} // namespace
} // namespace marten
