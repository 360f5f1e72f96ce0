// states.h: the LR(0) states of the grammar with their LALR(1) lookaheads,
// the "Generating parser states" phase.
//
// A state is a kernel of items, each item a position in the rule store (the
// word just after the dot) with an interned lookahead set.  States are built
// from state 0 ($accept : . start $end) in a fixed order: the lowest state
// still to do is closed (its working set filled with the closure items and
// their lookaheads), and each symbol after a dot, in the order of first
// occurrence in the working set, leads to a candidate kernel that either
// names an existing state (whose lookaheads are merged; if they grew, the
// state is to do again) or becomes the next new state.  The numbering of the
// states follows from that order and is what every table depends on.
//
// The same closure and lookup run once more per state, in no-lookahead mode,
// for the action pass (actions.h).
#pragma once

#include "diagnostics.h"
#include "grammar.h"
#include "limits.h"
#include "prepare.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marten {

// State status values.
inline constexpr int kStatusDone = 0;
inline constexpr int kStatusToDo = 1;
inline constexpr int kStatusDoneWithClosureReduce = 2; // reduce items outside the kernel

inline constexpr int kRecordWords = 4; // store words charged per kernel record
inline constexpr int kMaxKernelRecords = kStoreWords / kRecordWords + 1;

struct StateWork; // the construction's working state (states.cpp)

// The states, their kernels and lookaheads, the accessing-symbol chains and
// the packed goto rows: the result of the phase, read by the action and
// goto passes, the listing and the output.  The working set, the search
// indexes and the scratch space of the construction are private to it; the
// closure of the state closed last can be read through closure_*().
class Automaton {
  public:
    // Allocates every table at the classic capacity; under --large the
    // tables grow from there with the grammar.
    explicit Automaton(const Capacities &capacities = Capacities::classic());
    ~Automaton();
    Automaton(const Automaton &) = delete;
    Automaton &operator=(const Automaton &) = delete;

    Capacities caps; // what the construction checks its tables against
    SetTable sets;   // the interned lookahead sets (FIRST sets among them)

    // Kernel records; the records of state s are state_start[s] ..
    // state_start[s + 1].
    int state_count = 0;
    std::vector<int> state_start;    // kItemStarts
    std::vector<int> record_item;    // store position of the item
    std::vector<int> record_set;     // lookahead set reference, -1 unset
    std::vector<std::int8_t> status; // kMaxStates
    std::vector<int> goto_offset;    // kMaxStates: where the state's goto row is (goto_target)
    int kernel_size(int s) const { return state_start[s + 1] - state_start[s]; }

    // Accessing-symbol chains, newest state first, 0 ends a chain.
    std::vector<int> terminal_head;    // kTerminalHeads
    std::vector<int> nonterminal_head; // kNonterminalHeads
    std::vector<int> chain_link;       // kChainLinks

    // The goto rows.  With the classic capacities they are packed by first
    // fit with overlap, the target on n at action_area[offset + n]; under
    // --large, where that search would cost more than the construction, each
    // row is appended as its length and its (n, target) pairs in n order.
    std::vector<int> action_area; // kActionWords
    int action_high = 0;          // highest index written
    // The target of the state's goto on nonterminal index n, which it has.
    int goto_target(int state, int n) const;

    // Summary counters.
    int closures = 0;
    int working_set_high = 0;
    int store_high = 0;

    // The closure of the state closed last: its entries in order (the
    // kernel first), each an item with its lookahead set and the next entry
    // with the same symbol after the dot (-1 none).
    int closure_size() const;
    int closure_item(int entry) const;
    const SetWord *closure_set(int entry) const;
    int closure_next_same(int entry) const;

    // Whether close_state and add_item compute lookaheads (they do while the
    // states are generated; the action pass closes without them).
    void use_lookaheads(bool on);

  private:
    friend struct StateBuilder;
    std::unique_ptr<StateWork> work_;
};

// What the construction reads and fills.
struct Lalr {
    Grammar &grammar; // the reduced flags of its rule information are set by the action pass
    const Prepared &prepared;
    Automaton &automaton;
    Diagnostics &diag;
};

void add_item(Lalr &lalr, int item, const SetWord *set);
int find_or_add_state(Lalr &lalr, int symbol);
void close_state(Lalr &lalr, int state);
// The whole phase; with `progress` one "." per pass of the main loop.
void generate_states(Lalr &lalr, bool progress, std::FILE *out = stdout);

// The symbol after the dot of an item (<= 0: the terminator of its rule).
inline int item_symbol(const Grammar &grammar, int item) {
    return grammar.store[item];
}

// "<left, right-aligned in 15> : a b^c d" for the listing; Y5054 when the
// text outgrows 994 characters (with the classic capacities).
std::string item_text(const Grammar &grammar, int item, Diagnostics &diag);
// A symbol's name without the blank that marks a literal.
const char *display_name(const Grammar &grammar, int symbol);

// Text dump: each state with its accessing symbol, status, goto offset and
// kernel items with their lookahead sets.
//   state 2 via BEGINSYM status 2 goto-offset 4
//     block : BEGINSYM^statement_list ENDSYM  { PERIOD }
std::string dump(const Grammar &grammar, const Automaton &automaton, Diagnostics &diag);

} // namespace marten
