// full_tables.h: the full parse tables of --full-tables, expanded by marten
// from the packed ones and written into the parser file.
//
// The packed tables find a state's action on a token by a walk over yypact,
// yyact, yychk, yydef and yyexca, and a goto by yypgo and yyact.  The full
// tables give each in one load: an action row per state over the columns of
// the terminals that the tables name (the token values that a state shifts
// or the exception table lists; every other value shares one column), and a
// goto row per state over the nonterminals.  Each entry is what the packed
// walk gives, so a parser on the full tables makes the same reductions,
// reads the same tokens and reports the same errors; error recovery and the
// messages keep walking the packed tables, which stay in the file.
//
// With the tables, marten writes one case per rule that pops the rule's
// right side and finds its goto with the length and the left side as
// constants: the branch on the rule then lets the processor start the goto
// before the action entry that names the rule has been loaded.
#pragma once

#include <cstdio>
#include <span>
#include <vector>

namespace marten {

// The packed tables as the parser file holds them.
struct PackedTables {
    std::span<const int> yyexca; // the pairs, without the closing 0
    std::span<const int> yyact, yypact, yypgo;
    std::span<const int> yyr1, yyr2, yychk, yydef;
    int error_code = 256; // YYERRCODE
};

// An action entry: a shift (above 0) is twice the next state plus two, plus
// one when that state needs its look-ahead token; a reduction is minus the
// rule; 0 an error; below every rule the accept and, in column 0 ("no
// look-ahead read yet") of a state that needs one, the read.
struct FullTables {
    int accept = 0;           // minus the number of rules, rule 0 included, less one
    int reads = 0;            // minus the number of rules, rule 0 included
    int columns = 0;          // of an action row, before rounding
    int shift = 0;            // log2 of the row length
    int nonterminals = 0;     // of a goto row
    std::vector<int> column;  // per token value 0..largest named: its column
    std::vector<int> actions; // [(state << shift) + column]
    std::vector<int> gotos;   // [state * nonterminals + nonterminal]
    long long size = 0;       // entries of the three, filled or not
};

// The full tables of the packed ones; only their size where they would hold
// more than `max_entries`.
FullTables expand_full_tables(const PackedTables &packed, long long max_entries);

// The tables and their sizes as C arrays and macros, under a guard that
// leaves them out (and the parser on the packed walk) when the program
// defines YYFULLTABLESMAX below their number of entries.
void write_full_tables(std::FILE *out, const FullTables &full);

// The cases of the rules' pops: "case r: MTYYFULLPOP(length, left side);".
void write_rule_pops(std::FILE *out, std::span<const int> yyr1, std::span<const int> yyr2);

} // namespace marten
