// prepare.h: grammar preparation, the three steps that run before any state
// is built: rules grouped by their left side, the empty-deriving
// nonterminals, and the FIRST set of every nonterminal.
//
// Terminal sets are arrays of 64-bit words: terminal t is bit t % 64 of word
// t / 64.  Every set of a run has the same number of words, the set width,
// (number of terminals + 64) / 64.  Lookahead sets and FIRST sets are
// interned in one table (SetTable): equal contents share one entry, and an
// interned set is never changed.
#pragma once

#include "diagnostics.h"
#include "grammar.h"
#include "limits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace marten {

using SetWord = std::uint64_t;
inline constexpr int kSetWordBits = 64;

// ---- terminal set routines ------------------------------------------------

void fill_words(SetWord *array, int count, SetWord value);
// target |= source over `width` words; true when some target word changed.
bool set_union(SetWord *target, const SetWord *source, int width);
inline void set_add(SetWord *set, int terminal) {
    set[terminal / kSetWordBits] |= SetWord{1} << (terminal % kSetWordBits);
}
inline bool set_has(const SetWord *set, int terminal) {
    return (set[terminal / kSetWordBits] >> (terminal % kSetWordBits)) & 1u;
}
inline int set_width_for(int terminal_count) {
    return (terminal_count + kSetWordBits) / kSetWordBits;
}
// Calls visit(t) for every terminal t of the set, in increasing order.
template <typename Visit> void for_each_terminal(const SetWord *set, int width, Visit visit) {
    for (int w = 0; w < width; ++w)
        for (SetWord bits = set[w]; bits != 0; bits &= bits - 1)
            visit(w * kSetWordBits + __builtin_ctzll(bits));
}

// ---- interned lookahead sets ----------------------------------------------

// The lookahead set table: at most limit - 1 distinct sets (kLookaheadSets
// - 1 by default).  A hash index finds the one entry equal to a set; entries
// are numbered in order of first appearance, as a search of the table from
// entry 0 would find them.  The table is allocated for kLookaheadSets
// entries of kSetWords words and grows, under --large, past either.
class SetTable {
  public:
    SetTable();
    // Before the first entry: the width of every set to come.
    void set_width(int width);
    void set_limit(int limit) { limit_ = limit; }
    int width() const { return width_; }
    int count() const { return count_; }
    const SetWord *set(int ref) const { return &words_[static_cast<size_t>(ref) * stride_]; }
    // The entry equal to `set` (width words); a new entry when there is none.
    // The limit's distinct set reports Y5008 "lookahead set overflow".
    int intern(const SetWord *set, Diagnostics &diag);

  private:
    unsigned hash(const SetWord *set) const;
    void grow_index();
    int width_ = 1;
    int stride_ = kSetWords; // words per entry, at least the width
    int count_ = 0;
    int limit_ = kLookaheadSets;
    std::vector<SetWord> words_; // entries of stride_ words
    std::vector<int> slots_;     // open addressing, -1 empty
};

// ---- the prepared grammar -------------------------------------------------

struct Prepared {
    int set_width = 1;
    // Rule group list: the store position of each rule's first right-hand
    // word, the rules of nonterminal 0 first, each group in rule order.
    std::vector<int> group_items;
    // group_start[n] .. group_start[n + 1]: the rules of nonterminal index n.
    std::vector<int> group_start;
    // 1 when the nonterminal index derives the empty string.
    std::vector<std::uint8_t> derives_empty;
    // FIRST set of each nonterminal index, a reference into the set table.
    std::vector<int> first_set;
};

// Ends the run after every offending nonterminal has been reported: the
// summary is written, the files stay, exit status 1.
[[noreturn]] void stop_after_grammar_errors(Diagnostics &diag);

// "Grouping productions with the same LHS": Y5001 for every nonterminal
// without a rule (all of them reported, then the run stops).
void group_rules(const Grammar &grammar, Prepared &prepared, Diagnostics &diag);

// "Marking nonterminals deriving the empty string": Y5005 for every
// nonterminal that derives no string of terminals, then the empty marks.
void mark_empty(const Grammar &grammar, Prepared &prepared, Diagnostics &diag);

// "Computing the FIRST set": the FIRST set of every nonterminal, interned.
// The working-set high-water mark is raised to the highest nonterminal index
// because the state generator's working sets serve as scratch sets here.
void compute_first(const Grammar &grammar, Prepared &prepared, SetTable &sets,
                   int &working_set_high, Diagnostics &diag);

// Names of the terminals of a set, "{ a b $end }".
std::string set_text(const Grammar &grammar, const SetWord *set);

// Text dump: one line per nonterminal with its rules, empty mark and FIRST set.
//   group 3 stmts rules 2 3 empty 1 first { IF x }
std::string dump(const Grammar &grammar, const Prepared &prepared, const SetTable &sets);

} // namespace marten
