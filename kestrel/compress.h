// Transition table compression: the packer that stores each DFA state's
// 256-entry transition row in the four arrays base, default, next and check.
//
// The generated scanner finds the transition of state s on symbol c by
// following default[s] for as long as check[base[s] + c] differs from s, then
// taking next[base[s] + c].  The packer keeps those arrays small:
//   - sparse rows are first-fitted into holes left by earlier rows;
//   - dense rows are compared with a short most-recently-used queue of earlier
//     rows (prototypes) and stored as their differences from the closest one;
//   - dense rows dominated by one target create a template (a row of that one
//     target wherever the row has a transition) and are stored as differences
//     from it; templates get state numbers after the jam state;
//   - rows with a single transition are deferred and placed last, where they
//     fill the remaining holes;
//   - the jam state's row of N slots closes the arrays, so that base[s] + c
//     never points outside them.
// Every threshold, capacity and tie-break below shapes the arrays that the
// scanner file holds.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// One transition row: entries 1..N (index 0 unused).  In a plain row an entry
// is a target state or 0 for no transition; in a difference row -1 means
// "same as the default row".
using Row = std::vector<int>;

// The packer's result, the arrays the scanner file holds.  States are
// indexed 1..: DFA states 1..L, the jam state L + 1, templates L + 2...;
// slots are indexed 1..highest_used, check 0 marking a free slot.  base and
// defaults keep the packer's markers (kJamMarker, kJamOwnDefault, -t for
// template t), which the scanner file turns into state numbers.
struct PackedTables {
    std::vector<int> base;
    std::vector<int> defaults; // default row per state
    std::vector<int> next;
    std::vector<int> check;
    int dfa_states = 0; // L
    int jam_state = 0;  // L + 1
    int jam_base = 0;
    int template_count = 0; // the templates, and one more for the jam state
    int highest_used = 0;
};

// How first fit finds free slots: in the used-slot map with the shape
// starts, or (for the tests that compare the two) by trying every free slot
// from the lowest free one, scanning check slot by slot, the plain search
// that the map and the shape starts must agree with.
enum class FreeSlotSearch { indexed, scan };

// The transition rows of one DFA in, PackedTables out: start, then
// pack_state for every DFA state in order, then finish.
class Packer {
  public:
    explicit Packer(FreeSlotSearch search = FreeSlotSearch::indexed);

    // Empties the slots for a DFA over `symbols` symbols (N).
    void start(int symbols);
    // Packs the row of `state` (entries 1..N): its number of transitions
    // and its most common target with that target's count.
    void pack_state(std::span<const int> row, int state, int transitions, int common_target,
                    int common_count);
    // After the last DFA row: templates, then the deferred single
    // transitions from the most recent down, then the jam state.
    void finish(int dfa_states);

    // The arrays; complete after finish.
    const PackedTables &tables() const { return tables_; }

    // The prototype queue from the most to the least recently used: per
    // entry its slot and owner (DFA state, or -t for template t).
    std::vector<std::pair<int, int>> prototype_queue() const;
    // The single-transition rows waiting for finish.
    int held_singles() const { return static_cast<int>(singles_.size()); }

  private:
    struct Prototype {
        int prev = 0;
        int next = 0;
        int owner = 0;  // DFA state, or -t for template t
        int common = 0; // most common target of the row, 0 if none
    };
    struct Single {
        int state, symbol, target, default_state;
    };

    void place_row(std::span<const int> row, int s, int default_state, int transitions);
    void defer_single(int s, int c, int target, int default_state);
    void place_single(int s, int c, int target, int default_state);
    void proto_add(std::span<const int> row, int owner, int common_target);
    int proto_diff(std::span<const int> row, int slot, Row &out) const;
    void proto_to_front(int slot);
    void search_rest(std::span<const int> row, int &best, int &best_diff, Row &diff,
                     Row &spare) const;
    void make_template(std::span<const int> row, int s, int common_target);
    void place_templates(int dfa_states);
    void add_jam_state();

    void ensure_state(int s);
    int slot_count() const { return static_cast<int>(tables_.check.size()); }
    int next_free_slot(int b) const;
    void occupy(int slot, int state, int target);
    void map_slots();
    std::uint64_t used_from(int slot) const;
    int fit_in_map(const std::vector<int> &shape, int from) const;
    int first_fit_by_scan(std::span<const int> row, int default_state, int lo, int hi) const;
    int first_fit(std::span<const int> row, int default_state, int lo, int hi);
    void grow_until(int slot);

    PackedTables tables_;
    int symbols_ = 256; // N
    FreeSlotSearch search_;
    // The used-slot map: bit s % 64 of word s / 64 is set when slot s is used.
    std::vector<std::uint64_t> used_bits_;
    int lowest_free_ = 1;
    // Where first fit may start for a row of a given shape (the symbols whose
    // entries need storing): every slot below it failed for that shape
    // before, and slots are never freed, so they fail again.
    std::map<std::vector<int>, int> fit_start_;

    std::vector<int> template_rows_; // template t: entries t*N + 1 .. t*N + N

    std::vector<Prototype> protos_; // slots 1..
    std::vector<int> proto_save_;   // slot k: entries N*(k-1) + 1 .. N*k
    int proto_first_ = 0;
    int proto_last_ = 1;
    int protos_added_ = 0;

    std::vector<Single> singles_; // deferred single-transition rows
};

// Stable text of the packed arrays: a header line with L, the jam state, jam
// base, template count and highest used slot, then one line per state (base and
// default as stored, markers unconverted) and one line per used slot.
std::string dump(const PackedTables &tables);

} // namespace kestrel
