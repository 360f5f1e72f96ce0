// Subset construction: small rule sets built with the NFA operations, their
// DFA states and transition rows compared as text.
#include "dfa.h"
#include "diagnostics.h"
#include "packed_lookup.h"
#include "test_fatal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>

namespace kestrel {
namespace {

// A few rules as the rule grammar would attach them: per start condition an
// ordinary and a line-start machine, the default rule last.
struct Rules {
    Nfa nfa;
    CharClasses classes;
    std::vector<int> ordinary{0}, bol{0};

    int condition() {
        ordinary.push_back(nfa_new_state(nfa, 0));
        bol.push_back(nfa_new_state(nfa, 0));
        return static_cast<int>(ordinary.size()) - 1;
    }
    int chars(const char *text) {
        int m = 0;
        for (const char *p = text; *p; ++p)
            m = m == 0 ? nfa_new_state(nfa, *p) : nfa_concat(nfa, m, nfa_new_state(nfa, *p));
        return m;
    }
    int klass(const char *members, bool negated = false) {
        const int k = new_class(classes);
        for (const char *p = members; *p; ++p)
            add_member(classes, k, static_cast<unsigned char>(*p));
        if (negated)
            negate_class(classes, k);
        return nfa_new_state(nfa, -k);
    }
    // Adds a finished rule to the ordinary (or line-start) machine of cond.
    void rule(int m, int cond = 1, bool at_line_start = false) {
        close_rule(nfa, m);
        std::vector<int> &machines = at_line_start ? bol : ordinary;
        machines[cond] = nfa_branch(nfa, machines[cond], m);
    }
    void default_rule() {
        const int k = new_class(classes);
        negate_class(classes, k);
        const int m = nfa_new_state(nfa, -k);
        close_rule(nfa, m);
        for (std::size_t c = 1; c < ordinary.size(); ++c)
            ordinary[c] = nfa_branch(nfa, ordinary[c], m);
    }
    // The DFA's states and rows.
    std::string build(bool case_insensitive = false) {
        DfaInput in = gather_dfa_input(nfa, classes, ordinary, bol,
                                       static_cast<int>(ordinary.size()) - 1, case_insensitive);
        DfaTable dfa;
        Packer packer;
        std::string rows;
        build_dfa(in, dfa, packer, &rows);
        return dump(dfa) + rows;
    }
};

struct DfaCase {
    const char *name;
    void (*rules)(Rules &);
    bool case_insensitive;
    const char *expected;
};

TEST(Dfa, SmallRuleSets) {
    const DfaCase cases[] = {
        // The keyword's state accepts both rules, the keyword first; a class
        // transition on f and i computes one follow set for both.
        {"keyword before identifier",
         [](Rules &r) {
             r.condition();
             r.rule(r.chars("if"));
             r.rule(nfa_plus(r.nfa, r.klass("fi")));
             r.default_rule();
         },
         false,
         "state 1: nfa {3 7 10 12} accept {}\n"
         "state 2: nfa {3 7 10 13} accept {}\n"
         "state 3: nfa {11} accept {3}\n"
         "state 4: nfa {7 8 11} accept {2 3}\n"
         "state 5: nfa {4 7 8 11} accept {2 3}\n"
         "state 6: nfa {7 8} accept {2}\n"
         "state 7: nfa {5 7 8} accept {1 2}\n"
         "accept total 8\n"
         "1 (256, 3x254): \\1-e>3 f>4 g-h>3 i>5 j-\\256>3\n"
         "2 (256, 3x254): \\1-e>3 f>4 g-h>3 i>5 j-\\256>3\n"
         "3 (0, 0x0):\n"
         "4 (2, 6x2): f>6 i>6\n"
         "5 (2, 7x1): f>7 i>6\n"
         "6 (2, 6x2): f>6 i>6\n"
         "7 (2, 6x2): f>6 i>6\n"},
        // Two character transitions reaching one state are two list entries of
        // frequency 1: the first one is the most common target.
        {"separate characters, one target",
         [](Rules &r) {
             r.condition();
             r.rule(nfa_alternate(r.nfa, r.chars("a"), r.chars("b")));
         },
         false,
         "state 1: nfa {3 4 7} accept {}\n"
         "state 2: nfa {3 4 8} accept {}\n"
         "state 3: nfa {6} accept {1}\n"
         "accept total 1\n"
         "1 (2, 3x1): a-b>3\n"
         "2 (2, 3x1): a-b>3\n"
         "3 (0, 0x0):\n"},
        // Under -i the upper-case letter takes the target of its lower-case
        // letter and counts as a transition of its own.
        {"case insensitive copy",
         [](Rules &r) {
             r.condition();
             r.rule(r.chars("x"));
         },
         true,
         "state 1: nfa {3 5} accept {}\n"
         "state 2: nfa {3 6} accept {}\n"
         "state 3: nfa {4} accept {1}\n"
         "accept total 1\n"
         "1 (2, 3x1): X>3 x>3\n"
         "2 (2, 3x1): X>3 x>3\n"
         "3 (0, 0x0):\n"},
        // A negated class has transitions on every other symbol, 256 included.
        {"negated class",
         [](Rules &r) {
             r.condition();
             r.rule(r.klass("a", true));
         },
         false,
         "state 1: nfa {3 5} accept {}\n"
         "state 2: nfa {3 6} accept {}\n"
         "state 3: nfa {4} accept {1}\n"
         "accept total 1\n"
         "1 (255, 3x255): \\1-`>3 b-\\256>3\n"
         "2 (255, 3x255): \\1-`>3 b-\\256>3\n"
         "3 (0, 0x0):\n"},
        // Start states come in pairs per condition; a line-start rule is only
        // in the second state of its pair.
        {"two conditions and a line-start rule",
         [](Rules &r) {
             r.condition();
             r.condition();
             r.rule(r.chars("a"), 1);
             r.rule(r.chars("b"), 2, true);
         },
         false,
         "state 1: nfa {5 7} accept {}\n"
         "state 2: nfa {5 11} accept {}\n"
         "state 3: nfa {3} accept {}\n"
         "state 4: nfa {8 12} accept {}\n"
         "state 5: nfa {6} accept {1}\n"
         "state 6: nfa {9} accept {2}\n"
         "accept total 2\n"
         "1 (1, 5x1): a>5\n"
         "2 (1, 5x1): a>5\n"
         "3 (0, 0x0):\n"
         "4 (1, 6x1): b>6\n"
         "5 (0, 0x0):\n"
         "6 (0, 0x0):\n"},
    };
    for (const DfaCase &tc : cases) {
        Rules r;
        tc.rules(r);
        EXPECT_EQ(r.build(tc.case_insensitive), tc.expected) << tc.name;
    }
}

// The scanner of the sample syntax checker, its rules built as the rule
// grammar builds them: the keywords begin and end, ":=", "+", ";", ".",
// digits, identifiers, one blank, tab or newline, any other character but the
// newline, and the default rule.
TEST(Dfa, SampleCheckerScannerTables) {
    Rules r;
    r.condition();
    r.rule(r.chars("begin"));
    r.rule(r.chars("end"));
    r.rule(r.chars(":="));
    r.rule(r.chars("+"));
    r.rule(r.chars(";"));
    r.rule(r.chars("."));
    r.rule(nfa_plus(r.nfa, r.klass("0123456789")));
    const char *letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    const char *word = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    r.rule(nfa_concat(r.nfa, r.klass(letters), nfa_star(r.nfa, r.klass(word))));
    r.rule(r.klass("\t\n "));
    r.rule(r.klass("\n", true));
    r.default_rule();

    DfaInput in = gather_dfa_input(r.nfa, r.classes, r.ordinary, r.bol, 1, false);
    DfaTable dfa;
    Packer packer;
    build_dfa(in, dfa, packer);
    EXPECT_EQ(dfa.last_state(), 22);
    EXPECT_EQ(dfa.start_state_count, 2);
    EXPECT_EQ(dfa.accept_total, 41);
    EXPECT_EQ(packer.tables().template_count, 2 + 1); // two templates and the jam state's increment
    EXPECT_EQ(packer.tables().jam_state, 23);
    EXPECT_EQ(packer.tables().jam_base, 567);
    // The start state has a transition on every symbol, 186 of them to one
    // state: it becomes template 1 and is stored as its 70 differences from
    // it; the line-start state with the same row uses the template too.
    EXPECT_EQ(packer.tables().base[1], 0);
    EXPECT_EQ(packer.tables().defaults[1], -1);
    EXPECT_EQ(packer.tables().defaults[2], -1);
    int differences[3] = {0, 0, 0};
    for (int i = 1; i <= packer.tables().highest_used; ++i)
        if (packer.tables().check[i] == 1 || packer.tables().check[i] == 2)
            ++differences[packer.tables().check[i]];
    EXPECT_EQ(differences[1], 70);
    EXPECT_EQ(differences[2], 70);
}

// Symbol classes after partitioning, as "first..last" runs of each class in
// order of their first symbol; a class of one symbol is written alone.
std::string classes_text(const SymbolClasses &sc, int n) {
    std::string out;
    for (int c = 1; c <= n; ++c) {
        if (sc.bck[c] != 0)
            continue;
        out += out.empty() ? "" : " |";
        for (int i = c; i != 0; i = sc.fwd[i])
            out += " " + std::to_string(i);
    }
    return out;
}

TEST(Dfa, PartitionSplitsOverlappingClasses) {
    DfaInput in;
    in.symbols = 8;
    // States 1 and 2 on classes {2,3,4} and {3,4,6}; state 3 on symbol 7.
    in.symbol = {0, -1, -2, 7};
    in.out1 = {0, 0, 0, 0};
    in.class_members = {{}, {2, 3, 4}, {3, 4, 6}};
    in.class_negated = {0, 0, 0};
    SymbolClasses sc(8);
    partition_symbols(in, {1, 2, 3}, sc);
    EXPECT_EQ(classes_text(sc, 8), " 1 5 8 | 2 | 3 4 | 6 | 7");
    std::string flagged;
    for (int c = 1; c <= 8; ++c)
        flagged += sc.has_transition[c] ? '1' : '0';
    EXPECT_EQ(flagged, "01110110");
}

TEST(Dfa, ClassMembersOutsideTheAlphabetNeverMatch) {
    DfaInput in;
    in.symbols = 8;
    in.symbol = {0, -1};
    in.out1 = {0, 0};
    in.class_members = {{}, {3, 300}};
    in.class_negated = {0, 0};
    SymbolClasses sc(8);
    partition_symbols(in, {1}, sc);
    EXPECT_EQ(classes_text(sc, 8), " 1 2 4 5 6 7 8 | 3");
    std::vector<int> follow;
    for (int sym = 1; sym <= 8; ++sym) {
        follow_set(in, {1}, sym, follow);
        EXPECT_EQ(follow.size(), sym == 3 ? 1u : 0u) << sym;
    }
}

TEST(Dfa, SetLookupIgnoresOrderAndSeparatesEqualHashes) {
    DfaTable dfa;
    std::vector<int> accepts;
    std::vector<int> s1{5, 3};
    EXPECT_EQ(dfa_state_for_set(dfa, s1, accepts, 8), std::make_pair(1, true));
    std::vector<int> s2{3, 5};
    EXPECT_EQ(dfa_state_for_set(dfa, s2, accepts, 8), std::make_pair(1, false));
    std::vector<int> s3{2, 6}; // same size and hash, another set
    EXPECT_EQ(dfa_state_for_set(dfa, s3, accepts, 8), std::make_pair(2, true));
    std::vector<int> s4{3, 5};
    std::vector<int> a4{4, 2};
    EXPECT_EQ(dfa_state_for_set(dfa, s4, a4, 8), std::make_pair(1, false));
    std::vector<int> s5{9};
    std::vector<int> a5{4, 2};
    EXPECT_EQ(dfa_state_for_set(dfa, s5, a5, 9), std::make_pair(3, true));
    EXPECT_EQ(dump(dfa), "state 1: nfa {3 5} accept {}\n"
                         "state 2: nfa {2 6} accept {}\n"
                         "state 3: nfa {9} accept {2 4}\n"
                         "accept total 0\n");
}

TEST(Dfa, InternalChecks) {
    struct Bad {
        const char *name;
        int symbol;
        bool case_insensitive;
        const char *message;
    } cases[] = {
        {"upper case under -i", 'A', true, msg::kTransitionCheckFailed},
        {"symbol above 256", 257, false, msg::kBadTransitionCharacter},
        {"class that does not exist", -1, false, msg::kBadTransitionCharacter},
    };
    for (const Bad &b : cases) {
        DfaInput in;
        in.symbol = {0, 0, b.symbol, 0};
        in.out1 = {0, 2, 3, 0};
        in.out2 = {0, 0, 0, 0};
        in.accept = {0, 0, 0, 1};
        in.class_members = {{}};
        in.class_negated = {0};
        in.start_states = {{1, 1}};
        in.case_insensitive = b.case_insensitive;
        DfaTable dfa;
        Packer packer;
        SCOPED_TRACE(b.name);
        EXPECT_FATAL(build_dfa(in, dfa, packer),
                     std::string("KESTREL: fatal internal error ") + b.message + "\n");
    }
}

// A random pattern over a few symbols, built with the NFA operations.
int random_pattern(Rules &r, std::mt19937 &rng, int depth) {
    const int kind = depth == 0 ? static_cast<int>(rng() % 2) : static_cast<int>(rng() % 7);
    switch (kind) {
    case 0: {
        const char c[2] = {static_cast<char>("abc"[rng() % 3]), 0};
        return r.chars(c);
    }
    case 1:
        return r.klass(rng() % 2 ? "ab" : "bc", rng() % 4 == 0);
    case 2:
        return nfa_concat(r.nfa, random_pattern(r, rng, depth - 1),
                          random_pattern(r, rng, depth - 1));
    case 3:
        return nfa_alternate(r.nfa, random_pattern(r, rng, depth - 1),
                             random_pattern(r, rng, depth - 1));
    case 4:
        return nfa_star(r.nfa, random_pattern(r, rng, depth - 1));
    case 5:
        return nfa_plus(r.nfa, random_pattern(r, rng, depth - 1));
    default:
        return nfa_optional(r.nfa, random_pattern(r, rng, depth - 1));
    }
}

// The NFA states reachable from `from` without input, and the rules they accept.
std::set<int> closure(const DfaInput &in, std::set<int> from, std::set<int> &accepts) {
    std::vector<int> work(from.begin(), from.end());
    while (!work.empty()) {
        const int s = work.back();
        work.pop_back();
        if (in.accept[s] != 0)
            accepts.insert(in.accept[s]);
        if (in.symbol[s] != 0)
            continue;
        for (int t : {in.out1[s], in.out2[s]})
            if (t != 0 && from.insert(t).second)
                work.push_back(t);
    }
    return from;
}

bool moves_on(const DfaInput &in, int s, int sym) {
    const int t = in.symbol[s];
    if (t > 0)
        return t == sym;
    if (t == 0)
        return false;
    const std::vector<int> &m = in.class_members[-t];
    const bool member = std::find(m.begin(), m.end(), sym) != m.end();
    return member != static_cast<bool>(in.class_negated[-t]);
}

// Random rule sets: after every prefix of random texts, the DFA state found
// through the packed arrays accepts exactly the rules that simulating the NFA
// accepts, in ascending order, and it jams exactly when the NFA has no state.
TEST(Dfa, AgreesWithNfaSimulationThroughPackedTables) {
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        Rules r;
        r.condition();
        for (int k = 1 + rng() % 4; k > 0; --k)
            r.rule(random_pattern(r, rng, 3));
        DfaInput in = gather_dfa_input(r.nfa, r.classes, r.ordinary, r.bol, 1, false);
        DfaTable dfa;
        Packer packer;
        build_dfa(in, dfa, packer);
        for (int text = 0; text < 20; ++text) {
            std::set<int> accepts;
            std::set<int> nfa_set = closure(in, {in.start_states[0].first}, accepts);
            int state = 1;
            for (int len = 0; len < 8 && state != 0; ++len) {
                const int sym = "abcd"[rng() % 4];
                std::set<int> next;
                for (int s : nfa_set)
                    if (moves_on(in, s, sym))
                        next.insert(in.out1[s]);
                accepts.clear();
                nfa_set = closure(in, next, accepts);
                state = lookup(packer.tables(), state, sym);
                ASSERT_EQ(state == 0, nfa_set.empty()) << "round " << round;
                if (state == 0)
                    break;
                const std::vector<int> expected(accepts.begin(), accepts.end());
                ASSERT_EQ(dfa.states[state].accept_list, expected) << "round " << round;
            }
        }
    }
}

} // namespace
} // namespace kestrel
