// Differential test of the NFA operations: random regular expressions are
// built into machines the way the rule grammar builds them, and the
// language of each machine (simulated state set by state set) is compared
// with a naive backtracking matcher on every short string.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "classes.h"
#include "nfa.h"

using namespace kestrel;

namespace {

// Draws random expression trees over the letters a to c and checks that the machine built from
// each accepts the same strings as a direct evaluation of the tree. One Language object holds the
// character classes and the random generator: make draws a tree, build turns it into NFA states,
// and ends works out where a match can stop. accepts runs the machine and consults the same
// in_class as ends, so both sides share one idea of membership. The classes must be registered
// before make runs, since it picks among them and needs at least one.
enum class Op { Char, Class, Concat, Alternate, Star, Plus, Optional, Range, Open, Exact };

struct Node {
    Op op;
    int c = 0; // Char: the character; Class: the class number
    // Set for every one-operand node but read only by Range, Open (lo) and Exact (lo). lo is 1 or
    // 2, and hi is lo or lo + 1.
    int lo = 0, hi = 0;
    std::unique_ptr<Node> left, right;
};

struct Language {
    CharClasses classes;
    // The fixed seed, with a plain modulo in pick, draws the same expressions on every run, so the
    // round number in a failure message identifies its expression.
    std::mt19937 random{2024};
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::unique_ptr<Node> make(int depth) {
        auto n = std::make_unique<Node>();
        // The choice is cast to Op, so the order of the enumerators matters: at depth 0 only 0 and
        // 1, Char and Class, can come up, which ends the recursion. Ten is the number of
        // enumerators; 7, for instance, gives Range.
        int choice = depth <= 0 ? pick(2) : pick(10);
        n->op = static_cast<Op>(choice);
        switch (n->op) {
        case Op::Char:
            n->c = 'a' + pick(3);
            break;
        case Op::Class:
            // Class numbers start at 1, so the negated number build uses as a symbol is never 0,
            // which marks an epsilon state.
            n->c = 1 + pick(classes.count);
            break;
        case Op::Concat:
        case Op::Alternate:
            n->left = make(depth - 1);
            n->right = make(depth - 1);
            break;
        default:
            n->left = make(depth - 1);
            n->lo = 1 + pick(2);
            n->hi = n->lo + pick(2);
            break;
        }
        return n;
    }

    // Built innermost first, as the parser reduces.
    int build(Nfa &nfa, const Node &n) {
        switch (n.op) {
        case Op::Char:
            return nfa_new_state(nfa, n.c);
        case Op::Class:
            return nfa_new_state(nfa, -n.c);
        case Op::Concat: {
            // The left operand is built in a statement of its own because C++ leaves the
            // evaluation order of arguments open; state numbers could otherwise differ between
            // compilers.
            int a = build(nfa, *n.left);
            return nfa_concat(nfa, a, build(nfa, *n.right));
        }
        case Op::Alternate: {
            int a = build(nfa, *n.left);
            return nfa_alternate(nfa, a, build(nfa, *n.right));
        }
        case Op::Star:
            return nfa_star(nfa, build(nfa, *n.left));
        case Op::Plus:
            return nfa_plus(nfa, build(nfa, *n.left));
        case Op::Optional:
            return nfa_optional(nfa, build(nfa, *n.left));
        case Op::Range:
            return nfa_repeat(nfa, build(nfa, *n.left), n.lo, n.hi);
        case Op::Open:
            return nfa_repeat(nfa, build(nfa, *n.left), n.lo, kRepeatOpen);
        case Op::Exact: {
            int m = build(nfa, *n.left);
            // The copies are made while m is still unlinked, as arguments are evaluated before
            // nfa_concat runs. For lo = 2 one copy follows m; for lo = 1 a lone epsilon does.
            return nfa_concat(nfa, m, nfa_repeat_copies(nfa, m, n.lo - 1));
        }
        }
        return 0;
    }

    bool in_class(int k, int c) const {
        bool member = false;
        for (int i = 0; i < classes.member_count[k]; ++i)
            member = member || classes.begin_members(k)[i] == c;
        // Negation flips the result: for [^a], 'b' is no listed member, and false != true gives
        // true.
        return member != (classes.negated[k] != 0);
    }

    // Positions where n can end when it starts at `from`.
    std::set<std::size_t> ends(const Node &n, const std::string &s, std::size_t from) {
        std::set<std::size_t> out;
        // lo to hi repetitions of the operand (hi < 0: no upper bound).
        auto step = [&](const std::set<std::size_t> &at) {
            std::set<std::size_t> next;
            for (std::size_t p : at) {
                auto e = ends(*n.left, s, p);
                next.insert(e.begin(), e.end());
            }
            return next;
        };
        auto repeat = [&](int lo, int hi) {
            std::set<std::size_t> current{from};
            for (int count = 1; count <= lo; ++count)
                current = step(current);
            std::set<std::size_t> all = current;
            // Without an upper bound the only exit is the fixed point, which also stops operands
            // that match the empty string. For a* on "aab" from 0, all grows from {0} to {0,1} to
            // {0,1,2}; the third step finds nothing and the loop ends.
            for (int count = lo + 1; hi < 0 || count <= hi; ++count) {
                current = step(current);
                std::size_t before = all.size();
                all.insert(current.begin(), current.end());
                if (hi < 0 && all.size() == before)
                    break; // nothing new: fixed point
            }
            out.insert(all.begin(), all.end());
        };
        switch (n.op) {
        case Op::Char:
            if (from < s.size() && s[from] == n.c)
                out.insert(from + 1);
            break;
        case Op::Class:
            if (from < s.size() && in_class(n.c, s[from]))
                out.insert(from + 1);
            break;
        case Op::Concat:
            // Every end of the left operand is tried, not just the longest: a*a on "aa" still
            // reaches 2, because a* can also end at 1.
            for (std::size_t m : ends(*n.left, s, from)) {
                auto rest = ends(*n.right, s, m);
                out.insert(rest.begin(), rest.end());
            }
            break;
        case Op::Alternate: {
            out = ends(*n.left, s, from);
            auto other = ends(*n.right, s, from);
            out.insert(other.begin(), other.end());
            break;
        }
        case Op::Star:
            repeat(0, -1);
            break;
        case Op::Plus:
            repeat(1, -1);
            break;
        case Op::Optional:
            out = ends(*n.left, s, from);
            out.insert(from);
            break;
        case Op::Range:
            repeat(n.lo, n.hi);
            break;
        case Op::Open:
            repeat(n.lo, -1);
            break;
        case Op::Exact:
            repeat(n.lo, n.lo);
            break;
        }
        return out;
    }
};

void close_over_epsilon(const Nfa &nfa, std::set<int> &states) {
    std::vector<int> work(states.begin(), states.end());
    while (!work.empty()) {
        int s = work.back();
        work.pop_back();
        // The transition of a character or class state consumes input, so the closure stops there.
        if (nfa[s].symbol != 0)
            continue;
        // A target of 0 means no transition. A state is queued only when first inserted, so
        // epsilon loops terminate.
        for (int t : {nfa[s].out1, nfa[s].out2})
            if (t != 0 && states.insert(t).second)
                work.push_back(t);
    }
}

bool accepts(const Language &lang, const Nfa &nfa, int start, int end, const std::string &s) {
    std::set<int> states{start};
    close_over_epsilon(nfa, states);
    for (char c : s) {
        std::set<int> next;
        for (int st : states) {
            int sym = nfa[st].symbol;
            // Epsilon states take nothing here, since the closure has already followed them.
            bool takes = sym > 0 ? sym == c : sym < 0 && lang.in_class(-sym, c);
            if (takes && nfa[st].out1 != 0)
                next.insert(nfa[st].out1);
        }
        close_over_epsilon(nfa, next);
        states = next;
    }
    return states.count(end) != 0;
}

TEST(NfaLanguageTest, MachinesMatchWhatTheirExpressionsDescribe) {
    Language lang;
    int ab = new_class(lang.classes); // [ab]
    add_member(lang.classes, ab, 'a');
    add_member(lang.classes, ab, 'b');
    int not_a = new_class(lang.classes); // [^a]
    add_member(lang.classes, not_a, 'a');
    negate_class(lang.classes, not_a);

    std::vector<std::string> strings{""};
    // Indexing is needed because push_back may move the elements. Lengths come out in ascending
    // order, 0 to 5, 364 strings in all.
    for (std::size_t i = 0; i < strings.size() && strings[i].size() < 5; ++i)
        for (char c : {'a', 'b', 'c'})
            strings.push_back(strings[i] + c);

    int mismatches = 0;
    for (int round = 0; round < 300 && mismatches < 5; ++round) {
        auto expression = lang.make(1 + round % 4);
        Nfa nfa;
        int m = lang.build(nfa, *expression);
        // A fresh epsilon state appended to the machine gives accepts a known end state, whatever
        // operation came last.
        int end = nfa_new_state(nfa, 0);
        m = nfa_concat(nfa, m, end);
        for (const std::string &s : strings) {
            bool expected = lang.ends(*expression, s, 0).count(s.size()) != 0;
            if (accepts(lang, nfa, m, end, s) != expected) {
                ADD_FAILURE() << "round " << round << " on \"" << s << "\": expected " << expected
                              << "\n"
                              << dump(nfa);
                ++mismatches;
                // One failure per expression, so mismatches counts expressions and the string
                // reported is among the shortest that differ.
                break;
            }
        }
    }
}

} // namespace
