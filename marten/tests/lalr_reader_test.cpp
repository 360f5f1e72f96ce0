// lalr_reader_test.cpp: the construction on grammars read by the real
// grammar reader: the sample checker's grammar (tables and the whole
// listing) and precedence taken by a rule with an action.
#include "lalr_run.h"
#include "reader_fixture.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace marten::test {
namespace {

// The expected tables depend on the order of this text. Tokens are numbered from 257 as declared,
// IDENT to RINDEX being 257 to 273, and rules from 1 as written. The strings in the actions are
// not rule numbers: "5" belongs to rule 7, the assignment.
const char *const kOuzel = R"(%token IDENT NUMBER ASSIGN SEMICOLON PERIOD BEGINSYM ENDSYM OTHER PLUS
%token SIGN_OP MUL_OP1 MUL_OP2 MUL_OP3 LGROUP RGROUP LINDEX RINDEX
%{
#include <stdio.h>
%}
%start program
%%
program         : block PERIOD                          { puts("1"); }
                ;
block           : BEGINSYM statement_list ENDSYM        { puts("2"); }
                ;
statement_list  : statement                             { puts("3-1"); }
                | statement_list SEMICOLON statement    { puts("3-2"); }
                ;
statement       : /* empty */                           { puts("4-1"); }
                | assignment                            { puts("4-2"); }
                ;
assignment      : variable ASSIGN expression            { puts("5"); }
                ;
variable        : designator                            { puts("6"); }
                ;
expression      : expression PLUS term                  { puts("7-1"); }
                | expression SIGN_OP term               { puts("7-2"); }
                | term                                  { puts("7-3"); }
                ;
term            : term MUL_OP1 factor                   { puts("8-1"); }
                | term MUL_OP2 factor                   { puts("8-2"); }
                | term MUL_OP3 factor                   { puts("8-3"); }
                | factor                                { puts("8-4"); }
                ;
factor          : SIGN_OP factor                        { puts("9-1"); }
                | designator                            { puts("9-2"); }
                | NUMBER                                { puts("9-3"); }
                | LGROUP expression RGROUP              { puts("9-4"); }
                ;
designator      : IDENT                                 { puts("10-1"); }
                | IDENT LINDEX expression RINDEX        { puts("10-2"); }
                ;
%%
)";

// A read error is recorded without ending the test, and the construction still runs; callers
// assert on the status of the run. The grammar moves into the returned object, which owns it from
// then on.
std::unique_ptr<LalrRun> read_and_run(const std::string &text, const char *name) {
    auto read = marten::testing::read_text(text, {}, false, name);
    EXPECT_EQ(read.status, 0) << read.errors;
    return run_lalr(std::move(read.grammar), {.input_name = name});
}

TEST(SampleChecker, TablesAndTheWholeListing) {
    auto run = read_and_run(kOuzel, "ouzel.y");
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->automaton->state_count, 38);
    // The symbol that enters each state, by state number. Positive values are tokens, negative
    // ones nonterminals in order of first appearance: state 4 is entered by 261, PERIOD, and state
    // 1 by -1, program. State 0 is entered by nothing and holds -4096.
    std::vector<int> yychk{-4096, -1,  -2,  262, 261, -3,  -4,  -5, -6,  -8,  257, 263, 260,
                           259,   272, -4,  -7,  -9,  -10, 266, -8, 258, 270, -7,  265, 266,
                           267,   268, 269, -10, -7,  273, -9,  -9, -10, -10, -10, 271};
    // A positive entry is the rule to reduce by, 0 is an error and -2 sends the parser to the
    // exception table. State 3, after BEGINSYM, has 5, the empty statement.
    std::vector<int> yydef{0, -2, 0,  5, 1, 0, 3, 6, 0, 8, 20, 2, 5,  0, 0,  4,  7,  11, 15,
                           0, 17, 18, 0, 0, 0, 0, 0, 0, 0, 16, 0, 21, 9, 10, 12, 13, 14, 19};
    EXPECT_EQ(run->tables.yychk, yychk);
    EXPECT_EQ(run->tables.default_action, yydef);
    // Read in pairs: state 1 (-1, 1) accepts (-1) on the end of input (0), and otherwise (-2)
    // reports an error (0).
    EXPECT_EQ(run->tables.exceptions, (std::vector<int>{-1, 1, 0, -1, -2, 0}));
    // The 21 rules of the grammar and the added $accept rule.
    EXPECT_EQ(run->tables.production_count, 22);
    EXPECT_EQ(run->listing,
              kit_test::golden("marten/tests/golden/ouzel_listing.txt", run->listing));
    // The exception table as the parser file holds it.
    Capture out;
    // The writer adds the closing 0, which is not in `exceptions`.
    write_exception_table(out.get(), run->tables, "const int");
    EXPECT_EQ(out.text(), "const int yyexca[] = {\n  -1, 1,\n  0, -1,\n  -2, 0,\n  0,\n};\n\n"
                          "#define YYNPROD 22\n");
}

TEST(SampleChecker, ShortArraysChangeOnlyTheElementType) {
    auto run = read_and_run(kOuzel, "ouzel.y");
    Capture out;
    write_exception_table(out.get(), run->tables, "const short");
    // rfind from position 0 can match only at the start, so this checks the beginning of the text:
    // the element type and the first pair.
    EXPECT_EQ(out.text().rfind("const short yyexca[] = {\n  -1, 1,\n", 0), 0u);
}

// After e = e, another '=' has the level of the rule and is right associative, so it shifts. '+'
// is on the lower line, so the rule wins and the reduction becomes the default. Had the action
// cost the rule its level, both terminals would be reported as conflicts.
TEST(Precedence, ARuleWithAnActionKeepsTheLevelOfItsTerminal) {
    // '=' is on the second %right line; the rule's action must not change
    // the level or associativity it takes from '='.
    auto run = read_and_run("%right '+'\n%right '='\n%%\n"
                            "e : e '=' e { $$ = $1; } | e '+' e | 'n' ;\n",
                            "prec.y");
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->tables.sr_conflicts, 0);
    const std::string &l = run->listing;
    size_t at = l.find("              e :  e = e^    (rule 1)\n");
    ASSERT_NE(at, std::string::npos) << l;
    // Cuts out the block of this one state, up to the next state's rule line, so that the searches
    // below cannot match another state's actions.
    std::string block = l.substr(at, l.find("\n+-----", at) - at);
    EXPECT_NE(block.find("\n              = : shift & new state"), std::string::npos) << block;
    EXPECT_NE(block.find("\n                : reduce by rule 1\n"), std::string::npos) << block;
    // '+' must have no shift here; it is covered by the default reduction.
    EXPECT_EQ(block.find("+ : shift"), std::string::npos) << block;
}

} // namespace
} // namespace marten::test
