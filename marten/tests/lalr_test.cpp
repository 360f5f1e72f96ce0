// lalr_test.cpp: the LALR construction on small fixtures: the sample
// checker's grammar, state numbering, precedence, conflicts, defaults,
// never-reduced rules and the grammar errors of preparation.
#include "lalr_run.h"
#include "sample_tables.h"
#include "test_grammar.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace marten::test {
namespace {

std::unique_ptr<LalrRun> run_text(const std::string &text, RunOptions options = {}) {
    return run_lalr(std::move(GrammarBuilder(text).grammar), options);
}

std::string joined(const std::vector<int> &values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ", ";
        out += std::to_string(values[i]);
    }
    return out;
}

TEST(WorkedExample, SampleCheckerTables) {
    auto run = run_text(kSampleGrammar);
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->automaton->state_count, 38);
    EXPECT_EQ(joined(run->tables.yychk),
              "-4096, -1, -2, 262, 261, -3, -4, -5, -6, -8, 257, 263, 260, 259, 272, -4, -7, "
              "-9, -10, 266, -8, 258, 270, -7, 265, 266, 267, 268, 269, -10, -7, 273, -9, -9, "
              "-10, -10, -10, 271");
    EXPECT_EQ(joined(run->tables.default_action),
              "0, -2, 0, 5, 1, 0, 3, 6, 0, 8, 20, 2, 5, 0, 0, 4, 7, 11, 15, 0, 17, 18, 0, 0, 0, "
              "0, 0, 0, 0, 16, 0, 21, 9, 10, 12, 13, 14, 19");
    std::vector<int> exca = run->tables.exceptions;
    exca.push_back(0);
    EXPECT_EQ(joined(exca), "-1, 1, 0, -1, -2, 0, 0");
    EXPECT_EQ(run->tables.production_count, 22);
    EXPECT_EQ(run->tables.sr_conflicts + run->tables.rr_conflicts, 0);
    EXPECT_EQ(run->out, "");
}

const char *const kDanglingElse = R"(%token IF ELSE C X
%%
s : IF C s | IF C s ELSE s | X ;
)";

// The whole listing, the rows handed to the packer and the tables of a
// grammar with one shift/reduce conflict, against golden files
// (KIT_REGENERATE_GOLDEN=1 rewrites them).
TEST(Listing, DanglingElseInFull) {
    auto run = run_text(kDanglingElse);
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->listing,
              kit_test::golden("marten/tests/golden/dangling_else.lrt", run->listing));
    EXPECT_EQ(run->out, "number of s/r errors     =      1\n");
    const std::string tables = dump(run->tables.rows) + dump(run->tables);
    EXPECT_EQ(tables, kit_test::golden("marten/tests/golden/dangling_else_tables.txt", tables));
}

TEST(Listing, ProgressDotsOnePerPassOfTheMainLoop) {
    auto run = run_text(kDanglingElse, {.listing = false, .progress = true});
    // 11 processings (three states grow and are processed again) and the
    // pass that finds nothing to do.
    EXPECT_EQ(run->out, "............number of s/r errors     =      1\n");
}

// ---- precedence and associativity ------------------------------------------

// The block of the listing for the state whose rules include `item_line`.
std::string block_with(const std::string &listing, const std::string &item_line) {
    size_t at = listing.find(item_line + "\n");
    if (at == std::string::npos)
        return "no such item: " + item_line;
    size_t begin = listing.rfind("\n+-----", at);
    size_t end = listing.find("\n+-----", at);
    if (end == std::string::npos)
        end = listing.find("\n=====", at);
    return listing.substr(begin, end - begin);
}

struct PrecedenceCase {
    const char *name;
    const char *declarations;
    const char *rule;   // the rule whose reduction meets a shift
    const char *item;   // its reduce item in the listing
    const char *action; // the action line expected in that state (or the default)
    const char *absent; // a line the state must not have
    int sr_conflicts;
};

class Precedence : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(Precedence, DecidesTheConflictInTheRowAsDeclared) {
    const PrecedenceCase &c = GetParam();
    auto run = run_text(std::string(c.declarations) + "\n%%\n" + c.rule + "\n");
    ASSERT_EQ(run->status, 0) << run->err;
    const std::string block = block_with(run->listing, c.item);
    EXPECT_NE(block.find(c.action), std::string::npos) << block;
    EXPECT_EQ(block.find(c.absent), std::string::npos) << block;
    EXPECT_EQ(run->tables.sr_conflicts, c.sr_conflicts);
    EXPECT_EQ(block.find("? sft/red") != std::string::npos, c.sr_conflicts != 0) << block;
}

const char *const kSum = "              e :  e + e^    (rule 1)";

INSTANTIATE_TEST_SUITE_P(
    Cases, Precedence,
    ::testing::Values(
        // Equal levels: the terminal's associativity decides.
        PrecedenceCase{"left", "%left '+'", "e : e '+' e | 'n' ;", kSum,
                       "\n                : reduce by rule 1", "+ : shift", 0},
        PrecedenceCase{"right", "%right '+'", "e : e '+' e | 'n' ;", kSum,
                       "\n              + : shift & new state 3", "? sft/red", 0},
        PrecedenceCase{"nonassoc", "%nonassoc '+'", "e : e '+' e | 'n' ;", kSum,
                       "\n              + : error", "+ : shift", 0},
        // No precedence on either side: the shift stays and is reported.
        PrecedenceCase{"none", "%token X", "e : e '+' e | 'n' ;", kSum,
                       "\n? sft/red (shift & new state 3, rule 1) on +", "+ : reduce", 1},
        // A rule without precedence meets a terminal with a level.
        PrecedenceCase{"rule without level", "%left '+'", "e : e '+' e | 'm' e | 'n' ;",
                       "              e :  m e^    (rule 2)",
                       "? sft/red (shift & new state 4, rule 2) on +", "+ : reduce", 1},
        // Levels: a higher terminal shifts, a lower one reduces.
        PrecedenceCase{"higher terminal", "%left '+'\n%left '*'", "e : e '+' e | e '*' e | 'n' ;",
                       kSum, "\n              * : shift & new state 4", "* : reduce", 0},
        PrecedenceCase{"lower terminal", "%left '+'\n%left '*'", "e : e '+' e | e '*' e | 'n' ;",
                       "              e :  e * e^    (rule 2)",
                       "\n                : reduce by rule 2", "+ : shift", 0},
        // %prec gives the rule the level of the named terminal.
        PrecedenceCase{"prec", "%left '-'\n%left '*'\n%left UMINUS",
                       "e : e '-' e | e '*' e | '-' e %prec UMINUS | 'n' ;",
                       "              e :  - e^    (rule 3)",
                       "\n                : reduce by rule 3", "* : shift", 0}),
    [](const auto &test_info) {
        std::string name = test_info.param.name;
        for (char &ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(Precedence, NonassocErrorIsAnExceptionEntryWithCodeZero) {
    auto run = run_text("%nonassoc '+'\n%%\ne : e '+' e | 'n' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    // State 1 (accept) and the state after e + e: error on '+', reduce by
    // rule 1 by default.
    const auto &x = run->tables.exceptions;
    std::vector<int> expected{-1, 1, 0, -1, -2, 0, -1, 4, 43, 0, -2, 1};
    // yyexca also holds the accept state's shift-free entries only; the
    // state numbers follow from the construction (e '+' e is state 4).
    EXPECT_EQ(x, expected);
    EXPECT_EQ(run->tables.default_action[4], kDefaultInExceptions);
}

// ---- reduce/reduce, defaults, never-reduced rules ----------------------------

TEST(Conflicts, ReduceReduceGoesToTheLowerRuleAndIsCountedPerTerminal) {
    // After 'a': the kernel reduces by rule 4 on 'z', the closure's empty
    // rule 3 also reduces on 'z'; rule 3 wins.
    auto run = run_text("%%\ns : 'a' t 'z' | u 'z' ;\nt : ;\nu : 'a' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->tables.rr_conflicts, 1);
    const std::string block = block_with(run->listing, "              u :  a^    (rule 4)");
    EXPECT_NE(block.find("\n+ CONFLICTS:\n\n? red/red conflict (rules 4 and 3) on z\n\n+ RULES:\n"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find("              t : ^    (rule 3)\n"), std::string::npos) << block;
    EXPECT_NE(block.find("\n                : reduce by rule 3\n"), std::string::npos) << block;
    EXPECT_NE(run->listing.find("never reduced rule:                 u :  a \n"),
              std::string::npos);
    EXPECT_EQ(run->out, "number of never reduced rules = 1\nnumber of r/r errors     =      1\n");
}

TEST(Conflicts, EachTerminalInConflictGivesItsOwnLineAndCount) {
    auto run = run_text("%%\ns : a 'x' | b 'x' | a 'y' | b 'y' ;\na : 'q' ;\nb : 'q' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->tables.rr_conflicts, 2);
    const std::string block = block_with(run->listing, "              a :  q^    (rule 5)");
    EXPECT_NE(block.find("\n? red/red conflict (rules 5 and 6) on x"
                         "\n? red/red conflict (rules 5 and 6) on y\n"),
              std::string::npos)
        << block;
    EXPECT_EQ(run->tables.never_reduced, 1);
}

struct DefaultCase {
    const char *rules;
    int default_rule;
    std::vector<int> exceptions; // of the state after 'g'
};

class Defaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(Defaults, TheRuleOnMostTerminalsWinsTiesToTheFirstTerminal) {
    const DefaultCase &c = GetParam();
    auto run =
        run_text(std::string("%token A B C D E F\n%%\n") + c.rules + "\nx : 'g' ;\ny : 'g' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    // The state after 'g' is entered by token value 103.
    int state = 0;
    for (size_t s = 0; s < run->tables.yychk.size(); ++s)
        if (run->tables.yychk[s] == 'g')
            state = static_cast<int>(s);
    ASSERT_NE(state, 0);
    EXPECT_EQ(run->tables.default_action[state], kDefaultInExceptions);
    std::vector<int> expected{-1, 1, 0, -1, -2, 0, -1, state};
    expected.insert(expected.end(), c.exceptions.begin(), c.exceptions.end());
    expected.push_back(-2);
    expected.push_back(c.default_rule);
    EXPECT_EQ(run->tables.exceptions, expected);
    EXPECT_NE(run->listing.find("\n                : reduce by rule " +
                                std::to_string(c.default_rule) + "\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Defaults,
    ::testing::Values(
        // x (rule 7) on A B C D, y (rule 8) on E F
        DefaultCase{"s : x A | x B | x C | x D | y E | y F ;", 7, {261, 8, 262, 8}},
        // 3 and 3: x has the lower first terminal
        DefaultCase{"s : x A | x B | x C | y D | y E | y F ;", 7, {260, 8, 261, 8, 262, 8}},
        // 3 and 3: y has the lower first terminal, so the higher rule wins
        DefaultCase{"s : y A | y B | y C | x D | x E | x F ;", 8, {260, 7, 261, 7, 262, 7}}));

TEST(Defaults, OnlyTheTerminalsOfTheStateItselfCount) {
    // a reduces on p, q and r in the state after 'x' 'c', which is done
    // first; after 'y' 'c' it reduces on p only and b on q and r, so b is
    // that state's default.
    auto run = run_text("%%\ns : 'x' a 'p' | 'x' a 'q' | 'x' a 'r'\n"
                        "  | 'y' a 'p' | 'y' b 'q' | 'y' b 'r' ;\na : 'c' ;\nb : 'c' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    int first = 0, second = 0; // the two states entered by 'c'
    for (size_t s = 0; s < run->tables.yychk.size(); ++s)
        if (run->tables.yychk[s] == 'c')
            (first ? second : first) = static_cast<int>(s);
    ASSERT_NE(second, 0);
    EXPECT_EQ(run->tables.default_action[first], 7);
    EXPECT_EQ(run->tables.default_action[second], kDefaultInExceptions);
    EXPECT_EQ(run->tables.exceptions,
              (std::vector<int>{-1, 1, 0, -1, -2, 0, -1, second, 'p', 7, -2, 8}));
}

TEST(Defaults, SingleReductionStateHasNoExceptionAndStateOneNoDefault) {
    auto run = run_text("%%\ns : 'a' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->automaton->state_count, 3);
    EXPECT_EQ(dump(*run->grammar, *run->automaton, *std::make_unique<Diagnostics>("t")),
              "state 0 via - status 0 goto-offset -1\n"
              "  $accept : ^s $end   { }\n"
              "state 1 via s status 0 goto-offset -1\n"
              "  $accept :  s^$end   { }\n"
              "state 2 via a status 0 goto-offset -1\n"
              "  s :  a^    (rule 1)  { $end }\n");
    EXPECT_EQ(run->tables.default_action, (std::vector<int>{0, -2, 1}));
    EXPECT_EQ(run->tables.exceptions, (std::vector<int>{-1, 1, 0, -1, -2, 0}));
    EXPECT_NE(run->listing.find("\n           $end : accept\n                : error\n"),
              std::string::npos);
}

TEST(NeverReduced, ARuleWhoseReductionsAllLoseToShifts) {
    auto run =
        run_text("%left LOW\n%left 'x'\n%%\ns : a 'x' | 'y' 'x' 'x' ;\na : 'y' %prec LOW ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->tables.sr_conflicts, 0);
    EXPECT_EQ(run->tables.never_reduced, 1);
    EXPECT_NE(run->listing.find("never reduced rule:                 a :  y \n"
                                "\n====================      SUMMARY"),
              std::string::npos);
    EXPECT_EQ(run->out, "number of never reduced rules = 1\n");
}

TEST(NeverReduced, AnUnusedNonterminalHasOnlyTheDefaultMinusOne) {
    auto run = run_text("%%\ns : 'a' ;\nunused : 'b' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->table, "97,2,\n\n\n$\n1\n-1\n");
    EXPECT_EQ(run->tables.goto_defaults, -1);
    EXPECT_EQ(run->tables.goto_entries, 2);
    EXPECT_EQ(run->tables.never_reduced, 1);
    EXPECT_NE(run->listing.find("never reduced rule:            unused :  b \n"),
              std::string::npos);
}

// ---- grammar errors of preparation -------------------------------------------

TEST(GrammarErrors, EveryUndefinedNonterminalIsReportedThenOneSummary) {
    auto run = run_text("%%\ns : a b 'x' ;\n");
    EXPECT_EQ(run->status, 1);
    EXPECT_TRUE(run->keep_listing); // the listing keeps its summary
    EXPECT_EQ(run->err, "test.y(1):  Error(Y5001): nonterminal \"a\" not rewritten\n"
                        "test.y(1):  Error(Y5001): nonterminal \"b\" not rewritten\n");
    EXPECT_EQ(run->summaries, 1);
    EXPECT_EQ(run->listing.rfind("\n====================      SUMMARY      ====================\n\n"
                                 "grammar description file = test.y\n",
                                 0),
              0u);
    EXPECT_NE(run->listing.find("number of states         =      0; limit =   1200\n"),
              std::string::npos);
}

TEST(GrammarErrors, UselessNonterminalsAreAllReported) {
    auto run = run_text("%%\ns : a 'x' | c | 'z' ;\na : a 'x' ;\nc : 'y' c ;\n");
    EXPECT_EQ(run->status, 1);
    EXPECT_EQ(run->err, "test.y(1):  Error(Y5005): useless nonterminal \"a\" \n"
                        "test.y(1):  Error(Y5005): useless nonterminal \"c\" \n");
    EXPECT_EQ(run->summaries, 1);
    EXPECT_EQ(run->listing.find("STATE"), std::string::npos);
}

TEST(Preparation, EmptyMarksAndFirstSets) {
    GrammarBuilder b("%%\nprog : list 'end' ;\nlist : | list item ;\nitem : 'i' | s ;\n"
                     "s : a b ;\na : | 'x' ;\nb : | 'y' ;\n");
    Prepared prepared;
    SetTable sets;
    int high = 0;
    Diagnostics diag("t.y");
    group_rules(*b.grammar, prepared, diag);
    mark_empty(*b.grammar, prepared, diag);
    compute_first(*b.grammar, prepared, sets, high, diag);
    EXPECT_EQ(dump(*b.grammar, prepared, sets),
              "group 0 $accept rules 0 empty 0 first { end i x y }\n"
              "group 1 prog rules 1 empty 0 first { end i x y }\n"
              "group 2 list rules 2 3 empty 1 first { i x y }\n"
              "group 3 item rules 4 5 empty 1 first { i x y }\n"
              "group 4 s rules 6 empty 1 first { x y }\n"
              "group 5 a rules 7 8 empty 1 first { x }\n"
              "group 6 b rules 9 10 empty 1 first { y }\n");
    EXPECT_EQ(high, 6);
    // Equal FIRST sets share one entry: $accept and prog.
    EXPECT_EQ(prepared.first_set[0], prepared.first_set[1]);
    EXPECT_EQ(sets.count(), 5);
}

TEST(Overflow, AKernelThatMatchesNoStateWithoutLookaheadsIsAnInternalError) {
    GrammarBuilder b("%%\ns : 'a' 'b' ;\n");
    Prepared prepared;
    auto automaton = std::make_unique<Automaton>();
    Capture err;
    Diagnostics diag("t.y", err.get());
    group_rules(*b.grammar, prepared, diag);
    mark_empty(*b.grammar, prepared, diag);
    compute_first(*b.grammar, prepared, automaton->sets, automaton->working_set_high, diag);
    Lalr lalr{*b.grammar, prepared, *automaton, diag};
    generate_states(lalr, false);
    // The action pass looks states up without lookaheads; a kernel of no
    // state (s : 'a' 'b' with the dot before 'a' advanced twice and once)
    // cannot be found there.
    automaton->use_lookaheads(false);
    const int first = b.grammar->rule_start[1] + 1;
    add_item(lalr, first, nullptr);
    add_item(lalr, first + 2, nullptr);
    EXPECT_THROW(find_or_add_state(lalr, 'b'), RunFailure);
    EXPECT_EQ(err.text(), "t.y(1):  Error(Y5003): state/nolook error\n");
}

TEST(Overflow, StateCapacityIsReachedExactlyAtTheTwelveHundredthState) {
    // s : 'a' repeated: one state per prefix, plus states 0 and 1.
    auto grammar_of = [](int length) {
        std::string text = "%%\ns :";
        for (int i = 0; i < length; ++i)
            text += " 'a'";
        return text + " ;\n";
    };
    auto fits = run_text(grammar_of(1197), {.listing = false});
    EXPECT_EQ(fits->status, 0) << fits->err;
    EXPECT_EQ(fits->automaton->state_count, 1199);
    auto over = run_text(grammar_of(1198), {.listing = false});
    EXPECT_EQ(over->status, 1);
    EXPECT_EQ(over->err, "test.y(1):  Error(Y5004): state space overflow\n"
                         "test.y(1): this capacity is lifted by --large\n");
    EXPECT_EQ(over->summaries, 1);
}

TEST(Gotos, TheMostFrequentTargetIsTheDefaultTiesToTheLowerState) {
    // t is reached from states 2 and 3 (targets 5 and 8, a tie); x from
    // states 2, 3 and 4 (twice 6, once 9).
    auto run = run_text("%%\ns : 'a' t | 'c' t | 'd' x 'b' ;\nt : x 'e' ;\nx : 'x' ;\n");
    ASSERT_EQ(run->status, 0) << run->err;
    const std::string &table = run->table;
    EXPECT_EQ(table.substr(table.find("$\n")), "$\n1\n3,8,5\n4,9,6\n");
    EXPECT_EQ(run->tables.goto_entries, 5);
    EXPECT_EQ(run->tables.goto_defaults, 1);
    std::vector<int> column;
    Diagnostics diag("t.y");
    Lalr lalr{*run->grammar, run->prepared, *run->automaton, diag};
    goto_column(lalr, 3, column);
    EXPECT_EQ(column, (std::vector<int>{0, 0, 6, 6, 9, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
} // namespace marten::test
