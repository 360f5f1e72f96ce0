// %token-table: the scanner of token_table.y finds its keywords by their
// aliases in yytname and yytoknum, and its yyerror names the token that
// came by yytname[YYTRANSLATE(t)].  Generated for the classic and the
// extended driver, compiled in each language mode and run.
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

const char *const kNames =
    "\"end of file\" error $undefined \"let\" \"in\" \"number\" '+' $accept input expr sum\n"
    "7 tokens\n";

struct TableRun {
    const char *input, *output;
    int status;
};
const TableRun kRuns[] = {
    {"1 + 2", "= 3\n", 0},
    {"let 2 in 3 + 4", "= 14\n", 0},
    {"let 2 3", "syntax error at \"number\"\n", 1},
    {"1 +", "syntax error at \"end of file\"\n", 1},
    // A code that no token has, from the scanner and as a character.
    {"let 2 foo 1", "syntax error at $undefined\n", 1},
    {"2 * 3", "= 2\nsyntax error at $undefined\n", 1},
    {"let 1 in +", "syntax error at '+'\n", 1},
};

TEST(TokenTable, KeywordsFoundByAliasAndErrorsNamed) {
    const std::string grammar = read_file(testing_support::grammar_path("token_table.y"));
    // The same grammar with the extended driver (same message text).
    const std::string directives[] = {"", "%define parse.error simple\n"};
    for (const std::string &directive : directives) {
        SCOPED_TRACE(directive);
        WorkDir dir;
        write_file(dir.file("gram.y"), directive + grammar);
        Result r = dir.run(marten_program() + " -Cgram.c gram.y");
        ASSERT_EQ(r.status, 0) << r.output;
        for (const char *compiler :
             {"gcc -std=c89", "gcc -std=c11", "clang -std=c99", "g++ -x c++ -std=c++17"}) {
            SCOPED_TRACE(compiler);
            dir.build(compiler, "-pedantic -Wshadow", "gram.c", "gram");
            for (const TableRun &run : kRuns) {
                r = dir.run("echo '" + std::string(run.input) + "' | ./gram");
                EXPECT_EQ(r.output, kNames + std::string(run.output)) << run.input;
                EXPECT_EQ(r.status, run.status) << run.input;
            }
        }
    }
}

// Without %token-table the parser file has none of the tables.
TEST(TokenTable, OnlyWhenAskedFor) {
    WorkDir dir;
    std::string grammar = read_file(testing_support::grammar_path("token_table.y"));
    grammar.erase(grammar.find("%token-table\n"), 13);
    write_file(dir.file("gram.y"), grammar);
    Result r = dir.run(marten_program() + " -Cgram.c gram.y");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string parser = read_file(dir.file("gram.c"));
    for (const char *name :
         {"static const char *const yytname[]", "static const int yytoknum[]",
          "static const short yytranslate[]", "#define YYNTOKENS", "#define YYTRANSLATE"})
        EXPECT_EQ(parser.find(name), std::string::npos) << name;
}

} // namespace
} // namespace marten
