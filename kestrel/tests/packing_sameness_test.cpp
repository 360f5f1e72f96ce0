// The used-slot map against the plain search: first fit in the map (with
// its starts remembered per row shape) and first fit that tries each free
// slot in turn, scanning check slot by slot, must place every row at the
// same slot, so the packed arrays (base, default, next, check, the jam
// state and its base) are the same for every description.  Compared on random
// row sequences fed to the packer, on random rule sets and keyword lists
// through the subset construction, and on large automata.  Rows over byte
// classes against rows over the bytes: the same states, and every byte leads
// through the class rows where it leads through the byte rows.
#include "compress.h"
#include "dfa.h"
#include "packed_lookup.h"
#include "scanner_harness.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace kestrel {
namespace {

using testing_harness::PatternBuilder;
using testing_harness::Piece;

// The first line where the two dumps differ, or "" when they are equal.
std::string first_difference(const std::string &a, const std::string &b) {
    if (a == b)
        return "";
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(sa, la));
        const bool more_b = static_cast<bool>(std::getline(sb, lb));
        if (la != lb || more_a != more_b)
            return "line " + std::to_string(line) + ": index \"" + la + "\", scan \"" + lb + "\"";
    }
}

// The subset construction of the rules, packed once with the index and once
// with the scan.
std::string compare_packings(const DfaInput &in) {
    std::string dumps[2];
    for (int scan = 0; scan < 2; ++scan) {
        DfaTable dfa;
        Packer packer(scan == 1 ? FreeSlotSearch::scan : FreeSlotSearch::indexed);
        build_dfa(in, dfa, packer);
        dumps[scan] = dump(packer.tables());
    }
    return first_difference(dumps[0], dumps[1]);
}

// The automaton input of rules in the test pattern syntax, all in the one
// start condition, with the default rule (any character) last.
DfaInput input_of(const std::vector<std::string> &patterns, bool fold = false) {
    Nfa nfa;
    CharClasses classes;
    std::vector<int> ordinary{0, nfa_new_state(nfa, 0)}, bol{0, nfa_new_state(nfa, 0)};
    PatternBuilder builder(nfa, classes, fold);
    for (const std::string &pattern : patterns) {
        Piece head, trail;
        bool at_bol = false, has_trail = false;
        builder.parse(pattern, head, trail, at_bol, has_trail);
        const int mach = has_trail ? nfa_concat(nfa, head.mach, trail.mach) : head.mach;
        close_rule(nfa, mach);
        int &start = at_bol ? bol[1] : ordinary[1];
        start = nfa_branch(nfa, start, mach);
    }
    const int k = new_class(classes);
    negate_class(classes, k);
    const int any = nfa_new_state(nfa, -k);
    close_rule(nfa, any);
    ordinary[1] = nfa_branch(nfa, ordinary[1], any);
    return gather_dfa_input(nfa, classes, ordinary, bol, 1, fold);
}

std::string random_word(std::mt19937 &rng, const std::string &alphabet, int max_length) {
    std::string w;
    for (int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_length)); n > 0; --n)
        w += alphabet[rng() % alphabet.size()];
    return w;
}

// A random pattern whose characters are spread over the byte range, so that
// sparse rows land at many different offsets and leave holes of every size.
std::string random_pattern(std::mt19937 &rng, int depth) {
    const char *const atoms[] = {"a", "q", "z", "0", "~", "K", "[a-f]", "[0-9x]", "[^a-z]", "."};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    if (depth == 0)
        return atoms[pick(10)];
    const std::string x = random_pattern(rng, depth - 1);
    switch (pick(5)) {
    case 0:
        return x + random_pattern(rng, depth - 1);
    case 1:
        return "(" + x + "|" + random_pattern(rng, depth - 1) + ")";
    case 2:
        return "(" + x + ")+";
    case 3:
        return "(" + x + ")?";
    default:
        return "\"" + random_word(rng, "abcdefghijklmnopqrstuvwxyz_0123456789", 6) + "\"" + x;
    }
}

// A random rule set: up to most_keywords keywords (over the lower-case
// letters in even rounds, over letters spread across the bytes in odd
// ones), a few random patterns, under -i every fifth round.
DfaInput random_rule_set(std::mt19937 &rng, int round, unsigned most_keywords) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const std::string spread = "aeiouxz09AKZ_~!#+-";
    std::vector<std::string> patterns;
    const int keywords = static_cast<int>(rng() % most_keywords);
    const std::string &alphabet = round % 2 == 0 ? letters : spread;
    for (int i = 0; i < keywords; ++i)
        patterns.push_back("\"" + random_word(rng, alphabet, 9) + "\"");
    for (int i = static_cast<int>(rng() % 8); i > 0; --i)
        patterns.push_back(random_pattern(rng, static_cast<int>(rng() % 4)));
    return input_of(patterns, round % 5 == 4);
}

TEST(PackingSameness, RandomRuleSetsAndKeywordLists) {
    std::mt19937 rng(20261224);
    for (int round = 0; round < 150; ++round)
        ASSERT_EQ(compare_packings(random_rule_set(rng, round, 400)), "") << "round " << round;
}

// Large automata: the 16389 states of (a|b)*a(a|b){13}, a keyword list of
// 800 words over the whole lower-case alphabet beside an identifier rule (a
// trie whose rows all have the identifier's shape), and a token set of a
// programming language with identifiers, numbers, strings and operators.
TEST(PackingSameness, LargeAutomata) {
    std::string explosion = "(a|b)*a";
    for (int i = 0; i < 13; ++i)
        explosion += "(a|b)";
    EXPECT_EQ(compare_packings(input_of({explosion})), "") << explosion;

    std::mt19937 rng(7);
    std::vector<std::string> words;
    for (int i = 0; i < 800; ++i)
        words.push_back("\"" + random_word(rng, "abcdefghijklmnopqrstuvwxyz", 12) + "\"");
    words.push_back("[a-z_][a-z0-9_]*");
    EXPECT_EQ(compare_packings(input_of(words)), "") << "keywords";

    const std::vector<std::string> tokens = {"\"auto\"",
                                             "\"break\"",
                                             "\"case\"",
                                             "\"char\"",
                                             "\"const\"",
                                             "\"continue\"",
                                             "\"default\"",
                                             "\"do\"",
                                             "\"double\"",
                                             "\"else\"",
                                             "\"enum\"",
                                             "\"extern\"",
                                             "\"float\"",
                                             "\"for\"",
                                             "\"goto\"",
                                             "\"if\"",
                                             "\"int\"",
                                             "\"long\"",
                                             "\"register\"",
                                             "\"return\"",
                                             "\"short\"",
                                             "\"signed\"",
                                             "\"sizeof\"",
                                             "\"static\"",
                                             "\"struct\"",
                                             "\"switch\"",
                                             "\"typedef\"",
                                             "\"union\"",
                                             "\"unsigned\"",
                                             "\"void\"",
                                             "\"volatile\"",
                                             "\"while\"",
                                             "[A-Za-z_][A-Za-z_0-9]*",
                                             "[0-9]+([uUlL])?",
                                             "0[xX][0-9a-fA-F]+",
                                             "[0-9]+\\.[0-9]*([eE][-+]?[0-9]+)?",
                                             "\"\\\"\"([^\"\\\\\\n]|\\\\.)*\"\\\"\"",
                                             "'([^'\\\\\\n]|\\\\.)+'",
                                             "\"...\"",
                                             "\">>=\"",
                                             "\"<<=\"",
                                             "\"+=\"",
                                             "\"-=\"",
                                             "\"*=\"",
                                             "\"/=\"",
                                             "\"%=\"",
                                             "\"&=\"",
                                             "\"^=\"",
                                             "\"|=\"",
                                             "\">>\"",
                                             "\"<<\"",
                                             "\"++\"",
                                             "\"--\"",
                                             "\"->\"",
                                             "\"&&\"",
                                             "\"||\"",
                                             "\"<=\"",
                                             "\">=\"",
                                             "\"==\"",
                                             "\"!=\"",
                                             "[-+*/%&|^!~<>=?:;,.(){}\\[\\]]",
                                             "[ \\t\\n]+",
                                             "\"/*\"([^*]|\"*\"+[^*/])*\"*\"+\"/\""};
    EXPECT_EQ(compare_packings(input_of(tokens)), "") << "token set";
}

// The automaton over the bytes and over the byte classes: the same states
// (sets and accept lists), and through the packed arrays every state sends
// every byte where its class leads; "" when they agree.
std::string compare_class_rows(const DfaInput &in) {
    DfaTable bytes, classes;
    Packer byte_packer, class_packer;
    build_dfa(in, bytes, byte_packer);
    const ByteClasses byte_class = byte_classes_of(in);
    build_dfa(over_byte_classes(in, byte_class), classes, class_packer);
    if (dump(bytes) != dump(classes))
        return "the states differ: " + first_difference(dump(bytes), dump(classes));
    for (int s = 1; s <= bytes.last_state(); ++s)
        for (int c = 1; c <= in.symbols; ++c) {
            const int by_byte = lookup(byte_packer.tables(), s, c);
            const int by_class = lookup(class_packer.tables(), s, byte_class.of_symbol[c]);
            if (by_byte != by_class)
                return "state " + std::to_string(s) + " on " + std::to_string(c) + ": " +
                       std::to_string(by_byte) + " over bytes, " + std::to_string(by_class) +
                       " over classes";
        }
    return "";
}

TEST(PackingSameness, ClassRowsLeadWhereByteRowsLead) {
    std::mt19937 rng(20270104);
    for (int round = 0; round < 100; ++round) {
        const DfaInput in = random_rule_set(rng, round, 200);
        ASSERT_EQ(compare_class_rows(in), "") << "round " << round;
        EXPECT_LT(byte_classes_of(in).count, 60) << "round " << round;
    }
    std::string explosion = "(a|b)*a";
    for (int i = 0; i < 10; ++i)
        explosion += "(a|b)";
    EXPECT_EQ(compare_class_rows(input_of({explosion, "[a-z_][a-z0-9_]*", "\"while\""})), "");
}

// Rows fed to the packer directly, in numbers that fill the single-transition
// stack several times over: sparse rows of 2 to 38 entries at random offsets,
// rows dominated by one target, variations of earlier rows and dense rows.
TEST(PackingSameness, RandomRowSequences) {
    constexpr int N = 256;
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        const int states = 400 + static_cast<int>(rng() % 1000);
        std::vector<Row> rows{Row()};
        for (int s = 1; s <= states; ++s) {
            Row r(N + 1, 0);
            const unsigned kind = rng() % 10;
            if (kind < 6) {
                const int entries = 1 + static_cast<int>(rng() % (kind < 2 ? 3 : 38));
                const int start = 1 + static_cast<int>(rng() % N);
                const int spread = 1 + static_cast<int>(rng() % 6);
                for (int k = 0; k < entries; ++k)
                    r[1 + (start + k * spread) % N] = 1 + static_cast<int>(rng() % states);
            } else if (kind < 8) {
                for (int c = 1; c <= N; ++c)
                    r[c] = rng() % 10 < 8 ? 3 : 1 + static_cast<int>(rng() % states);
            } else if (kind == 8) {
                if (s > 1)
                    r = rows[1 + rng() % static_cast<unsigned>(s - 1)];
                for (int k = static_cast<int>(rng() % 4); k > 0; --k)
                    r[1 + rng() % N] = static_cast<int>(rng() % states);
            } else {
                for (int c = 1 + static_cast<int>(rng() % 5); c <= N;
                     c += 1 + static_cast<int>(rng() % 3))
                    r[c] = 1 + static_cast<int>(rng() % states);
            }
            rows.push_back(r);
        }
        std::string dumps[2];
        for (int scan = 0; scan < 2; ++scan) {
            Packer p(scan == 1 ? FreeSlotSearch::scan : FreeSlotSearch::indexed);
            p.start(N);
            for (int s = 1; s <= states; ++s) {
                int tt = 0, cs = 0, cf = 0;
                std::vector<int> freq(states + 1, 0);
                for (int c = 1; c <= N; ++c) {
                    if (rows[s][c] == 0)
                        continue;
                    ++tt;
                    if (++freq[rows[s][c]] > cf) {
                        cf = freq[rows[s][c]];
                        cs = rows[s][c];
                    }
                }
                p.pack_state(rows[s], s, tt, cs, cf);
            }
            p.finish(states);
            dumps[scan] = dump(p.tables());
        }
        ASSERT_EQ(first_difference(dumps[0], dumps[1]), "") << "round " << round;
    }
}

} // namespace
} // namespace kestrel
