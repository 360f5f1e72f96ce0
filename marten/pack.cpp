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

#include <algorithm>
#include <string>

namespace marten {

Packer::Packer(Diagnostics &d) : diag(d) {
    numbers.reserve(kStoreWords);
}

// ---- reading the table temporary file --------------------------------------

int Packer::read_number() {
    int value = 0;
    int sign = 1;
    int c;
    for (;;) {
        c = std::fgetc(in);
        if (c >= '0' && c <= '9')
            value = static_cast<std::int16_t>(value * 10 + (c - '0'));
        else if (c == '-')
            sign = -1;
        else
            break;
    }
    if (int(numbers.size()) + 1 > kStoreWords)
        diag.fatal(YCode::kInternalSpaceOverflow);
    numbers.push_back(sign * value);
    return c;
}

void Packer::read_rows(std::FILE *file) {
    in = file;
    numbers.clear();
    state_count = 0;
    nonterminal_count = 0;
    state_bound.assign(1, 0);
    for (;;) { // state section: one line per state
        int c = read_number();
        if (c == '\n') {
            numbers.pop_back(); // the empty field after the last comma
            ++state_count;
            state_bound.push_back(int(numbers.size()));
        } else if (c == '$') {
            break;
        } else if (c != ',') {
            diag.fatal(YCode::kBadTemp);
        }
    }
    numbers.pop_back(); // the number stored for "$"
    goto_bound.assign(1, int(numbers.size()));
    state_bound[state_count] = int(numbers.size());
    for (;;) { // goto section; the first newline closes a row 0 holding one 0
        int c = read_number();
        if (c == '\n') {
            ++nonterminal_count;
            goto_bound.push_back(int(numbers.size()));
        } else if (c == EOF) {
            break;
        } else if (c != ',') {
            diag.fatal(YCode::kBadTemp);
        }
    }
    // The number stored for the end of the file goes; the last newline's
    // bound closes the last nonterminal row, and the count loses row 0.
    numbers.pop_back();
    goto_bound[nonterminal_count] = int(numbers.size());
    --nonterminal_count;
    if (nonterminal_count < 0)
        diag.fatal(YCode::kBadTemp); // not even the line after "$"
    in = nullptr;
}

// ---- weights ------------------------------------------------------------------

void Packer::weigh_rows() {
    max_spread = 0;
    offset_bound = 0;
    state_weight.assign(state_count, 0);
    for (int s = 0; s < state_count; ++s) {
        int largest = 0, smallest = kEmptyRowSmallest;
        for (int i = state_bound[s]; i < state_bound[s + 1]; i += 2) {
            largest = std::max(largest, numbers[i]);
            smallest = std::min(smallest, numbers[i]);
        }
        if (row_words(s) > 0 && smallest > offset_bound)
            offset_bound = smallest;
        state_weight[s] = row_words(s) + 2 * largest;
        max_spread = std::max(max_spread, largest);
    }
    goto_weight.assign(nonterminal_count + 1, 0);
    for (int n = 1; n <= nonterminal_count; ++n) {
        int largest = 0;
        int pairs_end = goto_bound[n + 1] - 1; // the default closes the row
        for (int i = goto_bound[n]; i < pairs_end; i += 2)
            largest = std::max(largest, numbers[i]);
        goto_weight[n] = 1 + (pairs_end - goto_bound[n]) + 2 * largest;
        offset_bound = std::max(offset_bound, largest);
    }
}

int Packer::next_row() {
    int largest = 0;
    int pick = kNoRow;
    for (int n = 1; n <= nonterminal_count; ++n) {
        if (goto_weight[n] >= largest)
            largest = goto_weight[n], pick = -n;
    }
    for (int s = 0; s < state_count; ++s) {
        if (state_weight[s] >= largest)
            largest = state_weight[s], pick = s;
    }
    return largest == 0 ? kNoRow : pick;
}

// ---- placement ------------------------------------------------------------------

void Packer::raise_goto_high_water(int index) {
    if (index <= high_water)
        return;
    if (index >= kActionWords)
        diag.fatal(YCode::kInternalArrayOverflow);
    high_water = index;
}

// Every pair must find a free word; each free word probed counts for the
// high-water index even when a later pair rejects the base.
bool Packer::goto_base_fits(int n, int b) {
    int pairs_end = goto_bound[n + 1] - 1;
    for (int i = goto_bound[n]; i < pairs_end; i += 2) {
        int index = b + numbers[i] + 1;
        if (index < kActionWords && work[index] != 0)
            return false;
        raise_goto_high_water(index);
    }
    return true;
}

void Packer::place_goto_row(int n) {
    goto_weight[n] = 0;
    int pairs_end = goto_bound[n + 1] - 1;
    for (int b = 0; b < kActionWords; ++b) {
        if (work[b] != 0 || !goto_base_fits(n, b))
            continue;
        work[b] = numbers[pairs_end]; // the default target
        raise_goto_high_water(b);
        for (int i = goto_bound[n]; i < pairs_end; i += 2)
            work[b + numbers[i] + 1] = numbers[i + 1];
        yypgo[n] = b;
        return;
    }
    diag.fatal_number(YCode::kGotoNotPlaced, n);
}

int Packer::state_base_probe(int s, int b) const {
    bool needs_new = false;
    for (int i = state_bound[s]; i < state_bound[s + 1]; i += 2) {
        int index = b + numbers[i];
        if (index < 0)
            return -1;
        if (index >= kActionWords || work[index] == 0)
            needs_new = true;
        else if (work[index] != numbers[i + 1])
            return -1;
    }
    return needs_new ? 1 : 0;
}

void Packer::place_state_row(int s) {
    state_weight[s] = 0;
    // The parser reads a base of kUnplacedBase or less as a state without
    // shifts, so a row of token values of 4096 and more may not start
    // there; smaller token values never reach it.
    for (int b = std::max(-offset_bound, kUnplacedBase + 1); b < kActionWords; ++b) {
        int probe = state_base_probe(s, b);
        if (probe < 0)
            continue;
        auto sharer = std::find(yypact.begin(), yypact.end(), b);
        if (sharer != yypact.end()) {
            int j = int(sharer - yypact.begin());
            if (probe == 1 || row_words(j) != row_words(s))
                continue;
            yypact[s] = b; // identical rows: nothing to write
            return;
        }
        for (int i = state_bound[s]; i < state_bound[s + 1]; i += 2) {
            int index = b + numbers[i];
            int target = numbers[i + 1];
            if (index >= kActionWords) {
                std::printf("s (%x) > &amem[ACTSIZE] (%x)\n", unsigned(index),
                            unsigned(kActionWords));
                std::fflush(stdout);
                diag.fatal(YCode::kOptimizerOutOfSpace);
            }
            high_water = std::max(high_water, index);
            if (work[index] != 0 && work[index] != target) {
                diag.report_numbers(YCode::kArrayClobbered, index, target);
                end_run(1, true);
            }
            work[index] = target;
        }
        yypact[s] = b;
        return;
    }
    diag.fatal_number(YCode::kStateNotPlaced, s);
}

void Packer::place_rows() {
    work.assign(kActionWords, 0);
    high_water = 0;
    yypact.assign(state_count, kUnplacedBase);
    yypgo.assign(nonterminal_count + 1, 0);
    for (int row; (row = next_row()) != kNoRow;) {
        if (row < 0)
            place_goto_row(-row);
        else
            place_state_row(row);
    }
}

// ---- output ---------------------------------------------------------------------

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
    write_array(out, short_arrays, "yypact", yypact);
    write_array(out, short_arrays, "yypgo", yypgo);
}

void Packer::write_optimizer_statistics(std::FILE *listing) const {
    auto used = yyact();
    int zeros = int(std::count(used.begin(), used.end(), 0));
    std::fprintf(listing, "optimization input       = %6d; limit = %6d\n", int(numbers.size()) + 1,
                 kStoreWords);
    std::fprintf(listing, "optimization output      = %6d; limit = %6d\n", yylast(), kActionWords);
    std::fprintf(listing, "number of table entries  = %6d; zeros = %6d\n", yylast(), zeros);
    std::fprintf(listing, "maximum spread           = %6d; offst = %6d\n", max_spread,
                 offset_bound);
}

void pack_rows(Packer &packer, std::FILE *tables) {
    packer.read_rows(tables);
    packer.weigh_rows();
    packer.place_rows();
}

void pack_tables(Packer &packer, TempFile &tables, std::FILE *out, std::FILE *listing,
                 bool short_arrays) {
    std::FILE *in = tables.reopen_read();
    if (!in)
        packer.diag.fatal(YCode::kCannotOpenTemp);
    struct Closer {
        std::FILE *f;
        ~Closer() {
            if (f)
                std::fclose(f);
        }
    } closer{in};
    pack_rows(packer, in);
    packer.write_packed_tables(out, short_arrays);
    if (listing) {
        packer.write_optimizer_statistics(listing);
        std::fputs("\n\n-*-=-*-=-*-=-*-=-*-         END OF TABLE         -*-=-*-=-*-=-*-=-*-\n\n",
                   listing);
    }
    std::fclose(closer.f);
    closer.f = nullptr;
    tables.remove();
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
    dump_values(text, "yypact", packer.yypact);
    dump_values(text, "yypgo", packer.yypgo);
    return text;
}

} // namespace marten
