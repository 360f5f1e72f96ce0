// reference_test.cpp: the construction against a plain textbook LALR(1)
// construction (canonical LR(1) sets merged by core) on generated grammars,
// and the tables against sentences of those grammars: every derived
// sentence is accepted, and a mutated string is accepted exactly when an
// Earley recognizer says it belongs to the language.
#include "earley_reference.h"
#include "generated_parser.h"
#include "lalr_reference.h"
#include "lalr_run.h"
#include "sample_tables.h"
#include "table_parser.h"
#include "test_grammar.h"

#include <gtest/gtest.h>

#include <random>

namespace marten::test {
namespace {

// ---- generated grammars ----------------------------------------------------

std::string random_grammar(std::mt19937 &rng, int terminals, int nonterminals) {
    // The result lies in 0 to n - 1, so n must be positive; the remainder's slight bias does not
    // matter here.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::string text = "%token";
    // Builds a name from its prefix and number: add(" T", 3) appends " T3". The prefix carries the
    // blank that separates symbols.
    auto add = [&](const char *prefix, int number) {
        text += prefix;
        text += std::to_string(number);
    };
    // Every terminal is declared up front, so a T name that no rule happens to use is still a
    // token, and no used one is undeclared.
    for (int t = 0; t < terminals; ++t)
        add(" T", t);
    text += "\n%%\n";
    // Each nonterminal gets a rule of its own, so a body can name any of them without being
    // undefined. Nothing ensures that it is reachable or derives a finite string; callers must
    // expect such grammars to be refused.
    for (int n = 0; n < nonterminals; ++n) {
        add("n", n);
        text += " :";
        int alternatives = 1 + pick(3);
        for (int a = 0; a < alternatives; ++a) {
            if (a)
                text += " |";
            // Zero to four symbols. Length 0 leaves the alternative blank, which is how empty
            // rules get into the generated grammars.
            int length = pick(5);
            for (int k = 0; k < length; ++k) {
                if (pick(2) == 0)
                    add(" T", pick(terminals));
                else
                    add(" n", pick(nonterminals));
            }
        }
        text += " ;\n";
    }
    return text;
}

// ---- sentences ---------------------------------------------------------------

struct Rules {
    // Copies rule bodies out of the grammar's flat store and works out how short a string each
    // nonterminal can derive. Rule 0 gets a body too, so that an index into bodies is the rule
    // number.
    explicit Rules(const Grammar &source) : grammar(source) {
        for (int r = 0; r < grammar.rule_count; ++r) {
            std::vector<int> body;
            // The body starts one past rule_start and ends at the first entry that is not
            // positive.
            for (int i = grammar.rule_start[r] + 1; grammar.store[i] > 0; ++i)
                body.push_back(grammar.store[i]);
            bodies.push_back(body);
        }
        // Shortest terminal string per nonterminal.
        shortest.assign(grammar.nonterminal_top + 1, 1 << 20);
        // Repeats until a pass improves nothing; lengths only shrink, so it ends. For "n0 : T0 n1
        // ; n1 : T1 T1 ;" the first pass finds no better value for n0, because n1 is still 1 <<
        // 20, and sets n1 to 2; the second sets n0 to 3; the third changes nothing.
        for (bool changed = true; changed;) {
            changed = false;
            for (int r = 1; r < grammar.rule_count; ++r) {
                int length = 0;
                for (int s : bodies[r])
                    length += cost(s);
                // A reference into shortest, so an improvement already counts for the later rules
                // of the same pass.
                int &best = shortest[grammar.lhs(r) - kNonterminalBase];
                if (length < best) {
                    best = length;
                    changed = true;
                }
            }
        }
    }
    // Length of the shortest known string for one symbol: 1 for a terminal, the current best for a
    // nonterminal. The constructor calls it while shortest is still settling, when 1 << 20 means
    // that no string has been found yet.
    int cost(int s) const {
        return Grammar::is_nonterminal(s) ? std::min(shortest[s - kNonterminalBase], 1 << 20) : 1;
    }
    // Appends a random sentence of symbol to out by expanding bodies from left to right. The
    // symbol must have at least one rule, since the choice is a remainder by the number of its
    // rules.
    void derive(int symbol, int depth, std::mt19937 &rng, std::vector<int> &out) const {
        if (!Grammar::is_nonterminal(symbol)) {
            // Sentences hold token values, not symbol numbers, because the parsers and the Earley
            // grammar both work on values.
            out.push_back(grammar.token_value[symbol]);
            return;
        }
        std::vector<int> choices;
        for (int r = 1; r < grammar.rule_count; ++r)
            if (grammar.lhs(r) == symbol)
                choices.push_back(r);
        int rule = choices[rng() % choices.size()];
        // Past this depth the rule with the shortest expansion replaces the random choice, which
        // keeps recursive rules from growing the sentence further. On a tie the drawn rule stays.
        if (depth > 6) {
            for (int r : choices) {
                // The cost of the chosen rule is computed anew for each candidate, because an
                // earlier candidate may have replaced it.
                int length = 0, best = 0;
                for (int s : bodies[r])
                    length += cost(s);
                for (int s : bodies[rule])
                    best += cost(s);
                if (length < best)
                    rule = r;
            }
        }
        for (int s : bodies[rule])
            derive(s, depth + 1, rng, out);
    }
    // Only a reference: the grammar must outlive this object. The tests keep it alive through the
    // run that owns it.
    const Grammar &grammar;
    std::vector<std::vector<int>> bodies;
    std::vector<int> shortest;
};

// The grammar as the Earley reference reads it: its rules but rule 0, each
// terminal as its token value.
Cfg reference_grammar(const Grammar &grammar, const Rules &rules) {
    Cfg cfg;
    // Nonterminals are renumbered from 0 by subtracting kNonterminalBase, and the count covers
    // index 0 to nonterminal_top inclusive.
    cfg.nonterminals = grammar.nonterminal_top + 1;
    cfg.start = grammar.start_symbol - kNonterminalBase;
    for (int r = 1; r < grammar.rule_count; ++r) {
        cfg.lhs.push_back(grammar.lhs(r) - kNonterminalBase);
        // The reference is used only until the next rule is added, which may move the elements of
        // cfg.body.
        std::vector<int> &body = cfg.body.emplace_back();
        for (int s : rules.bodies[r])
            body.push_back(Grammar::is_nonterminal(s) ? Cfg::nonterminal(s - kNonterminalBase)
                                                      : grammar.token_value[s]);
    }
    return cfg;
}

// Whether the grammar's start symbol derives the token values.
bool in_language(const Rules &rules, const std::vector<int> &tokens) {
    const Cfg cfg = reference_grammar(rules.grammar, rules);
    return Earley(cfg).derives(tokens);
}

// ---- comparison --------------------------------------------------------------------

Lookaheads as_bits(const Grammar &grammar, const SetWord *set) {
    Lookaheads bits;
    // Bits are symbol numbers, from 1 to terminal_count, not token values.
    for (int t = 1; t <= grammar.terminal_count; ++t)
        if (set_has(set, t))
            bits.set(t);
    return bits;
}

// Turns an item, an index into the store, into a (rule, dot) pair that does not depend on the
// store's layout. The entry that closes a body holds the negated rule number. If rule 3 has
// rule_start 10 and two symbols at 11 and 12, entry 13 is -3, so item 12 gives {3, 1} and the
// completed item 13 gives {3, 2}.
Core core_of(const Grammar &grammar, int item) {
    int end = item;
    while (grammar.store[end] > 0)
        ++end;
    int rule = -grammar.store[end];
    return {rule, item - grammar.rule_start[rule] - 1};
}

// Compares every state's kernel and closure reduce lookaheads with the
// reference; returns a description of the first difference, "" when none.
std::string compare_with_reference(const Grammar &grammar, const Prepared &prepared,
                                   Automaton &automaton) {
    // The counts are compared first because the loop below only looks up marten's kernels in the
    // reference; it would not notice a reference state without a counterpart.
    ReferenceLalr ref = ReferenceBuilder(grammar).build();
    if (static_cast<size_t>(automaton.state_count) != ref.states.size())
        return "states " + std::to_string(automaton.state_count) + " vs " +
               std::to_string(ref.states.size());
    // The two constructions may number their states differently, so states are paired by their
    // kernel's set of cores.
    std::map<std::set<Core>, int> by_kernel;
    for (size_t k = 0; k < ref.kernels.size(); ++k)
        by_kernel[ref.kernels[k]] = static_cast<int>(k);
    Diagnostics diag("reference", stderr);
    Lalr lalr{const_cast<Grammar &>(grammar), prepared, automaton, diag};
    for (int s = 0; s < automaton.state_count; ++s) {
        std::set<Core> kernel;
        // The kernel of state s occupies the records from state_start[s] up to state_start[s + 1],
        // so the array needs an entry past the last state.
        for (int k = automaton.state_start[s]; k < automaton.state_start[s + 1]; ++k)
            kernel.insert(core_of(grammar, automaton.record_item[k]));
        auto found = by_kernel.find(kernel);
        if (found == by_kernel.end())
            return "state " + std::to_string(s) + ": no such kernel";
        const ItemSet &items = ref.states[found->second];
        // The closure accessors below describe one state at a time, so the closure is rebuilt,
        // with lookaheads, for each state before it is read.
        automaton.use_lookaheads(true);
        close_state(lalr, s);
        bool closure_reduce = false;
        for (int e = 0; e < automaton.closure_size(); ++e) {
            Core core = core_of(grammar, automaton.closure_item(e));
            // A store entry that is not positive ends the body, so the dot is at the end and the
            // item calls for a reduction.
            bool reduce = grammar.store[automaton.closure_item(e)] <= 0;
            // Kernel items come first in the closure and are all compared. Of the items added
            // after them, only completed ones, which come from empty rules, are compared.
            if (e >= automaton.kernel_size(s) && !reduce)
                continue;
            if (e >= automaton.kernel_size(s))
                closure_reduce = true;
            if (as_bits(grammar, automaton.closure_set(e)) != items.at(core))
                return "state " + std::to_string(s) + " rule " + std::to_string(core.first) +
                       " dot " + std::to_string(core.second) + ": lookaheads differ";
        }
        // The status must tell exactly whether the closure added a completed item; both a missing
        // and a needless mark count as a difference.
        if (closure_reduce != (automaton.status[s] == kStatusDoneWithClosureReduce))
            return "state " + std::to_string(s) + ": status " + std::to_string(automaton.status[s]);
    }
    return "";
}

// Runs preparation and state generation only, with the classic capacities
// or with those of --large.
struct States {
    // Kept together because the comparison reads all three parts, and they must come from the same
    // build.
    std::unique_ptr<Grammar> grammar;
    Prepared prepared;
    std::unique_ptr<Automaton> automaton;
    // False when a pass ended in a RunFailure; the other members may then be only partly filled
    // and must not be compared.
    bool ok = true;
};

States build_states(const std::string &text, bool large = false) {
    States st;
    // Made before the passes run, because computing the first sets already writes into the
    // automaton's set storage.
    st.automaton =
        std::make_unique<Automaton>(large ? Capacities::lifted() : Capacities::classic());
    st.grammar = std::move(GrammarBuilder(text).grammar);
    // Messages go into a local capture and are dropped with it; callers learn only through ok that
    // the grammar was refused.
    Capture err;
    Diagnostics diag("t.y", err.get());
    try {
        group_rules(*st.grammar, st.prepared, diag);
        mark_empty(*st.grammar, st.prepared, diag);
        compute_first(*st.grammar, st.prepared, st.automaton->sets, st.automaton->working_set_high,
                      diag);
        Lalr lalr{*st.grammar, st.prepared, *st.automaton, diag};
        generate_states(lalr, false);
    } catch (const RunFailure &) {
        // A refusal becomes a flag rather than a test failure, so the random tests can skip the
        // grammar while the fixed ones assert on it.
        st.ok = false;
    }
    return st;
}

// The grammar whose state reached by 'a' from state 0 grows its own kernel
// lookaheads through its transition on 'a' while its closure holds the empty
// rule X; its successors must still get every lookahead.
const char *const kLostLookaheads = R"(%%
S : 'a' S 'b' | 'a' A 'e' | 'a' A 'f' | 'a' B | 'a' X 'd' ;
A : 'c' ;
B : 'c' ;
X : ;
)";

TEST(Reference, LostLookaheadGrammarIsAcceptedAndMatchesTheReference) {
    States st = build_states(kLostLookaheads);
    ASSERT_TRUE(st.ok);
    EXPECT_EQ(compare_with_reference(*st.grammar, st.prepared, *st.automaton), "");
    // The same grammar again with the lifted capacities, so both forms of the construction must
    // deliver the grown lookaheads.
    States large = build_states(kLostLookaheads, true);
    ASSERT_TRUE(large.ok);
    EXPECT_EQ(compare_with_reference(*large.grammar, large.prepared, *large.automaton), "");
    auto run = run_lalr(std::move(GrammarBuilder(kLostLookaheads).grammar));
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->tables.sr_conflicts + run->tables.rr_conflicts, 0);
    TableParser parser(run->table, run->tables);
    // Each character other than a blank becomes one token, since a quoted character in a grammar
    // has its character code as token value.
    auto tokens = [](const char *text) {
        std::vector<int> out;
        for (const char *c = text; *c; ++c)
            if (*c != ' ')
                out.push_back(*c);
        return out;
    };
    EXPECT_TRUE(parser.accepts(tokens("a a c b")));
    EXPECT_TRUE(parser.accepts(tokens("a a a c b b")));
    // The inner "a c e" is S by way of A, and the outer 'a' and 'b' wrap it. This needs A's
    // lookahead to survive inside the nested S.
    EXPECT_TRUE(parser.accepts(tokens("a a c e b")));
    EXPECT_TRUE(parser.accepts(tokens("a d")));
    EXPECT_TRUE(parser.accepts(tokens("a a d b")));
    EXPECT_FALSE(parser.accepts(tokens("a a c")));
    // 'b' is a valid lookahead for reducing 'c' to B, because a nested S is followed by 'b'. Here
    // the reductions lead to an outermost S, where only the end may follow, so the 'b' is refused
    // then.
    EXPECT_FALSE(parser.accepts(tokens("a c b")));
    // The state is processed once more than it would be without its growth.
    EXPECT_GT(run->automaton->closures - 2 * run->automaton->state_count, 0);
}

TEST(Reference, SampleCheckerGrammarMatchesTheReference) {
    for (bool large : {false, true}) {
        States st = build_states(kSampleGrammar, large);
        ASSERT_TRUE(st.ok);
        EXPECT_EQ(compare_with_reference(*st.grammar, st.prepared, *st.automaton), "") << large;
    }
}

// The generated grammars, with the classic capacities and under --large,
// whose construction keeps its goto rows in another form.
class GeneratedGrammars : public testing::TestWithParam<bool> {};

TEST_P(GeneratedGrammars, MatchTheReferenceAndAcceptTheirSentences) {
    const bool large = GetParam();
    // A fixed seed makes failures repeatable. Grammars and sentences draw from the same engine, so
    // one extra draw anywhere changes all later grammars and the totals checked at the end.
    std::mt19937 rng(20261222);
    int compared = 0, parsed = 0, rejected = 0;
    for (int round = 0; round < 600; ++round) {
        // Two to five terminals and one to five nonterminals. The periods 4 and 5 have no common
        // factor, so 20 rounds cover every pairing; round 7 gives 5 terminals and 3 nonterminals.
        const std::string text = random_grammar(rng, 2 + round % 4, 1 + round % 5);
        States st = build_states(text, large);
        if (!st.ok)
            continue; // useless nonterminals
        ++compared;
        ASSERT_EQ(compare_with_reference(*st.grammar, st.prepared, *st.automaton), "") << text;
        auto run =
            run_lalr(std::move(GrammarBuilder(text).grammar), {.listing = false, .large = large});
        // The states could be built, so the later passes have no reason to refuse the grammar
        // either.
        ASSERT_EQ(run->status, 0) << text << run->err;
        // A resolved conflict drops an action, and the parser may then refuse sentences of the
        // language, so only grammars without conflicts can be held to it.
        if (run->tables.sr_conflicts + run->tables.rr_conflicts != 0)
            continue;
        const Rules rules(*run->grammar);
        TableParser parser(run->table, run->tables);
        for (int k = 0; k < 8; ++k) {
            std::vector<int> sentence;
            rules.derive(run->grammar->start_symbol, 0, rng, sentence);
            ASSERT_TRUE(parser.accepts(sentence)) << text;
            ++parsed;
            // An empty sentence has no position to change, and the remainder by its size would be
            // undefined.
            if (sentence.empty())
                continue;
            std::vector<int> mutated = sentence;
            size_t at = rng() % mutated.size();
            // Either drops a token or inserts a copy of one already present, so the string keeps
            // to known tokens and stays close to the language.
            if (rng() % 2)
                mutated.erase(mutated.begin() + at);
            else
                mutated.insert(mutated.begin() + at, mutated[rng() % mutated.size()]);
            // A changed string can still be a sentence, so the Earley recognizer decides which
            // verdict to expect.
            bool member = in_language(rules, mutated);
            ASSERT_EQ(parser.accepts(mutated), member) << text;
            rejected += !member;
        }
    }
    // The generator must produce enough usable grammars to mean something.
    EXPECT_GT(compared, 200);
    EXPECT_GT(parsed, 500);
    // Without enough strings outside the language, the comparison would hardly test refusals.
    EXPECT_GT(rejected, 100);
}

// Larger grammars with precedence lines and %prec, through every pass with
// a listing: each run ends complete or with a Y-code, never otherwise, and
// the tables stay consistent with the automaton.
TEST_P(GeneratedGrammars, WithPrecedenceRunThroughEveryPass) {
    const bool large = GetParam();
    std::mt19937 rng(4201);
    int complete = 0;
    for (int round = 0; round < 150; ++round) {
        // Three to 32 terminals and, below, 4 to 28 nonterminals, well above the sizes used in the
        // previous test.
        const int terminals = 3 + static_cast<int>(rng() % 30);
        std::string text = random_grammar(rng, terminals, 4 + static_cast<int>(rng() % 25));
        // Precedence lines over some of the tokens, and %prec on some rules.
        std::string declarations;
        const char *kinds[] = {"%left", "%right", "%nonassoc"};
        // Every third token gets a line of its own, and later lines bind tighter. Starting at 0
        // ensures that T0, which %prec names below, has a precedence.
        for (int t = 0; t < terminals; t += 3) {
            declarations += std::string(kinds[rng() % 3]) + " T";
            declarations += std::to_string(t);
            declarations += "\n";
        }
        for (size_t at = text.find(" |"); at != std::string::npos; at = text.find(" |", at + 2))
            if (rng() % 4 == 0)
                text.insert(at, " %prec T0");
        auto run =
            run_lalr(std::move(GrammarBuilder(declarations + text).grammar), {.large = large});
        if (run->status != 0) {
            // A refusal is acceptable only with a coded message; the text is not checked further.
            ASSERT_NE(run->err.find("Error(Y500"), std::string::npos) << text << run->err;
            continue;
        }
        ++complete;
        const Automaton &automaton = *run->automaton;
        ASSERT_EQ(run->tables.default_action.size(), static_cast<size_t>(automaton.state_count));
        ASSERT_EQ(run->tables.yychk.size(), static_cast<size_t>(automaton.state_count));
        TableParser parser(run->table, run->tables);
        ASSERT_EQ(parser.state_rows(), static_cast<size_t>(automaton.state_count));
        // One row fewer than there are nonterminal indices: index 0 has no goto row.
        ASSERT_EQ(parser.goto_rows(), static_cast<size_t>(run->grammar->nonterminal_top));
        ASSERT_NE(run->listing.find("number of states         = "), std::string::npos);
    }
    // Refused grammars skip the table checks, so enough runs must get through all passes.
    EXPECT_GT(complete, 50);
}

// The same sentences through parsers that marten writes and cc compiles:
// the tables after packing, with the generated driver (the classic one, on
// the packed tables and with --full-tables, or the extended one of a pure
// parser with a parameter).
void check_compiled_parsers(bool large, bool pure) {
    // The leading blank lets the option be appended directly to the program name.
    const std::string options = large ? " --large" : "";
    using marten::testing_support::Result;
    using marten::testing_support::WorkDir;
    std::mt19937 rng(7);
    int grammars = 0;
    // Up to 400 attempts to find eight usable grammars; the loop stops at the eighth.
    for (int round = 0; round < 400 && grammars < 8; ++round) {
        const std::string text = random_grammar(rng, 2 + round % 4, 2 + round % 4);
        auto run =
            run_lalr(std::move(GrammarBuilder(text).grammar), {.listing = false, .large = large});
        // Besides refused and conflicting grammars, those with fewer than eight states are passed
        // over as too small to exercise the packed tables much.
        if (run->status != 0 || run->tables.sr_conflicts + run->tables.rr_conflicts != 0 ||
            run->automaton->state_count < 8)
            continue;
        ++grammars;
        WorkDir dir;
        // Both scanners read decimal token values from standard input and return 0, the end
        // marker, when no number is left. The exit status is the verdict: the pure parser's main
        // adds 2 for each reported error, so one syntax error gives 1 + 2 * 1 = 3, while the
        // classic one gives 1.
        const std::string code =
            pure ? "%%\n#include <stdio.h>\n"
                   "int yylex(YYSTYPE *v) { int t; (void)v; return scanf(\"%d\", &t) == 1 ? t : 0; "
                   "}\n"
                   "void yyerror(int *errors, const char *s) { (void)s; ++*errors; }\n"
                   "int main(void) { int errors = 0; return yyparse(&errors) + 2 * errors; }\n"
                 : "%%\n#include <stdio.h>\nint yyparse(void);\n"
                   "int yylex(void) { int t; return scanf(\"%d\", &t) == 1 ? t : 0; }\n"
                   "void yyerror(const char *s) { (void)s; }\n"
                   "int main(void) { return yyparse(); }\n";
        marten::testing_support::write_file(
            dir.path() / "g.y",
            (pure ? "%define api.pure full\n%parse-param {int *errors}\n" : "") + text + code);
        Result made =
            dir.run(marten::testing_support::marten_program() + options + " g.y && cc -o p g.c");
        ASSERT_EQ(made.status, 0) << made.output;
        // The second parser comes from the same description but goes to full.c, so the two
        // programs can be run side by side on each input.
        made = dir.run(marten::testing_support::marten_program() + options +
                       " --full-tables -Cfull.c g.y && cc -o full full.c");
        ASSERT_EQ(made.status, 0) << made.output;
        const Rules rules(*run->grammar);
        for (int k = 0; k < 12; ++k) {
            std::vector<int> tokens;
            rules.derive(run->grammar->start_symbol, 0, rng, tokens);
            // Odd rounds lose one token, even rounds keep the derived sentence, so both verdicts
            // are likely to occur.
            if (k % 2 && !tokens.empty())
                tokens.erase(tokens.begin() + rng() % tokens.size());
            std::string input;
            for (int t : tokens)
                input += std::to_string(t) + "\n";
            const bool member = in_language(rules, tokens);
            // A pure parser reports its one error through its parameter.
            EXPECT_EQ(dir.run("./p", input).status, member ? 0 : pure ? 3 : 1) << text << input;
            EXPECT_EQ(dir.run("./full", input).status, member ? 0
                                                       : pure ? 3
                                                              : 1)
                << "--full-tables\n"
                << text << input;
        }
    }
    // Fails when the attempts ran out before eight grammars were found, so the test cannot pass by
    // skipping.
    EXPECT_EQ(grammars, 8);
}

TEST_P(GeneratedGrammars, CompiledParsersAcceptExactlyTheLanguage) {
    check_compiled_parsers(GetParam(), false);
}

TEST(Reference, CompiledPureParsersAcceptExactlyTheLanguage) {
    check_compiled_parsers(false, true);
}

// Runs each parameterized test twice, with false for the classic capacities and true for --large.
INSTANTIATE_TEST_SUITE_P(Reference, GeneratedGrammars, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &which) {
                             // Becomes the last part of the test name, in place of a bare index.
                             return which.param ? "Large" : "Classic";
                         });

} // namespace
} // namespace marten::test
