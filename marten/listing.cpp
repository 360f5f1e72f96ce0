// listing.cpp: the layout of the parsing table listing and of the summary.
// Every line is written with its format as the listing shows it.
#include "listing.h"

namespace marten {

// Writes the parsing table listing, state by state, and the closing summary as fixed-layout text.
// Heading, conflict lines and state block are separate functions, so their order rests with the
// caller: the heading announces the conflicts, and the block then prints items, terminal actions,
// the default and gotos. The numbers come from the StateRow, the grammar and the automaton, whose
// current closure is read for some states. The summary goes to the listing, with conflict counts
// repeated on a second stream.
void write_listing_title(std::FILE *listing) {
    std::fputs("\n\n-*-=-*-=-*-=-*-=-*-      LALR PARSING TABLE      -*-=-*-=-*-=-*-=-*-\n\n",
               listing);
}

// The conflicts title is written even for a state without any. Conflict lines begin with a newline
// and end without one; the newlines before the rules title finish the last of them.
void write_state_heading(std::FILE *listing, int state) {
    std::fprintf(listing,
                 "\n+-------------------------     STATE %d     -------------------------+\n",
                 state);
    std::fputs("\n+ CONFLICTS:\n", listing);
}

void write_rr_conflict(std::FILE *listing, int earlier_rule, int rule, const char *terminal) {
    std::fprintf(listing, "\n? red/red conflict (rules %d and %d) on %s", earlier_rule, rule,
                 terminal);
}

void write_sr_conflict(std::FILE *listing, int action, int rule, const char *terminal) {
    std::fprintf(listing, "\n? sft/red (shift & new state %d, rule %d) on %s", action, rule,
                 terminal);
}

std::string rule_place(const Grammar &grammar, int rule, const char *rule_file) {
    if (!rule_file || rule <= 0 || rule >= static_cast<int>(grammar.rule_line.size()) ||
        grammar.rule_line[rule] <= 0)
        return "";
    return std::string("   ") + rule_file + ":" + std::to_string(grammar.rule_line[rule]);
}

namespace {

// The rule that an item belongs to: the terminator after its symbols.
int rule_of_item(const Grammar &grammar, int item) {
    // A rule's symbols are positive words followed by its negated number. With 5, 4097, -3 in the
    // store, an item at either symbol or at the end gives rule 3.
    while (grammar.store[item] > 0)
        ++item;
    return -grammar.store[item];
}

void write_item(std::FILE *listing, Lalr &lalr, int item, const char *rule_file) {
    std::string text = item_text(lalr.grammar, item, lalr.diag);
    text += rule_place(lalr.grammar, rule_of_item(lalr.grammar, item), rule_file);
    std::fprintf(listing, "%s\n", text.c_str());
}

void write_items(std::FILE *listing, Lalr &lalr, int s, const char *rule_file) {
    const Grammar &grammar = lalr.grammar;
    const Automaton &automaton = lalr.automaton;
    std::fputs("\n\n+ RULES:\n\n", listing);
    for (int k = automaton.state_start[s]; k < automaton.state_start[s + 1]; ++k)
        write_item(listing, lalr, automaton.record_item[k], rule_file);
    // Only this status calls for items beyond the kernel. closure_item() takes no state, so the
    // automaton's current closure has to be the one of s at this point.
    if (automaton.status[s] != kStatusDoneWithClosureReduce)
        return;
    // Starts behind the kernel items, which are already printed. An item added by the closure has
    // its mark at the front, so a negative symbol there means an empty rule, which the state can
    // reduce.
    for (int e = automaton.kernel_size(s); e < automaton.closure_size(); ++e)
        if (item_symbol(grammar, automaton.closure_item(e)) < 0)
            write_item(listing, lalr, automaton.closure_item(e), rule_file);
}

// The sign is tested first: -7 prints as a reduction by rule 7. The accept and error codes must be
// ruled out before the last branch, which takes whatever remains for a state number.
void write_action(std::FILE *listing, int action) {
    if (action < 0)
        std::fprintf(listing, "reduce by rule %d", -action);
    else if (action == kActionAccept)
        std::fputs("accept", listing);
    else if (action == kActionError)
        std::fputs("error", listing);
    else
        std::fprintf(listing, "shift & new state %d", action);
}

} // namespace

// Expects row.actions to hold the terminals at 1 to terminal_count and the gotos right behind
// them.
void write_state_block(std::FILE *listing, Lalr &lalr, const StateRow &row, const char *rule_file) {
    const Grammar &grammar = lalr.grammar;
    const int terminals = grammar.terminal_count;
    write_items(listing, lalr, row.state, rule_file);
    std::fputs("\n+ ACTIONS AND GOTOS:\n", listing);
    for (int k = 1; k <= terminals; ++k) {
        // A 0 means that the terminal has no entry of its own, and the default line below covers
        // it.
        if (row.actions[k] == 0)
            continue;
        std::fprintf(listing, "\n%15s : ", display_name(grammar, k));
        write_action(listing, row.actions[k]);
    }
    // The blanks stand in for an empty name, so the colon lines up with those above.
    if (row.default_rule != 0)
        std::fprintf(listing, "\n                : reduce by rule %d\n\n", row.default_rule);
    else
        std::fputs("\n                : error\n\n", listing);
    for (int n = 1; n <= grammar.nonterminal_top; ++n) {
        // With 10 terminals, the goto of nonterminal 3 is at index 13 and its symbol is 4099.
        // Index 0 is $accept, which has no goto, so the loop starts at 1.
        int target = row.actions[terminals + n];
        if (target != 0)
            std::fprintf(listing, "%15s : goto state %d\n",
                         display_name(grammar, kNonterminalBase + n), target);
    }
}

void write_never_reduced(std::FILE *listing, const std::string &rule_text,
                         const std::string &place) {
    std::fprintf(listing, "never reduced rule:   %s%s\n", rule_text.c_str(), place.c_str());
}

// The word "none" is padded to the width of a six-digit limit, so the column keeps its edge when a
// capacity is kUnbounded.
void write_figure_and_limit(std::FILE *listing, const char *label, int count, int limit) {
    if (limit == kUnbounded)
        std::fprintf(listing, "%s= %6d; limit =   none\n", label, count);
    else
        std::fprintf(listing, "%s= %6d; limit = %6d\n", label, count, limit);
}

// Either stream may be null, and each is handled without regard to the other.
void write_summary(const Grammar &grammar, const Automaton &automaton, const ParseTables &tables,
                   const char *input_name, std::FILE *listing, std::FILE *out) {
    if (listing) {
        std::FILE *f = listing;
        std::fputs("\n====================      SUMMARY      ====================\n\n", f);
        std::fprintf(f, "grammar description file = %s\n", input_name);
        const Capacities &caps = automaton.caps;
        write_figure_and_limit(f, "number of terminals used ", grammar.terminal_count,
                               caps.terminals);
        write_figure_and_limit(f, "number of nonterminals   ", grammar.nonterminal_top,
                               caps.nonterminals);
        write_figure_and_limit(f, "number of grammar rules  ", grammar.rule_count, caps.rules);
        write_figure_and_limit(f, "number of states         ", automaton.state_count, caps.states);
        std::fprintf(f, "number of s/r errors     = %6d\n", tables.sr_conflicts);
        std::fprintf(f, "number of r/r errors     = %6d\n", tables.rr_conflicts);
        write_figure_and_limit(f, "number of working set    ", automaton.working_set_high,
                               caps.working_set);
        write_figure_and_limit(f, "memory for rules & stats ", automaton.store_high,
                               caps.store_words);
        write_figure_and_limit(f, "memory for actions       ", automaton.action_high,
                               caps.action_words);
        write_figure_and_limit(f, "number of lookahead sets ", automaton.sets.count(),
                               caps.lookahead_sets);
        // Two closures per state count as the regular share: 250 closures over 100 states print as
        // 50.
        std::fprintf(f, "number of extra closures = %6d\n",
                     automaton.closures - 2 * automaton.state_count);
        std::fprintf(f, "number of shift entries  = %6d\n", tables.shift_entries);
        std::fprintf(f, "number of exception ents = %6d\n", tables.exception_entries);
        std::fprintf(f, "number of goto entries   = %6d\n", tables.goto_entries);
        std::fprintf(f, "number of goto defaults  = %6d\n", tables.goto_defaults);
    }
    if (!out)
        return;
    // Unlike the listing, which shows zeros too, this stream gets a line only for a kind of
    // conflict that occurred, so a grammar without conflicts writes nothing here.
    if (tables.sr_conflicts != 0)
        std::fprintf(out, "number of s/r errors     = %6d\n", tables.sr_conflicts);
    if (tables.rr_conflicts != 0)
        std::fprintf(out, "number of r/r errors     = %6d\n", tables.rr_conflicts);
}

} // namespace marten
