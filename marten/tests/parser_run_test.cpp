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
using testing_support::write_file;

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

// ---- deep input ----------------------------------------------------------------------

// s : IF s ELSE s | X, with the nesting depth as the value.  The scanner
// reads "i", "e" and "x"; calloc and free of the parser are counted in a
// file of their own.
const char *const kNestGrammar = "%{\n#include <stdio.h>\n%}\n"
                                 "%token IF ELSE X\n"
                                 "%%\n"
                                 "top : s { printf(\"depth %d\\n\", $1); } ;\n"
                                 "s : IF s ELSE s { $$ = 1 + ($2 > $4 ? $2 : $4); }\n"
                                 "  | X { $$ = 0; } ;\n"
                                 "%%\n"
                                 "int yylex(void) {\n"
                                 "    int c = getchar();\n"
                                 "    return c == 'i' ? IF : c == 'e' ? ELSE : c == 'x' ? X : 0;\n"
                                 "}\n"
                                 "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
                                 "extern long callocs, frees;\n"
                                 "int main(void) {\n"
                                 "    int result = yyparse();\n"
                                 "    printf(\"result %d, %s, %s\\n\", result, callocs ? "
                                 "\"allocated\" : \"nothing allocated\",\n"
                                 "           callocs == frees ? \"all given back\" : \"leaked\");\n"
                                 "    return result;\n"
                                 "}\n";

// n statements nested in the then-branches: "i" * n "x" ("e" "x") * n.
std::string nested_in_then(int n) {
    return std::string(static_cast<std::size_t>(n), 'i') + "x" + [n] {
        std::string tail;
        for (int i = 0; i < n; ++i)
            tail += "ex";
        return tail;
    }();
}

// An else-if chain of n branches: ("i" "x" "e") * n "x", three states a level.
std::string else_if_chain(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "ixe";
    return text + "x";
}

TEST(GeneratedParser, DeepInputGrowsTheStacksAndGivesThemBack) {
    WorkDir dir;
    write_file(dir.file("nest.y"), kNestGrammar);
    ASSERT_EQ(dir.run(testing_support::marten_program() + " nest.y").status, 0);
    for (const char *compiler : {"cc -std=c89", "cc -std=c99", "cc -std=c11"}) {
        SCOPED_TRACE(compiler);
        testing_support::build_counted(dir, compiler, "-pedantic", "nest");
        // n levels nested in the then-branches take n + 4 states, an
        // else-if chain of n branches 3n + 2: here 5,004 and 15,002.
        EXPECT_EQ(dir.run("./nest", nested_in_then(5000)).output,
                  "depth 5000\nresult 0, allocated, all given back\n");
        EXPECT_EQ(dir.run("./nest", else_if_chain(5000)).output,
                  "depth 5000\nresult 0, allocated, all given back\n");
        // Shallow parses stay in the static stacks: 196 levels take all of
        // their 200 states, one level more moves them to the heap.
        EXPECT_EQ(dir.run("./nest", nested_in_then(196)).output,
                  "depth 196\nresult 0, nothing allocated, all given back\n");
        EXPECT_EQ(dir.run("./nest", nested_in_then(197)).output,
                  "depth 197\nresult 0, allocated, all given back\n");
        // A syntax error deep down gives the stacks back too.
        Result bad = dir.run("./nest", std::string(3000, 'i') + "xx");
        EXPECT_EQ(bad.output, "syntax error\nresult 1, allocated, all given back\n");
        EXPECT_EQ(bad.status, 1);
    }
    // As C++ (whose <cstdlib> cannot take the counting macros).
    write_file(dir.file("counting.c"), "long callocs, frees;\n");
    dir.build("c++", "-x c++ -std=c++17 -pedantic", "nest.c counting.c", "nest");
    EXPECT_EQ(dir.run("./nest", else_if_chain(5000)).output,
              "depth 5000\nresult 0, nothing allocated, all given back\n");
    // Under the address and undefined-behaviour sanitizers: every move of
    // the stacks, the values read across it, and the error path.
    dir.build("cc", "-std=c99 -g -fsanitize=address,undefined -fno-sanitize-recover=all",
              "nest.c counting.c", "nest");
    EXPECT_EQ(dir.run("./nest", else_if_chain(5000)).output,
              "depth 5000\nresult 0, nothing allocated, all given back\n");
    Result bad = dir.run("./nest", std::string(3000, 'i') + "xx");
    EXPECT_EQ(bad.output, "syntax error\nresult 1, nothing allocated, all given back\n");
    EXPECT_EQ(bad.status, 1);
}

TEST(GeneratedParser, UserYymaxdepthIsTheHardLimit) {
    WorkDir dir;
    write_file(dir.file("nest.y"), kNestGrammar);
    ASSERT_EQ(dir.run(testing_support::marten_program() + " nest.y").status, 0);
    testing_support::build_counted(dir, "cc", "-std=c99 -DYYMAXDEPTH=1000", "nest");
    EXPECT_EQ(dir.run("./nest", nested_in_then(996)).output,
              "depth 996\nresult 0, nothing allocated, all given back\n");
    Result overflow = dir.run("./nest", nested_in_then(997));
    EXPECT_EQ(overflow.output,
              "marten internal stack overflow\nresult 1, nothing allocated, all given back\n");
    EXPECT_EQ(overflow.status, 1);
    // A limit above the static depth: growth stops there.
    testing_support::build_counted(dir, "cc", "-std=c99 -DYYSTACKLIMIT=3000", "nest");
    EXPECT_EQ(dir.run("./nest", else_if_chain(999)).output,
              "depth 999\nresult 0, allocated, all given back\n");
    EXPECT_EQ(dir.run("./nest", else_if_chain(1000)).output,
              "marten internal stack overflow\nresult 1, allocated, all given back\n");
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

// A grammar that defines YYERROR_VERBOSE (verbose.y) gets every part of
// driver.c from the built-in driver too, so the two files differ in blanks
// only; for one that does not (calc.y) the copy keeps the parts for the
// detailed message under the macro that stays undefined, and the two
// parsers behave the same.
TEST(GeneratedParser, SkeletonCopiedFromTheDriverGivesTheSameParser) {
    struct Case {
        const char *grammar, *input;
        bool same_text;
    };
    // The parser of macros.y has every optional part of the driver (the
    // full tables with their option), so that the skeleton's text is the
    // built-in driver's.
    for (const Case &c :
         {Case{"macros.y", "n,z,n,+n,n,q,n", true}, Case{"verbose.y", "(n,w", false},
          Case{"calc.y", "1+2*3\n1 2\n[4]\n", false}}) {
        WorkDir dir;
        dir.run("cp '" + testing_support::source_dir() + "/marten/driver.c' skeleton.c");
        const std::string options = c.same_text ? "--full-tables " : "";
        dir.generate(options + "-Cbuiltin.c", c.grammar);
        dir.generate(options + "-pskeleton.c -Cfromskel.c", c.grammar);
        std::string builtin = read_file(dir.file("builtin.c"));
        std::string fromskel = read_file(dir.file("fromskel.c"));
        // The directives back into the parser file name the file itself.
        for (std::size_t at; (at = fromskel.find("\"fromskel.c\"")) != std::string::npos;)
            fromskel.replace(at, 12, "\"builtin.c\"");
        EXPECT_NE(builtin, fromskel); // the built-in driver indents the actions
        if (c.same_text) {
            EXPECT_EQ(without_blanks(builtin), without_blanks(fromskel));
        }
        dir.build("cc", "", "builtin.c", "builtin");
        dir.build("cc", "", "fromskel.c", "fromskel");
        Result built = dir.run("./builtin", c.input);
        EXPECT_NE(built.output, "");
        EXPECT_EQ(built.output, dir.run("./fromskel", c.input).output) << c.grammar;
    }
}

} // namespace
} // namespace marten
