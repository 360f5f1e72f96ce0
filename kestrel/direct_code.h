// direct_code: the direct engine (kestrel --direct), the automaton written
// as C code instead of tables.
//
// Every DFA state the scan can enter becomes a label followed by a switch on
// the next byte whose cases jump to the target states' labels; the byte the
// most of them share is the switch's default.  A state that loops on some
// bytes (identifier and blank runs, comment bodies) first passes over them in
// a loop of its own, testing one bit of a byte table.  Only the accepting
// states that a later jam may have to back up to remember their position
// (the same test as the fast engine's marks); every other state knows at
// compile time what its jam means.  The runtime (buffers, refill, yytext,
// start conditions, yylineno, the end of the input) is the skeleton's: the
// function calls yy_read_more and yy_end_of_input and sets up the token as
// the fast engine does, so the two engines return the same tokens.
//
// The transitions come from the packed tables, read the way the table
// engines read them at run time, so that the direct code follows exactly
// the automaton the tables hold.
#pragma once

#include <cstdio>
#include <vector>

namespace kestrel {

struct ScannerTables;

// What the scanning function needs to know besides the automaton.
struct DirectChoices {
    std::vector<int> quiet_rules; // the rules whose action does nothing
    bool yymore = false;          // some code names yymore: the kept text
};

// The full transition table decoded from the packed arrays (their rows over
// the bytes or over byte classes): entry [s][c]
// is the target of state s (1..L) on byte c (1..255), 0 for the jam.
std::vector<std::vector<int>> unpacked_transitions(const ScannerTables &tables);

// The direct engine's tables and the function yy_scan_direct, which the
// skeleton's yylex calls (it declares it before yylex).
void write_direct_scanner(std::FILE *out, const ScannerTables &tables,
                          const DirectChoices &choices);

} // namespace kestrel
