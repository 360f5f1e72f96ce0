// End-to-end tests of today's dialect as the reader gives it meaning: a
// grammar whose rules name tokens only by their aliases, with the end token
// named END, %empty, %precedence, %nterm, named references and rules
// without their ';', generated, compiled in every language mode and run.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace marten {
namespace {

using testing_support::Result;
using testing_support::WorkDir;

TEST(DialectParser, AliasedCalculatorParsesItsInput) {
    WorkDir dir;
    // %expect 0 and %expect-rr 0 make marten fail on any unsettled conflict.
    dir.generate("-Caliased.c", "aliased.y");
    const char *input = "1 + 2 * 3\nlet x = 4 in x * x\n-x + 1\n"
                        "let y = 2 in let z = 3 in y * z - 1\n(1+2)*3\n\n";
    for (const char *compiler :
         {"cc -std=c89", "cc -std=c99", "cc -std=c11", "c++ -x c++ -std=c++17"}) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "-pedantic", "aliased.c", "aliased");
        Result r = dir.run("./aliased", input);
        EXPECT_EQ(r.output, "= 7\n= 16\n= -3\n= 5\n= 9\n");
        EXPECT_EQ(r.status, 0);
        r = dir.run("./aliased", "1 +\n");
        EXPECT_EQ(r.output, "error: syntax error\n");
        EXPECT_EQ(r.status, 1);
    }
}

// The alias and the token are one symbol: the same grammar written with
// the names instead of the aliases gives the same tables.
TEST(DialectParser, AliasesGiveTheTablesOfTheNames) {
    WorkDir dir;
    std::string text = testing_support::read_file(testing_support::grammar_path("aliased.y"));
    std::string named = text.substr(0, text.find("%%\n"));
    std::string rules = text.substr(text.find("%%\n"));
    const std::pair<const char *, const char *> names[] = {
        {"\"let\"", "LET"},      {"\"in\"", "IN"},      {"\"number\"", "NUM"},
        {"\"variable\"", "VAR"}, {"\"newline\"", "NL"},
    };
    for (const auto &[alias, name] : names)
        for (std::size_t at; (at = rules.find(alias)) != std::string::npos;)
            rules.replace(at, std::string(alias).size(), name);
    testing_support::write_file(dir.file("a.y"), text);
    testing_support::write_file(dir.file("n.y"), named + rules);
    Result r = dir.run(testing_support::marten_program() + " -n -Ca.c a.y && " +
                       testing_support::marten_program() + " -n -Cn.c n.y && cmp a.c n.c");
    EXPECT_EQ(r.status, 0) << r.output;
}

} // namespace
} // namespace marten
