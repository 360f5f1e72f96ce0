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

// Named references, @ locations and %initial-action as translated by the
// reader, run by the driver that locations and destructors ask for.
TEST(DialectParser, NamedReferencesAndLocationsRun) {
    WorkDir dir;
    dir.generate("-Cnamed.c", "named_locations.y");
    struct Case {
        const char *input, *output;
    } cases[] = {
        {"12, abc, (1, 2)", "item 3 at 4-7\nitem 2 at 13-14\nparen at 9-15\nitem 300 at 9-15\n"
                            "list 315 at 10.0-10.15\nresult 0 freed 0 words 0 others\n"},
        // The look-ahead "word" is discarded: its own destructor frees it.
        {"1 ab", "list 1 at 10.0-10.1\n10.2: syntax error, unexpected word, expecting end of file\n"
                 "result 1 freed 1 words 0 others\n"},
        // A discarded number and a list left on the stack: the <*> destructor.
        {"abc, de 3", "item 2 at 5-7\nlist 5 at 10.0-10.7\n"
                      "10.8: syntax error, unexpected number, expecting end of file\n"
                      "result 1 freed 0 words 1 others\n"},
        {"(1, xy",
         "item 2 at 4-6\n10.6: syntax error, unexpected end of file, expecting ',' or ')'\n"
         "result 1 freed 0 words 1 others\n"},
    };
    for (const char *compiler :
         {"cc -std=c89", "cc -std=c99", "cc -std=c11", "c++ -x c++ -std=c++17"}) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "-pedantic", "named.c", "named");
        for (const Case &c : cases) {
            Result r = dir.run(std::string("./named '") + c.input + "'");
            EXPECT_EQ(r.output, c.output) << c.input;
            EXPECT_EQ(r.status, 0) << c.input;
        }
    }
}

} // namespace
} // namespace marten
