// state_graph.cpp: closures, transitions, predecessors and depths of the
// automaton's states.
//
// The closure of a state adds, for every item whose dot stands before a
// nonterminal, the start items of that nonterminal's rules, each once.  The
// transition on a symbol leads to the state whose kernel is the set of
// those items advanced over the symbol; kernels are looked up by their
// sorted items.  Depths come from a breadth-first walk from state 0.
#include "state_graph.h"

#include <algorithm>
#include <deque>
#include <map>

namespace marten {

namespace {

// Inverts rule_start: with rule_start {0, 3, 5} and two rules, items 0 to 2 map to rule 0 and
// items 3 and 4 to rule 1. The extra last slot stays 0. build_state_graph also sizes its stamp
// array by this result.
std::vector<int> rule_of_items(const Grammar &grammar) {
    std::vector<int> rule(grammar.rule_start[grammar.rule_count] + 1, 0);
    for (int r = 0; r < grammar.rule_count; ++r)
        for (int p = grammar.rule_start[r]; p < grammar.rule_start[r + 1]; ++p)
            rule[p] = r;
    return rule;
}

// Takes the kernel by value and grows it into the closure, so kernel items keep the first
// positions. An item counts as present when its stamp equals mark. Each call on the same stamp
// array therefore needs a fresh mark, and the array never has to be cleared between states.
std::vector<int> close_items(const Grammar &grammar, const Prepared &prepared,
                             std::vector<int> items, std::vector<int> &stamp, int mark) {
    for (int item : items)
        stamp[item] = mark;
    // The vector grows inside the loop, so the size is read again on each pass and items are
    // reached by index; push_back could invalidate iterators. Appended start items are expanded in
    // their turn.
    for (size_t i = 0; i < items.size(); ++i) {
        const int symbol = item_symbol(grammar, items[i]);
        if (!Grammar::is_nonterminal(symbol))
            continue;
        const int n = symbol - kNonterminalBase;
        for (int k = prepared.group_start[n]; k < prepared.group_start[n + 1]; ++k) {
            const int start = prepared.group_items[k];
            if (stamp[start] != mark) {
                stamp[start] = mark;
                items.push_back(start);
            }
        }
    }
    return items;
}

// Sorted copy for use as a map key; the record order stays untouched in the automaton.
std::vector<int> kernel_of(const Automaton &automaton, int state) {
    std::vector<int> kernel(automaton.record_item.begin() + automaton.state_start[state],
                            automaton.record_item.begin() + automaton.state_start[state + 1]);
    std::sort(kernel.begin(), kernel.end());
    return kernel;
}

// The transitions of one state, in the order of each symbol's first item.
std::vector<Transition> transitions_of(const Grammar &grammar, const std::vector<int> &items,
                                       const std::map<std::vector<int>, int> &kernels) {
    std::vector<int> symbols;
    for (int item : items) {
        int symbol = item_symbol(grammar, item);
        // Symbols up to kEndSymbol give no transition.
        if (symbol > kEndSymbol &&
            std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
            symbols.push_back(symbol);
    }
    std::vector<Transition> out;
    for (int symbol : symbols) {
        std::vector<int> kernel;
        for (int item : items)
            if (item_symbol(grammar, item) == symbol)
                kernel.push_back(item + 1);
        // The map's keys are sorted, so an unsorted kernel would miss its state. Items 9 and 4
        // before the same symbol give the key {5, 10}. A kernel without a state is left out
        // silently.
        std::sort(kernel.begin(), kernel.end());
        auto found = kernels.find(kernel);
        if (found != kernels.end())
            out.push_back({symbol, found->second});
    }
    return out;
}

// Needs at least one state. A state that cannot be reached from state 0 keeps depth -1.
std::vector<int> depths(const StateGraph &graph) {
    std::vector<int> depth(graph.state_count(), -1);
    std::deque<int> queue{0};
    depth[0] = 0;
    while (!queue.empty()) {
        int s = queue.front();
        queue.pop_front();
        // The queue is first in, first out, so the first visit to a state comes by a shortest path
        // and its depth is never revised.
        for (const Transition &t : graph.transitions[s])
            if (depth[t.target] < 0) {
                depth[t.target] = depth[s] + 1;
                queue.push_back(t.target);
            }
    }
    return depth;
}

} // namespace

StateGraph build_state_graph(const Grammar &grammar, const Prepared &prepared,
                             const Automaton &automaton) {
    StateGraph graph;
    const int states = automaton.state_count;
    graph.item_rule = rule_of_items(grammar);
    graph.items.resize(states);
    graph.sorted_items.resize(states);
    std::vector<int> stamp(graph.item_rule.size(), -1);
    std::map<std::vector<int>, int> kernels;
    for (int s = 0; s < states; ++s) {
        std::vector<int> kernel(automaton.record_item.begin() + automaton.state_start[s],
                                automaton.record_item.begin() + automaton.state_start[s + 1]);
        graph.items[s] = close_items(grammar, prepared, kernel, stamp, s);
        // All kernels must be in the map before the second loop, since a transition may lead to a
        // higher-numbered state.
        kernels.emplace(kernel_of(automaton, s), s);
        auto &sorted = graph.sorted_items[s];
        for (size_t i = 0; i < graph.items[s].size(); ++i)
            sorted.emplace_back(graph.items[s][i], static_cast<int>(i));
        std::sort(sorted.begin(), sorted.end());
    }
    graph.transitions.resize(states);
    graph.predecessors.resize(states);
    for (int s = 0; s < states; ++s) {
        graph.transitions[s] = transitions_of(grammar, graph.items[s], kernels);
        // Sources are visited in ascending order, so each predecessor list is ascending too.
        for (const Transition &t : graph.transitions[s])
            graph.predecessors[t.target].push_back(s);
    }
    graph.depth = depths(graph);
    return graph;
}

// A name that starts with a space is shown in quotes without it: " +" becomes '+'.
std::string written_name(const Grammar &grammar, int symbol) {
    const char *name = grammar.name(symbol);
    return name[0] == ' ' ? std::string("'") + (name + 1) + "'" : std::string(name);
}

int StateGraph::item_index(int state, int item) const {
    const auto &sorted = sorted_items[state];
    // Positions start at 0, so the probe (item, -1) sorts just before the item's own pair. With
    // {(4,1), (7,0)}, item 7 returns 0, while item 5 also lands on (7,0), fails the comparison and
    // returns -1.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(item, -1));
    return it != sorted.end() && it->first == item ? it->second : -1;
}

// Returns -1 when the state has no transition on the symbol. A symbol occurs at most once in a
// state's list, so the first match is the only one.
int StateGraph::target(int state, int symbol) const {
    for (const Transition &t : transitions[state])
        if (t.symbol == symbol)
            return t.target;
    return -1;
}

} // namespace marten
