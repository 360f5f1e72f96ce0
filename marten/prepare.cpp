// prepare.cpp: grouping of rules by left side, the derivability check with
// its Y5001/Y5005 reports, the empty-derivation marks and the FIRST sets.
//
// The two derivation passes compute least fixpoints; they repeat whole passes
// over the rules until a pass changes nothing, which yields the same marks as
// restarting from the first rule after every change, at a fraction of the
// cost.  The FIRST sets start from the terminals that can begin a rule's right
// side and grow by uniting the sets of leading nonterminals until a pass
// changes nothing; they are then interned in the lookahead set table, so
// nonterminals with equal FIRST sets share one entry.
#include "prepare.h"

#include <cstring>

namespace marten {

void fill_words(SetWord *array, int count, SetWord value) {
    for (int i = 0; i < count; ++i)
        array[i] = value;
}

bool set_union(SetWord *target, const SetWord *source, int width) {
    bool changed = false;
    for (int i = 0; i < width; ++i) {
        SetWord merged = static_cast<SetWord>(target[i] | source[i]);
        if (merged != target[i]) {
            target[i] = merged;
            changed = true;
        }
    }
    return changed;
}

// ---- SetTable ---------------------------------------------------------------

namespace {
constexpr int kSetSlots = 4096; // power of two, above twice kLookaheadSets
}

SetTable::SetTable()
    : words_(static_cast<size_t>(kLookaheadSets) * kSetWords, 0), slots_(kSetSlots, -1) {}

unsigned SetTable::hash(const SetWord *set) const {
    unsigned h = 2166136261u;
    for (int i = 0; i < width_; ++i)
        h = (h ^ static_cast<unsigned>(set[i] ^ (set[i] >> 32))) * 16777619u;
    return h;
}

void SetTable::set_width(int width) {
    width_ = width;
    if (width > stride_ && count_ == 0) {
        stride_ = width;
        words_.assign(static_cast<size_t>(kLookaheadSets) * stride_, 0);
    }
}

// Twice the slots, when the entries would fill more than half of them.
void SetTable::grow_index() {
    slots_.assign(2 * slots_.size(), -1);
    const unsigned mask = static_cast<unsigned>(slots_.size()) - 1;
    for (int ref = 0; ref < count_; ++ref) {
        unsigned slot = hash(set(ref)) & mask;
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = ref;
    }
}

int SetTable::intern(const SetWord *set, Diagnostics &diag) {
    const unsigned mask = static_cast<unsigned>(slots_.size()) - 1;
    unsigned slot = hash(set) & mask;
    for (; slots_[slot] >= 0; slot = (slot + 1) & mask) {
        const SetWord *known = this->set(slots_[slot]);
        if (std::memcmp(known, set, sizeof(SetWord) * width_) == 0)
            return slots_[slot];
    }
    int ref = count_++;
    if (count_ >= limit_)
        diag.fatal_capacity(YCode::kLookaheadSetOverflow, true);
    const size_t at = static_cast<size_t>(ref) * stride_;
    if (at + stride_ > words_.size()) {
        // `set` may point into the old words: copy before they go.
        std::vector<SetWord> grown(2 * words_.size(), 0);
        std::memcpy(grown.data(), words_.data(), sizeof(SetWord) * words_.size());
        std::memcpy(&grown[at], set, sizeof(SetWord) * width_);
        words_.swap(grown);
    } else {
        std::memcpy(&words_[at], set, sizeof(SetWord) * width_);
    }
    slots_[slot] = ref;
    if (2 * static_cast<size_t>(count_) >= slots_.size())
        grow_index();
    return ref;
}

// ---- grouping -----------------------------------------------------------------

void stop_after_grammar_errors(Diagnostics &diag) {
    if (diag.summary)
        diag.summary();
    // The listing then holds the whole summary and replaces its target; the
    // half-written parser and header go, so that no build takes them for up
    // to date.
    throw RunFailure{1, true};
}

void group_rules(const Grammar &grammar, Prepared &prepared, Diagnostics &diag) {
    const int top = grammar.nonterminal_top;
    prepared.set_width = set_width_for(grammar.terminal_count);
    // Bucket the rules by left side; rules are visited in increasing number,
    // so every bucket is in rule order, the order in which the closure adds
    // a nonterminal's rules.
    std::vector<std::vector<int>> buckets(top + 1);
    for (int r = 0; r < grammar.rule_count; ++r)
        buckets[grammar.lhs(r) - kNonterminalBase].push_back(grammar.rule_start[r] + 1);
    prepared.group_items.clear();
    prepared.group_start.assign(top + 2, 0);
    for (int n = 0; n <= top; ++n) {
        diag.stop_on_error = false;
        prepared.group_start[n] = static_cast<int>(prepared.group_items.size());
        prepared.group_items.insert(prepared.group_items.end(), buckets[n].begin(),
                                    buckets[n].end());
        if (buckets[n].empty())
            diag.report_name(YCode::kNotRewritten, grammar.nonterminal_name[n]);
    }
    prepared.group_start[top + 1] = static_cast<int>(prepared.group_items.size());
    diag.stop_on_error = true;
    if (diag.error_count() != 0)
        stop_after_grammar_errors(diag);
    int difference = static_cast<int>(prepared.group_items.size()) - grammar.rule_count;
    if (difference != 0)
        diag.fatal_number(YCode::kPyieldError, difference);
}

// ---- empty-derivation marks -----------------------------------------------------

namespace {

// Repeats passes over rules 1.. until nothing changes.  A rule whose left
// side is unmarked marks it when every right-hand symbol passes `passes`.
template <typename Passes>
void mark_fixpoint(const Grammar &grammar, std::vector<std::uint8_t> &marks, Passes passes) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int r = 1; r < grammar.rule_count; ++r) {
            int left = grammar.lhs(r) - kNonterminalBase;
            if (marks[left] != 0)
                continue;
            int i = grammar.rule_start[r] + 1;
            while (grammar.store[i] > 0 && passes(grammar.store[i]))
                ++i;
            if (grammar.store[i] <= 0) {
                marks[left] = 1;
                changed = true;
            }
        }
    }
}

} // namespace

void mark_empty(const Grammar &grammar, Prepared &prepared, Diagnostics &diag) {
    const int top = grammar.nonterminal_top;
    std::vector<std::uint8_t> &marks = prepared.derives_empty;
    marks.assign(top + 1, 0);
    // Derivability: a terminal passes, a nonterminal passes once it derives
    // some string of terminals.
    mark_fixpoint(grammar, marks, [&](int symbol) {
        return !Grammar::is_nonterminal(symbol) || marks[symbol - kNonterminalBase] == 1;
    });
    for (int n = 1; n <= top; ++n) {
        if (marks[n] == 1)
            continue;
        diag.stop_on_error = false;
        diag.report_name(YCode::kUselessNonterminal, grammar.nonterminal_name[n]);
    }
    if (diag.error_count() != 0)
        stop_after_grammar_errors(diag);
    marks.assign(top + 1, 0);
    // Empty pass: only nonterminals already known to derive the empty string
    // pass; a terminal never does.
    mark_fixpoint(grammar, marks, [&](int symbol) {
        return Grammar::is_nonterminal(symbol) && marks[symbol - kNonterminalBase] == 1;
    });
}

// ---- FIRST sets -------------------------------------------------------------------

void compute_first(const Grammar &grammar, Prepared &prepared, SetTable &sets,
                   int &working_set_high, Diagnostics &diag) {
    const int top = grammar.nonterminal_top;
    const int width = prepared.set_width;
    working_set_high = top;
    sets.set_width(width);
    std::vector<SetWord> scratch(static_cast<size_t>(top + 1) * width, 0);
    auto set_of = [&](int n) { return &scratch[static_cast<size_t>(n) * width]; };
    auto is_empty = [&](int symbol) {
        return prepared.derives_empty[symbol - kNonterminalBase] == 1;
    };

    // Initial sets: the terminal that can begin a rule after empty-deriving
    // nonterminals.
    for (int n = 0; n <= top; ++n) {
        for (int k = prepared.group_start[n]; k < prepared.group_start[n + 1]; ++k) {
            for (int i = prepared.group_items[k];; ++i) {
                int symbol = grammar.store[i];
                if (symbol <= 0)
                    break;
                if (!Grammar::is_nonterminal(symbol)) {
                    set_add(set_of(n), symbol);
                    break;
                }
                if (!is_empty(symbol))
                    break;
            }
        }
    }
    // Closure over leading nonterminals.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int n = 0; n <= top; ++n) {
            for (int k = prepared.group_start[n]; k < prepared.group_start[n + 1]; ++k) {
                for (int i = prepared.group_items[k]; Grammar::is_nonterminal(grammar.store[i]);
                     ++i) {
                    int m = grammar.store[i] - kNonterminalBase;
                    if (set_union(set_of(n), set_of(m), width))
                        changed = true;
                    if (!is_empty(grammar.store[i]))
                        break;
                }
            }
        }
    }
    prepared.first_set.assign(top + 1, 0);
    for (int n = 0; n <= top; ++n)
        prepared.first_set[n] = sets.intern(set_of(n), diag);
}

// ---- text --------------------------------------------------------------------------

namespace {

std::string shown_name(const Grammar &grammar, int symbol) {
    const char *name = grammar.name(symbol);
    return name[0] == ' ' ? std::string(name + 1) : std::string(name);
}

} // namespace

std::string set_text(const Grammar &grammar, const SetWord *set) {
    std::string out = "{";
    for (int t = 1; t <= grammar.terminal_count; ++t)
        if (set_has(set, t)) {
            out += ' ';
            out += shown_name(grammar, t);
        }
    return out + " }";
}

std::string dump(const Grammar &grammar, const Prepared &prepared, const SetTable &sets) {
    std::string out;
    for (int n = 0; n <= grammar.nonterminal_top; ++n) {
        out += "group ";
        out += std::to_string(n);
        out += ' ';
        out += grammar.nonterminal_name[n];
        out += " rules";
        for (int k = prepared.group_start[n]; k < prepared.group_start[n + 1]; ++k) {
            int i = prepared.group_items[k];
            while (grammar.store[i] > 0)
                ++i;
            out += ' ';
            out += std::to_string(-grammar.store[i]);
        }
        out += " empty " + std::to_string(prepared.derives_empty[n]);
        out += " first " + set_text(grammar, sets.set(prepared.first_set[n])) + "\n";
    }
    return out;
}

} // namespace marten
