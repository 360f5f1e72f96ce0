// Transition table compression (see compress.h for the scheme).
//
// The slot search of place_row is first fit over free slots for sparse rows and
// plain appending for dense ones.  First fit tests 64 candidate slots at a
// time in a map of the used slots (one bit a slot, each entry of the row
// ruling out the candidates whose slot for it is used), and it remembers per
// row shape where the last row of that shape went: the slots below that fail
// for the shape for good, since no slot is ever freed.
// Large automata repeat a few shapes over and over (a keyword trie beside an
// identifier class, an explosion over two letters), so packing stays
// near-linear in the size of the table and the rows land exactly where a
// search from the lowest free slot puts them.  The prototype queue is a
// doubly linked MRU list over at most kMaxPrototypeSlots slots whose rows are
// saved in a fixed save area, so with 256 symbols only the 7 most recent rows
// are compared.
#include "compress.h"

#include "diagnostics.h"
#include "limits.h"
#include "support/memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>

namespace kestrel {

namespace {

// Thresholds of the row placement, in percent of the symbols or of the row's
// transitions.
constexpr int kSparseRowPercent = 15;    // at most this: placed as it is, first fit
constexpr int kCommonTargetPercent = 50; // above this: look for a prototype of that target
constexpr int kCloseEnoughPercent = 10;  // at most this: no further prototype is tried
constexpr int kPrototypeUsePercent = 50; // above this: no prototype is close enough
constexpr int kTemplatePercent = 60;     // at least this: the row makes a template
constexpr int kNewPrototypePercent = 20; // at least this: the row becomes a prototype too

// An entry of a row handed to place_row has to go into a slot unless it repeats
// the default row, or it is "no transition" while there is no default row.
bool needs_storing(int entry, int default_state) {
    return entry != kSameAsDefault && (entry != 0 || default_state != kJamMarker);
}

// Enlarges arrays of the packer; running out of memory is fatal.
template <class Grow> void growing(Grow grow) {
    kit::with_memory(grow, [] { fatal_internal(msg::kArrayReallocMemory); });
}

// base and default grow with the DFA state table.
void ensure_state(Packer &p, int s) {
    if (s >= static_cast<int>(p.base.size())) {
        std::size_t size = p.base.size();
        while (static_cast<int>(size) <= s)
            size += kDfaGrowStates;
        growing([&] {
            p.base.resize(size, 0);
            p.defaults.resize(size, 0);
        });
    }
}

int slot_count(const Packer &p) {
    return static_cast<int>(p.check.size());
}

// The slot after b that is free, stopping at the end of the arrays (the
// plain search).
int next_free_slot(const Packer &p, int b) {
    ++b;
    while (b < slot_count(p) && p.check[b] != 0)
        ++b;
    return b;
}

void occupy(Packer &p, int slot, int state, int target) {
    p.next[slot] = target;
    p.check[slot] = state;
    p.used_bits[static_cast<std::size_t>(slot) / 64] |= std::uint64_t{1} << (slot % 64);
}

// The used-slot map covers every slot of the arrays, one bit a slot.
void map_slots(Packer &p) {
    p.used_bits.resize(p.check.size() / 64 + 1, 0);
}

// The used-slot bits of the 64 slots from `slot` on; slots past the arrays
// are free.
std::uint64_t used_from(const Packer &p, int slot) {
    const std::size_t word = static_cast<std::size_t>(slot) / 64;
    const int shift = slot % 64;
    const std::vector<std::uint64_t> &bits = p.used_bits;
    const std::uint64_t low = word < bits.size() ? bits[word] : 0;
    if (shift == 0)
        return low;
    const std::uint64_t high = word + 1 < bits.size() ? bits[word + 1] : 0;
    return (low >> shift) | (high << (64 - shift));
}

// The lowest slot b at or after `from` such that slot b + (i - shape[0]) is
// free for every symbol i of the shape: 64 candidates at a time, each shape
// entry ruling out the candidates whose slot for it is used.
int fit_in_map(const Packer &p, const std::vector<int> &shape, int from) {
    for (int b = from;; b += 64) {
        std::uint64_t ruled_out = 0;
        for (int i : shape)
            ruled_out |= used_from(p, b + i - shape.front());
        if (~ruled_out != 0)
            return b + std::countr_zero(~ruled_out);
    }
}

void grow_until(Packer &p, int slot) {
    while (slot >= slot_count(p))
        grow_next_check(p);
}

// The symbols of the row whose entries need storing.
std::vector<int> row_shape(std::span<const int> row, int default_state, int lo, int hi) {
    std::vector<int> shape;
    for (int i = lo; i <= hi; ++i)
        if (needs_storing(row[i], default_state))
            shape.push_back(i);
    return shape;
}

// The plain first fit: from the lowest free slot (or the first free slot at
// or after lo), try each next free slot until every entry that needs
// storing, shifted by b - lo, falls on a free slot.
int first_fit_by_scan(Packer &p, std::span<const int> row, int default_state, int lo, int hi) {
    int b = p.lowest_free;
    while (b < lo)
        b = next_free_slot(p, b);
    for (int i = lo; i <= hi; ++i) {
        if (!needs_storing(row[i], default_state) || b + i - lo >= slot_count(p) ||
            p.check[b + i - lo] == 0)
            continue;
        b = next_free_slot(p, b);
        i = lo - 1; // test the whole row again at the new slot
    }
    return b;
}

// First fit: the lowest slot b at or after lo and the lowest free slot such
// that every entry that needs storing, shifted by b - lo, falls on a free
// slot, found in the used-slot map.  A search for a shape met before starts
// past the slot found for it last time.
int first_fit(Packer &p, std::span<const int> row, int default_state, int lo, int hi) {
    if (p.scan_for_free_slots)
        return first_fit_by_scan(p, row, default_state, lo, hi);
    const std::vector<int> shape = row_shape(row, default_state, lo, hi);
    int &known_start = p.fit_start[shape];
    const int b = fit_in_map(p, shape, std::max({p.lowest_free, lo, known_start}));
    known_start = b + 1;
    return b;
}

// The difference row of `row` against the prototype in `slot`, swapped into
// `best` when it is closer than best_diff (ties keep the earlier prototype).
void search_rest(Packer &p, std::span<const int> row, int &best, int &best_diff, Row &diff,
                 Row &spare) {
    for (int q = best; q != 0; q = p.protos[q].next) {
        int d = proto_diff(p, row, q, spare);
        if (d < best_diff) {
            std::swap(diff, spare);
            best = q;
            best_diff = d;
        }
    }
}

} // namespace

Packer::Packer()
    : base(kDfaInitialStates, 0), defaults(kDfaInitialStates, 0), next(kPackedInitial, 0),
      check(kPackedInitial, 0), template_rows(kTemplateInitial, 0), protos(kMaxPrototypeSlots + 1),
      proto_save(kPrototypeSaveArea + 1, 0) {
    map_slots(*this);
}

void reset_tables(Packer &p) {
    std::fill(p.check.begin(), p.check.end(), 0);
    std::fill(p.used_bits.begin(), p.used_bits.end(), 0);
    p.highest_used = 0;
    p.lowest_free = 1;
    p.fit_start.clear();
    p.template_count = 0;
}

void grow_next_check(Packer &p) {
    const std::size_t old_size = p.check.size();
    const std::size_t size = old_size + kPackedGrow;
    growing([&] {
        p.next.resize(size, 0);
        p.check.resize(size, 0);
        map_slots(p);
    });
}

int proto_diff(const Packer &p, std::span<const int> row, int slot, Row &out) {
    const int n = p.symbols;
    const int *saved = &p.proto_save[n * (slot - 1)];
    out.assign(n + 1, 0);
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        if (row[i] == saved[i]) {
            out[i] = kSameAsDefault;
        } else {
            out[i] = row[i];
            ++count;
        }
    }
    return count;
}

void proto_add(Packer &p, std::span<const int> row, int owner, int common_target) {
    const int n = p.symbols;
    ++p.protos_added;
    int slot;
    if (p.protos_added > kMaxPrototypeSlots || n * p.protos_added >= kPrototypeSaveArea) {
        // Full: the least recently used prototype gives up its slot.
        slot = p.proto_last;
        p.proto_last = p.protos[slot].prev;
        p.protos[p.proto_last].next = 0;
    } else {
        slot = p.protos_added;
    }
    p.protos[slot].next = p.proto_first;
    if (p.proto_first != 0)
        p.protos[p.proto_first].prev = slot;
    p.proto_first = slot;
    p.protos[slot].owner = owner;
    p.protos[slot].common = common_target;
    std::copy(row.begin() + 1, row.begin() + 1 + n, p.proto_save.begin() + n * (slot - 1) + 1);
}

void proto_to_front(Packer &p, int slot) {
    if (p.proto_first == slot)
        return;
    Packer::Prototype &q = p.protos[slot];
    if (p.proto_last == slot)
        p.proto_last = q.prev;
    p.protos[q.prev].next = q.next;
    if (q.next != 0)
        p.protos[q.next].prev = q.prev;
    q.prev = 0;
    q.next = p.proto_first;
    p.protos[p.proto_first].prev = slot;
    p.proto_first = slot;
}

void make_template(Packer &p, std::span<const int> row, int s, int common_target) {
    const int n = p.symbols;
    const int t = ++p.template_count;
    while (t * n + n >= static_cast<int>(p.template_rows.size()))
        growing([&] { p.template_rows.resize(p.template_rows.size() + kTemplateGrow, 0); });
    Row trow(n + 1, 0);
    for (int i = 1; i <= n; ++i)
        trow[i] = row[i] == 0 ? 0 : common_target;
    std::copy(trow.begin() + 1, trow.end(), p.template_rows.begin() + t * n + 1);
    proto_add(p, trow, -t, common_target);
    Row diff;
    int d = proto_diff(p, row, p.proto_first, diff);
    place_row(p, diff, n, s, -t, d);
}

void pack_state(Packer &p, std::span<const int> row, int state, int transitions, int common_target,
                int common_count) {
    const int n = p.symbols;
    if (transitions * 100 < n * kSparseRowPercent) {
        place_row(p, row, n, state, kJamMarker, transitions);
        return;
    }
    const bool check_common = common_count * 100 > transitions * kCommonTargetPercent;
    int best = p.proto_first;
    int best_diff = transitions;
    Row diff, spare;
    if (check_common) {
        int q = p.proto_first;
        while (q != 0 && p.protos[q].common != common_target)
            q = p.protos[q].next;
        if (q != 0) {
            best = q;
            best_diff = proto_diff(p, row, best, diff);
        }
    } else {
        common_target = 0; // a prototype of this row must never match a common-target search
        if (p.proto_first != 0)
            best_diff = proto_diff(p, row, p.proto_first, diff);
    }
    if (best_diff * 100 > transitions * kCloseEnoughPercent)
        search_rest(p, row, best, best_diff, diff, spare);

    if (best_diff * 100 > transitions * kPrototypeUsePercent) {
        if (common_count * 100 >= transitions * kTemplatePercent) {
            make_template(p, row, state, common_target);
        } else {
            proto_add(p, row, state, common_target);
            place_row(p, row, n, state, kJamMarker, transitions);
        }
        return;
    }
    place_row(p, diff, n, state, p.protos[best].owner, best_diff);
    if (best_diff * 100 >= transitions * kNewPrototypePercent)
        proto_add(p, row, state, common_target);
    proto_to_front(p, best);
}

void place_row(Packer &p, std::span<const int> row, int n, int s, int default_state,
               int transitions) {
    ensure_state(p, s);
    if (transitions == 0) {
        p.base[s] = default_state == kJamMarker ? kJamMarker : 0;
        p.defaults[s] = default_state;
        return;
    }
    int lo = 1;
    while (!needs_storing(row[lo], default_state))
        ++lo;
    if (transitions == 1) {
        defer_single(p, s, lo, row[lo], default_state);
        return;
    }
    int hi = n;
    while (!needs_storing(row[hi], default_state))
        --hi;

    int b;
    if (transitions * 100 <= n * kSparseRowPercent)
        b = first_fit(p, row, default_state, lo, hi);
    else
        b = std::max(p.highest_used + 1, lo);
    const int r = b - lo;
    const int last = r + hi;
    grow_until(p, last);

    p.base[s] = r;
    p.defaults[s] = default_state;
    for (int i = lo; i <= hi; ++i) {
        if (needs_storing(row[i], default_state))
            occupy(p, r + i, s, row[i]);
    }
    if (b == p.lowest_free) {
        while (p.check[p.lowest_free] != 0) {
            ++p.lowest_free;
            grow_until(p, p.lowest_free);
        }
    }
    p.highest_used = std::max(p.highest_used, last);
}

void defer_single(Packer &p, int s, int c, int target, int default_state) {
    if (static_cast<int>(p.singles.size()) >= kSingleStackSize)
        place_single(p, s, c, target, default_state);
    else
        p.singles.push_back({s, c, target, default_state});
}

void place_single(Packer &p, int s, int c, int target, int default_state) {
    ensure_state(p, s);
    if (p.lowest_free < c)
        p.lowest_free = c;
    grow_until(p, p.lowest_free);
    while (p.check[p.lowest_free] != 0) {
        ++p.lowest_free;
        grow_until(p, p.lowest_free);
    }
    const int slot = p.lowest_free;
    p.base[s] = slot - c;
    p.defaults[s] = default_state;
    occupy(p, slot, s, target);
    if (slot > p.highest_used) {
        p.highest_used = slot;
        ++p.lowest_free;
        grow_until(p, p.lowest_free);
    }
}

void place_templates(Packer &p, int dfa_states) {
    const int n = p.symbols;
    ensure_state(p, dfa_states + p.template_count + 1);
    for (int t = 1; t <= p.template_count; ++t) {
        std::span<const int> trow(&p.template_rows[t * n], n + 1);
        int count = 0;
        for (int i = 1; i <= n; ++i)
            count += trow[i] > 0;
        place_row(p, trow, n, dfa_states + t + 1, kJamMarker, count);
    }
}

void add_jam_state(Packer &p) {
    const int n = p.symbols;
    const int jam = p.dfa_states + 1;
    ensure_state(p, jam);
    grow_until(p, p.highest_used + n);
    for (int i = 1; i <= n; ++i)
        occupy(p, p.highest_used + i, jam, 0);
    p.jam_state = jam;
    p.jam_base = p.highest_used;
    p.base[jam] = p.jam_base;
    p.defaults[jam] = kJamOwnDefault;
    p.highest_used += n;
    p.template_count += 1;
}

void finish_tables(Packer &p, int dfa_states) {
    p.dfa_states = dfa_states;
    place_templates(p, dfa_states);
    // Deferred single transitions fill the holes left by all other rows.
    std::vector<Packer::Single> stack;
    stack.swap(p.singles);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        place_single(p, it->state, it->symbol, it->target, it->default_state);
    add_jam_state(p);
}

std::string dump(const Packer &p) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "states %d jam %d jam_base %d templates %d highest %d\n",
                  p.dfa_states, p.jam_state, p.jam_base, p.template_count, p.highest_used);
    out += line;
    const int last_state = p.dfa_states + p.template_count;
    for (int s = 1; s <= last_state && s < static_cast<int>(p.base.size()); ++s) {
        std::snprintf(line, sizeof line, "state %d: base %d default %d\n", s, p.base[s],
                      p.defaults[s]);
        out += line;
    }
    for (int i = 1; i <= p.highest_used; ++i) {
        if (p.check[i] == 0)
            continue;
        std::snprintf(line, sizeof line, "slot %d: next %d check %d\n", i, p.next[i], p.check[i]);
        out += line;
    }
    return out;
}

} // namespace kestrel
