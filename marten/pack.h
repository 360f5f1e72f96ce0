// pack.h: the packing optimizer, last step of "Layout, optimization,
// statistics".
//
// It takes the rows of the action and goto passes (TableRows: per state its
// shift pairs, per nonterminal its goto pairs and default) and packs every
// row into one array, yyact, by first fit with row overlap, heaviest rows
// first:
//   shift:  yyact[yypact[state] + token], valid when yychk of it is token;
//   goto:   yyact[yypgo[n] + state + 1], valid when yychk of it is -n,
//           else the default yyact[yypgo[n]].
// Two state rows share a base only when they are identical.  The run then
// writes YYLAST, yyact, yypact and yypgo to the parser output file.
#pragma once

#include "actions.h"
#include "diagnostics.h"
#include "first_fit.h"
#include "limits.h"

#include <cstdio>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace marten {

// A state that is never placed (no shift entries) keeps this base; the
// generated parser takes its default action without reading a token.
inline constexpr int kUnplacedBase = -4096;
// Smallest token value assumed for an empty state row.
inline constexpr int kEmptyRowSmallest = 32000;

class Packer {
  public:
    explicit Packer(Diagnostics &diag, const Capacities &capacities = Capacities::classic());

    // Takes the rows into the number store (Y5054 when they do not fit),
    // weighs them and places every row, heaviest first.
    void pack(const TableRows &rows);

    // YYLAST, yyact, yypact and yypgo in the array text form.
    void write_packed_tables(std::FILE *out, bool short_arrays) const;
    // The four optimizer lines of the listing.
    void write_optimizer_statistics(std::FILE *listing) const;

    int yylast() const { return high_water_ + 1; }
    std::span<const int> yyact() const { return {work_.data(), std::size_t(yylast())}; }
    const std::vector<int> &yypact() const { return yypact_; }
    const std::vector<int> &yypgo() const { return yypgo_; }
    int offset_bound() const { return offset_bound_; }

  private:
    void take_rows(const TableRows &rows);
    void weigh_rows();
    void place_rows();
    std::vector<int> placing_order() const; // nonterminal n as -n, state s as s
    void place_goto_row(int n);
    void place_state_row(int s);
    void raise_goto_high_water(int index);
    bool goto_base_fits(int n, int base);
    int state_base_probe(int s, int base) const; // -1 reject, 0 fits, 1 needs new words
    int row_words(int s) const { return state_bound_[s + 1] - state_bound_[s]; }

    bool is_free(int index) const { return index >= int(work_.size()) || work_[index] == 0; }
    void write_word(int index, int value);

    Diagnostics &diag_;
    Capacities caps_;

    // The number store: every row's numbers in order, kStoreWords at most.
    std::vector<int> numbers_;
    std::vector<int> state_bound_; // state s: numbers_[state_bound_[s] .. state_bound_[s+1])
    std::vector<int> goto_bound_;  // nonterminal n: numbers_[goto_bound_[n] .. goto_bound_[n+1])
    int state_count_ = 0;
    int nonterminal_count_ = 0; // N

    std::vector<int> state_weight_; // per state; 0 once placed or empty
    std::vector<int> goto_weight_;  // per nonterminal index 0..N
    int max_spread_ = 0;
    int offset_bound_ = 0;

    std::vector<int> work_; // the action work area, kActionWords (grows under --large)
    FirstFitIndex fit_;     // its free words and the words of each value
    std::unordered_map<int, int> base_state_; // a state placed at each base taken
    int high_water_ = 0;
    std::vector<int> yypact_; // per state
    std::vector<int> yypgo_;  // 0..N
};

// The whole optimizer: pack the rows, write YYLAST, yyact, yypact, yypgo to
// `out`, and with a listing the optimizer statistics and its closing line.
void pack_tables(Packer &packer, const TableRows &rows, std::FILE *out, std::FILE *listing,
                 bool short_arrays);

// -s: every number of the parser's arrays (yyexca, yyact, yypact, yypgo,
// yyr1, yyr2, yychk, yydef) must fit a short; the first that does not is
// Y5069 with the limits, and the run ends.
void check_short_entries(const ParseTables &tables, const Packer &packer, Diagnostics &diag);

// The array text form of the parser output file: "<type> <name>[] = {",
// eight values a line, each "%8d" followed by a comma, then "\n};\n\n".
void write_array(std::FILE *out, bool short_arrays, const char *name, std::span<const int> values);

// Text dump of the packed result, for tests: YYLAST and the three arrays,
// one line each.
std::string dump(const Packer &packer);

} // namespace marten
