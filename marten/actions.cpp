// actions.cpp: the action pass: per state, shifts from a closure without
// lookaheads (or with them, where empty rules reduce inside the closure),
// reductions on the lookahead sets, conflict resolution by precedence and
// associativity, the default reduction, the exception entries and the
// state's row of shifts for the packer.
#include "actions.h"

#include "listing.h"

#include <algorithm>

namespace marten {

namespace {

// Turns each state of the automaton into parse actions. The driver closes a state, enters its
// shifts and gotos in one reusable row, merges the reductions into the same cells, then splits the
// result into shift pairs, a default rule and exception entries. The order matters: reductions
// find conflicts by meeting what the shifts left in a cell. The row's two index lists record which
// cells were set, so that clearing it costs no full sweep. The conflict check and the text output
// work afterwards from the collected tables.
int level_of(std::uint16_t prec) {
    return (prec & kLevelMask) >> kLevelShift;
}
int assoc_of(std::uint16_t prec) {
    return prec & kAssocMask;
}

void resolve_by_precedence(Lalr &lalr, ParseTables &tables, StateRow &row, const TableSinks &sinks,
                           int r, int k);

// Shifts on terminals and gotos on nonterminals, in working-set order; each
// goto also goes to its column.
void fill_shifts_and_gotos(Lalr &lalr, ParseTables &tables, StateRow &row, int i) {
    const Grammar &grammar = lalr.grammar;
    Automaton &automaton = lalr.automaton;
    const int terminals = grammar.terminal_count;
    for (int j = 0; j < automaton.closure_size(); ++j) {
        int c = item_symbol(grammar, automaton.closure_item(j));
        // The bounds leave out $end and finished items, whose symbol is zero or negative. A
        // nonzero cell means that an earlier item with this symbol has already gathered the whole
        // chain, so the symbol is handled once.
        if (c > kEndSymbol && c < kNonterminalBase && row.actions[c] == 0) {
            // Every item of the chain moves its dot past c, hence the + 1. These items must all be
            // added before the lookup on the next statement, which finds the target state from
            // them.
            for (int v = j; v >= 0; v = automaton.closure_next_same(v))
                add_item(lalr, automaton.closure_item(v) + 1, nullptr);
            row.actions[c] = find_or_add_state(lalr, c);
            row.terminals_set.push_back(c);
        } else if (c > kAcceptSymbol && row.actions[terminals + c - kNonterminalBase] == 0) {
            // Nonterminal cells lie behind the terminals in the same row: with 10 terminals,
            // nonterminal index 3 uses cell 13.
            int n = c - kNonterminalBase;
            row.actions[terminals + n] = automaton.goto_target(i, n);
            row.nonterminals_set.push_back(terminals + n);
            // Columns are flat lists, so the state and its target must be pushed together and in
            // this order.
            tables.goto_columns[n].push_back(i);
            tables.goto_columns[n].push_back(row.actions[terminals + n]);
        }
    }
}

// Reductions of every reduce item on the terminals of its lookahead set.
void fill_reductions(Lalr &lalr, ParseTables &tables, StateRow &row, const TableSinks &sinks) {
    const Grammar &grammar = lalr.grammar;
    Automaton &automaton = lalr.automaton;
    for (int j = 0; j < automaton.closure_size(); ++j) {
        int symbol = item_symbol(grammar, automaton.closure_item(j));
        if (symbol > 0)
            continue;
        // A finished item yields minus its rule number as its symbol; -7 here means reduce by rule
        // 7.
        const int r = -symbol;
        const SetWord *set = automaton.closure_set(j);
        for_each_terminal(set, automaton.sets.width(), [&](int k) {
            // The reference stays valid through the lambda because only terminals_set grows, not
            // actions.
            int &entry = row.actions[k];
            if (entry == 0) {
                entry = -r;
                row.terminals_set.push_back(k);
            } else if (entry < 0) {
                // The cell holds a reduction already, perhaps one that displaced a shift by
                // precedence. With -7 in the cell and rule 4 arriving, the conflict is recorded as
                // 7 then 4 and the cell becomes -4; arriving in the other order, the cell stays
                // -4.
                int earlier = -entry;
                if (sinks.listing)
                    write_rr_conflict(sinks.listing, earlier, r, display_name(grammar, k));
                tables.conflicts.push_back({row.state, k, true, earlier, r});
                if (earlier > r)
                    entry = -r;
                ++tables.rr_conflicts;
            } else {
                resolve_by_precedence(lalr, tables, row, sinks, r, k);
            }
        });
    }
    // Shifts came in closure order and reductions behind them. The tie rule of choose_default and
    // the order of the emitted pairs both rely on increasing terminals.
    std::sort(row.terminals_set.begin(), row.terminals_set.end());
}

void resolve_by_precedence(Lalr &lalr, ParseTables &tables, StateRow &row, const TableSinks &sinks,
                           int r, int k) {
    const Grammar &grammar = lalr.grammar;
    const int rule_level = level_of(grammar.rule_info[r].prec);
    const int terminal_level = level_of(grammar.terminal_prec[k]);
    // A level without associativity (%precedence) settles no conflict
    // between equals: that one stays, and is counted, as unsettled.
    const bool equal_without_assoc =
        rule_level == terminal_level && assoc_of(grammar.terminal_prec[k]) == kAssocNone;
    // Level 0 means that no precedence was given. Returning without touching the cell is what
    // settles the conflict for the action already there.
    if (rule_level == 0 || terminal_level == 0 || equal_without_assoc) {
        if (sinks.listing)
            write_sr_conflict(sinks.listing, row.actions[k], r, display_name(grammar, k));
        tables.conflicts.push_back({row.state, k, false, row.actions[k], r});
        ++tables.sr_conflicts;
        return;
    }
    // The higher level wins: a rule at level 2 against a terminal at level 1 replaces the shift
    // with -r. When the terminal is higher, nothing is written and the shift stays.
    if (terminal_level < rule_level) {
        row.actions[k] = -r;
    } else if (terminal_level == rule_level) {
        // On equal levels, left reduces and nonassoc forbids the terminal; right matches neither
        // test, so the shift stays. The error code is nonzero so that the cell gets an explicit
        // exception entry and the default reduction cannot cover it.
        int assoc = assoc_of(grammar.terminal_prec[k]);
        if (assoc == kAssocLeft)
            row.actions[k] = -r;
        if (assoc == kAssocNonassoc)
            row.actions[k] = kActionError;
    }
}

// The default reduction: the rule on most terminals, ties to the rule whose
// lowest terminal comes first; marks every rule of the row as reduced.  The
// terminals set are visited in increasing order.
int choose_default(Grammar &grammar, const std::vector<int> &row, const std::vector<int> &set,
                   std::vector<int> &counts) {
    // First pass: tally the cells per rule. This relies on counts being all zero on entry, which
    // the last loop restores.
    for (int p : set)
        if (row[p] < 0)
            ++counts[-row[p]];
    int best = 0, best_count = 0;
    for (int p : set) {
        if (row[p] >= 0 || row[p] == -best)
            continue;
        int r = -row[p];
        grammar.rule_info[r].reduced = true;
        // The strict comparison keeps the first rule on a tie. If rule 5 reduces on terminals 2
        // and 6 and rule 3 on 4 and 9, rule 5 is met first with 2, and 2 > 2 fails for rule 3.
        if (counts[r] > best_count) {
            best = r;
            best_count = counts[r];
        }
    }
    // The tally is kept for the next state: clear what this row counted.
    for (int p : set)
        if (row[p] < 0)
            counts[-row[p]] = 0;
    // With no default, every reduction of the row stays in its cell and is written out as an
    // exception.
    if (row[kEndSymbol] > 0)
        best = 0; // accept (or another action) on $end
    return best;
}

// Expects a reduction, accept or error, since the caller has taken out empty cells and shifts. A
// reduction is stored as its positive rule number: -7 becomes 7.
int exception_code(int action) {
    if (action < 0)
        return -action;
    return action == kActionAccept ? kExceptionAccept : kExceptionError;
}

void write_state_actions(Lalr &lalr, ParseTables &tables, StateRow &row, const TableSinks &sinks,
                         int i) {
    Grammar &grammar = lalr.grammar;
    const int best = choose_default(grammar, row.actions, row.terminals_set, row.rule_tally);
    // Cells that the default covers are emptied first, so that neither the listing nor the
    // exception entries below see them.
    if (best != 0)
        for (int p : row.terminals_set)
            if (row.actions[p] == -best)
                row.actions[p] = 0;
    row.default_rule = best;
    if (sinks.listing)
        write_state_block(sinks.listing, lalr, row, sinks.rule_file);
    tables.default_action[i] = best;
    // A row is added even when the state shifts nothing, because the index in shifts must equal
    // the state number.
    std::vector<int> &shifts = tables.rows.shifts.emplace_back();
    bool any_exception = false;
    for (int p : row.terminals_set) {
        const int action = row.actions[p];
        if (action == 0)
            continue;
        // Accept and error are positive too, but lie above kMaxShiftTarget, so they fall through
        // to the exceptions.
        if (action > 0 && action <= kMaxShiftTarget) {
            shifts.push_back(grammar.token_value[p]);
            shifts.push_back(action);
            ++tables.shift_entries;
            continue;
        }
        if (!any_exception) {
            tables.exceptions.push_back(kExceptionStateMark);
            tables.exceptions.push_back(i);
            any_exception = true;
        }
        tables.exceptions.push_back(grammar.token_value[p]);
        tables.exceptions.push_back(exception_code(action));
        ++tables.exception_entries;
    }
    // The real default moves into the closing pair. State 4 with default rule 3 and rule 7 on
    // token value 258 gives -1, 4, 258, 7, -2, 3, and its default_action becomes -2.
    if (any_exception) {
        tables.default_action[i] = kDefaultInExceptions;
        tables.exceptions.push_back(kExceptionDefaultMark);
        tables.exceptions.push_back(best);
    }
}

// Clears the entries that the last state set.
void clear_row(StateRow &row) {
    for (int p : row.terminals_set)
        row.actions[p] = 0;
    for (int p : row.nonterminals_set)
        row.actions[p] = 0;
    row.terminals_set.clear();
    row.nonterminals_set.clear();
}

} // namespace

void write_actions(Lalr &lalr, ParseTables &tables, const TableSinks &sinks) {
    Grammar &grammar = lalr.grammar;
    Automaton &automaton = lalr.automaton;
    const int terminals = grammar.terminal_count;
    tables.exceptions.clear();
    tables.rows.shifts.clear();
    tables.conflicts.clear();
    // Sized once and indexed by state, so all states must exist before this pass starts.
    tables.default_action.assign(automaton.state_count, 0);
    tables.goto_columns.assign(grammar.nonterminal_top + 1, {});
    StateRow row;
    row.actions.assign(terminals + grammar.nonterminal_top + 1, 0);
    row.rule_tally.assign(grammar.rule_count, 0);
    if (sinks.listing)
        write_listing_title(sinks.listing);
    for (int i = 0; i < automaton.state_count; ++i) {
        if (sinks.listing)
            write_state_heading(sinks.listing, i);
        // Lookaheads are switched on only while this state is closed; fill_reductions still reads
        // the closure's sets afterwards.
        automaton.use_lookaheads(automaton.status[i] == kStatusDoneWithClosureReduce);
        close_state(lalr, i);
        automaton.use_lookaheads(false);
        clear_row(row);
        row.state = i;
        fill_shifts_and_gotos(lalr, tables, row, i);
        // State 1 accepts on $end. The entry must precede fill_reductions, so that a reduction on
        // $end meets it as a conflict and the sort includes it.
        if (i == 1) {
            row.actions[kEndSymbol] = kActionAccept;
            row.terminals_set.push_back(kEndSymbol);
        }
        fill_reductions(lalr, tables, row, sinks);
        write_state_actions(lalr, tables, row, sinks, i);
    }
    tables.production_count = grammar.rule_count;
}

void check_expected_conflicts(const Grammar &grammar, const ParseTables &tables,
                              Diagnostics &diag) {
    // A negative expectation means that none was declared. Any difference is reported, fewer
    // conflicts as well as more.
    if (grammar.expected_sr_conflicts >= 0 &&
        grammar.expected_sr_conflicts != tables.sr_conflicts) {
        diag.line = grammar.expect_line;
        diag.report_numbers(YCode::kUnexpectedConflictCount, grammar.expected_sr_conflicts,
                            tables.sr_conflicts);
    }
    if (grammar.expected_rr_conflicts >= 0 &&
        grammar.expected_rr_conflicts != tables.rr_conflicts) {
        diag.line = grammar.expect_rr_line;
        diag.report_numbers(YCode::kUnexpectedRrConflictCount, grammar.expected_rr_conflicts,
                            tables.rr_conflicts);
    }
}

namespace {

// "#define %s %d\n"
void write_define(std::FILE *out, const char *name, int value) {
    std::fprintf(out, "#define %s %d\n", name, value);
}

} // namespace

void write_exception_table(std::FILE *out, const ParseTables &tables, const char *element_type) {
    std::fprintf(out, "%s yyexca[] = {\n", element_type);
    // Entries are taken two at a time; the closing 0 is not part of the vector and is written
    // separately.
    for (size_t k = 0; k + 1 < tables.exceptions.size(); k += 2)
        std::fprintf(out, "  %d, %d,\n", tables.exceptions[k], tables.exceptions[k + 1]);
    std::fputs("  0,\n};\n\n", out);
    write_define(out, "YYNPROD", tables.production_count);
}

namespace {

void dump_array(std::string &out, const char *name, const std::vector<int> &values) {
    out += name;
    for (int v : values) {
        out += ' ';
        out += std::to_string(v);
    }
    out += "\n";
}

} // namespace

std::string dump(const TableRows &rows) {
    std::string out;
    // A state without shifts still gives an empty line, so line numbers match states. Goto lines,
    // unlike these, end without a comma.
    for (const auto &pairs : rows.shifts) {
        for (int value : pairs)
            out += std::to_string(value) + ",";
        out += "\n";
    }
    out += "$\n";
    for (const auto &pairs : rows.gotos) {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            out += std::to_string(pairs[i]) + (i + 1 < pairs.size() ? "," : "\n");
    }
    return out;
}

std::string dump(const ParseTables &tables) {
    std::string out;
    // Works on a copy, since the closing 0 belongs to the written table and not to the stored
    // pairs.
    std::vector<int> exca = tables.exceptions;
    exca.push_back(0);
    dump_array(out, "yyexca", exca);
    out += "YYNPROD " + std::to_string(tables.production_count) + "\n";
    dump_array(out, "yydef", tables.default_action);
    dump_array(out, "yyr1", tables.yyr1);
    dump_array(out, "yyr2", tables.yyr2);
    dump_array(out, "yychk", tables.yychk);
    out += "conflicts s/r " + std::to_string(tables.sr_conflicts) + " r/r " +
           std::to_string(tables.rr_conflicts) + "\n";
    out += "entries shift " + std::to_string(tables.shift_entries) + " exception " +
           std::to_string(tables.exception_entries) + " goto " +
           std::to_string(tables.goto_entries) + " goto-defaults " +
           std::to_string(tables.goto_defaults) + "\n";
    out += "never reduced " + std::to_string(tables.never_reduced) + "\n";
    return out;
}

} // namespace marten
