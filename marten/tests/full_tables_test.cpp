// Parsers written with --full-tables against the same grammar's parser on
// the packed tables: compiled with YYDEBUG, both print every state they
// enter, every token they shift, every reduction and every recovery step,
// and the two traces must be the same on random token sequences, errors,
// recovery, yyclearin, YYERROR and token values outside the grammar
// included; with the detailed messages of YYERROR_VERBOSE, with short
// tables, and where the full tables would be too large and the packed ones
// serve.  The language tests (reference_test.cpp,
// parser_reference_test.cpp) run the full tables as well.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace marten {
namespace {

using testing_support::WorkDir;

// Statements with precedence (a nonassociative operator gives error entries
// in the exception table), the dangling else, empty rules, error recovery,
// and actions that discard the look-ahead or start a recovery.
const char *const kGrammar = R"(%{
#include <stdio.h>
int yylex(void);
void yyerror(const char *s);
%}
%token NUM ID IF ELSE
%nonassoc '<'
%left '+' '-'
%left '*'
%right NEG
%%
prog : | prog stmt ;
stmt : e ';' { printf("value %d\n", $1); }
     | ID '=' e ';' { printf("set %d\n", $3); }
     | IF '(' e ')' stmt
     | IF '(' e ')' stmt ELSE stmt
     | '{' prog '}'
     | '!' e { yyclearin; printf("cleared\n"); }
     | '?' ';' { YYERROR; }
     | error ';' { yyerrok; printf("recovered\n"); }
     ;
e : e '+' e { $$ = $1 + $3; }
  | e '-' e { $$ = $1 - $3; }
  | e '*' e { $$ = $1 * $3; }
  | e '<' e { $$ = $1 < $3; }
  | '-' e %prec NEG { $$ = -$2; }
  | '(' e ')' { $$ = $2; }
  | ID '(' args ')' { $$ = $3; }
  | NUM { $$ = 1; }
  | ID { $$ = 2; }
  ;
args : | e | args ',' e { $$ = $1 + $3; } ;
%%
int yylex(void) { int t; return scanf("%d", &t) == 1 ? t : 0; }
void yyerror(const char *s) { printf("error: %s\n", s); }
int main(void) { int r = yyparse(); printf("result %d\n", r); return 0; }
)";

// Token values: the grammar's (NUM is 257 ... ELSE 260, then the literal
// characters), with some that no state names (a character, a large value,
// a negative one, which the driver takes as the end).
std::vector<int> token_values() {
    std::vector<int> values = {257, 258, 259, 260};
    for (char c : std::string("+-*<(){}!?;,="))
        values.push_back(c);
    return values;
}

std::string random_input(std::mt19937 &random) {
    static const std::vector<int> values = token_values();
    const int strangers[] = {'a', 999, 100000, -3, 256};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::string input;
    for (int n = pick(40); n > 0; --n) {
        int value = pick(30) == 0 ? strangers[pick(5)] : values[pick(int(values.size()))];
        input += std::to_string(value) + "\n";
    }
    return input;
}

std::string grammar_text(bool verbose) {
    std::string text = kGrammar;
    if (verbose)
        text.insert(3, "#define YYERROR_VERBOSE 1\n");
    return text;
}

// `full_flags`: the compiler's flags for the parser on the full tables.
void expect_same_traces(bool verbose, const std::string &options, unsigned seed,
                        const std::string &full_flags = "") {
    WorkDir dir;
    testing_support::write_file(dir.file("g.y"), grammar_text(verbose));
    for (const char *variant : {"packed", "full"}) {
        std::string more = std::string(variant) == "full" ? " --full-tables" : "";
        auto made = dir.run(testing_support::marten_program() + " " + options + more + " -C" +
                            variant + ".c g.y");
        ASSERT_EQ(made.status, 0) << made.output;
        dir.build("cc", "-DYYDEBUG" + (more.empty() ? "" : full_flags), std::string(variant) + ".c",
                  variant);
    }
    std::mt19937 random(seed);
    int errors = 0, accepted = 0;
    for (int round = 0; round < 150; ++round) {
        const std::string input = random_input(random);
        const std::string packed = dir.run("./packed", input).output;
        const std::string full = dir.run("./full", input).output;
        ASSERT_EQ(full, packed) << options << "\ninput:\n" << input;
        errors += packed.find("error:") != std::string::npos;
        accepted += packed.find("result 0") != std::string::npos;
    }
    // The sequences reach both ends: errors and accepted programs.
    EXPECT_GT(errors, 20);
    EXPECT_GT(accepted, 5);
}

TEST(FullTables, TracesMatchThePackedTables) {
    expect_same_traces(false, "", 11);
}

TEST(FullTables, TracesMatchWithDetailedMessages) {
    expect_same_traces(true, "", 12);
}

TEST(FullTables, TracesMatchWithShortTablesAndNoLines) {
    expect_same_traces(false, "-s -n", 13);
}

// Tables that would be larger than YYFULLTABLESMAX entries are not built:
// the parser walks the packed ones.
TEST(FullTables, TracesMatchWhenTheTablesWouldBeTooLarge) {
    expect_same_traces(false, "", 14, " -DYYFULLTABLESMAX=100");
}

// Derived sentences, where the parse goes deep and every rule is reduced:
// the same trace again.
TEST(FullTables, TracesMatchOnNestedPrograms) {
    WorkDir dir;
    testing_support::write_file(dir.file("g.y"), grammar_text(false));
    for (const char *variant : {"packed", "full"}) {
        std::string more = std::string(variant) == "full" ? " --full-tables" : "";
        ASSERT_EQ(
            dir.run(testing_support::marten_program() + more + " -C" + variant + ".c g.y").status,
            0);
        dir.build("cc", "-DYYDEBUG", std::string(variant) + ".c", variant);
    }
    // { if ( ID ( NUM , - NUM * ID ) < NUM ) ID = ( NUM + ID ) ; else ! NUM + NUM ; }
    std::string program = "123 259 40 258 40 257 44 45 257 42 258 41 60 257 41 258 61 40 257 43 "
                          "258 41 59 260 33 257 43 257 59 125\n";
    std::string input;
    for (int k = 0; k < 200; ++k)
        input += program;
    const std::string packed = dir.run("./packed", input).output;
    EXPECT_NE(packed.find("result 0"), std::string::npos) << packed.substr(0, 2000);
    EXPECT_EQ(dir.run("./full", input).output, packed);
}

// The option is refused nowhere and changes only the driver: the tables
// that marten writes are the same with and without it.
TEST(FullTables, TablesAreWrittenAsWithout) {
    WorkDir dir;
    testing_support::write_file(dir.file("g.y"), grammar_text(false));
    ASSERT_EQ(dir.run(testing_support::marten_program() + " -n -Cpacked.c g.y").status, 0);
    ASSERT_EQ(dir.run(testing_support::marten_program() + " -n --full-tables -Cfull.c g.y").status,
              0);
    const std::string packed = testing_support::read_file(dir.path() / "packed.c");
    const std::string full = testing_support::read_file(dir.path() / "full.c");
    const std::string driver_start =
        "/" + std::string(65, '*') + "/\n/* MARTEN LALR parser driver routine";
    ASSERT_NE(packed.find(driver_start), std::string::npos);
    EXPECT_EQ(full.substr(0, full.find(driver_start)),
              packed.substr(0, packed.find(driver_start)) + "#define MTYYFULLTABLES 1\n");
    EXPECT_EQ(packed.find("MTYYFULLTABLES"), std::string::npos);
}

} // namespace
} // namespace marten
