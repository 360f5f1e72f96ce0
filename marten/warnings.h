// warnings.h: what the compilers' message form (--diagnostics=gnu,
// --posix) tells about a grammar once its tables are built, in place of
// the counts on standard output: the unsettled conflicts, pointing to
// --explain and silent for the counts that %expect and %expect-rr accept;
// each rule that no state reduces by, by its text; each nonterminal that
// the start symbol never derives.
#pragma once

#include "actions.h"
#include "run.h"
#include "states.h"

namespace marten {

void report_grammar_warnings(Lalr &lalr, const ParseTables &tables, const GrammarWarnings &told);

// The nonterminal indexes that no derivation from the start symbol
// reaches, in increasing order ("$accept", index 0, always reaches it).
std::vector<int> unreachable_nonterminals(const Grammar &grammar);

} // namespace marten
