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

#include <algorithm>
#include <cstring>

namespace marten {

namespace {

constexpr int kKernelSlots = 4096; // power of two, above twice kMaxStates
constexpr int kSymbolKeys = kMaxTerminals + kMaxNonterminals;
constexpr int kItemTextLimit = 994;

int symbol_key(int symbol) {
    return symbol < kNonterminalBase ? symbol : kMaxTerminals + symbol - kNonterminalBase;
}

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

    // Goto row of the state being processed, by nonterminal index, and its
    // non-zero entries as (distance from the first, target) while packing.
    std::vector<int> goto_row = std::vector<int>(kMaxNonterminals, 0);
    std::vector<std::pair<int, int>> goto_entries;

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

    SetWord *ws_set(int entry) { return &ws_sets[static_cast<size_t>(entry) * kSetWords]; }
    const SetWord *ws_set(int entry) const {
        return &ws_sets[static_cast<size_t>(entry) * kSetWords];
    }
};

// The construction's access to the working state of an automaton.
struct StateBuilder {
    static StateWork &of(Automaton &a) { return *a.work_; }
    static const StateWork &of(const Automaton &a) { return *a.work_; }
};

namespace {
StateWork &W(Automaton &a) {
    return StateBuilder::of(a);
}
const StateWork &W(const Automaton &a) {
    return StateBuilder::of(a);
}
} // namespace

Automaton::Automaton()
    : state_start(kItemStarts, 0), record_item(kMaxKernelRecords, 0),
      record_set(kMaxKernelRecords, -1), status(kMaxStates, 0), goto_offset(kMaxStates, 0),
      terminal_head(kTerminalHeads, 0), nonterminal_head(kNonterminalHeads, 0),
      chain_link(kChainLinks, 0), action_area(kActionWords, 0),
      work_(std::make_unique<StateWork>()) {}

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

// ---- candidate kernels and states ---------------------------------------------

void add_item(Lalr &x, int item, const SetWord *set) {
    Automaton &a = x.automaton;
    int k = a.state_start[a.state_count + 1]++;
    a.record_item[k] = item;
    a.record_set[k] = W(a).no_lookahead ? -1 : a.sets.intern(set, x.diag);
    int position = W(a).record_base + kRecordWords * k;
    if (position > a.store_high)
        a.store_high = position;
    if (position + kRecordWords > kStoreWords)
        x.diag.fatal(YCode::kItemStoreOverflow);
}

namespace {

void sort_candidate(Automaton &a, int begin, int end) {
    for (int i = begin + 1; i < end; ++i) {
        int item = a.record_item[i], set = a.record_set[i], j = i;
        for (; j > begin && a.record_item[j - 1] > item; --j) {
            a.record_item[j] = a.record_item[j - 1];
            a.record_set[j] = a.record_set[j - 1];
        }
        a.record_item[j] = item;
        a.record_set[j] = set;
    }
}

// The state whose kernel has exactly the candidate's items, -1 when none.
// Kernels of different states always differ, so at most one can match.
int find_kernel(const Automaton &a, int begin, int count, unsigned h, unsigned &slot) {
    for (slot = h & (kKernelSlots - 1); W(a).kernel_slots[slot] >= 0;
         slot = (slot + 1) & (kKernelSlots - 1)) {
        int s = W(a).kernel_slots[slot];
        if (W(a).kernel_hash[s] != h || a.kernel_size(s) != count)
            continue;
        if (std::equal(&a.record_item[begin], &a.record_item[begin] + count,
                       &a.record_item[a.state_start[s]]))
            return s;
    }
    return -1;
}

void mark_to_do(Automaton &a, int s) {
    a.status[s] = kStatusToDo;
    if (s < W(a).todo_low)
        W(a).todo_low = s;
}

void merge_lookaheads(Lalr &x, int s, int begin) {
    Automaton &a = x.automaton;
    const int width = a.sets.width();
    for (int i = 0, n = a.kernel_size(s); i < n; ++i) {
        int existing = a.state_start[s] + i;
        std::memcpy(W(a).scratch.data(), a.sets.set(a.record_set[existing]),
                    sizeof(SetWord) * width);
        if (set_union(W(a).scratch.data(), a.sets.set(a.record_set[begin + i]), width)) {
            mark_to_do(a, s);
            a.record_set[existing] = a.sets.intern(W(a).scratch.data(), x.diag);
        }
    }
}

} // namespace

int find_or_add_state(Lalr &x, int c) {
    Automaton &a = x.automaton;
    const int begin = a.state_start[a.state_count], end = a.state_start[a.state_count + 1];
    const int count = end - begin;
    if (count == 0)
        return 0;
    sort_candidate(a, begin, end);
    const unsigned h = hash_items(&a.record_item[begin], count);
    unsigned slot = 0;
    int s = find_kernel(a, begin, count, h, slot);
    if (s >= 0) {
        a.state_start[a.state_count + 1] = begin; // discard the candidate
        if (!W(a).no_lookahead)
            merge_lookaheads(x, s, begin);
        return s;
    }
    if (W(a).no_lookahead)
        x.diag.fatal(YCode::kStateWithoutLookahead);
    const int fresh = a.state_count;
    a.state_start[fresh + 2] = a.state_start[fresh + 1];
    if (fresh + 1 >= kMaxStates)
        x.diag.fatal(YCode::kStateSpaceOverflow);
    if (c < kNonterminalBase) {
        a.chain_link[fresh] = a.terminal_head[c];
        a.terminal_head[c] = fresh;
    } else {
        a.chain_link[fresh] = a.nonterminal_head[c - kNonterminalBase];
        a.nonterminal_head[c - kNonterminalBase] = fresh;
    }
    W(a).kernel_hash[fresh] = h;
    W(a).kernel_slots[slot] = fresh;
    mark_to_do(a, fresh);
    ++a.state_count;
    return fresh;
}

// ---- closure --------------------------------------------------------------------

namespace {

void append_entry(Automaton &a, const Grammar &g, int item) {
    int e = W(a).ws_count++;
    W(a).ws_item[e] = item;
    W(a).ws_flag[e] = 1;
    W(a).ws_next_same[e] = -1;
    W(a).item_entry[item] = e;
    W(a).item_stamp[item] = W(a).stamp;
    int symbol = item_symbol(g, item);
    if (symbol <= 0)
        return;
    int key = symbol_key(symbol);
    if (W(a).symbol_stamp[key] != W(a).stamp) {
        W(a).symbol_stamp[key] = W(a).stamp;
        W(a).symbol_head[key] = e;
    } else {
        W(a).ws_next_same[W(a).symbol_tail[key]] = e;
    }
    W(a).symbol_tail[key] = e;
}

int entry_of_item(const Automaton &a, int item) {
    return W(a).item_stamp[item] == W(a).stamp ? W(a).item_entry[item] : -1;
}

// Unites into the scratch set what can follow the symbol after v's dot.
void follow_into_scratch(Lalr &x, int v) {
    const Grammar &g = x.grammar;
    Automaton &a = x.automaton;
    const int width = a.sets.width();
    for (int i = W(a).ws_item[v] + 1;; ++i) {
        int symbol = g.store[i];
        if (symbol <= 0) {
            set_union(W(a).scratch.data(), W(a).ws_set(v), width);
            return;
        }
        if (!Grammar::is_nonterminal(symbol)) {
            set_add(W(a).scratch.data(), symbol);
            return;
        }
        int n = symbol - kNonterminalBase;
        set_union(W(a).scratch.data(), a.sets.set(x.prepared.first_set[n]), width);
        if (!x.prepared.derives_empty[n])
            return;
    }
}

// Adds (or updates) the items of c's rules with the scratch set; true when
// another pass is needed.
bool add_rules_of(Lalr &x, int c) {
    const Prepared &p = x.prepared;
    Automaton &a = x.automaton;
    const int width = a.sets.width();
    bool more = false;
    const int n = c - kNonterminalBase;
    for (int k = p.group_start[n]; k < p.group_start[n + 1]; ++k) {
        int item = p.group_items[k];
        int e = entry_of_item(a, item);
        if (e >= 0) {
            if (!W(a).no_lookahead && set_union(W(a).ws_set(e), W(a).scratch.data(), width)) {
                W(a).ws_flag[e] = 1;
                more = true;
            }
            continue;
        }
        if (W(a).ws_count == kWorkingSet)
            x.diag.fatal(YCode::kWorkingSetOverflow);
        e = W(a).ws_count;
        append_entry(a, x.grammar, item);
        if (!W(a).no_lookahead) {
            std::memcpy(W(a).ws_set(e), W(a).scratch.data(), sizeof(SetWord) * width);
            more = true;
        }
    }
    return more;
}

} // namespace

void close_state(Lalr &x, int s) {
    const Grammar &g = x.grammar;
    Automaton &a = x.automaton;
    const int width = a.sets.width();
    ++a.closures;
    ++W(a).stamp;
    W(a).ws_count = 0;
    for (int k = a.state_start[s]; k < a.state_start[s + 1]; ++k) {
        int e = W(a).ws_count;
        append_entry(a, g, a.record_item[k]);
        if (a.record_set[k] >= 0)
            std::memcpy(W(a).ws_set(e), a.sets.set(a.record_set[k]), sizeof(SetWord) * width);
    }
    bool more = true;
    while (more) {
        more = false;
        for (int u = 0; u < W(a).ws_count; ++u) {
            if (!W(a).ws_flag[u])
                continue;
            int c = item_symbol(g, W(a).ws_item[u]);
            if (c < kNonterminalBase) {
                W(a).ws_flag[u] = 0;
                continue;
            }
            fill_words(W(a).scratch.data(), width, 0);
            for (int v = u; v >= 0; v = W(a).ws_next_same[v]) {
                if (!W(a).ws_flag[v])
                    continue;
                W(a).ws_flag[v] = 0;
                if (!W(a).no_lookahead)
                    follow_into_scratch(x, v);
            }
            if (add_rules_of(x, c))
                more = true;
        }
    }
    if (W(a).ws_count > a.working_set_high)
        a.working_set_high = W(a).ws_count;
}

// ---- goto rows ----------------------------------------------------------------------

namespace {

// Packs goto row entries 1..top into the action work area; returns the
// offset at which entry n is found at offset + n (-1 for an empty row).
int pack_goto_row(Lalr &x, const std::vector<int> &row, int top) {
    Automaton &a = x.automaton;
    int first = 1;
    while (first <= top && row[first] == 0)
        ++first;
    if (first > top)
        return -1;
    // The non-zero entries as (distance from the first, target).
    std::vector<std::pair<int, int>> &entries = W(a).goto_entries;
    entries.clear();
    for (int n = first; n <= top; ++n)
        if (row[n] != 0)
            entries.emplace_back(n - first, row[n]);
    auto fits = [&](int base) {
        for (auto [distance, target] : entries) {
            int index = base + distance;
            if (index >= kActionWords)
                continue;
            if (a.action_area[index] != 0 && a.action_area[index] != target)
                return false;
        }
        return true;
    };
    for (int base = 0; base < kActionWords; ++base) {
        if (!fits(base))
            continue;
        for (auto [distance, target] : entries) {
            int index = base + distance;
            if (index >= kActionWords)
                x.diag.fatal(YCode::kActionTableOverflow);
            a.action_area[index] = static_cast<std::int16_t>(target);
            if (index > a.action_high)
                a.action_high = index;
        }
        return base - first;
    }
    x.diag.fatal(YCode::kActionTableOverflow);
}

} // namespace

// ---- the phase --------------------------------------------------------------------

namespace {

int next_to_do(Automaton &a) {
    while (W(a).todo_low < a.state_count && a.status[W(a).todo_low] != kStatusToDo)
        ++W(a).todo_low;
    return W(a).todo_low < a.state_count ? W(a).todo_low : -1;
}

// The transitions of state i, from its working set.
void process_state(Lalr &x, int i) {
    const Grammar &g = x.grammar;
    Automaton &a = x.automaton;
    a.status[i] = kStatusDone;
    std::fill(W(a).goto_row.begin(), W(a).goto_row.begin() + g.nonterminal_top + 1, 0);
    close_state(x, i);
    const int kernel = a.kernel_size(i);
    for (int j = 0; j < W(a).ws_count; ++j) {
        if (W(a).ws_flag[j])
            continue;
        W(a).ws_flag[j] = 1;
        int c = item_symbol(g, W(a).ws_item[j]);
        if (c <= kEndSymbol) {
            // A pending "to do" (the kernel grew through a transition back
            // into this state) must survive: the next processing marks it.
            if (j >= kernel && a.status[i] != kStatusToDo)
                a.status[i] = kStatusDoneWithClosureReduce;
            continue;
        }
        for (int v = j; v >= 0; v = W(a).ws_next_same[v]) {
            add_item(x, W(a).ws_item[v] + 1, W(a).ws_set(v));
            W(a).ws_flag[v] = 1;
        }
        int target = find_or_add_state(x, c);
        if (Grammar::is_nonterminal(c))
            W(a).goto_row[c - kNonterminalBase] = target;
    }
    a.goto_offset[i] = pack_goto_row(x, W(a).goto_row, g.nonterminal_top);
}

} // namespace

void generate_states(Lalr &x, bool progress, std::FILE *out) {
    const Grammar &g = x.grammar;
    Automaton &a = x.automaton;
    a.sets.set_width(x.prepared.set_width);
    W(a).no_lookahead = false;
    W(a).record_base = g.rule_start[g.rule_count];
    a.state_count = 0;
    a.state_start[0] = a.state_start[1] = 0;
    fill_words(W(a).scratch.data(), kSetWords, 0);
    add_item(x, g.rule_start[0] + 1, W(a).scratch.data());
    a.status[0] = kStatusToDo;
    a.state_count = 1;
    a.state_start[2] = a.state_start[1];
    W(a).kernel_hash[0] = hash_items(&a.record_item[0], 1);
    W(a).todo_low = 0;
    std::fill(a.action_area.begin(), a.action_area.end(), 0);
    for (;;) {
        if (progress)
            std::fputc('.', out);
        int i = next_to_do(a);
        if (i < 0)
            break;
        process_state(x, i);
    }
}

// ---- text -------------------------------------------------------------------------------

const char *display_name(const Grammar &g, int symbol) {
    const char *name = g.name(symbol);
    return name[0] == ' ' ? name + 1 : name;
}

std::string item_text(const Grammar &g, int item, Diagnostics &diag) {
    int end = item;
    while (g.store[end] > 0)
        ++end;
    const int rule = -g.store[end];
    char left[80];
    std::snprintf(left, sizeof left, "%15s : ", display_name(g, g.lhs(rule)));
    std::string text = left;
    if (text.size() > kItemTextLimit)
        diag.fatal(YCode::kInternalSpaceOverflow);
    for (int i = g.rule_start[rule] + 1;; ++i) {
        text += i == item ? '^' : ' ';
        if (g.store[i] <= 0)
            break;
        text += display_name(g, g.store[i]);
        if (text.size() > kItemTextLimit)
            diag.fatal(YCode::kInternalSpaceOverflow);
    }
    if (g.store[item] < 0)
        text += "    (rule " + std::to_string(rule) + ")";
    return text;
}

namespace {

// The accessing symbol of every state (0 for state 0), from the chains.
std::vector<int> accessing_symbols(const Grammar &g, const Automaton &a) {
    std::vector<int> via(a.state_count, 0);
    for (int t = 1; t <= g.terminal_count; ++t)
        for (int s = a.terminal_head[t]; s != 0; s = a.chain_link[s])
            via[s] = t;
    for (int n = 0; n <= g.nonterminal_top; ++n)
        for (int s = a.nonterminal_head[n]; s != 0; s = a.chain_link[s])
            via[s] = kNonterminalBase + n;
    return via;
}

} // namespace

std::string dump(const Grammar &g, const Automaton &a, Diagnostics &diag) {
    std::string out;
    std::vector<int> via = accessing_symbols(g, a);
    for (int s = 0; s < a.state_count; ++s) {
        out += "state " + std::to_string(s);
        out += std::string(" via ") + (s == 0 ? "-" : display_name(g, via[s]));
        out += " status " + std::to_string(a.status[s]);
        out += " goto-offset " + std::to_string(a.goto_offset[s]) + "\n";
        for (int k = a.state_start[s]; k < a.state_start[s + 1]; ++k) {
            std::string text = item_text(g, a.record_item[k], diag);
            text.erase(0, text.find_first_not_of(' '));
            out += "  " + text + "  ";
            out += a.record_set[k] >= 0 ? set_text(g, a.sets.set(a.record_set[k])) : "-";
            out += "\n";
        }
    }
    return out;
}

} // namespace marten
