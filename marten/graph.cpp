// graph.cpp: the automaton in the DOT language.
//
// Labels are DOT strings: a double quote and a backslash in a symbol get a
// backslash, and every item line ends in "\l" so that the lines stand
// left-aligned in their box.
#include "graph.h"

#include <set>
#include <string>

namespace marten {

namespace {

std::string dot_escaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// "left : a b ^c d", the listing's notation without its alignment.
std::string item_line(const Grammar &grammar, int item) {
    const int rule = [&] {
        int end = item;
        while (grammar.store[end] > 0)
            ++end;
        return -grammar.store[end];
    }();
    std::string text = written_name(grammar, grammar.lhs(rule)) + " :";
    for (int p = grammar.rule_start[rule] + 1;; ++p) {
        text += p == item ? " ^" : " ";
        if (grammar.store[p] <= 0)
            break;
        text += written_name(grammar, grammar.store[p]);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void write_node(std::FILE *out, const Grammar &grammar, const Automaton &automaton, int s,
                bool conflict) {
    std::string label = "state " + std::to_string(s) + "\\l";
    for (int k = automaton.state_start[s]; k < automaton.state_start[s + 1]; ++k)
        label += dot_escaped(item_line(grammar, automaton.record_item[k])) + "\\l";
    std::fprintf(out, "  s%d [label=\"%s\"%s];\n", s, label.c_str(),
                 conflict ? ", style=filled, fillcolor=\"#ffc0c0\", peripheries=2" : "");
}

} // namespace

void write_graph(Lalr &lalr, const ParseTables &tables, const StateGraph &graph, std::FILE *out) {
    const Grammar &grammar = lalr.grammar;
    std::set<int> conflict_states;
    for (const Conflict &c : tables.conflicts)
        conflict_states.insert(c.state);
    std::fputs("digraph automaton {\n", out);
    std::fputs("  node [shape=box, fontname=\"monospace\"];\n", out);
    for (int s = 0; s < graph.state_count(); ++s)
        write_node(out, grammar, lalr.automaton, s, conflict_states.count(s) != 0);
    for (int s = 0; s < graph.state_count(); ++s)
        for (const Transition &t : graph.transitions[s])
            std::fprintf(out, "  s%d -> s%d [label=\"%s\"];\n", s, t.target,
                         dot_escaped(written_name(grammar, t.symbol)).c_str());
    std::fputs("}\n", out);
}

} // namespace marten
