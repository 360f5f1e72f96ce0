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

int level_of(std::uint16_t prec) {
    return (prec & kLevelMask) >> kLevelShift;
}
int assoc_of(std::uint16_t prec) {
    return prec & kAssocMask;
}

void resolve_by_precedence(Lalr &x, ParseTables &t, StateRow &row, const TableSinks &sinks, int r,
                           int k);

// Shifts on terminals and gotos on nonterminals, in working-set order.
void fill_shifts_and_gotos(Lalr &x, StateRow &row, int i) {
    const Grammar &g = x.grammar;
    Automaton &a = x.automaton;
    const int terminals = g.terminal_count;
    for (int j = 0; j < a.closure_size(); ++j) {
        int c = item_symbol(g, a.closure_item(j));
        if (c > kEndSymbol && c < kNonterminalBase && row.actions[c] == 0) {
            for (int v = j; v >= 0; v = a.closure_next_same(v))
                add_item(x, a.closure_item(v) + 1, nullptr);
            row.actions[c] = find_or_add_state(x, c);
        } else if (c > kAcceptSymbol && row.actions[terminals + c - kNonterminalBase] == 0) {
            int n = c - kNonterminalBase;
            row.actions[terminals + n] = a.action_area[a.goto_offset[i] + n];
        }
    }
}

// Reductions of every reduce item on the terminals of its lookahead set.
void fill_reductions(Lalr &x, ParseTables &t, StateRow &row, const TableSinks &sinks) {
    const Grammar &g = x.grammar;
    Automaton &a = x.automaton;
    for (int j = 0; j < a.closure_size(); ++j) {
        int symbol = item_symbol(g, a.closure_item(j));
        if (symbol > 0)
            continue;
        const int r = -symbol;
        const SetWord *set = a.closure_set(j);
        for (int k = 1; k <= g.terminal_count; ++k) {
            if (!set_has(set, k))
                continue;
            int &entry = row.actions[k];
            if (entry == 0) {
                entry = -r;
            } else if (entry < 0) {
                int earlier = -entry;
                if (sinks.listing)
                    write_rr_conflict(sinks.listing, earlier, r, display_name(g, k));
                t.conflicts.push_back({row.state, k, true, earlier, r});
                if (earlier > r)
                    entry = -r;
                ++t.rr_conflicts;
            } else {
                resolve_by_precedence(x, t, row, sinks, r, k);
            }
        }
    }
}

void resolve_by_precedence(Lalr &x, ParseTables &t, StateRow &row, const TableSinks &sinks, int r,
                           int k) {
    const Grammar &g = x.grammar;
    const int rule_level = level_of(g.rule_info[r].prec);
    const int terminal_level = level_of(g.terminal_prec[k]);
    if (rule_level == 0 || terminal_level == 0) {
        if (sinks.listing)
            write_sr_conflict(sinks.listing, row.actions[k], r, display_name(g, k));
        t.conflicts.push_back({row.state, k, false, row.actions[k], r});
        ++t.sr_conflicts;
        return;
    }
    if (terminal_level < rule_level) {
        row.actions[k] = -r;
    } else if (terminal_level == rule_level) {
        int assoc = assoc_of(g.terminal_prec[k]);
        if (assoc == kAssocLeft)
            row.actions[k] = -r;
        if (assoc == kAssocNonassoc)
            row.actions[k] = kActionError;
    }
}

// The default reduction: the rule on most terminals, ties to the rule whose
// lowest terminal comes first; marks every rule of the row as reduced.
int choose_default(Grammar &g, const std::vector<int> &row, int terminals,
                   std::vector<int> &counts) {
    for (int p = 1; p <= terminals; ++p)
        if (row[p] < 0)
            ++counts[-row[p]];
    int best = 0, best_count = 0;
    for (int p = 1; p <= terminals; ++p) {
        if (row[p] >= 0 || row[p] == -best)
            continue;
        int r = -row[p];
        g.rule_info[r].reduced = true;
        if (counts[r] > best_count) {
            best = r;
            best_count = counts[r];
        }
    }
    // The tally is kept for the next state: clear what this row counted.
    for (int p = 1; p <= terminals; ++p)
        if (row[p] < 0)
            counts[-row[p]] = 0;
    if (row[kEndSymbol] > 0)
        best = 0; // accept (or another action) on $end
    return best;
}

int exception_code(int action) {
    if (action < 0)
        return -action;
    return action == kActionAccept ? kExceptionAccept : kExceptionError;
}

void write_state_actions(Lalr &x, ParseTables &t, StateRow &row, const TableSinks &sinks, int i) {
    Grammar &g = x.grammar;
    const int terminals = g.terminal_count;
    const int best = choose_default(g, row.actions, terminals, row.rule_tally);
    if (best != 0)
        std::replace(row.actions.begin() + 1, row.actions.begin() + terminals + 1, -best, 0);
    row.default_rule = best;
    if (sinks.listing)
        write_state_block(sinks.listing, x, row);
    t.default_action[i] = best;
    std::vector<int> &shifts = t.rows.shifts.emplace_back();
    bool any_exception = false;
    for (int p = 1; p <= terminals; ++p) {
        const int action = row.actions[p];
        if (action == 0)
            continue;
        if (action > 0 && action <= kMaxShiftTarget) {
            shifts.push_back(g.token_value[p]);
            shifts.push_back(action);
            ++t.shift_entries;
            continue;
        }
        if (!any_exception) {
            t.exceptions.push_back(kExceptionStateMark);
            t.exceptions.push_back(i);
            any_exception = true;
        }
        t.exceptions.push_back(g.token_value[p]);
        t.exceptions.push_back(exception_code(action));
        ++t.exception_entries;
    }
    if (any_exception) {
        t.default_action[i] = kDefaultInExceptions;
        t.exceptions.push_back(kExceptionDefaultMark);
        t.exceptions.push_back(best);
    }
}

} // namespace

void write_actions(Lalr &x, ParseTables &t, const TableSinks &sinks) {
    Grammar &g = x.grammar;
    Automaton &a = x.automaton;
    const int terminals = g.terminal_count;
    t.exceptions.clear();
    t.rows.shifts.clear();
    t.conflicts.clear();
    t.default_action.assign(a.state_count, 0);
    StateRow row;
    row.actions.assign(terminals + g.nonterminal_top + 1, 0);
    row.rule_tally.assign(g.rule_count, 0);
    if (sinks.listing)
        write_listing_title(sinks.listing);
    for (int i = 0; i < a.state_count; ++i) {
        if (sinks.listing)
            write_state_heading(sinks.listing, i);
        a.use_lookaheads(a.status[i] == kStatusDoneWithClosureReduce);
        close_state(x, i);
        a.use_lookaheads(false);
        std::fill(row.actions.begin(), row.actions.end(), 0);
        row.state = i;
        fill_shifts_and_gotos(x, row, i);
        if (i == 1)
            row.actions[kEndSymbol] = kActionAccept;
        fill_reductions(x, t, row, sinks);
        write_state_actions(x, t, row, sinks, i);
    }
    t.production_count = g.rule_count;
}

void check_expected_conflicts(const Grammar &g, const ParseTables &t, Diagnostics &diag) {
    if (g.expected_sr_conflicts < 0 || g.expected_sr_conflicts == t.sr_conflicts)
        return;
    diag.line = g.expect_line;
    diag.report_numbers(YCode::kUnexpectedConflictCount, g.expected_sr_conflicts, t.sr_conflicts);
}

namespace {

// "#define %s %d\n"
void write_define(std::FILE *out, const char *name, int value) {
    std::fprintf(out, "#define %s %d\n", name, value);
}

} // namespace

void write_exception_table(std::FILE *out, const ParseTables &t, const char *element_type) {
    std::fprintf(out, "%s yyexca[] = {\n", element_type);
    for (size_t k = 0; k + 1 < t.exceptions.size(); k += 2)
        std::fprintf(out, "  %d, %d,\n", t.exceptions[k], t.exceptions[k + 1]);
    std::fputs("  0,\n};\n\n", out);
    write_define(out, "YYNPROD", t.production_count);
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

std::string dump(const ParseTables &t) {
    std::string out;
    std::vector<int> exca = t.exceptions;
    exca.push_back(0);
    dump_array(out, "yyexca", exca);
    out += "YYNPROD " + std::to_string(t.production_count) + "\n";
    dump_array(out, "yydef", t.default_action);
    dump_array(out, "yyr1", t.yyr1);
    dump_array(out, "yyr2", t.yyr2);
    dump_array(out, "yychk", t.yychk);
    out += "conflicts s/r " + std::to_string(t.sr_conflicts) + " r/r " +
           std::to_string(t.rr_conflicts) + "\n";
    out += "entries shift " + std::to_string(t.shift_entries) + " exception " +
           std::to_string(t.exception_entries) + " goto " + std::to_string(t.goto_entries) +
           " goto-defaults " + std::to_string(t.goto_defaults) + "\n";
    out += "never reduced " + std::to_string(t.never_reduced) + "\n";
    return out;
}

} // namespace marten
