// full_tables.cpp: expansion of the packed parse tables into full action and
// goto rows (full_tables.h), and their text in the parser file.
//
// Every entry is found by the same walk the packed driver makes, so the two
// cannot disagree: the shift where yypact lets the state look at the token
// and yychk confirms it, else the state's default (yydef) or, for yydef -2,
// the state's block in yyexca.
#include "full_tables.h"

#include "limits.h"
#include "pack.h"

#include <algorithm>

namespace marten {

namespace {

constexpr int kSearchExceptions = -2; // yydef: the state's block in yyexca

class Expander {
  public:
    Expander(const PackedTables &p, int accept)
        : p_(p), states_(int(p.yypact.size())), accept_(accept),
          block_(std::size_t(states_), p.yyexca.size()) {
        for (std::size_t x = 0; x + 1 < p.yyexca.size(); x += 2)
            if (p.yyexca[x] == -1 && p.yyexca[x + 1] >= 0 && p.yyexca[x + 1] < states_)
                block_[std::size_t(p.yyexca[x + 1])] = x + 2;
    }

    // Whether a state decides without a look-ahead token, as the packed
    // walk does when yypact sends it to a default outside yyexca.
    bool decides(int state) const {
        return p_.yypact[state] <= kUnplacedBase && p_.yydef[state] != kSearchExceptions;
    }

    // The action of a state on a token it does not shift.
    int fallback(int state, int token) const {
        int rule = p_.yydef[state];
        if (rule == kSearchExceptions) {
            std::size_t x = block_[std::size_t(state)];
            while (x + 1 < p_.yyexca.size() && p_.yyexca[x] >= 0 && p_.yyexca[x] != token)
                x += 2;
            rule = x + 1 < p_.yyexca.size() ? p_.yyexca[x + 1] : 0;
            if (rule < 0)
                return accept_;
        }
        return rule > 0 ? -rule : 0;
    }

    int entry(int state, int token) const {
        const int base = p_.yypact[state];
        const int index = base + token;
        const int last = int(p_.yyact.size());
        if (base > kUnplacedBase && index >= 0 && index < last && p_.yyact[index] >= 0 &&
            p_.yychk[p_.yyact[index]] == token) {
            const int next = p_.yyact[index];
            return 2 * next + 2 + (decides(next) ? 0 : 1);
        }
        return fallback(state, token);
    }

    // The goto of nonterminal n from state, -1 where the tables have none.
    int go(int state, int n) const {
        const int base = p_.yypgo[n];
        const int last = int(p_.yyact.size());
        if (base < 0 || base >= last)
            return -1;
        const int j = base + state + 1;
        if (j >= last || p_.yyact[j] < 0 || p_.yyact[j] >= states_ || p_.yychk[p_.yyact[j]] != -n)
            return p_.yyact[base];
        return p_.yyact[j];
    }

    int states() const { return states_; }

  private:
    const PackedTables &p_;
    int states_;
    int accept_; // the entry of the accept
    // Per state the first pair after its (-1, state) in yyexca, found once
    // (the end of yyexca for a state without a block).
    std::vector<std::size_t> block_;
};

// Column 0: no look-ahead yet; 1: every value that no state names; then one
// per named value in order.
void number_columns(const PackedTables &p, FullTables &full) {
    int largest = p.error_code;
    for (int s = 0; s < int(p.yypact.size()); ++s)
        largest = std::max(largest, p.yychk[s]);
    for (std::size_t i = 0; i + 1 < p.yyexca.size(); i += 2)
        largest = std::max(largest, p.yyexca[i]);
    std::vector<char> named(std::size_t(largest) + 1, 0);
    named[std::size_t(p.error_code)] = 1;
    for (int s = 0; s < int(p.yypact.size()); ++s)
        if (p.yychk[s] >= 0)
            named[std::size_t(p.yychk[s])] = 1;
    for (std::size_t i = 0; i + 1 < p.yyexca.size(); i += 2)
        if (p.yyexca[i] >= 0)
            named[std::size_t(p.yyexca[i])] = 1;
    full.columns = 2;
    full.column.assign(named.size(), 1);
    for (std::size_t v = 0; v < named.size(); ++v)
        if (named[v])
            full.column[v] = full.columns++;
}

void fill_row(const Expander &e, int state, const FullTables &full, int *row) {
    if (e.decides(state)) {
        std::fill(row, row + full.columns, e.fallback(state, 0));
        return;
    }
    row[0] = full.reads;
    row[1] = e.entry(state, int(full.column.size())); // a value above every named one
    for (std::size_t v = 0; v < full.column.size(); ++v)
        if (full.column[v] > 1)
            row[full.column[v]] = e.entry(state, int(v));
}

// As ints: with shorts the loads on the parser's path take longer on the
// bench grammar (about 5 to 9 per cent).
void write_ints(std::FILE *out, const char *name, const std::vector<int> &values) {
    std::fprintf(out, "static const int %s[] = {", name);
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%s%d,", i % 10 == 0 ? "\n " : " ", values[i]);
    std::fputs("\n};\n", out);
}

} // namespace

FullTables expand_full_tables(const PackedTables &packed, long long max_entries) {
    FullTables full;
    full.reads = -int(packed.yyr1.size());
    full.accept = full.reads - 1;
    const Expander e(packed, full.accept);
    number_columns(packed, full);
    while ((1 << full.shift) < full.columns)
        ++full.shift;
    full.nonterminals = int(packed.yypgo.size());
    full.size = ((long long)e.states() << full.shift) + (long long)e.states() * full.nonterminals +
                (long long)full.column.size();
    if (full.size > max_entries)
        return full;
    full.actions.assign(std::size_t(e.states()) << full.shift, 0);
    full.gotos.assign(std::size_t(e.states()) * std::size_t(full.nonterminals), -1);
    for (int s = 0; s < e.states(); ++s) {
        fill_row(e, s, full, &full.actions[std::size_t(s) << full.shift]);
        for (int n = 0; n < full.nonterminals; ++n)
            full.gotos[std::size_t(s) * std::size_t(full.nonterminals) + std::size_t(n)] =
                e.go(s, n);
    }
    return full;
}

void write_full_tables(std::FILE *out, const FullTables &full) {
    std::fprintf(out,
                 "#ifndef YYFULLTABLESMAX\n#define YYFULLTABLESMAX %lld\n#endif\n"
                 "#if YYFULLTABLESMAX >= %lld\n#define MTYYFULLTABLES 1\n",
                 (long long)kFullTablesMaxEntries, full.size);
    std::fprintf(out,
                 "#define MTYYFULLSHIFT %d\n#define MTYYFULLMAX %d\n#define MTYYFULLNONTERMS %d\n",
                 full.shift, int(full.column.size()) - 1, full.nonterminals);
    std::fprintf(out, "#define MTYYFULLACCEPT (%d)\n#define MTYYFULLREADS (%d)\n", full.accept,
                 full.reads);
    write_ints(out, "mtyyfullcol", full.column);
    write_ints(out, "mtyyfullact", full.actions);
    write_ints(out, "mtyyfullgoto", full.gotos);
    std::fputs("#endif\n", out);
}

void write_rule_pops(std::FILE *out, std::span<const int> yyr1, std::span<const int> yyr2) {
    for (std::size_t r = 1; r < yyr1.size() && r < yyr2.size(); ++r)
        std::fprintf(out, "    case %zu: MTYYFULLPOP(%d, %d); break;\n", r, yyr2[r], yyr1[r]);
}

} // namespace marten
