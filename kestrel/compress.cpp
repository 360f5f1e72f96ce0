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
#include "util.h"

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

// The symbols of the row whose entries need storing.
std::vector<int> row_shape(std::span<const int> row, int default_state, int lo, int hi) {
    std::vector<int> shape;
    for (int i = lo; i <= hi; ++i)
        if (needs_storing(row[i], default_state))
            shape.push_back(i);
    return shape;
}

} // namespace

// base and default hold an entry for every state up to s.
void Packer::ensure_state(int s) {
    const auto size = static_cast<std::size_t>(s) + 1;
    if (size > tables_.base.size()) {
        growing([&] {
            tables_.base.resize(size, 0);
            tables_.defaults.resize(size, 0);
        });
    }
}

// The slot after b that is free, stopping at the end of the arrays (the
// plain search).
int Packer::next_free_slot(int b) const {
    ++b;
    while (b < slot_count() && tables_.check[b] != 0)
        ++b;
    return b;
}

void Packer::occupy(int slot, int state, int target) {
    tables_.next[slot] = target;
    tables_.check[slot] = state;
    used_bits_[static_cast<std::size_t>(slot) / 64] |= std::uint64_t{1} << (slot % 64);
}

// The used-slot map covers every slot of the arrays, one bit a slot.
void Packer::map_slots() {
    used_bits_.resize(tables_.check.size() / 64 + 1, 0);
}

// The used-slot bits of the 64 slots from `slot` on; slots past the arrays
// are free.
std::uint64_t Packer::used_from(int slot) const {
    const std::size_t word = static_cast<std::size_t>(slot) / 64;
    const int shift = slot % 64;
    const std::vector<std::uint64_t> &bits = used_bits_;
    const std::uint64_t low = word < bits.size() ? bits[word] : 0;
    if (shift == 0)
        return low;
    const std::uint64_t high = word + 1 < bits.size() ? bits[word + 1] : 0;
    return (low >> shift) | (high << (64 - shift));
}

// The lowest slot b at or after `from` such that slot b + (i - shape[0]) is
// free for every symbol i of the shape: 64 candidates at a time, each shape
// entry ruling out the candidates whose slot for it is used.
int Packer::fit_in_map(const std::vector<int> &shape, int from) const {
    for (int b = from;; b += 64) {
        std::uint64_t ruled_out = 0;
        for (int i : shape)
            ruled_out |= used_from(b + i - shape.front());
        if (~ruled_out != 0)
            return b + std::countr_zero(~ruled_out);
    }
}

// next and check (and the used-slot map) hold every slot up to `slot`; they
// at least double when they grow, since rows are placed a slot at a time.
void Packer::grow_until(int slot) {
    if (slot < slot_count())
        return;
    const auto size = std::max(static_cast<std::size_t>(slot) + 1, 2 * tables_.check.size());
    growing([&] {
        tables_.next.resize(size, 0);
        tables_.check.resize(size, 0);
        map_slots();
    });
}

// The plain first fit: from the lowest free slot (or the first free slot at
// or after lo), try each next free slot until every entry that needs
// storing, shifted by b - lo, falls on a free slot.
int Packer::first_fit_by_scan(std::span<const int> row, int default_state, int lo, int hi) const {
    int b = lowest_free_;
    while (b < lo)
        b = next_free_slot(b);
    for (int i = lo; i <= hi; ++i) {
        if (!needs_storing(row[i], default_state) || b + i - lo >= slot_count() ||
            tables_.check[b + i - lo] == 0)
            continue;
        b = next_free_slot(b);
        i = lo - 1; // test the whole row again at the new slot
    }
    return b;
}

// First fit: the lowest slot b at or after lo and the lowest free slot such
// that every entry that needs storing, shifted by b - lo, falls on a free
// slot, found in the used-slot map.  A search for a shape met before starts
// past the slot found for it last time.
int Packer::first_fit(std::span<const int> row, int default_state, int lo, int hi) {
    if (search_ == FreeSlotSearch::scan)
        return first_fit_by_scan(row, default_state, lo, hi);
    const std::vector<int> shape = row_shape(row, default_state, lo, hi);
    int &known_start = fit_start_[shape];
    const int b = fit_in_map(shape, std::max({lowest_free_, lo, known_start}));
    known_start = b + 1;
    return b;
}

// The difference row of `row` against the prototype in `slot`, swapped into
// `best` when it is closer than best_diff (ties keep the earlier prototype).
void Packer::search_rest(std::span<const int> row, int &best, int &best_diff, Row &diff,
                         Row &spare) const {
    for (int q = best; q != 0; q = protos_[q].next) {
        int d = proto_diff(row, q, spare);
        if (d < best_diff) {
            std::swap(diff, spare);
            best = q;
            best_diff = d;
        }
    }
}

Packer::Packer(FreeSlotSearch search)
    : search_(search), protos_(kMaxPrototypeSlots + 1), proto_save_(kPrototypeSaveArea + 1, 0) {
    map_slots();
}

std::vector<std::pair<int, int>> Packer::prototype_queue() const {
    std::vector<std::pair<int, int>> queue;
    for (int q = proto_first_; q != 0; q = protos_[q].next)
        queue.emplace_back(q, protos_[q].owner);
    return queue;
}

void Packer::start(int symbols) {
    symbols_ = symbols;
    std::fill(tables_.check.begin(), tables_.check.end(), 0);
    std::fill(used_bits_.begin(), used_bits_.end(), 0);
    tables_.highest_used = 0;
    lowest_free_ = 1;
    fit_start_.clear();
    tables_.template_count = 0;
}

int Packer::proto_diff(std::span<const int> row, int slot, Row &out) const {
    const int n = symbols_;
    const int *saved = &proto_save_[n * (slot - 1)];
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

void Packer::proto_add(std::span<const int> row, int owner, int common_target) {
    const int n = symbols_;
    ++protos_added_;
    int slot;
    if (protos_added_ > kMaxPrototypeSlots || n * protos_added_ >= kPrototypeSaveArea) {
        // Full: the least recently used prototype gives up its slot.
        slot = proto_last_;
        proto_last_ = protos_[slot].prev;
        protos_[proto_last_].next = 0;
    } else {
        slot = protos_added_;
    }
    protos_[slot].next = proto_first_;
    if (proto_first_ != 0)
        protos_[proto_first_].prev = slot;
    proto_first_ = slot;
    protos_[slot].owner = owner;
    protos_[slot].common = common_target;
    std::copy(row.begin() + 1, row.begin() + 1 + n, proto_save_.begin() + n * (slot - 1) + 1);
}

void Packer::proto_to_front(int slot) {
    if (proto_first_ == slot)
        return;
    Prototype &prototype = protos_[slot];
    if (proto_last_ == slot)
        proto_last_ = prototype.prev;
    protos_[prototype.prev].next = prototype.next;
    if (prototype.next != 0)
        protos_[prototype.next].prev = prototype.prev;
    prototype.prev = 0;
    prototype.next = proto_first_;
    protos_[proto_first_].prev = slot;
    proto_first_ = slot;
}

void Packer::make_template(std::span<const int> row, int s, int common_target) {
    const int n = symbols_;
    const int t = ++tables_.template_count;
    const auto size = static_cast<std::size_t>(t * n + n) + 1;
    if (size > template_rows_.size())
        growing([&] { template_rows_.resize(size, 0); });
    Row trow(n + 1, 0);
    for (int i = 1; i <= n; ++i)
        trow[i] = row[i] == 0 ? 0 : common_target;
    std::copy(trow.begin() + 1, trow.end(), template_rows_.begin() + t * n + 1);
    proto_add(trow, -t, common_target);
    Row diff;
    int d = proto_diff(row, proto_first_, diff);
    place_row(diff, s, -t, d);
}

void Packer::pack_state(std::span<const int> row, int state, int transitions, int common_target,
                        int common_count) {
    const int n = symbols_;
    if (transitions * 100 < n * kSparseRowPercent) {
        place_row(row, state, kJamMarker, transitions);
        return;
    }
    const bool check_common = common_count * 100 > transitions * kCommonTargetPercent;
    int best = proto_first_;
    int best_diff = transitions;
    Row diff, spare;
    if (check_common) {
        int q = proto_first_;
        while (q != 0 && protos_[q].common != common_target)
            q = protos_[q].next;
        if (q != 0) {
            best = q;
            best_diff = proto_diff(row, best, diff);
        }
    } else {
        common_target = 0; // a prototype of this row must never match a common-target search
        if (proto_first_ != 0)
            best_diff = proto_diff(row, proto_first_, diff);
    }
    if (best_diff * 100 > transitions * kCloseEnoughPercent)
        search_rest(row, best, best_diff, diff, spare);

    if (best_diff * 100 > transitions * kPrototypeUsePercent) {
        if (common_count * 100 >= transitions * kTemplatePercent) {
            make_template(row, state, common_target);
        } else {
            proto_add(row, state, common_target);
            place_row(row, state, kJamMarker, transitions);
        }
        return;
    }
    place_row(diff, state, protos_[best].owner, best_diff);
    if (best_diff * 100 >= transitions * kNewPrototypePercent)
        proto_add(row, state, common_target);
    proto_to_front(best);
}

void Packer::place_row(std::span<const int> row, int s, int default_state, int transitions) {
    ensure_state(s);
    if (transitions == 0) {
        tables_.base[s] = default_state == kJamMarker ? kJamMarker : 0;
        tables_.defaults[s] = default_state;
        return;
    }
    int lo = 1;
    while (!needs_storing(row[lo], default_state))
        ++lo;
    if (transitions == 1) {
        defer_single(s, lo, row[lo], default_state);
        return;
    }
    int hi = symbols_;
    while (!needs_storing(row[hi], default_state))
        --hi;

    int b;
    if (transitions * 100 <= symbols_ * kSparseRowPercent)
        b = first_fit(row, default_state, lo, hi);
    else
        b = std::max(tables_.highest_used + 1, lo);
    const int r = b - lo;
    const int last = r + hi;
    grow_until(last);

    tables_.base[s] = r;
    tables_.defaults[s] = default_state;
    for (int i = lo; i <= hi; ++i) {
        if (needs_storing(row[i], default_state))
            occupy(r + i, s, row[i]);
    }
    if (b == lowest_free_) {
        while (tables_.check[lowest_free_] != 0) {
            ++lowest_free_;
            grow_until(lowest_free_);
        }
    }
    tables_.highest_used = std::max(tables_.highest_used, last);
}

void Packer::defer_single(int s, int c, int target, int default_state) {
    if (static_cast<int>(singles_.size()) >= kSingleStackSize)
        place_single(s, c, target, default_state);
    else
        singles_.push_back({s, c, target, default_state});
}

void Packer::place_single(int s, int c, int target, int default_state) {
    ensure_state(s);
    if (lowest_free_ < c)
        lowest_free_ = c;
    grow_until(lowest_free_);
    while (tables_.check[lowest_free_] != 0) {
        ++lowest_free_;
        grow_until(lowest_free_);
    }
    const int slot = lowest_free_;
    tables_.base[s] = slot - c;
    tables_.defaults[s] = default_state;
    occupy(slot, s, target);
    if (slot > tables_.highest_used) {
        tables_.highest_used = slot;
        ++lowest_free_;
        grow_until(lowest_free_);
    }
}

void Packer::place_templates(int dfa_states) {
    const int n = symbols_;
    ensure_state(dfa_states + tables_.template_count + 1);
    for (int t = 1; t <= tables_.template_count; ++t) {
        std::span<const int> trow(&template_rows_[t * n], n + 1);
        int count = 0;
        for (int i = 1; i <= n; ++i)
            count += trow[i] > 0;
        place_row(trow, dfa_states + t + 1, kJamMarker, count);
    }
}

void Packer::add_jam_state() {
    const int n = symbols_;
    const int jam = tables_.dfa_states + 1;
    ensure_state(jam);
    grow_until(tables_.highest_used + n);
    for (int i = 1; i <= n; ++i)
        occupy(tables_.highest_used + i, jam, 0);
    tables_.jam_state = jam;
    tables_.jam_base = tables_.highest_used;
    tables_.base[jam] = tables_.jam_base;
    tables_.defaults[jam] = kJamOwnDefault;
    tables_.highest_used += n;
    tables_.template_count += 1;
}

void Packer::finish(int dfa_states) {
    tables_.dfa_states = dfa_states;
    place_templates(dfa_states);
    // Deferred single transitions fill the holes left by all other rows.
    std::vector<Single> stack;
    stack.swap(singles_);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        place_single(it->state, it->symbol, it->target, it->default_state);
    add_jam_state();
}

std::string dump(const PackedTables &tables) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "states %d jam %d jam_base %d templates %d highest %d\n",
                  tables.dfa_states, tables.jam_state, tables.jam_base, tables.template_count,
                  tables.highest_used);
    out += line;
    const int last_state = tables.dfa_states + tables.template_count;
    for (int s = 1; s <= last_state && s < static_cast<int>(tables.base.size()); ++s) {
        std::snprintf(line, sizeof line, "state %d: base %d default %d\n", s, tables.base[s],
                      tables.defaults[s]);
        out += line;
    }
    for (int i = 1; i <= tables.highest_used; ++i) {
        if (tables.check[i] == 0)
            continue;
        std::snprintf(line, sizeof line, "slot %d: next %d check %d\n", i, tables.next[i],
                      tables.check[i]);
        out += line;
    }
    return out;
}

} // namespace kestrel
