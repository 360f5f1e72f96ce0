// actions.h: the parse actions of every state, their conflicts, the default
// reductions and the exception table; the first part of the "Layout,
// optimization, statistics" phase.
//
// Each state's action row holds, per terminal, a shift (the new state), a
// reduction (minus the rule), accept or error.  Shift/reduce conflicts are
// settled by precedence and associativity, else for the shift, and counted
// when unsettled; reduce/reduce conflicts go to the lower rule and are
// counted.  The rule reducing on most terminals becomes the state's default;
// every other reduction, accept and error becomes an entry of the exception
// table yyexca; the shifts go to the rows that the packer places.
//
// The results are kept in ParseTables for the output writer, which places
// yyexca (write_exception_table) and the other arrays in the parser file.
#pragma once

#include "states.h"

#include <cstdio>
#include <string>
#include <vector>

namespace marten {

// Action codes of a row (besides a shift, the target state, and -r reduce):
// above every state number a run can have.
inline constexpr int kActionError = kUnbounded - 1;
inline constexpr int kActionAccept = kUnbounded;
inline constexpr int kMaxShiftTarget = kUnbounded - 2;
// Exception-table codes and markers.
inline constexpr int kExceptionAccept = -1;
inline constexpr int kExceptionError = 0;
inline constexpr int kExceptionStateMark = -1;   // "-1, state" opens a state's entries
inline constexpr int kExceptionDefaultMark = -2; // "-2, rule" closes them
inline constexpr int kDefaultInExceptions = -2;  // yydef: search yyexca
inline constexpr int kNoAccessingSymbol = -4096; // yychk of state 0

// The rows that the action and goto passes hand to the packer (pack.h):
// per state its shift pairs (token value, target state), in terminal order;
// per nonterminal 1..N its non-default goto pairs (state, target) in state
// order, followed by the column's default target.
struct TableRows {
    std::vector<std::vector<int>> shifts; // index: state
    std::vector<std::vector<int>> gotos;  // index: nonterminal - 1
};

// Text dump of the rows for tests: one line per state of "token,target,"
// pairs, the line "$", then one line per nonterminal of "state,target,"
// pairs and the default:
//   257,2,260,3,
//   $
//   3,8,5
std::string dump(const TableRows &rows);

// A conflict that precedence does not settle, as the action pass met it:
// in `state` on `terminal`, the row held `first` (a shift target or accept,
// or for a reduce/reduce conflict the rule reduced already) when `rule`
// came to reduce on the same terminal.
struct Conflict {
    int state = 0;
    int terminal = 0;
    bool reduce_reduce = false;
    int first = 0;
    int rule = 0;
};

// The action pass's work on one state: its action row (per terminal, then
// per nonterminal index its goto), the default reduction chosen for it, and
// the per-rule tally that the choice counts with.
struct StateRow {
    int state = 0;
    std::vector<int> actions;
    int default_rule = 0;
    std::vector<int> rule_tally;
    // The indexes of `actions` that this state set, so that the pass visits
    // and clears only those: terminals (in increasing order once the
    // reductions are in) and nonterminal entries.
    std::vector<int> terminals_set;
    std::vector<int> nonterminals_set;
};

struct ParseTables {
    // yyexca without its closing 0, as pairs: (-1, state), (token value,
    // code)..., (-2, default rule) for each state with exceptions.
    std::vector<int> exceptions;
    int production_count = 0; // YYNPROD: rules, rule 0 included

    std::vector<int> default_action; // yydef, per state
    std::vector<Conflict> conflicts;

    std::vector<int> yyr1, yyr2, yychk; // filled by gotos.h
    TableRows rows;                     // shifts (this pass) and gotos (gotos.h)
    // The goto of every state on every nonterminal index, met by this pass:
    // per nonterminal index its (state, target) pairs in state order, from
    // which gotos.h makes the goto rows.
    std::vector<std::vector<int>> goto_columns;

    // Summary counters.
    int sr_conflicts = 0;
    int rr_conflicts = 0;
    int shift_entries = 0;
    int exception_entries = 0;
    int goto_entries = 0;
    int goto_defaults = 0;
    int never_reduced = 0;
};

// Where the action and goto passes write text: the listing, or nullptr.
struct TableSinks {
    std::FILE *listing = nullptr;
    // Under the compilers' message form the listing names the grammar file
    // and line of each rule ("gram.y:3") after its items; null: it does not.
    const char *rule_file = nullptr;
};

// The whole action pass, states in order.
void write_actions(Lalr &lalr, ParseTables &tables, const TableSinks &sinks);

// %expect N: when the grammar names a count of unsettled shift/reduce
// conflicts and the action pass found another, Y5060 (at the line of the
// declaration) ends the run.
void check_expected_conflicts(const Grammar &grammar, const ParseTables &tables, Diagnostics &diag);

// yyexca and YYNPROD as the parser file holds them:
//   "<element type> yyexca[] = {\n", "  %d, %d,\n" per pair, "  0,\n};\n\n",
//   "#define YYNPROD %d\n"
void write_exception_table(std::FILE *out, const ParseTables &tables, const char *element_type);

// Text dump of the tables for tests:
//   yyexca -1 1 0 -1 -2 0 0
//   yydef 0 -2 0 ...
std::string dump(const ParseTables &tables);

} // namespace marten
