// lalr_reference.h: a deliberately plain LALR(1) construction, for tests
// only: canonical LR(1) item sets (lookaheads carried per item), merged by
// their LR(0) core.  It shares nothing with the generator but the Grammar it
// reads: its own nullable and FIRST computation, its own closure, its own
// state search.  No state is made for "$end", as in the generator.
#pragma once

#include "marten/grammar.h"

#include <bitset>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace marten::test {

using Lookaheads = std::bitset<128>; // terminal numbers of the test grammars
using Core = std::pair<int, int>;    // (rule, dot)
using ItemSet = std::map<Core, Lookaheads>;

struct ReferenceLalr {
    // Per LALR state (one per LR(0) core), the lookaheads of every item of
    // its closure, kernel and non-kernel.
    std::vector<ItemSet> states;
    // Parallel to `states`: kernels[i] is the LR(0) core that identifies states[i].
    std::vector<std::set<Core>> kernels;
    // The number of LR(1) states before merging, at least the size of `states`.
    size_t canonical_states = 0;
};

class ReferenceBuilder {
  public:
    // Copies each right-hand side out of the store, where it follows the left side and ends at the
    // first entry that is not positive. compute_first reads these copies, so it runs last. The
    // grammar is held by reference and must outlive the builder.
    explicit ReferenceBuilder(const Grammar &grammar) : g_(grammar) {
        for (int r = 0; r < grammar.rule_count; ++r) {
            std::vector<int> body;
            for (int i = grammar.rule_start[r] + 1; grammar.store[i] > 0; ++i)
                body.push_back(grammar.store[i]);
            bodies_.push_back(body);
        }
        compute_first();
    }

    // Finds all LR(1) states first and merges afterwards. `canonical` grows while it is walked, so
    // the loop goes by index, and closures[k] always belongs to canonical[k].
    ReferenceLalr build() {
        std::vector<ItemSet> canonical;   // kernels with lookaheads
        std::map<std::string, int> index; // kernel text -> canonical state
        // The start item needs no lookahead: its rule ends in $end, which is never shifted, so the
        // rule is never completed.
        ItemSet start{{{0, 0}, Lookaheads()}};
        canonical.push_back(start);
        index[key(start)] = 0;
        std::vector<ItemSet> closures;
        for (size_t k = 0; k < canonical.size(); ++k) {
            ItemSet closed = closure(canonical[k]);
            closures.push_back(closed);
            std::map<int, ItemSet> successors;
            for (const auto &[core, la] : closed) {
                const auto &body = bodies_[core.first];
                if (core.second >= static_cast<int>(body.size()))
                    continue;
                int symbol = body[core.second];
                if (symbol == kEndSymbol)
                    continue;
                successors[symbol][{core.first, core.second + 1}] |= la;
            }
            // The number given to a new kernel is the size before the push, hence its index in
            // `canonical`.
            for (auto &[symbol, kernel] : successors)
                if (index.emplace(key(kernel), static_cast<int>(canonical.size())).second)
                    canonical.push_back(kernel);
        }
        ReferenceLalr result;
        result.canonical_states = canonical.size();
        std::map<std::set<Core>, int> by_core;
        for (size_t k = 0; k < canonical.size(); ++k) {
            std::set<Core> core;
            for (const auto &[item, la] : canonical[k])
                core.insert(item);
            // Merged states are numbered by the first appearance of their core, so the start state
            // is 0.
            auto [it, fresh] = by_core.emplace(core, static_cast<int>(result.states.size()));
            if (fresh) {
                result.states.emplace_back();
                result.kernels.push_back(core);
            }
            // Lookaheads of equal cores are united: if a : 'q' is complete on 'x' in one canonical
            // state and on 'y' in another, the merged item has both.
            for (const auto &[item, la] : closures[k])
                result.states[it->second][item] |= la;
        }
        return result;
    }

    bool nullable(int symbol) const {
        return Grammar::is_nonterminal(symbol) && nullable_[symbol - kNonterminalBase];
    }

  private:
    // The map keeps items sorted, so equal sets give equal text. Lookaheads are part of it, which
    // keeps states with the same core but different lookaheads apart until the merge.
    static std::string key(const ItemSet &items) {
        std::string text;
        for (const auto &[core, la] : items)
            text += std::to_string(core.first) + "." + std::to_string(core.second) + ":" +
                    la.to_string() + ";";
        return text;
    }
    // Repeats over the rules until nothing changes; the sets only grow, so it ends. A symbol adds
    // its FIRST set only if all before it are nullable, and an empty body makes its left side
    // nullable at once.
    void compute_first() {
        const int top = g_.nonterminal_top;
        nullable_.assign(top + 1, false);
        first_.assign(top + 1, Lookaheads());
        for (bool changed = true; changed;) {
            changed = false;
            for (int r = 1; r < g_.rule_count; ++r) {
                int left = g_.lhs(r) - kNonterminalBase;
                Lookaheads first = first_[left];
                bool all_nullable = true;
                for (int symbol : bodies_[r]) {
                    first |= first_of(symbol);
                    if (!nullable(symbol)) {
                        all_nullable = false;
                        break;
                    }
                }
                if (first != first_[left] || (all_nullable && !nullable_[left])) {
                    first_[left] = first;
                    if (all_nullable)
                        nullable_[left] = true;
                    changed = true;
                }
            }
        }
    }
    Lookaheads first_of(int symbol) const {
        if (Grammar::is_nonterminal(symbol))
            return first_[symbol - kNonterminalBase];
        Lookaheads one;
        // bitset::set throws for a number of 128 or more, so a grammar too large for Lookaheads
        // fails loudly.
        one.set(symbol);
        return one;
    }
    // Works on its own copy of the kernel. An item goes back on the list whenever its lookaheads
    // grow, since the items it predicts may inherit them.
    ItemSet closure(ItemSet items) const {
        std::vector<Core> work;
        for (const auto &[core, la] : items)
            work.push_back(core);
        while (!work.empty()) {
            Core core = work.back();
            work.pop_back();
            const auto &body = bodies_[core.first];
            if (core.second >= static_cast<int>(body.size()))
                continue;
            int symbol = body[core.second];
            if (!Grammar::is_nonterminal(symbol))
                continue;
            // What can follow the symbol after the dot. For s : ^a b with lookahead 'z' and b
            // nullable with FIRST { 'y' }, the rules of a get { 'y', 'z' }; if b were not
            // nullable, only { 'y' }.
            Lookaheads follow;
            bool rest_nullable = true;
            for (size_t i = core.second + 1; i < body.size(); ++i) {
                follow |= first_of(body[i]);
                if (!nullable(body[i])) {
                    rest_nullable = false;
                    break;
                }
            }
            if (rest_nullable)
                follow |= items[core];
            for (int r = 1; r < g_.rule_count; ++r) {
                if (g_.lhs(r) != symbol)
                    continue;
                auto found = items.find({r, 0});
                if (found == items.end()) {
                    items[{r, 0}] = follow;
                    work.push_back({r, 0});
                } else if ((found->second | follow) != found->second) {
                    // Only a real gain requeues the item; without that test recursive rules would
                    // keep the loop running.
                    found->second |= follow;
                    work.push_back({r, 0});
                }
            }
        }
        return items;
    }

    const Grammar &g_;
    std::vector<std::vector<int>> bodies_;
    // Both tables are indexed by symbol number less kNonterminalBase.
    std::vector<bool> nullable_;
    std::vector<Lookaheads> first_;
};

} // namespace marten::test
