// The "# line" directives of a generated parser: each piece of code copied
// from the grammar is preceded by a directive naming its line in the
// grammar and followed by one naming the parser file's own next line, so
// that what the compiler sees after the copied code is numbered as the
// parser file is.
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

// Every kind of copied code: two declaration blocks, the union, a block in
// the rules section, actions over several lines, an embedded action and the
// user code.
const char *const kGrammar = "%{\n"
                             "#include <stdio.h>\n"
                             "int yylex(void);\n"
                             "void yyerror(const char *s);\n"
                             "%}\n"
                             "%union {\n"
                             "    int n;\n"
                             "}\n"
                             "%{\n"
                             "static int grammar_line = __LINE__;\n"
                             "%}\n"
                             "%token <n> A\n"
                             "%type <n> s\n"
                             "%%\n"
                             "%{\n"
                             "static int rules_line = __LINE__;\n"
                             "%}\n"
                             "s : A { printf(\"action %d\\n\", __LINE__); }\n"
                             "    A {\n"
                             "        $$ = $1 + $3;\n"
                             "    }\n"
                             "  ;\n"
                             "%%\n"
                             "static int next;\n"
                             "int yylex(void) { yylval.n = 1; return next++ < 2 ? A : 0; }\n"
                             "void yyerror(const char *s) { puts(s); }\n"
                             "void report(void);\n"
                             "int main(void) {\n"
                             "    printf(\"%d %d\\n\", grammar_line, rules_line);\n"
                             "    printf(\"%d\\n\", yyparse());\n"
                             "    report();\n"
                             "    return 0;\n"
                             "}\n";

// The directives that name `file`, each checked to name the line after it;
// returns how many there are.
int check_returns(const std::string &text, const std::string &file) {
    std::vector<std::string> lines = kit_test::split(text, '\n');
    const std::string tail = " \"" + file + "\"";
    int count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (line.rfind("# line ", 0) != 0 || line.size() < tail.size() ||
            line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        ++count;
        // Line i (from 0) is line i + 1 of the file; the next is i + 2.
        EXPECT_EQ(line, "# line " + std::to_string(i + 2) + tail) << "line " << i + 1;
    }
    return count;
}

int line_of(const std::string &text, const std::string &piece) {
    std::vector<std::string> lines = kit_test::split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(piece) != std::string::npos)
            return static_cast<int>(i) + 1;
    return 0;
}

TEST(LineDirectives, EachCopiedPieceIsFollowedByTheParserFilesNextLine) {
    WorkDir dir;
    write_file(dir.file("g.y"), kGrammar);
    write_file(dir.file("report.c"), "#include <stdio.h>\nvoid report(void) { puts(\"done\"); }\n");
    for (const char *options : {"-Cg.c", "-s -t -d -Cg.c"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(dir.run(testing_support::marten_program() + " " + options + " g.y").status, 0);
        std::string text = read_file(dir.file("g.c"));
        // Three code blocks, the union, two actions, the user code.
        EXPECT_EQ(check_returns(text, "g.c"), 7);
        dir.build("cc", "-std=c99", "g.c report.c", "parser");
        EXPECT_EQ(dir.run("./parser").output, "10 16\naction 18\n0\ndone\n");
    }
    // -n: no directive at all.
    ASSERT_EQ(dir.run(testing_support::marten_program() + " -n -Cg.c g.y").status, 0);
    EXPECT_EQ(read_file(dir.file("g.c")).find("# line"), std::string::npos);
}

// With a skeleton, __LINE__ in the skeleton's text after the copied code
// gives the parser file's own line numbers.
TEST(LineDirectives, SkeletonTextAfterCopiedCodeKeepsItsLineNumbers) {
    WorkDir dir;
    write_file(dir.file("g.y"), kGrammar);
    write_file(dir.file("skeleton.c"), "static int line_before_actions = __LINE__;\n"
                                       "YYSTYPE yyv[10];\n"
                                       "int yyparse(void)\n"
                                       "{\n"
                                       "    YYSTYPE *yypvt = yyv + 3;\n"
                                       "    int m;\n"
                                       "    for (m = 1; m <= 2; ++m) {\n"
                                       "        switch (m) {$A\n"
                                       "        }\n"
                                       "    }\n"
                                       "    return 0;\n"
                                       "}\n"
                                       "static int line_after_actions = __LINE__;\n"
                                       "void report(void)\n"
                                       "{\n"
                                       "    printf(\"%d %d\\n\", line_before_actions,\n"
                                       "           line_after_actions);\n"
                                       "}\n");
    ASSERT_EQ(dir.run(testing_support::marten_program() + " -pskeleton.c -Cg.c g.y").status, 0);
    std::string text = read_file(dir.file("g.c"));
    EXPECT_EQ(check_returns(text, "g.c"), 7);
    dir.build("cc", "-std=c99", "g.c", "parser");
    Result r = dir.run("./parser");
    EXPECT_EQ(r.output, "10 16\naction 18\n0\n" +
                            std::to_string(line_of(text, "line_before_actions = __LINE__")) + " " +
                            std::to_string(line_of(text, "line_after_actions = __LINE__")) + "\n");
}

} // namespace
} // namespace marten
