// The compile matrix of generated parsers: every grammar of the fixtures,
// generated with and without -s, -t, -n, --prefix and --full-tables, compiles without a single
// warning under gcc and clang as C89 to C2x and as C++11, C++17 and C++20,
// with and without YYDEBUG (verbose.y with the detailed syntax-error
// messages of YYERROR_VERBOSE, macros.y with every optional part of the
// driver, pure_locations.y and trace.y with the extended driver, token_table.y
// with yytname and yytranslate).
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace marten {
namespace {

using testing_support::WorkDir;

struct Compiler {
    const char *command;
    const char *flags;
};

const Compiler kCompilers[] = {
    {"gcc", "-std=c89"},
    {"gcc", "-std=c99"},
    {"gcc", "-std=c11"},
    {"gcc", "-std=c17"},
    {"gcc", "-std=c2x"},
    {"clang", "-std=c89"},
    {"clang", "-std=c99"},
    {"clang", "-std=c11"},
    {"clang", "-std=c17"},
    {"clang", "-std=c2x"},
    {"g++", "-x c++ -std=c++11"},
    {"g++", "-x c++ -std=c++17"},
    {"g++", "-x c++ -std=c++20"},
    {"clang++", "-x c++ -std=c++11"},
    {"clang++", "-x c++ -std=c++17"},
    {"clang++", "-x c++ -std=c++20"},
    // Optimised builds see through the flow of the driver (uninitialised uses).
    {"gcc", "-std=c99 -O2"},
    {"g++", "-x c++ -std=c++20 -O2"},
};

const char *const kGrammars[] = {"sample.y",         "calc.y",    "plain.y",
                                 "nonassoc.y",       "verbose.y", "macros.y",
                                 "pure_locations.y", "trace.y",   "token_table.y"};
const char *const kOptions[] = {
    "", "-s -t", "-t -n", "--prefix=pfx -t", "--full-tables -t", "--full-tables -s --prefix=pfx"};

class CompileMatrix : public ::testing::TestWithParam<std::tuple<const char *, const char *>> {};

TEST_P(CompileMatrix, CompilesWithoutWarnings) {
    auto [grammar, options] = GetParam();
    WorkDir dir;
    dir.generate(std::string(options) + " -Cparser.c", grammar);
    for (const char *debug : {"", " -DYYDEBUG"}) {
        for (const Compiler &c : kCompilers) {
            // Stricter than asked: also no pedantic or shadowing warning.
            dir.build(c.command, std::string(c.flags) + debug + " -pedantic -Wshadow -c",
                      "parser.c", "parser.o");
        }
    }
}

std::string case_name(const ::testing::TestParamInfo<CompileMatrix::ParamType> &info) {
    std::string name = std::get<0>(info.param);
    name += std::get<1>(info.param);
    std::string clean;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            clean += c;
    return clean;
}

INSTANTIATE_TEST_SUITE_P(Grammars, CompileMatrix,
                         ::testing::Combine(::testing::ValuesIn(kGrammars),
                                            ::testing::ValuesIn(kOptions)),
                         case_name);

} // namespace
} // namespace marten
