// The header of an extended parser whose grammar declares no value type
// defines YYSTYPE (int) too: a pure parser's scanner in another file takes
// a YYSTYPE * through the header alone.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace marten {
namespace {

using testing_support::marten_program;
using testing_support::Result;
using testing_support::WorkDir;
using testing_support::write_file;

TEST(HeaderValueType, PureParserWithIntValuesAndAScannerOfItsOwn) {
    WorkDir dir;
    // The prototype of yylex names YYSTYPE although the grammar declares no value type, so gram.c
    // compiles only if the parser defines that type ahead of the %code block.
    write_file(dir.file("gram.y"), "%{\n#include <stdio.h>\n%}\n"
                                   "%define api.pure full\n"
                                   "%code { int yylex(YYSTYPE *value); }\n"
                                   "%token NUM\n"
                                   "%%\n"
                                   "s : NUM '+' NUM { printf(\"= %d\\n\", $1 + $3); } ;\n"
                                   "%%\n"
                                   "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
                                   "int main(void) { return yyparse(); }\n");
    // NUM and YYSTYPE can reach this scanner only through gram.h. A newline or the end of input
    // returns 0, which ends the sentence; other characters stand for themselves, as '+' does in
    // the rule.
    write_file(dir.file("lexer.c"), "#include <stdio.h>\n"
                                    "#include \"gram.h\"\n"
                                    "int yylex(YYSTYPE *value)\n"
                                    "{\n"
                                    "    int c = getchar();\n"
                                    "    if (c >= '0' && c <= '9') {\n"
                                    "        *value = c - '0';\n"
                                    "        return NUM;\n"
                                    "    }\n"
                                    "    return c == EOF || c == '\\n' ? 0 : c;\n"
                                    "}\n");
    Result r = dir.run(marten_program() + " -Cgram.c -Dgram.h gram.y");
    ASSERT_EQ(r.status, 0) << r.output;
    // build adds -Wall -Wextra -Werror, so a mere warning about the header fails the test in that
    // dialect. With -x c++ both .c files are compiled as C++, so the two sides agree on the
    // linkage of yylex.
    for (const char *compiler : {"gcc -std=c89", "clang -std=c11", "g++ -x c++ -std=c++17"}) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "-pedantic", "gram.c lexer.c", "sum");
        // The scanner stores 4 and 5 through its YYSTYPE pointer, and the action adds $1 and $3 to
        // print 9.
        r = dir.run("./sum", "4+5\n");
        EXPECT_EQ(r.output, "= 9\n");
        EXPECT_EQ(r.status, 0);
        // The newline gives token 0 where a second NUM is due; with no error rule to recover by,
        // yyparse returns 1, which main passes on as the exit status.
        r = dir.run("./sum", "4+\n");
        EXPECT_EQ(r.output, "syntax error\n");
        EXPECT_EQ(r.status, 1);
    }
}

} // namespace
} // namespace marten
