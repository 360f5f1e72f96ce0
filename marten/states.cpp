// states.cpp: LR(0) states and LALR(1) lookaheads by propagation along the
// transitions.
//
// Every kernel item carries one lookahead set.  Closing a state gives each
// closure item the terminals that can follow it (FIRST of what follows the
// dot in the item that brought it in, plus that item's own lookaheads when
// the rest can derive the empty string), repeating passes until no set grows.
// Each transition's candidate kernel inherits the sets of the items it
// advances; when it matches an existing state, the sets are merged into that
// state's records and a state whose sets grew is processed again.  When no
// state is to do any more, every kernel set is its LALR(1) lookahead set.
//
// A state is done for good only when one of its processings leaves it
// unchanged.  Its status records, besides, whether its closure holds reduce
// items outside the kernel (empty rules), which the action pass must close
// with lookaheads; that mark never replaces a pending "to do", or the
// state's successors would miss the lookaheads that its last growth brought.
//
// The searches of the construction (an item in the working set, the entries
// with a given symbol, the state with a given kernel, the lowest state to do)
// go through indexes, so each answers in constant time; each answer is the
// first match in the order the search defines (working-set order, state
// order), on which the numbering of the states depends.
#include "states.h"

#include "first_fit.h"

#include <algorithm>
#include <cstring>

namespace marten {

namespace {

constexpr int kKernelSlots = 4096; // power of two, above twice kMaxStates
constexpr int kSymbolKeys = kMaxTerminals + kMaxNonterminals;
constexpr std::size_t kItemTextLimit = 994; // characters of an item's listing text
constexpr int kPendingSet = -2;             // record_set of the first pending set

unsigned hash_items(const int *items, int count) {
    unsigned h = 2166136261u;
    for (int i = 0; i < count; ++i)
        h = (h ^ static_cast<unsigned>(items[i])) * 16777619u;
    return h;
}

} // namespace

// The construction's working state.
struct StateWork {
    bool no_lookahead = false;
    // Kernel record k is charged the store words record_base + 4k.
    int record_base = 0;

    // The working set: the closure of one state.
    int ws_count = 0;
    std::vector<int> ws_item = std::vector<int>(kWorkingSet, 0);
    std::vector<std::uint8_t> ws_flag = std::vector<std::uint8_t>(kWorkingSet, 0);
    std::vector<int> ws_next_same = std::vector<int>(kWorkingSet, -1); // -1 none
    std::vector<SetWord> ws_sets = std::vector<SetWord>(std::size_t(kWorkingSet) * kSetWords, 0);
    std::vector<SetWord> scratch = std::vector<SetWord>(kSetWords, 0);

    // Goto row of the state being processed as (nonterminal index, target)
    // pairs, and its entries as (distance from the first, target) while
    // packing; the index of the packed rows' free words and values.
    std::vector<std::pair<int, int>> goto_row;
    std::vector<std::pair<int, int>> goto_entries;
    FirstFitIndex area_fit;

    // Under --large the lookahead sets of a candidate kernel, which point
    // into the working set, are interned only when it becomes a new state;
    // its records refer to them as kPendingSet - i.
    std::vector<const SetWord *> pending;

    // Indexes that answer the searches of the construction in constant time.
    std::vector<int> item_entry = std::vector<int>(kStoreWords, 0); // store position -> entry
    std::vector<int> item_stamp = std::vector<int>(kStoreWords, 0);
    std::vector<int> symbol_head = std::vector<int>(kSymbolKeys, -1); // first / last entry
    std::vector<int> symbol_tail = std::vector<int>(kSymbolKeys, -1);
    std::vector<int> symbol_stamp = std::vector<int>(kSymbolKeys, 0);
    int stamp = 0;
    std::vector<int> kernel_slots = std::vector<int>(kKernelSlots, -1); // kernel hash -> state
    std::vector<unsigned> kernel_hash = std::vector<unsigned>(kMaxStates, 0);
    int todo_low = 0; // no state below this one is to do

    // Words per working-set entry: kSetWords, or the set width when the
    // grammar's terminals need more.
    int stride = kSetWords;
    // Symbol keys: terminals from 1, nonterminals from terminal_keys.
    int terminal_keys = kMaxTerminals;

    SetWord *ws_set(int entry) { return &ws_sets[static_cast<size_t>(entry) * stride]; }
    const SetWord *ws_set(int entry) const { return &ws_sets[static_cast<size_t>(entry) * stride]; }
    int symbol_key(int symbol) const {
        return symbol < kNonterminalBase ? symbol : terminal_keys + symbol - kNonterminalBase;
    }
    // Room for working-set entry e (its set included).
    void hold_entry(int e) {
        if (static_cast<std::size_t>(e) < ws_item.size())
            return;
        const std::size_t entries = std::max(static_cast<std::size_t>(e) + 1, 2 * ws_item.size());
        ws_item.resize(entries, 0);
        ws_flag.resize(entries, 0);
        ws_next_same.resize(entries, -1);
        ws_sets.resize(entries * static_cast<std::size_t>(stride), 0);
    }
    // The open-addressing index of the kernels, twice as large when the
    // states would fill more than half of it.
    void hold_kernels(int states);
};

// The construction's access to the working state of an automaton.
struct StateBuilder {
    static StateWork &of(Automaton &automaton) { return *automaton.work_; }
    static const StateWork &of(const Automaton &automaton) { return *automaton.work_; }
};

namespace {
StateWork &work_of(Automaton &automaton) {
    return StateBuilder::of(automaton);
}
const StateWork &work_of(const Automaton &automaton) {
    return StateBuilder::of(automaton);
}
} // namespace

Automaton::Automaton(const Capacities &capacities)
    : caps(capacities), state_start(kItemStarts, 0), record_item(kMaxKernelRecords, 0),
      record_set(kMaxKernelRecords, -1), status(kMaxStates, 0), goto_offset(kMaxStates, 0),
      terminal_head(kTerminalHeads, 0), nonterminal_head(kNonterminalHeads, 0),
      chain_link(kChainLinks, 0), action_area(kActionWords, 0),
      work_(std::make_unique<StateWork>()) {
    sets.set_limit(caps.lookahead_sets);
}

void StateWork::hold_kernels(int states) {
    if (2 * static_cast<std::size_t>(states) < kernel_slots.size())
        return;
    kernel_slots.assign(2 * kernel_slots.size(), -1);
    const unsigned mask = static_cast<unsigned>(kernel_slots.size()) - 1;
    for (int s = 0; s < states; ++s) {
        unsigned slot = kernel_hash[s] & mask;
        while (kernel_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        kernel_slots[slot] = s;
    }
}

Automaton::~Automaton() = default;

int Automaton::closure_size() const {
    return work_->ws_count;
}
int Automaton::closure_item(int entry) const {
    return work_->ws_item[entry];
}
const SetWord *Automaton::closure_set(int entry) const {
    return work_->ws_set(entry);
}
int Automaton::closure_next_same(int entry) const {
    return work_->ws_next_same[entry];
}
void Automaton::use_lookaheads(bool on) {
    work_->no_lookahead = !on;
}

int Automaton::goto_target(int state, int n) const {
    const int offset = goto_offset[state];
    if (!caps.large)
        return action_area[offset + n];
    // A binary search over the row's pairs, which are in n order.
    int low = 0, high = action_area[offset];
    while (low < high) {
        const int middle = (low + high) / 2;
        if (action_area[offset + 1 + 2 * middle] < n)
            low = middle + 1;
        else
            high = middle;
    }
    const int at = offset + 1 + 2 * low;
    return low < action_area[offset] && action_area[at] == n ? action_area[at + 1] : 0;
}

// ---- candidate kernels and states ---------------------------------------------

void add_item(Lalr &lalr, int item, const SetWord *set) {
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    int k = automaton.state_start[automaton.state_count + 1]++;
    grow_to_hold(automaton.record_item, k);
    grow_to_hold(automaton.record_set, k);
    automaton.record_item[k] = item;
    if (work.no_lookahead) {
        automaton.record_set[k] = -1;
    } else if (automaton.caps.large) {
        // Interned only if the candidate becomes a state of its own.
        automaton.record_set[k] = kPendingSet - int(work.pending.size());
        work.pending.push_back(set);
    } else {
        automaton.record_set[k] = automaton.sets.intern(set, lalr.diag);
    }
    int position = work.record_base + kRecordWords * k;
    if (position > automaton.store_high)
        automaton.store_high = position;
    if (position + kRecordWords > automaton.caps.store_words)
        lalr.diag.fatal_capacity(YCode::kItemStoreOverflow, true);
}

namespace {

void sort_candidate(Automaton &automaton, int begin, int end) {
    for (int i = begin + 1; i < end; ++i) {
        int item = automaton.record_item[i], set = automaton.record_set[i], j = i;
        for (; j > begin && automaton.record_item[j - 1] > item; --j) {
            automaton.record_item[j] = automaton.record_item[j - 1];
            automaton.record_set[j] = automaton.record_set[j - 1];
        }
        automaton.record_item[j] = item;
        automaton.record_set[j] = set;
    }
}

// The state whose kernel has exactly the candidate's items, -1 when none.
// Kernels of different states always differ, so at most one can match.
int find_kernel(const Automaton &automaton, int begin, int count, unsigned hash, unsigned &slot) {
    const StateWork &work = work_of(automaton);
    const unsigned mask = static_cast<unsigned>(work.kernel_slots.size()) - 1;
    for (slot = hash & mask; work.kernel_slots[slot] >= 0; slot = (slot + 1) & mask) {
        int s = work.kernel_slots[slot];
        if (work.kernel_hash[s] != hash || automaton.kernel_size(s) != count)
            continue;
        if (std::equal(&automaton.record_item[begin], &automaton.record_item[begin] + count,
                       &automaton.record_item[automaton.state_start[s]]))
            return s;
    }
    return -1;
}

void mark_to_do(Automaton &automaton, int s) {
    StateWork &work = work_of(automaton);
    automaton.status[s] = kStatusToDo;
    if (s < work.todo_low)
        work.todo_low = s;
}

// The lookahead set of a candidate's record, interned or pending.
const SetWord *candidate_set(const Automaton &automaton, int k) {
    const int ref = automaton.record_set[k];
    return ref <= kPendingSet ? work_of(automaton).pending[std::size_t(kPendingSet - ref)]
                              : automaton.sets.set(ref);
}

// The pending sets of records begin..end are interned; none is pending after.
void intern_pending(Lalr &lalr, int begin, int end) {
    Automaton &automaton = lalr.automaton;
    for (int k = begin; k < end; ++k)
        if (automaton.record_set[k] <= kPendingSet)
            automaton.record_set[k] = automaton.sets.intern(candidate_set(automaton, k), lalr.diag);
    work_of(automaton).pending.clear();
}

void merge_lookaheads(Lalr &lalr, int s, int begin) {
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    const int width = automaton.sets.width();
    for (int i = 0, n = automaton.kernel_size(s); i < n; ++i) {
        int existing = automaton.state_start[s] + i;
        std::memcpy(work.scratch.data(), automaton.sets.set(automaton.record_set[existing]),
                    sizeof(SetWord) * width);
        if (set_union(work.scratch.data(), candidate_set(automaton, begin + i), width)) {
            mark_to_do(automaton, s);
            automaton.record_set[existing] = automaton.sets.intern(work.scratch.data(), lalr.diag);
        }
    }
}

} // namespace

int find_or_add_state(Lalr &lalr, int symbol) {
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    const int begin = automaton.state_start[automaton.state_count],
              end = automaton.state_start[automaton.state_count + 1];
    const int count = end - begin;
    if (count == 0)
        return 0;
    sort_candidate(automaton, begin, end);
    const unsigned hash = hash_items(&automaton.record_item[begin], count);
    unsigned slot = 0;
    int s = find_kernel(automaton, begin, count, hash, slot);
    if (s >= 0) {
        automaton.state_start[automaton.state_count + 1] = begin; // discard the candidate
        if (!work.no_lookahead)
            merge_lookaheads(lalr, s, begin);
        work.pending.clear();
        return s;
    }
    intern_pending(lalr, begin, end);
    if (work.no_lookahead)
        lalr.diag.fatal(YCode::kStateWithoutLookahead);
    const int fresh = automaton.state_count;
    grow_to_hold(automaton.state_start, fresh + 2);
    automaton.state_start[fresh + 2] = automaton.state_start[fresh + 1];
    if (fresh + 1 >= automaton.caps.states)
        lalr.diag.fatal_capacity(YCode::kStateSpaceOverflow, true);
    grow_to_hold(automaton.status, fresh);
    grow_to_hold(automaton.goto_offset, fresh);
    grow_to_hold(automaton.chain_link, fresh);
    grow_to_hold(work.kernel_hash, fresh);
    if (symbol < kNonterminalBase) {
        automaton.chain_link[fresh] = automaton.terminal_head[symbol];
        automaton.terminal_head[symbol] = fresh;
    } else {
        automaton.chain_link[fresh] = automaton.nonterminal_head[symbol - kNonterminalBase];
        automaton.nonterminal_head[symbol - kNonterminalBase] = fresh;
    }
    work.kernel_hash[fresh] = hash;
    work.kernel_slots[slot] = fresh;
    mark_to_do(automaton, fresh);
    ++automaton.state_count;
    work.hold_kernels(automaton.state_count);
    return fresh;
}

// ---- closure --------------------------------------------------------------------

namespace {

void append_entry(Automaton &automaton, const Grammar &grammar, int item) {
    StateWork &work = work_of(automaton);
    int e = work.ws_count++;
    work.hold_entry(e);
    work.ws_item[e] = item;
    work.ws_flag[e] = 1;
    work.ws_next_same[e] = -1;
    work.item_entry[item] = e;
    work.item_stamp[item] = work.stamp;
    int symbol = item_symbol(grammar, item);
    if (symbol <= 0)
        return;
    int key = work.symbol_key(symbol);
    if (work.symbol_stamp[key] != work.stamp) {
        work.symbol_stamp[key] = work.stamp;
        work.symbol_head[key] = e;
    } else {
        work.ws_next_same[work.symbol_tail[key]] = e;
    }
    work.symbol_tail[key] = e;
}

int entry_of_item(const Automaton &automaton, int item) {
    const StateWork &work = work_of(automaton);
    return work.item_stamp[item] == work.stamp ? work.item_entry[item] : -1;
}

// Unites into the scratch set what can follow the symbol after v's dot.
void follow_into_scratch(Lalr &lalr, int v) {
    const Grammar &grammar = lalr.grammar;
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    const int width = automaton.sets.width();
    for (int i = work.ws_item[v] + 1;; ++i) {
        int symbol = grammar.store[i];
        if (symbol <= 0) {
            set_union(work.scratch.data(), work.ws_set(v), width);
            return;
        }
        if (!Grammar::is_nonterminal(symbol)) {
            set_add(work.scratch.data(), symbol);
            return;
        }
        int n = symbol - kNonterminalBase;
        set_union(work.scratch.data(), automaton.sets.set(lalr.prepared.first_set[n]), width);
        if (!lalr.prepared.derives_empty[n])
            return;
    }
}

// Adds (or updates) the items of the symbol's rules with the scratch set; true when
// another pass is needed.
bool add_rules_of(Lalr &lalr, int symbol) {
    const Prepared &prepared = lalr.prepared;
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    const int width = automaton.sets.width();
    bool more = false;
    const int n = symbol - kNonterminalBase;
    for (int k = prepared.group_start[n]; k < prepared.group_start[n + 1]; ++k) {
        int item = prepared.group_items[k];
        int e = entry_of_item(automaton, item);
        if (e >= 0) {
            if (!work.no_lookahead && set_union(work.ws_set(e), work.scratch.data(), width)) {
                work.ws_flag[e] = 1;
                more = true;
            }
            continue;
        }
        if (work.ws_count == automaton.caps.working_set)
            lalr.diag.fatal_capacity(YCode::kWorkingSetOverflow, true);
        e = work.ws_count;
        append_entry(automaton, lalr.grammar, item);
        if (!work.no_lookahead) {
            std::memcpy(work.ws_set(e), work.scratch.data(), sizeof(SetWord) * width);
            more = true;
        }
    }
    return more;
}

} // namespace

void close_state(Lalr &lalr, int state) {
    const Grammar &grammar = lalr.grammar;
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    const int width = automaton.sets.width();
    ++automaton.closures;
    ++work.stamp;
    work.ws_count = 0;
    for (int k = automaton.state_start[state]; k < automaton.state_start[state + 1]; ++k) {
        int e = work.ws_count;
        append_entry(automaton, grammar, automaton.record_item[k]);
        if (automaton.record_set[k] >= 0)
            std::memcpy(work.ws_set(e), automaton.sets.set(automaton.record_set[k]),
                        sizeof(SetWord) * width);
    }
    bool more = true;
    while (more) {
        more = false;
        for (int u = 0; u < work.ws_count; ++u) {
            if (!work.ws_flag[u])
                continue;
            int symbol = item_symbol(grammar, work.ws_item[u]);
            if (symbol < kNonterminalBase) {
                work.ws_flag[u] = 0;
                continue;
            }
            fill_words(work.scratch.data(), width, 0);
            for (int v = u; v >= 0; v = work.ws_next_same[v]) {
                if (!work.ws_flag[v])
                    continue;
                work.ws_flag[v] = 0;
                if (!work.no_lookahead)
                    follow_into_scratch(lalr, v);
            }
            if (add_rules_of(lalr, symbol))
                more = true;
        }
    }
    if (work.ws_count > automaton.working_set_high)
        automaton.working_set_high = work.ws_count;
}

// ---- goto rows ----------------------------------------------------------------------

namespace {

// Appends the goto row (sorted, none on index 0) to the action area as its
// length and its pairs; returns where it starts.
int append_goto_row(Automaton &automaton, std::vector<std::pair<int, int>>::const_iterator begin,
                    std::vector<std::pair<int, int>>::const_iterator end) {
    std::vector<int> &area = automaton.action_area;
    const int start = automaton.action_high == 0 ? 0 : automaton.action_high + 1;
    const int words = 1 + 2 * int(end - begin);
    grow_to_hold(area, start + words - 1);
    area[start] = int(end - begin);
    int at = start + 1;
    for (auto pair = begin; pair != end; ++pair, at += 2)
        area[at] = pair->first, area[at + 1] = pair->second;
    automaton.action_high = start + words - 1;
    return start;
}

// Puts the goto row's entries of nonterminal indexes 1.. into the action
// work area, packed by first fit with the classic capacities; returns the
// row's offset (-1 for an empty row).
int pack_goto_row(Lalr &lalr, std::vector<std::pair<int, int>> &row) {
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    std::sort(row.begin(), row.end());
    auto begin = row.begin();
    while (begin != row.end() && begin->first == 0)
        ++begin;
    if (begin == row.end())
        return -1;
    if (automaton.caps.large)
        return append_goto_row(automaton, begin, row.end());
    const int first = begin->first;
    // The entries as (distance from the first, target).
    std::vector<std::pair<int, int>> &entries = work.goto_entries;
    entries.clear();
    for (auto at = begin; at != row.end(); ++at)
        entries.emplace_back(at->first - first, at->second);
    const int limit = automaton.caps.action_words;
    std::vector<int> &area = automaton.action_area;
    auto fits = [&](int base) {
        for (auto [distance, target] : entries) {
            std::size_t index = std::size_t(base) + std::size_t(distance);
            if (index >= area.size())
                continue;
            if (area[index] != 0 && area[index] != target)
                return false;
        }
        return true;
    };
    // Only a base whose word can take the first entry can fit.
    const int first_target = entries.front().second;
    for (FirstFitIndex::Taking base_word(work.area_fit, 0, first_target); base_word.word() < limit;
         base_word.next()) {
        const int base = base_word.word();
        if (!fits(base))
            continue;
        for (auto [distance, target] : entries) {
            int index = base + distance;
            if (index >= limit)
                lalr.diag.fatal_capacity(YCode::kActionTableOverflow, true);
            grow_to_hold(area, index);
            if (index > automaton.action_high)
                automaton.action_high = index;
            if (area[index] == target)
                continue;
            area[index] = target;
            work.area_fit.fill(index, target);
        }
        return base - first;
    }
    lalr.diag.fatal_capacity(YCode::kActionTableOverflow, true);
}

} // namespace

// ---- the phase --------------------------------------------------------------------

namespace {

int next_to_do(Automaton &automaton) {
    StateWork &work = work_of(automaton);
    while (work.todo_low < automaton.state_count && automaton.status[work.todo_low] != kStatusToDo)
        ++work.todo_low;
    return work.todo_low < automaton.state_count ? work.todo_low : -1;
}

// The transitions of a state, from its working set.
void process_state(Lalr &lalr, int state) {
    const Grammar &grammar = lalr.grammar;
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    automaton.status[state] = kStatusDone;
    work.goto_row.clear();
    close_state(lalr, state);
    const int kernel = automaton.kernel_size(state);
    for (int j = 0; j < work.ws_count; ++j) {
        if (work.ws_flag[j])
            continue;
        work.ws_flag[j] = 1;
        int symbol = item_symbol(grammar, work.ws_item[j]);
        if (symbol <= kEndSymbol) {
            // A pending "to do" (the kernel grew through a transition back
            // into this state) must survive: the next processing marks it.
            if (j >= kernel && automaton.status[state] != kStatusToDo)
                automaton.status[state] = kStatusDoneWithClosureReduce;
            continue;
        }
        for (int v = j; v >= 0; v = work.ws_next_same[v]) {
            add_item(lalr, work.ws_item[v] + 1, work.ws_set(v));
            work.ws_flag[v] = 1;
        }
        int target = find_or_add_state(lalr, symbol);
        if (Grammar::is_nonterminal(symbol))
            work.goto_row.emplace_back(symbol - kNonterminalBase, target);
    }
    automaton.goto_offset[state] = pack_goto_row(lalr, work.goto_row);
}

} // namespace

namespace {

// Tables indexed by symbols, store positions or set words take the
// grammar's size where it exceeds their classic capacity (under --large).
void size_for_grammar(Automaton &automaton, const Grammar &grammar, int width) {
    StateWork &work = work_of(automaton);
    grow_to_hold(automaton.terminal_head, grammar.terminal_count);
    grow_to_hold(automaton.nonterminal_head, grammar.nonterminal_top);
    grow_to_hold(work.item_entry, grammar.store_top);
    grow_to_hold(work.item_stamp, grammar.store_top);
    if (grammar.terminal_count >= work.terminal_keys)
        work.terminal_keys = grammar.terminal_count + 1;
    const std::size_t keys = std::size_t(work.terminal_keys) + grammar.nonterminal_top + 1;
    if (keys > work.symbol_head.size()) {
        work.symbol_head.assign(keys, -1);
        work.symbol_tail.assign(keys, -1);
        work.symbol_stamp.assign(keys, 0);
    }
    if (width > work.stride) {
        work.stride = width;
        work.ws_sets.assign(work.ws_item.size() * std::size_t(width), 0);
        work.scratch.assign(std::size_t(width), 0);
    }
}

} // namespace

void generate_states(Lalr &lalr, bool progress, std::FILE *out) {
    const Grammar &grammar = lalr.grammar;
    Automaton &automaton = lalr.automaton;
    StateWork &work = work_of(automaton);
    automaton.sets.set_width(lalr.prepared.set_width);
    size_for_grammar(automaton, grammar, lalr.prepared.set_width);
    work.no_lookahead = false;
    work.record_base = grammar.rule_start[grammar.rule_count];
    automaton.state_count = 0;
    automaton.state_start[0] = automaton.state_start[1] = 0;
    fill_words(work.scratch.data(), work.stride, 0);
    work.pending.clear();
    add_item(lalr, grammar.rule_start[0] + 1, work.scratch.data());
    intern_pending(lalr, 0, 1);
    automaton.status[0] = kStatusToDo;
    automaton.state_count = 1;
    automaton.state_start[2] = automaton.state_start[1];
    work.kernel_hash[0] = hash_items(&automaton.record_item[0], 1);
    work.todo_low = 0;
    std::fill(automaton.action_area.begin(), automaton.action_area.end(), 0);
    work.area_fit.clear();
    for (;;) {
        if (progress)
            std::fputc('.', out);
        int i = next_to_do(automaton);
        if (i < 0)
            break;
        process_state(lalr, i);
    }
}

// ---- text -------------------------------------------------------------------------------

const char *display_name(const Grammar &grammar, int symbol) {
    const char *name = grammar.name(symbol);
    return name[0] == ' ' ? name + 1 : name;
}

std::string item_text(const Grammar &grammar, int item, Diagnostics &diag) {
    int end = item;
    while (grammar.store[end] > 0)
        ++end;
    const int rule = -grammar.store[end];
    char left[80];
    std::snprintf(left, sizeof left, "%15s : ", display_name(grammar, grammar.lhs(rule)));
    std::string text = left;
    const std::size_t limit = grammar.caps.large ? std::string::npos : kItemTextLimit;
    if (text.size() > limit)
        diag.fatal_capacity(YCode::kInternalSpaceOverflow, true);
    for (int i = grammar.rule_start[rule] + 1;; ++i) {
        text += i == item ? '^' : ' ';
        if (grammar.store[i] <= 0)
            break;
        text += display_name(grammar, grammar.store[i]);
        if (text.size() > limit)
            diag.fatal_capacity(YCode::kInternalSpaceOverflow, true);
    }
    if (grammar.store[item] < 0)
        text += "    (rule " + std::to_string(rule) + ")";
    return text;
}

namespace {

// The accessing symbol of every state (0 for state 0), from the chains.
std::vector<int> accessing_symbols(const Grammar &grammar, const Automaton &automaton) {
    std::vector<int> via(automaton.state_count, 0);
    for (int t = 1; t <= grammar.terminal_count; ++t)
        for (int s = automaton.terminal_head[t]; s != 0; s = automaton.chain_link[s])
            via[s] = t;
    for (int n = 0; n <= grammar.nonterminal_top; ++n)
        for (int s = automaton.nonterminal_head[n]; s != 0; s = automaton.chain_link[s])
            via[s] = kNonterminalBase + n;
    return via;
}

} // namespace

std::string dump(const Grammar &grammar, const Automaton &automaton, Diagnostics &diag) {
    std::string out;
    std::vector<int> via = accessing_symbols(grammar, automaton);
    for (int s = 0; s < automaton.state_count; ++s) {
        out += "state " + std::to_string(s);
        out += std::string(" via ") + (s == 0 ? "-" : display_name(grammar, via[s]));
        out += " status " + std::to_string(automaton.status[s]);
        out += " goto-offset " + std::to_string(automaton.goto_offset[s]) + "\n";
        for (int k = automaton.state_start[s]; k < automaton.state_start[s + 1]; ++k) {
            std::string text = item_text(grammar, automaton.record_item[k], diag);
            text.erase(0, text.find_first_not_of(' '));
            out += "  " + text + "  ";
            out += automaton.record_set[k] >= 0
                       ? set_text(grammar, automaton.sets.set(automaton.record_set[k]))
                       : "-";
            out += "\n";
        }
    }
    return out;
}

} // namespace marten
