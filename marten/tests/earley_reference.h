// earley_reference.h: the reference recognizer of the parser tests, an
// Earley recognizer over token values, and random sentences of a grammar.
//
// The recognizer handles empty rules the way Aycock and Horspool do: an
// item whose next symbol derives the empty string is also advanced over it
// when it is predicted, so that a completion at the item's own position is
// never missed.  Items are found by the nonterminal they wait for, so that
// the cost stays near the number of items even for grammars of thousands of
// rules.
#pragma once

#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace marten::test {

// A grammar as the references read it.  A body symbol s >= 0 is a terminal,
// compared with the token values of a sentence; s < 0 is nonterminal -1 - s.
struct Cfg {
    int nonterminals = 0;
    int start = 0;                      // a nonterminal
    std::vector<int> lhs;               // per rule
    std::vector<std::vector<int>> body; // per rule
    static int nonterminal(int n) { return -1 - n; }
};

class Earley {
  public:
    explicit Earley(const Cfg &cfg) : cfg_(cfg), rules_of_(cfg.nonterminals) {
        for (std::size_t r = 0; r < cfg.lhs.size(); ++r)
            rules_of_[cfg.lhs[r]].push_back(int(r));
        mark_nullable();
    }

    // Whether the start symbol derives the sentence.
    bool derives(const std::vector<int> &tokens) const {
        const std::size_t n = tokens.size();
        Chart chart(n + 1);
        for (int r : rules_of_[cfg_.start])
            add(chart, 0, {r, 0, 0});
        for (std::size_t k = 0; k <= n; ++k)
            for (std::size_t a = 0; a < chart[k].agenda.size(); ++a)
                step(chart, k, chart[k].agenda[a], k < n ? tokens[k] : -1);
        for (int r : rules_of_[cfg_.start])
            if (chart[n].seen.count(key({r, int(cfg_.body[r].size()), 0})))
                return true;
        return false;
    }

  private:
    struct Item {
        int rule, dot, origin;
    };
    struct Set {
        std::vector<Item> agenda;
        std::unordered_set<std::uint64_t> seen;
        std::unordered_map<int, std::vector<Item>> waiting; // by the nonterminal after the dot
    };
    using Chart = std::vector<Set>;

    static std::uint64_t key(Item item) {
        return (std::uint64_t(item.rule) << 40) ^ (std::uint64_t(item.dot) << 24) ^
               std::uint64_t(item.origin);
    }

    void mark_nullable() {
        nullable_.assign(cfg_.nonterminals, false);
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t r = 0; r < cfg_.lhs.size(); ++r) {
                if (nullable_[cfg_.lhs[r]])
                    continue;
                bool all = true;
                for (int s : cfg_.body[r])
                    all = all && s < 0 && nullable_[-1 - s];
                if (all)
                    nullable_[cfg_.lhs[r]] = changed = true;
            }
        }
    }

    void add(Chart &chart, std::size_t k, Item item) const {
        if (!chart[k].seen.insert(key(item)).second)
            return;
        chart[k].agenda.push_back(item);
        const std::vector<int> &body = cfg_.body[item.rule];
        if (item.dot < int(body.size()) && body[item.dot] < 0)
            chart[k].waiting[-1 - body[item.dot]].push_back(item);
    }

    void step(Chart &chart, std::size_t k, Item item, int token) const {
        const std::vector<int> &body = cfg_.body[item.rule];
        if (item.dot == int(body.size())) { // completion
            const int left = cfg_.lhs[item.rule];
            auto found = chart[item.origin].waiting.find(left);
            if (found == chart[item.origin].waiting.end())
                return;
            // A copy: the adds may grow the lists of this very set.
            const std::vector<Item> parents = found->second;
            for (const Item &parent : parents)
                add(chart, k, {parent.rule, parent.dot + 1, parent.origin});
            return;
        }
        const int symbol = body[item.dot];
        if (symbol >= 0) { // scan
            if (symbol == token)
                add(chart, k + 1, {item.rule, item.dot + 1, item.origin});
            return;
        }
        const int n = -1 - symbol; // prediction
        for (int r : rules_of_[n])
            add(chart, k, {r, 0, int(k)});
        if (nullable_[n])
            add(chart, k, {item.rule, item.dot + 1, item.origin});
    }

    const Cfg &cfg_;
    std::vector<std::vector<int>> rules_of_;
    std::vector<bool> nullable_;
};

// Random sentences: rules are chosen at random down to a depth, below it
// the rule with the shortest expansion.
class SentenceMaker {
  public:
    SentenceMaker(const Cfg &cfg, int depth) : cfg_(cfg), depth_(depth) {
        shortest_.assign(cfg.nonterminals, kFar);
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t r = 0; r < cfg.lhs.size(); ++r) {
                const int length = expansion(int(r));
                if (length < shortest_[cfg.lhs[r]]) {
                    shortest_[cfg.lhs[r]] = length;
                    changed = true;
                }
            }
        }
        rules_of_.resize(cfg.nonterminals);
        for (std::size_t r = 0; r < cfg.lhs.size(); ++r)
            rules_of_[cfg.lhs[r]].push_back(int(r));
    }

    std::vector<int> make(std::mt19937 &rng) const {
        std::vector<int> out;
        derive(cfg_.start, 0, rng, out);
        return out;
    }

  private:
    static constexpr int kFar = 1 << 20;

    int expansion(int r) const {
        long length = 0;
        for (int s : cfg_.body[r])
            length += s >= 0 ? 1 : shortest_[-1 - s];
        return length < kFar ? int(length) : kFar;
    }

    void derive(int n, int depth, std::mt19937 &rng, std::vector<int> &out) const {
        const std::vector<int> &choices = rules_of_[n];
        int rule = choices[rng() % choices.size()];
        if (depth >= depth_)
            for (int r : choices)
                if (expansion(r) < expansion(rule))
                    rule = r;
        for (int s : cfg_.body[rule]) {
            if (s >= 0)
                out.push_back(s);
            else
                derive(-1 - s, depth + 1, rng, out);
        }
    }

    const Cfg &cfg_;
    int depth_;
    std::vector<int> shortest_;
    std::vector<std::vector<int>> rules_of_;
};

} // namespace marten::test
