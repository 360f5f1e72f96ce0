// pack.h: the packing optimizer, last step of "Layout, optimization,
// statistics".
//
// The table temporary file holds one line of shift pairs (token value,
// target state) per state, the line "$", then one line per nonterminal of
// goto pairs (state, target) ending in the default target.  The optimizer
// reads it back and packs every row into one array, yyact, by first fit
// with row overlap, heaviest rows first:
//   shift:  yyact[yypact[state] + token], valid when yychk of it is token;
//   goto:   yyact[yypgo[n] + state + 1], valid when yychk of it is -n,
//           else the default yyact[yypgo[n]].
// Two state rows share a base only when they are identical.  The run then
// writes YYLAST, yyact, yypact and yypgo to the parser output file.
#pragma once

#include "diagnostics.h"
#include "limits.h"
#include "run.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace marten {

// A state that is never placed (no shift entries) keeps this base; the
// generated parser takes its default action without reading a token.
inline constexpr int kUnplacedBase = -4096;
// Smallest token value assumed for an empty state row.
inline constexpr int kEmptyRowSmallest = 32000;

struct Packer {
    explicit Packer(Diagnostics &diag);

    // Reads the whole table temporary file (state section, "$", goto
    // section) into the number store with the row bounds.
    void read_rows(std::FILE *in);
    // Weights, maximum spread and offset bound.
    void weigh_rows();
    // Clears the work area and places every row, heaviest first.
    void place_rows();

    int read_number(); // one number; returns the character that ended it
    int next_row();    // row to place: nonterminal n as -n, state s as s; kNoRow at the end
    void place_goto_row(int n);
    void place_state_row(int s);

    void write_packed_tables(std::FILE *out, bool short_arrays) const;
    void write_optimizer_statistics(std::FILE *listing) const;

    int yylast() const { return high_water + 1; }
    std::span<const int> yyact() const { return {work.data(), std::size_t(yylast())}; }

    static constexpr int kNoRow = 1 << 30;

    Diagnostics &diag;
    std::FILE *in = nullptr;

    std::vector<int> numbers;     // the number store, kStoreWords at most
    std::vector<int> state_bound; // state s: numbers[state_bound[s] .. state_bound[s+1])
    std::vector<int> goto_bound;  // nonterminal n: numbers[goto_bound[n] .. goto_bound[n+1])
    int state_count = 0;
    int nonterminal_count = 0; // N

    std::vector<int> state_weight; // per state
    std::vector<int> goto_weight;  // per nonterminal index 0..N
    int max_spread = 0;
    int offset_bound = 0;

    std::vector<int> work; // the action work area, kActionWords
    int high_water = 0;
    std::vector<int> yypact; // per state
    std::vector<int> yypgo;  // 0..N

  private:
    void raise_goto_high_water(int index);
    bool goto_base_fits(int n, int b);
    int state_base_probe(int s, int b) const; // -1 reject, 0 fits, 1 needs new words
    int row_words(int s) const { return state_bound[s + 1] - state_bound[s]; }
};

// Reading, weighing and placing, from an open table temporary file.
void pack_rows(Packer &packer, std::FILE *tables);

// The whole optimizer on the run's table temporary file: reopen it (Y5048),
// pack, write YYLAST, yyact, yypact, yypgo to `out`, with a listing the
// optimizer statistics and its closing line, then close and remove the file.
void pack_tables(Packer &packer, TempFile &tables, std::FILE *out, std::FILE *listing,
                 bool short_arrays);

// The array text form of the parser output file: "<type> <name>[] = {",
// eight values a line, each "%8d" followed by a comma, then "\n};\n\n".
void write_array(std::FILE *out, bool short_arrays, const char *name, std::span<const int> values);

// Text dump of the packed result, for tests: YYLAST and the three arrays,
// one line each.
std::string dump(const Packer &packer);

} // namespace marten
