// nfa: the one nondeterministic automaton of a kestrel run, built by
// Thompson-style operations while the rules are parsed.
//
// Every regular expression of section 2 becomes a *machine*: a fragment of
// the one state table named by its start state.  Sub-expressions are built
// before the expressions that contain them, so a machine's states occupy
// the contiguous range first..last of its start state, and `final` names
// the single state where it ends.  Only the start state's first/last/final
// are kept up to date; on inner states they are stale.  That contiguity is
// what lets `nfa_clone` copy a machine by relocating numbers.
//
// A state consumes its `symbol` (0 = epsilon, c > 0 = character c, -k = any
// character of class k) and has at most two out-transitions; only epsilon
// states ever get a second one.  A *free epsilon* (symbol 0, no transition
// yet) at a machine's end is reused by several operations instead of adding
// a new state, which keeps the automaton and so the subset construction
// small.  State numbers are handed out in creation order and never reused;
// 0 means "no state" and, as a machine, "no machine".
//
// `close_rule` finishes a rule: numbers it and marks its final state as
// accepting.  The subset construction reads the table afterwards directly.
#pragma once

#include <string>
#include <vector>

#include "limits.h"

namespace kestrel {

// Upper bound of nfa_repeat meaning "no upper bound" ({lo,}).
inline constexpr int kRepeatOpen = -1;

struct NfaState {
    int symbol = 0; // 0 epsilon, c > 0 character c, -k class k
    int out1 = 0;   // first out-transition, 0 = none
    int out2 = 0;   // second out-transition (epsilon states only), 0 = none
    int accept = 0; // rule accepted on reaching this state, 0 = none
    int first = 0;  // lowest state of the machine starting here
    int last = 0;   // highest state of the machine starting here
    int final = 0;  // final state of the machine starting here
};

struct Nfa {
    // Indexed by state number 1..last_state; entry 0 is unused.
    std::vector<NfaState> state;
    int last_state = 0; // number of the last state created
    int rule_count = 0; // rules closed so far; ends with the default rule

    Nfa();
    NfaState &operator[](int s) { return state[s]; }
    const NfaState &operator[](int s) const { return state[s]; }
};

int nfa_new_state(Nfa &nfa, int symbol);
void nfa_add_edge(Nfa &nfa, int from, int to);
int nfa_concat(Nfa &nfa, int first, int second);
int nfa_branch(Nfa &nfa, int first, int second);
int nfa_alternate(Nfa &nfa, int first, int second);
int nfa_star(Nfa &nfa, int m);
int nfa_plus(Nfa &nfa, int m);
int nfa_optional(Nfa &nfa, int m);
int nfa_repeat(Nfa &nfa, int m, int lo, int hi); // hi == kRepeatOpen: {lo,}
int nfa_repeat_copies(Nfa &nfa, int m, int n);
int nfa_clone(Nfa &nfa, int m);
// The lengths of the texts a finished machine (one whose final state has
// no transition yet) matches: the shortest, and the one length of all of
// them when they have one (`fixed`, else -1).  Trailing context is moved
// back by a fixed length, and a head that can match the empty text is
// told.
struct MachineLengths {
    int shortest = 0;
    int fixed = 0;
};
MachineLengths machine_lengths(const Nfa &nfa, int m);
// Numbers the rule whose machine is `mach` and returns its number.
int close_rule(Nfa &nfa, int mach);

// Text dump of states from..to (default: all), one line per state, e.g.
//   "3: 'a' -> 4", "5: eps -> 6, 8", "7: eps accept 2", "9: class 1 -> 10"
std::string dump(const Nfa &nfa, int from = 1, int to = -1);
// One line naming a machine's range and final state: "machine 5: 1..8 final 8"
std::string dump_machine(const Nfa &nfa, int m);

} // namespace kestrel
