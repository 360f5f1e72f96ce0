// listing.h: the pieces of the parsing table listing (-v, -V) and the
// summary of a run.
//
// The listing is written piece by piece by the passes that compute its
// content, in the order of the phases: the title and, per state, the heading,
// the conflict lines and the rule and action block (action pass); the
// never-reduced rules (gotos.h); the summary (here); the packing statistics
// and the closing line (the packer).  Every function here writes exactly one
// piece.  The summary is written on every complete run and on every run that
// an error ends, with the conflict counts on standard output.
#pragma once

#include "actions.h"
#include "states.h"

#include <cstdio>

namespace marten {

void write_listing_title(std::FILE *listing);
// The state heading and the "+ CONFLICTS:" heading.
void write_state_heading(std::FILE *listing, int state);
void write_rr_conflict(std::FILE *listing, int earlier_rule, int rule, const char *terminal);
void write_sr_conflict(std::FILE *listing, int action, int rule, const char *terminal);
// Items, actions and gotos of a state, from the action row as it stands
// after the default entries were cleared.
// With a `rule_file` each item names its rule's place, "   file:line".
void write_state_block(std::FILE *listing, Lalr &lalr, const StateRow &row,
                       const char *rule_file = nullptr);
void write_never_reduced(std::FILE *listing, const std::string &rule_text,
                         const std::string &place = "");
// "   file:line" of a rule for the listing; empty without a file or a line.
std::string rule_place(const Grammar &grammar, int rule, const char *rule_file);

// "<label>= <count>; limit = <limit>", each figure in six columns; a
// capacity that --large leaves to memory shows as "none".
void write_figure_and_limit(std::FILE *listing, const char *label, int count, int limit);

// The summary block (listing, when there is one) and the conflict counts
// (on `out`, standard output by default, when not zero; none when `out` is
// null).  Closing the header is left to the
// caller, which owns it.
void write_summary(const Grammar &grammar, const Automaton &automaton, const ParseTables &tables,
                   const char *input_name, std::FILE *listing, std::FILE *out = stdout);

} // namespace marten
