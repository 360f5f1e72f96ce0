// Subset construction: the NFA of the rules becomes a DFA whose states stand
// for sets of NFA states.
//
// The start states come first, two per start condition (2i - 1 for condition
// i anywhere in a line, 2i at the start of a line); every further state is
// numbered when its set is first met, and states are processed in number
// order.  For each state the 256 symbols are partitioned into classes that
// behave alike, so that each class needs one follow-set computation; each
// complete transition row goes straight to the packer (compress.h), which keeps
// what it needs, so rows are never held for all states at once.  Accept lists
// are sorted, so the earliest rule of the description wins a tie at run time.
//
// There is no minimisation: the table only grows.  Looking a set up is indexed
// by a hash of its members; since no two states ever hold the same set, the
// index finds exactly the state that a scan of all states in number order
// would.
#pragma once

#include "classes.h"
#include "compress.h"
#include "nfa.h"
#include "symtab.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrel {

// What the construction reads, gathered from the reader's tables.
struct DfaInput {
    // The NFA, indexed by state 1..; symbol 0 = epsilon, c > 0 a character,
    // -k any character of class k.
    std::vector<int> symbol, out1, out2, accept;
    // Character classes 1..: members ascending, and the negated flag.
    std::vector<std::vector<int>> class_members;
    std::vector<char> class_negated;
    // Per start condition 1..S: the NFA state that starts its ordinary machine,
    // and the branch state to its line-start machine and its ordinary machine.
    std::vector<std::pair<int, int>> start_states;
    int rule_count = 0;
    bool case_insensitive = false;
    int symbols = 256;
};

// Gathers the input from the reader's tables.  For each start condition in
// order, the line-start set is a new branch state of the NFA to its line-start
// machine and its ordinary machine; creating them all before the construction
// numbers them exactly as creating each one when its start state is made.
DfaInput gather_dfa_input(Nfa &nfa, const CharClasses &classes,
                          const std::vector<int> &ordinary_start, const std::vector<int> &bol_start,
                          int condition_count, bool case_insensitive);

struct DfaTable {
    struct State {
        std::vector<int> nfa_set;     // ascending
        std::uint16_t hash = 0;       // wrapping sum of the set
        std::vector<int> accept_list; // rule numbers, ascending
    };
    std::vector<State> states{1}; // states 1..L; entry 0 unused
    int accept_total = 0;
    long set_entries = 0;      // NFA states in the sets of all states
    int start_state_count = 0; // 2S
    // Empty when the rows are over the 256 symbols; else the rows are over
    // byte classes and byte_class[c] is the row symbol of symbol c (1..256).
    std::vector<int> byte_class;

    int last_state() const { return static_cast<int>(states.size()) - 1; }

    // Lookup index: hash of the members -> states in increasing number.
    std::unordered_map<std::uint64_t, std::vector<int>> index;
};

// Runs the whole construction and hands every row to the packer, then runs the
// packer's finishing steps.  When rows_dump is given, each packed row is also
// appended to it as text (see dump_row).
void build_dfa(const DfaInput &in, DfaTable &dfa, Packer &packer, std::string *rows_dump = nullptr);

// As build_dfa, but a construction whose packed tables pass the table-size
// limit stops there and returns false, with no message.
bool build_dfa_within_limit(const DfaInput &in, DfaTable &dfa, Packer &packer);

// The byte classes of the sets that the NFA's transitions test: each
// character and each character class that some state moves on.
ByteClasses byte_classes_of(const DfaInput &in);
// The same input over the byte classes: every character becomes its class,
// every character class the classes of its members; the upper-case letters
// under -i already share their lower-case letter's class.
DfaInput over_byte_classes(const DfaInput &in, const ByteClasses &classes);

// Which symbols the rows are over.  by_limit: the 256 bytes, and the byte
// classes only when the byte rows would pass the table-size limit (a
// description that would be refused); classes: the byte classes at once
// (--large).  Rows over classes are only written when there are fewer
// classes than symbols.
enum class RowSymbols { by_limit, classes };

// The automaton phase of a run, on the reader's tables: gather_dfa_input, then
// build_dfa over the symbols that `rows` chooses; dfa.byte_class tells which.
void build_dfa(Nfa &nfa, const CharClasses &classes, const StartConditions &conditions,
               bool case_insensitive, DfaTable &dfa, Packer &packer,
               RowSymbols rows = RowSymbols::by_limit);

// The pieces of the construction.  A set is held in a vector indexed from 0.
struct Closure {
    std::vector<int> accepts;
    std::uint16_t hash = 0;
};
Closure epsilon_closure(const DfaInput &in, std::vector<int> &set, std::vector<char> &marks,
                        std::vector<int> &stack);
std::pair<int, bool> dfa_state_for_set(DfaTable &dfa, std::vector<int> &set,
                                       std::vector<int> &accepts, std::uint16_t hash);
void follow_set(const DfaInput &in, const std::vector<int> &set, int sym, std::vector<int> &out);

// Symbol classes of one DFA state: forward and backward links over 0..N and the
// has-transition flags.
struct SymbolClasses {
    std::vector<int> fwd, bck;
    std::vector<char> has_transition;
    explicit SymbolClasses(int n) : fwd(n + 1, 0), bck(n + 1, 0), has_transition(n + 1, 0) {}
};
void partition_symbols(const DfaInput &in, const std::vector<int> &set, SymbolClasses &classes);
void split_classes(const std::vector<int> &members, SymbolClasses &classes, int n);
void isolate_symbol(int c, SymbolClasses &classes);

// Stable texts: one line per DFA state with its NFA set and accept list; and a
// transition row as it goes to the packer, "state (transitions, common target
// x frequency): sym>target ...", with runs of symbols joined ("a-z>5") and
// symbols that are not printable written as \number.
std::string dump(const DfaTable &dfa);
std::string dump_row(int state, const std::vector<int> &target, int n, int transitions, int common,
                     int freq);

} // namespace kestrel
