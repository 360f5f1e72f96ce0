// nfa: Thompson-style construction of the scanner's automaton (see nfa.h).
//
// The operations only ever append states and add edges; nothing is freed
// or renumbered.  Where a machine ends in a free epsilon state, the closure
// and alternation operations reuse it as their join point instead of adding
// one, and close_rule puts the accepting number on it.
#include "nfa.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "diagnostics.h"
#include "util.h"

namespace kestrel {

namespace {

// A state with no transition yet and no input to consume: it can serve as
// the end of a larger machine without adding a state.
bool free_epsilon(const Nfa &nfa, int s) {
    return nfa[s].symbol == 0 && nfa[s].out1 == 0;
}

} // namespace

Nfa::Nfa() {
    allocate_array(state, 1);
}

int nfa_new_state(Nfa &nfa, int symbol) {
    int s = ++nfa.last_state;
    if (s > kNfaMaxStates)
        fatal_number(msg::kTooManyNfaStates, kNfaMaxStates);
    growing([&] { nfa.state.push_back(NfaState{symbol, 0, 0, 0, s, s, s}); });
    return s;
}

void nfa_add_edge(Nfa &nfa, int from, int to) {
    NfaState &from_state = nfa[from];
    if (from_state.out1 == 0)
        from_state.out1 = to;
    else if (from_state.symbol == 0 && from_state.out2 == 0)
        from_state.out2 = to;
    else
        fatal_internal(msg::kTooManyTransitions);
}

// A walk over the machine's reachable states that gives each the number
// of characters consumed to reach it: a state reached again with another
// number makes the length vary (a loop that consumes, or alternatives of
// different lengths).  The shortest length is found by a walk that visits
// the states that consume nothing first.
MachineLengths machine_lengths(const Nfa &nfa, int m) {
    MachineLengths lengths;
    if (m == 0)
        return lengths;
    const int final = nfa[m].final;
    std::vector<int> reached(nfa.state.size(), -1);
    std::vector<int> shortest(nfa.state.size(), -1);
    std::deque<int> todo{m};
    reached[m] = 0;
    shortest[m] = 0;
    while (!todo.empty()) {
        int s = todo.front();
        todo.pop_front();
        const int step = nfa[s].symbol != 0 ? 1 : 0;
        for (int next : {nfa[s].out1, nfa[s].out2}) {
            if (next == 0)
                continue;
            if (reached[next] < 0)
                reached[next] = reached[s] + step;
            else if (reached[next] != reached[s] + step)
                lengths.fixed = -1;
            if (shortest[next] >= 0 && shortest[next] <= shortest[s] + step)
                continue;
            shortest[next] = shortest[s] + step;
            if (step == 0)
                todo.push_front(next);
            else
                todo.push_back(next);
        }
    }
    const int last_step = nfa[final].symbol != 0 ? 1 : 0;
    lengths.shortest = shortest[final] + last_step;
    if (lengths.fixed == 0)
        lengths.fixed = reached[final] + last_step;
    return lengths;
}

int nfa_concat(Nfa &nfa, int first, int second) {
    if (first == 0)
        return second;
    if (second == 0)
        return first;
    nfa_add_edge(nfa, nfa[first].final, second);
    NfaState &head = nfa[first];
    const NfaState &tail = nfa[second];
    head.final = tail.final;
    head.last = std::max(head.last, tail.last);
    head.first = std::min(head.first, tail.first);
    return first;
}

int nfa_branch(Nfa &nfa, int first, int second) {
    if (first == 0)
        return second;
    if (second == 0)
        return first;
    int e = nfa_new_state(nfa, 0);
    nfa_add_edge(nfa, e, first);
    nfa_add_edge(nfa, e, second);
    return e;
}

// The end both alternatives lead to: a free, non-accepting epsilon at the
// end of either one, else a new epsilon state after the first.
static int join_alternatives(Nfa &nfa, int first, int second) {
    int end_first = nfa[first].final;
    int end_second = nfa[second].final;
    if (free_epsilon(nfa, end_first) && nfa[end_first].accept == 0) {
        nfa_add_edge(nfa, end_second, end_first);
        return end_first;
    }
    if (free_epsilon(nfa, end_second) && nfa[end_second].accept == 0) {
        nfa_add_edge(nfa, end_first, end_second);
        return end_second;
    }
    nfa_concat(nfa, first, nfa_new_state(nfa, 0));
    int end = nfa[first].final;
    nfa_add_edge(nfa, end_second, end);
    return end;
}

int nfa_alternate(Nfa &nfa, int first, int second) {
    if (first == 0)
        return second;
    if (second == 0)
        return first;
    int e = nfa_new_state(nfa, 0);
    first = nfa_concat(nfa, e, first);
    nfa_add_edge(nfa, first, second); // e now branches to both operands
    int end = join_alternatives(nfa, first, second);
    nfa[first].final = end;
    return first;
}

int nfa_plus(Nfa &nfa, int m) {
    int end = nfa[m].final;
    if (free_epsilon(nfa, end)) {
        nfa_add_edge(nfa, end, m);
        return m;
    }
    int e = nfa_new_state(nfa, 0);
    nfa_add_edge(nfa, e, m);
    return nfa_concat(nfa, m, e);
}

int nfa_optional(Nfa &nfa, int m) {
    if (!free_epsilon(nfa, nfa[m].final))
        m = nfa_concat(nfa, m, nfa_new_state(nfa, 0));
    // A fresh front state even when m starts with an epsilon: m's start may
    // already carry two transitions.
    m = nfa_concat(nfa, nfa_new_state(nfa, 0), m);
    nfa_add_edge(nfa, m, nfa[m].final); // the bypass
    return m;
}

int nfa_star(Nfa &nfa, int m) {
    return nfa_optional(nfa, nfa_plus(nfa, m));
}

int nfa_clone(Nfa &nfa, int m) {
    const int from = nfa[m].first;
    const int to = nfa[m].last;
    int copy = 0;
    for (int i = from; i <= to; ++i) {
        copy = nfa_new_state(nfa, nfa[i].symbol);
        const NfaState original = nfa[i]; // the table may have grown
        if (original.out1 != 0)
            nfa_add_edge(nfa, nfa[copy].final, original.out1 + copy - i);
        if (original.symbol == 0 && original.out2 != 0)
            nfa_add_edge(nfa, nfa[copy].final, original.out2 + copy - i);
        nfa[copy].accept = original.accept;
    }
    const int offset = copy - to;
    const int start = m + offset;
    nfa[start].first = nfa[m].first + offset;
    nfa[start].final = nfa[m].final + offset;
    nfa[start].last = nfa[m].last + offset;
    return start;
}

int nfa_repeat_copies(Nfa &nfa, int m, int n) {
    int c = nfa_new_state(nfa, 0);
    for (int i = 0; i < n; ++i)
        c = nfa_concat(nfa, c, nfa_clone(nfa, m));
    return c;
}

int nfa_repeat(Nfa &nfa, int m, int lo, int hi) {
    int base = nfa_repeat_copies(nfa, m, lo - 1);
    int tail;
    if (hi == kRepeatOpen) {
        tail = nfa_star(nfa, nfa_clone(nfa, m));
    } else {
        // Optional copies nested from the right: x(x(x)?)?
        tail = nfa_new_state(nfa, 0);
        for (int i = lo; i < hi; ++i)
            tail = nfa_optional(nfa, nfa_concat(nfa, nfa_clone(nfa, m), tail));
    }
    return nfa_concat(nfa, m, nfa_concat(nfa, base, tail));
}

// The rule's number goes on the machine's final state; a state with a
// character transition never carries an accepting number, so such a
// machine gets an accepting epsilon state after it.
int close_rule(Nfa &nfa, int mach) {
    const int rule = ++nfa.rule_count;
    const int end = nfa[mach].final;
    if (nfa[end].symbol == 0) {
        nfa[end].accept = rule;
    } else {
        int a = nfa_new_state(nfa, 0);
        nfa[a].accept = rule;
        nfa_concat(nfa, mach, a);
    }
    return rule;
}

static std::string symbol_text(int symbol) {
    char buf[32];
    if (symbol == 0)
        return "eps";
    if (symbol < 0) {
        std::snprintf(buf, sizeof buf, "class %d", -symbol);
    } else if (symbol == '\n') {
        return "'\\n'";
    } else if (symbol == '\t') {
        return "'\\t'";
    } else if (symbol < 256 && std::isprint(symbol) && symbol != '\\' && symbol != '\'') {
        std::snprintf(buf, sizeof buf, "'%c'", symbol);
    } else {
        std::snprintf(buf, sizeof buf, "'\\%03o'", symbol);
    }
    return buf;
}

std::string dump(const Nfa &nfa, int from, int to) {
    if (to < 0)
        to = nfa.last_state;
    std::string out;
    char buf[64];
    for (int s = from; s <= to; ++s) {
        const NfaState &state = nfa[s];
        std::snprintf(buf, sizeof buf, "%d: ", s);
        out += buf;
        out += symbol_text(state.symbol);
        if (state.out1 != 0) {
            std::snprintf(buf, sizeof buf, " -> %d", state.out1);
            out += buf;
        }
        if (state.out2 != 0) {
            std::snprintf(buf, sizeof buf, ", %d", state.out2);
            out += buf;
        }
        if (state.accept != 0) {
            std::snprintf(buf, sizeof buf, " accept %d", state.accept);
            out += buf;
        }
        out += '\n';
    }
    return out;
}

std::string dump_machine(const Nfa &nfa, int m) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "machine %d: %d..%d final %d\n", m, nfa[m].first, nfa[m].last,
                  nfa[m].final);
    return buf;
}

} // namespace kestrel
