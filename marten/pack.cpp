// pack.cpp: the packing optimizer.
//
// First fit with row overlap.  Every row (the shift pairs of a state, the
// goto pairs of a nonterminal) has a weight: its number of words plus twice
// its widest index, so that long and wide rows, which are hardest to fit,
// are placed first while the work area is still empty.  A goto row is
// placed at the first free word b that takes its default, its targets going
// to b + state + 1; a state row at the first base b, searched from minus
// the offset bound upward, where every token lands on a free word or on a
// word that already holds the same target.  A base already taken by another
// state is only shared when both rows are identical, because the parser
// cannot tell two states apart by yychk alone.  The highest word written or
// probed free for a goto row decides YYLAST.
#include "pack.h"

#include "listing.h"

#include <algorithm>
#include <string>

namespace marten {

Packer::Packer(Diagnostics &diag, const Capacities &capacities) : diag_(diag), caps_(capacities) {
    numbers_.reserve(kStoreWords);
}

// ---- the number store -----------------------------------------------------------

// The state rows, then goto row 0, which stands for the unused nonterminal
// index 0 (one word, the default 0, never placed: yypgo[0] is 0), then the
// rows of nonterminals 1..N.  The store holds kStoreWords numbers; the
// listing's "optimization input" is its count + 1, the figure checked here.
void Packer::take_rows(const TableRows &rows) {
    numbers_.clear();
    state_count_ = int(rows.shifts.size());
    nonterminal_count_ = int(rows.gotos.size());
    std::size_t words = 1;
    for (const auto &row : rows.shifts)
        words += row.size();
    for (const auto &row : rows.gotos)
        words += row.size();
    if (words + 1 > std::size_t(caps_.store_words))
        diag_.fatal_capacity(YCode::kInternalSpaceOverflow, true);
    state_bound_.assign(1, 0);
    for (const auto &row : rows.shifts) {
        numbers_.insert(numbers_.end(), row.begin(), row.end());
        state_bound_.push_back(int(numbers_.size()));
    }
    goto_bound_.assign(1, int(numbers_.size()));
    numbers_.push_back(0);
    goto_bound_.push_back(int(numbers_.size()));
    for (const auto &row : rows.gotos) {
        numbers_.insert(numbers_.end(), row.begin(), row.end());
        goto_bound_.push_back(int(numbers_.size()));
    }
}

// ---- weights ------------------------------------------------------------------

void Packer::weigh_rows() {
    max_spread_ = 0;
    offset_bound_ = 0;
    state_weight_.assign(state_count_, 0);
    for (int s = 0; s < state_count_; ++s) {
        int largest = 0, smallest = kEmptyRowSmallest;
        for (int i = state_bound_[s]; i < state_bound_[s + 1]; i += 2) {
            largest = std::max(largest, numbers_[i]);
            smallest = std::min(smallest, numbers_[i]);
        }
        if (row_words(s) > 0 && smallest > offset_bound_)
            offset_bound_ = smallest;
        state_weight_[s] = row_words(s) + 2 * largest;
        max_spread_ = std::max(max_spread_, largest);
    }
    goto_weight_.assign(nonterminal_count_ + 1, 0);
    for (int n = 1; n <= nonterminal_count_; ++n) {
        int largest = 0;
        int pairs_end = goto_bound_[n + 1] - 1; // the default closes the row
        for (int i = goto_bound_[n]; i < pairs_end; i += 2)
            largest = std::max(largest, numbers_[i]);
        goto_weight_[n] = 1 + (pairs_end - goto_bound_[n]) + 2 * largest;
        offset_bound_ = std::max(offset_bound_, largest);
    }
}

// Heaviest first; of rows of equal weight, the one last in the order goto
// rows 1..N, then state rows 0..: the order in which a search for the
// heaviest row that keeps the last of equals would pick them.  Rows of
// weight 0 (states without shifts) are never placed.
std::vector<int> Packer::placing_order() const {
    struct Row {
        int weight, position, row;
    };
    std::vector<Row> rows;
    for (int n = 1; n <= nonterminal_count_; ++n)
        if (goto_weight_[n] > 0)
            rows.push_back({goto_weight_[n], n - 1, -n});
    for (int s = 0; s < state_count_; ++s)
        if (state_weight_[s] > 0)
            rows.push_back({state_weight_[s], nonterminal_count_ + s, s});
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.weight != b.weight ? a.weight > b.weight : a.position > b.position;
    });
    std::vector<int> order;
    order.reserve(rows.size());
    for (const Row &r : rows)
        order.push_back(r.row);
    return order;
}

// ---- placement ------------------------------------------------------------------

void Packer::raise_goto_high_water(int index) {
    if (index <= high_water_)
        return;
    if (index >= caps_.action_words)
        diag_.fatal_capacity(YCode::kInternalArrayOverflow, true);
    grow_to_hold(work_, index);
    high_water_ = index;
}

// A row's entry goes to a free word or to a word that holds its value already.
void Packer::write_word(int index, int value) {
    if (!is_free(index))
        return;
    grow_to_hold(work_, index);
    work_[index] = value;
    fit_.fill(index, value);
}

// Every pair must find a free word; each free word probed counts for the
// high-water index even when a later pair rejects the base.
bool Packer::goto_base_fits(int n, int base) {
    int pairs_end = goto_bound_[n + 1] - 1;
    for (int i = goto_bound_[n]; i < pairs_end; i += 2) {
        int index = base + numbers_[i] + 1;
        if (!is_free(index))
            return false;
        raise_goto_high_water(index);
    }
    return true;
}

void Packer::place_goto_row(int n) {
    int pairs_end = goto_bound_[n + 1] - 1;
    for (int b = fit_.next_free(0); b < caps_.action_words; b = fit_.next_free(b + 1)) {
        if (!goto_base_fits(n, b))
            continue;
        write_word(b, numbers_[pairs_end]); // the default target
        raise_goto_high_water(b);
        for (int i = goto_bound_[n]; i < pairs_end; i += 2)
            write_word(b + numbers_[i] + 1, numbers_[i + 1]);
        yypgo_[n] = b;
        return;
    }
    diag_.fatal_number(YCode::kGotoNotPlaced, n);
}

int Packer::state_base_probe(int s, int base) const {
    bool needs_new = false;
    for (int i = state_bound_[s]; i < state_bound_[s + 1]; i += 2) {
        int index = base + numbers_[i];
        if (index < 0)
            return -1;
        if (is_free(index))
            needs_new = true;
        else if (work_[index] != numbers_[i + 1])
            return -1;
    }
    return needs_new ? 1 : 0;
}

void Packer::place_state_row(int s) {
    // The parser reads a base of kUnplacedBase or less as a state without
    // shifts, so a row of token values of 4096 and more may not start
    // there; smaller token values never reach it.
    // Only a base where the first token's word can take its target can fit.
    const int first_token = numbers_[state_bound_[s]], first_target = numbers_[state_bound_[s] + 1];
    const int lowest = std::max(-offset_bound_, kUnplacedBase + 1);
    for (FirstFitIndex::Taking word(fit_, std::max(lowest + first_token, 0), first_target);
         word.word() - first_token < caps_.action_words; word.next()) {
        const int b = word.word() - first_token;
        int probe = state_base_probe(s, b);
        if (probe < 0)
            continue;
        auto sharer = base_state_.find(b);
        if (sharer != base_state_.end()) {
            if (probe == 1 || row_words(sharer->second) != row_words(s))
                continue;
            yypact_[s] = b; // identical rows: nothing to write
            return;
        }
        for (int i = state_bound_[s]; i < state_bound_[s + 1]; i += 2) {
            int index = b + numbers_[i];
            int target = numbers_[i + 1];
            if (index >= caps_.action_words) {
                std::printf("s (%x) > &amem[ACTSIZE] (%x)\n", unsigned(index),
                            unsigned(caps_.action_words));
                std::fflush(stdout);
                diag_.fatal_capacity(YCode::kOptimizerOutOfSpace, true);
            }
            high_water_ = std::max(high_water_, index);
            if (!is_free(index) && work_[index] != target) {
                diag_.report_numbers(YCode::kArrayClobbered, index, target);
                end_run(1);
            }
            write_word(index, target);
        }
        yypact_[s] = b;
        base_state_.emplace(b, s);
        return;
    }
    diag_.fatal_number(YCode::kStateNotPlaced, s);
}

void Packer::place_rows() {
    work_.assign(kActionWords, 0);
    fit_.clear();
    base_state_.clear();
    high_water_ = 0;
    yypact_.assign(state_count_, kUnplacedBase);
    yypgo_.assign(nonterminal_count_ + 1, 0);
    for (int row : placing_order()) {
        if (row < 0)
            place_goto_row(-row);
        else
            place_state_row(row);
    }
}

// ---- output ---------------------------------------------------------------------

void check_short_entries(const ParseTables &tables, const Packer &packer, Diagnostics &diag) {
    constexpr int kShortMax = 32767, kShortMin = -32768;
    const std::span<const int> arrays[] = {tables.exceptions, packer.yyact(),       packer.yypact(),
                                           packer.yypgo(),    tables.yyr1,          tables.yyr2,
                                           tables.yychk,      tables.default_action};
    for (std::span<const int> values : arrays)
        for (int value : values)
            if (value > kShortMax || value < kShortMin)
                diag.fatal_number(YCode::kShortTableEntry, value);
}

void write_array(std::FILE *out, bool short_arrays, const char *name, std::span<const int> values) {
    std::fprintf(out, "%s %s[] = {", short_arrays ? "const short" : "const int", name);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % 8 == 0)
            std::fputs("\n", out);
        std::fprintf(out, "%8d", values[i]);
        std::fputs(i + 1 < values.size() ? "," : ",\n};\n\n", out);
    }
}

void Packer::write_packed_tables(std::FILE *out, bool short_arrays) const {
    std::fprintf(out, "#define YYLAST %d\n\n", yylast());
    write_array(out, short_arrays, "yyact", yyact());
    write_array(out, short_arrays, "yypact", yypact_);
    write_array(out, short_arrays, "yypgo", yypgo_);
}

void Packer::write_optimizer_statistics(std::FILE *listing) const {
    auto used = yyact();
    int zeros = int(std::count(used.begin(), used.end(), 0));
    write_figure_and_limit(listing, "optimization input       ", int(numbers_.size()) + 1,
                           caps_.store_words);
    write_figure_and_limit(listing, "optimization output      ", yylast(), caps_.action_words);
    std::fprintf(listing, "number of table entries  = %6d; zeros = %6d\n", yylast(), zeros);
    std::fprintf(listing, "maximum spread           = %6d; offst = %6d\n", max_spread_,
                 offset_bound_);
}

void Packer::pack(const TableRows &rows) {
    take_rows(rows);
    weigh_rows();
    place_rows();
}

void pack_tables(Packer &packer, const TableRows &rows, std::FILE *out, std::FILE *listing,
                 bool short_arrays) {
    packer.pack(rows);
    packer.write_packed_tables(out, short_arrays);
    if (listing) {
        packer.write_optimizer_statistics(listing);
        std::fputs("\n\n-*-=-*-=-*-=-*-=-*-         END OF TABLE         -*-=-*-=-*-=-*-=-*-\n\n",
                   listing);
    }
}

namespace {
void dump_values(std::string &text, const char *name, std::span<const int> values) {
    text += name;
    for (int v : values)
        text += " " + std::to_string(v);
    text += "\n";
}
} // namespace

std::string dump(const Packer &packer) {
    std::string text = "YYLAST " + std::to_string(packer.yylast()) + "\n";
    dump_values(text, "yyact", packer.yyact());
    dump_values(text, "yypact", packer.yypact());
    dump_values(text, "yypgo", packer.yypgo());
    return text;
}

} // namespace marten
