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

// The same language as a pure parser (the extended driver) with its trace
// on: locations, a destructor and a printer for the values of e, every line
// on standard error so that the trace and the prints keep their order.
const char *const kPureGrammar = R"(%define api.pure full
%debug
%code {
#include <stdio.h>
int yylex(YYSTYPE *value, YYLTYPE *location);
void yyerror(YYLTYPE *location, const char *s);
}
%token NUM ID IF ELSE
%nonassoc '<'
%left '+' '-'
%left '*'
%right NEG
%destructor { fprintf(stderr, "free %d from %d\n", $$, @$.first_line); } e
%printer { fprintf(yyo, "%d", $$); } e
%%
prog : | prog stmt ;
stmt : e ';' { fprintf(stderr, "value %d\n", $1); }
     | ID '=' e ';' { fprintf(stderr, "set %d at %d-%d\n", $3, @$.first_line, @$.last_line); }
     | IF '(' e ')' stmt
     | IF '(' e ')' stmt ELSE stmt
     | '{' prog '}'
     | '!' e { yyclearin; fprintf(stderr, "cleared\n"); }
     | '?' ';' { YYERROR; }
     | error ';' { yyerrok; fprintf(stderr, "recovered %d-%d\n", @$.first_line, @$.last_line); }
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
args : { $$ = 0; } | e | args ',' e { $$ = $1 + $3; } ;
%%
int yylex(YYSTYPE *value, YYLTYPE *location)
{
    static int count;
    int t;
    location->first_line = location->last_line = ++count;
    *value = count;
    return scanf("%d", &t) == 1 ? t : 0;
}
void yyerror(YYLTYPE *location, const char *s) { fprintf(stderr, "error: %s at %d\n", s, location->first_line); }
int main(void)
{
    int r;
#if YYDEBUG
    yydebug = 1;
#endif
    r = yyparse();
    fprintf(stderr, "result %d\n", r);
    return 0;
}
)";

std::string pure_grammar_text(bool verbose) {
    std::string text = kPureGrammar;
    if (verbose)
        text.insert(text.find("%debug"), "%define parse.error verbose\n");
    return text;
}

// `full_flags`: the compiler's flags for the parser on the full tables.
void expect_same_traces(const std::string &grammar, const std::string &options, unsigned seed,
                        const std::string &full_flags = "") {
    WorkDir dir;
    testing_support::write_file(dir.file("g.y"), grammar);
    for (const char *variant : {"packed", "full"}) {
        std::string more = std::string(variant) == "full" ? " --full-tables" : "";
        auto made = dir.run(testing_support::marten_program() + " " + options + more + " -C" +
                            variant + ".c g.y");
        ASSERT_EQ(made.status, 0) << made.output;
        dir.build("cc", "-DYYDEBUG=1" + (more.empty() ? "" : full_flags),
                  std::string(variant) + ".c", variant);
    }
    // The full tables are there unless the program leaves them out.
    EXPECT_EQ(testing_support::read_file(dir.path() / "full.c").find("mtyyfullact[(") !=
                  std::string::npos,
              true);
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
    expect_same_traces(grammar_text(false), "", 11);
}

TEST(FullTables, TracesMatchWithDetailedMessages) {
    expect_same_traces(grammar_text(true), "", 12);
}

TEST(FullTables, TracesMatchWithShortTablesAndNoLines) {
    expect_same_traces(grammar_text(false), "-s -n", 13);
}

// Tables that would be larger than YYFULLTABLESMAX entries are not built:
// the parser walks the packed ones.
TEST(FullTables, TracesMatchWhenTheTablesWouldBeTooLarge) {
    expect_same_traces(grammar_text(false), "", 14, " -DYYFULLTABLESMAX=100");
}

// The pure parser's trace names every state, token, value, reduction, pop,
// discard and free: the same on the full tables as on the packed ones.
TEST(FullTables, PureParserTracesMatchThePackedTables) {
    expect_same_traces(pure_grammar_text(false), "", 15);
}

TEST(FullTables, PureParserTracesMatchWithDetailedMessagesAndLocations) {
    std::string text = pure_grammar_text(true);
    text.insert(0, "%locations\n");
    expect_same_traces(text, "-n", 16);
}

TEST(FullTables, PureParserTracesMatchWhenTheTablesWouldBeTooLarge) {
    expect_same_traces(pure_grammar_text(false), "", 17, " -DYYFULLTABLESMAX=100");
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

// The option is refused nowhere and adds only the full tables and the
// driver's parts: the packed tables that marten writes are the same with and
// without it.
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
    const std::string before = packed.substr(0, packed.find(driver_start));
    const std::string full_before = full.substr(0, full.find(driver_start));
    ASSERT_EQ(full_before.substr(0, before.size()), before);
    const std::string added = full_before.substr(before.size());
    EXPECT_EQ(added.rfind("#ifndef YYFULLTABLESMAX\n", 0), 0u) << added;
    EXPECT_NE(added.find("mtyyfullact[] = {"), std::string::npos);
    EXPECT_EQ(packed.find("MTYYFULLTABLES"), std::string::npos);
    EXPECT_EQ(packed.find("MTYYFULLPOP"), std::string::npos);
}

// An action row has a column per terminal that the tables name, rounded up
// to a power of two: a token number far above the others widens the column
// map, not the rows.
TEST(FullTables, RowsAreSizedByTheTerminalsUsed) {
    WorkDir dir;
    std::string small = grammar_text(false), large = small;
    large.replace(large.find("%token NUM ID IF ELSE"), 21, "%token NUM ID IF ELSE 9000");
    testing_support::write_file(dir.file("small.y"), small);
    testing_support::write_file(dir.file("large.y"), large);
    for (const char *g : {"small", "large"})
        ASSERT_EQ(
            dir.run(testing_support::marten_program() + " --full-tables -C" + g + ".c " + g + ".y")
                .status,
            0);
    const std::string a = testing_support::read_file(dir.path() / "small.c");
    const std::string b = testing_support::read_file(dir.path() / "large.c");
    // 13 characters, four tokens, error, end, "none" and "others": 21 columns.
    EXPECT_NE(a.find("#define MTYYFULLSHIFT 5\n"), std::string::npos);
    EXPECT_NE(b.find("#define MTYYFULLSHIFT 5\n"), std::string::npos);
    EXPECT_NE(a.find("#define MTYYFULLMAX 260\n"), std::string::npos);
    EXPECT_NE(b.find("#define MTYYFULLMAX 9000\n"), std::string::npos);
    // The parser with the large number runs as the packed one.
    dir.build("cc", "-DYYDEBUG", "large.c", "full");
    ASSERT_EQ(dir.run(testing_support::marten_program() + " -Cpacked.c large.y").status, 0);
    dir.build("cc", "-DYYDEBUG", "packed.c", "packed");
    const std::string input = "258 61 257 43 257 59 9000 259 40 257 41 258 59\n";
    EXPECT_EQ(dir.run("./full", input).output, dir.run("./packed", input).output);
}

// A grammar whose full tables would hold more entries than marten writes
// (2100 alternatives of one token each: over four million entries) gets a
// comment in their place, and its parser walks the packed tables.
TEST(FullTables, TablesTooLargeToWriteAreLeftToThePackedWalk) {
    WorkDir dir;
    std::string text = "%{\nint yylex(void);\nvoid yyerror(const char *s);\n%}\n%token";
    for (int i = 0; i < 2100; ++i)
        text += " T" + std::to_string(i);
    text += "\n%%\ns :";
    for (int i = 0; i < 2100; ++i)
        text += std::string(i ? " |" : "") + " e" + std::to_string(i);
    text += " ;\n";
    for (int i = 0; i < 2100; ++i)
        text += "e" + std::to_string(i) + " : T" + std::to_string(i) + " ;\n";
    text += "%%\n#include <stdio.h>\n"
            "int yylex(void) { int t; return scanf(\"%d\", &t) == 1 ? t : 0; }\n"
            "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
            "int main(void) { return yyparse(); }\n";
    testing_support::write_file(dir.file("g.y"), text);
    auto made = dir.run(testing_support::marten_program() + " --large --full-tables -Cg.c g.y");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string parser = testing_support::read_file(dir.path() / "g.c");
    EXPECT_NE(parser.find("/* the full tables would hold "), std::string::npos);
    EXPECT_EQ(parser.find("MTYYFULLTABLES"), std::string::npos);
    dir.build("cc", "", "g.c", "g");
    // T7 is token 264; a second token after it is an error.
    EXPECT_EQ(dir.run("./g", "264\n").status, 0);
    EXPECT_EQ(dir.run("./g", "264 264\n").status, 1);
}

} // namespace
} // namespace marten
