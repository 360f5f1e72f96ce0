// state_graph.h: the automaton as a graph, for the tools that show it to a
// grammar's author (--explain, --graph).
//
// The construction keeps only what the tables need: the kernel of each
// state and its goto row.  This view adds, per state, its whole closure
// (kernel items first, then the items the closure adds, in the order they
// are added), its outgoing transitions on terminals and nonterminals in the
// order of their first item, the states that lead into it, and its distance
// from state 0 (the length of a shortest symbol string that reaches it).  A
// target is found from the kernel it would have, so the view agrees with
// the construction without touching its tables.
#pragma once

#include "grammar.h"
#include "prepare.h"
#include "states.h"

#include <string>
#include <vector>

namespace marten {

struct Transition {
    int symbol = 0;
    int target = 0;
};

struct StateGraph {
    std::vector<std::vector<int>> items;              // per state: closure items
    std::vector<std::vector<Transition>> transitions; // per state
    std::vector<std::vector<int>> predecessors;       // per state, each once
    std::vector<int> depth;                           // shortest distance from state 0
    std::vector<int> item_rule;                       // store position -> its rule

    int state_count() const { return static_cast<int>(items.size()); }
    // Index of `item` in the closure of `state`, -1 when it is not there.
    int item_index(int state, int item) const;
    // The target of the transition of `state` on `symbol`, -1 when none.
    int target(int state, int symbol) const;

    // Per state: (item, index) sorted by item, for item_index.
    std::vector<std::vector<std::pair<int, int>>> sorted_items;
};

StateGraph build_state_graph(const Grammar &grammar, const Prepared &prepared,
                             const Automaton &automaton);

// A symbol as the author wrote it: a literal in single quotes ('+').
std::string written_name(const Grammar &grammar, int symbol);

// True when the item's dot stands at the start of its rule.
inline bool at_rule_start(const Grammar &grammar, const StateGraph &graph, int item) {
    return item == grammar.rule_start[graph.item_rule[item]] + 1;
}

} // namespace marten
