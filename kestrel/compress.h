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
#include <vector>

namespace kestrel {

// One transition row: entries 1..N (index 0 unused).  In a plain row an entry
// is a target state or 0 for no transition; in a difference row -1 means
// "same as the default row".
using Row = std::vector<int>;

struct Packer {
    int symbols = 256; // N

    // Indexed by state: DFA states 1..L, the jam state L + 1, templates L + 2...
    std::vector<int> base;
    std::vector<int> defaults; // default row per state
    // Indexed by slot 1..; check 0 marks a free slot.
    std::vector<int> next;
    std::vector<int> check;
    // The used-slot map: bit s % 64 of word s / 64 is set when slot s is used.
    std::vector<std::uint64_t> used_bits;
    int lowest_free = 1;
    int highest_used = 0;
    // Where first fit may start for a row of a given shape (the symbols whose
    // entries need storing): every slot below it failed for that shape
    // before, and slots are never freed, so they fail again.
    std::map<std::vector<int>, int> fit_start;
    // Set by the tests only: first fit tries every free slot from the lowest
    // free one, finding each by scanning check slot by slot, the plain search
    // that the used-slot map and the shape starts must agree with.
    bool scan_for_free_slots = false;

    int template_count = 0;
    std::vector<int> template_rows; // template t: entries t*N + 1 .. t*N + N

    struct Prototype {
        int prev = 0;
        int next = 0;
        int owner = 0;  // DFA state, or -t for template t
        int common = 0; // most common target of the row, 0 if none
    };
    std::vector<Prototype> protos; // slots 1..
    std::vector<int> proto_save;   // slot k: entries N*(k-1) + 1 .. N*k
    int proto_first = 0;
    int proto_last = 1;
    int protos_added = 0;

    struct Single {
        int state, symbol, target, default_state;
    };
    std::vector<Single> singles; // deferred single-transition rows

    // Results for the scanner file, set by the finishing steps.
    int dfa_states = 0; // L
    int jam_state = 0;  // L + 1
    int jam_base = 0;

    Packer();
};

// The operations.
void reset_tables(Packer &p);
void pack_state(Packer &p, std::span<const int> row, int state, int transitions, int common_target,
                int common_count);
void place_row(Packer &p, std::span<const int> row, int n, int s, int default_state,
               int transitions);
void defer_single(Packer &p, int s, int c, int target, int default_state);
void place_single(Packer &p, int s, int c, int target, int default_state);
void proto_add(Packer &p, std::span<const int> row, int owner, int common_target);
int proto_diff(const Packer &p, std::span<const int> row, int slot, Row &out);
void proto_to_front(Packer &p, int slot);
void make_template(Packer &p, std::span<const int> row, int s, int common_target);
void place_templates(Packer &p, int dfa_states);
void add_jam_state(Packer &p);
void grow_next_check(Packer &p);

// After the last DFA row: templates, then the deferred single transitions from
// the most recent down, then the jam state.
void finish_tables(Packer &p, int dfa_states);

// Stable text of the packed arrays: a header line with L, the jam state, jam
// base, template count and highest used slot, then one line per state (base and
// default as stored, markers unconverted) and one line per used slot.
std::string dump(const Packer &p);

} // namespace kestrel
