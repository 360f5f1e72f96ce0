// Subset construction (see dfa.h for the numbering and the order of work).
//
// Per DFA state: partition the symbols into classes of identical behaviour,
// compute one follow set per class, close it over epsilon moves, look the
// closed set up (or add it as a new state), and pass the finished row with its
// transition count and most common target to pack_state.
#include "dfa.h"

#include "classes.h"
#include "diagnostics.h"
#include "limits.h"
#include "nfa.h"
#include "support/memory.h"
#include "util.h"

#include <algorithm>
#include <cstdio>

namespace kestrel {

namespace {

// The lookup key of a sorted set: a hash of every member (FNV-1a over the
// state numbers), so that sets that differ rarely share a key.
std::uint64_t index_key(const std::vector<int> &set) {
    std::uint64_t key = 14695981039346656037ull;
    // The key depends on the order of the members, so callers sort the set first;
    // dfa_state_for_set does this before asking for a key.
    for (int s : set) {
        key ^= static_cast<std::uint32_t>(s);
        key *= 1099511628211ull;
    }
    return key ^ set.size();
}

bool is_upper(int c) {
    return c >= 'A' && c <= 'Z';
}

// Per-state work of build_dfa.
struct Builder {
    const DfaInput &in;
    DfaTable &dfa;
    Packer &packer;
    std::string *rows_dump;
    const int n;

    // One flag per NFA state, all zero between calls of epsilon_closure, which clears what it set.
    // That lets one buffer serve the whole construction.
    std::vector<char> marks;
    std::vector<int> stack;
    std::vector<int> set;
    // State numbers still to be processed, read through queue_head and not popped. New states are
    // appended in number order, so rows are packed in number order too.
    std::vector<int> queue;
    std::size_t queue_head = 0;
    SymbolClasses classes;
    std::vector<int> target;
    // The distinct-target list: a target and its frequency per entry, in order
    // of first appearance, and for each target the first entry holding it.
    std::vector<std::pair<int, int>> targets;
    // Indexed by DFA state, -1 for a state that is no target of the current row; process puts the
    // -1 back after each row.
    std::vector<int> first_entry;
    // Stop without a message when the tables pass the limit (too_large).
    bool stop_at_limit = false;
    bool too_large = false;

    Builder(const DfaInput &input, DfaTable &table, Packer &row_packer, std::string *rows)
        : in(input), dfa(table), packer(row_packer), rows_dump(rows), n(input.symbols),
          marks(input.symbol.size(), 0), classes(input.symbols), target(input.symbols + 1, 0) {}

    // Closes s in place and returns the number of its DFA state. Only a set not met before is
    // queued and adds to accept_total, so a state is processed once however many rows lead to it.
    int close_and_add(std::vector<int> &s) {
        Closure c = epsilon_closure(in, s, marks, stack);
        auto [state, is_new] = dfa_state_for_set(dfa, s, c.accepts, c.hash);
        if (is_new) {
            dfa.accept_total += static_cast<int>(c.accepts.size());
            queue.push_back(state);
        }
        return state;
    }

    // Must run on an empty table, before any row is processed, so that the start states take the
    // lowest numbers: condition 1 gets states 1 and 2, condition 2 gets 3 and 4.
    void add_start_states() {
        for (const auto &[ordinary, line_start] : in.start_states) {
            set.assign(1, ordinary);
            close_and_add(set);
            set.assign(1, line_start);
            close_and_add(set);
        }
        dfa.start_state_count = 2 * static_cast<int>(in.start_states.size());
    }

    // The target of sym, computing a follow set only for the first symbol of a
    // class; returns the number of transitions counted.
    void compute_row(int d, int &transitions) {
        partition_symbols(in, dfa.states[d].nfa_set, classes);
        for (int sym = 1; sym <= n; ++sym) {
            if (!classes.has_transition[sym])
                continue;
            classes.has_transition[sym] = 0;
            // A zero back link marks the lowest symbol of a class. Symbols are visited in
            // ascending order, so when a later member arrives the target of its predecessor is
            // already known.
            if (classes.bck[sym] == 0) {
                // The NFA set is fetched from dfa.states again for each class, because
                // close_and_add may append a state and move the vector's elements; a reference
                // held across the loop could dangle.
                follow_set(in, dfa.states[d].nfa_set, sym, set);
                const int t = close_and_add(set);
                target[sym] = t;
                if (t >= static_cast<int>(first_entry.size()))
                    growing([&] { first_entry.resize(t + 1, -1); });
                if (first_entry[t] < 0)
                    first_entry[t] = static_cast<int>(targets.size());
                // Frequencies belong to entries, not to targets. If a and b form one class and c
                // and d another, both leading to state 5, the entries end as (5, 3) and (5, 1): c
                // opens its own entry, but d counts towards the first.
                targets.emplace_back(t, 1);
            } else {
                const int t = target[classes.bck[sym]];
                target[sym] = t;
                targets[first_entry[t]].second += 1;
            }
            ++transitions;
            classes.bck[sym] = 0;
        }
    }

    void process(int d) {
        // Zero means no transition, which cannot clash with a state number since those start at 1.
        // compute_row writes only symbols that have a transition, so the previous row must be
        // wiped here.
        std::fill(target.begin(), target.end(), 0);
        targets.clear();
        int transitions = 0;
        compute_row(d, transitions);
        // Resetting just the targets used costs as much as the row has entries, not as much as the
        // DFA has states.
        for (const auto &[t, freq] : targets)
            first_entry[t] = -1;
        // An upper-case letter takes whatever its lower-case letter does, so target[65] becomes
        // target[97]. This can add or remove transitions, for instance when a negated class gave
        // 'A' a target but 'a' has none, so they are counted again. The frequencies in targets
        // stay as compute_row left them.
        if (in.case_insensitive) {
            for (int c = 'A'; c <= 'Z'; ++c)
                target[c] = target[c + ('a' - 'A')];
            transitions = 0;
            for (int sym = 1; sym <= n; ++sym)
                transitions += target[sym] != 0;
        }
        int common = 0, freq = 0;
        for (const auto &[t, f] : targets) {
            // The strict comparison lets the earliest entry win a tie. A row without transitions
            // keeps common and freq at 0.
            if (f > freq) {
                common = t;
                freq = f;
            }
        }
        if (rows_dump)
            *rows_dump += dump_row(d, target, n, transitions, common, freq);
        packer.pack_state(target, d, transitions, common, freq);
        check_table_size();
    }

    // The packed tables so far: next states and checks per slot, bases and
    // defaults per state and template.
    void check_table_size() {
        const PackedTables &p = packer.tables();
        // States that are queued but not yet packed count as well. With highest_used 1000, 200
        // states and 10 templates the sum is 2000 + 420 = 2420.
        const long entries = 2L * p.highest_used + 2L * (dfa.last_state() + p.template_count);
        if (entries <= kMaxTableEntries)
            return;
        // fatal_number throws, so the flag below is set only for a caller that asked to be told
        // quietly.
        if (!stop_at_limit)
            fatal_number(msg::kTablesTooLarge, kMaxTableEntries);
        too_large = true;
    }

    void run() {
        packer.start(n);
        add_start_states();
        while (queue_head < queue.size() && !too_large)
            process(queue[queue_head++]);
        // The tables are left incomplete here and the packer's finishing steps are skipped; a
        // caller that sees too_large must discard both objects before building again.
        if (too_large)
            return;
        packer.finish(dfa.last_state());
        // Checked once more, as the last check in process ran before the finishing steps.
        check_table_size();
    }
};

} // namespace

// Extends set in place with the states reachable over epsilon moves. The given states stay even if
// they are pure epsilon states, but of those reached only states that accept or move on a symbol
// are added, which keeps the sets small. marks must be all zero on entry and is so again on
// return.
Closure epsilon_closure(const DfaInput &in, std::vector<int> &set, std::vector<char> &marks,
                        std::vector<int> &stack) {
    Closure c;
    stack.clear();
    for (int s : set) {
        if (marks[s])
            continue; // a repeated state stays in the set but counts once
        marks[s] = 1;
        stack.push_back(s);
        if (in.accept[s] != 0)
            c.accepts.push_back(in.accept[s]);
        // The sum wraps at 16 bits: 65535 + 2 gives 1.
        c.hash = static_cast<std::uint16_t>(c.hash + s);
    }
    // The stack is a worklist that grows while it is read and is not popped, so afterwards it
    // lists exactly the states whose marks have to be cleared.
    for (std::size_t k = 0; k < stack.size(); ++k) {
        const int s = stack[k];
        if (in.symbol[s] != 0 || in.out1[s] == 0)
            continue;
        for (int t : {in.out1[s], in.out2[s]}) {
            if (t == 0 || marks[t])
                continue;
            marks[t] = 1;
            stack.push_back(t);
            if (in.accept[t] != 0)
                c.accepts.push_back(in.accept[t]);
            if (in.accept[t] != 0 || in.symbol[t] != 0) {
                set.push_back(t);
                c.hash = static_cast<std::uint16_t>(c.hash + t);
            }
        }
    }
    // Each state was marked when pushed. A mark already clear means that a state is on the stack
    // twice or that marks was changed, and the closure cannot be relied on.
    for (int s : stack) {
        if (!marks[s])
            fatal_internal(msg::kClosureCheckFailed);
        marks[s] = 0;
    }
    return c;
}

// Sorts set in place, so equal sets compare equal whatever order their states were found in.
// accepts is sorted only when a state is added; for a known set the stored list stands. The caller
// learns from the flag whether the state must be queued.
std::pair<int, bool> dfa_state_for_set(DfaTable &dfa, std::vector<int> &set,
                                       std::vector<int> &accepts, std::uint16_t hash) {
    std::sort(set.begin(), set.end());
    std::vector<int> &candidates = dfa.index[index_key(set)];
    // Different sets can share a key, so the members decide. Repeats count in the comparison: {7,
    // 7} and {7} are two different sets.
    for (int i : candidates) {
        if (dfa.states[i].nfa_set == set)
            return {i, false};
    }
    std::sort(accepts.begin(), accepts.end());
    // Tested before adding, so the table can hold exactly kMaxDfaStates states and the next one is
    // fatal.
    if (dfa.last_state() >= kMaxDfaStates)
        fatal_number(msg::kTooManyDfaStates, kMaxDfaStates);
    dfa.set_entries += static_cast<long>(set.size());
    if (dfa.set_entries > kMaxDfaSetEntries)
        fatal_number(msg::kTooManySetEntries, kMaxDfaSetEntries);
    kit::with_memory(
        [&] {
            DfaTable::State st;
            st.nfa_set = set;
            st.hash = hash;
            st.accept_list = accepts;
            dfa.states.push_back(std::move(st));
        },
        [] { fatal_internal(msg::kDfaStateMemory); });
    const int state = dfa.last_state();
    candidates.push_back(state);
    return {state, true};
}

// Collects the successors in the order of set, without closing them or removing repeats: two
// states that both lead to 7 on sym give {7, 7}. Epsilon states contribute nothing.
void follow_set(const DfaInput &in, const std::vector<int> &set, int sym, std::vector<int> &out) {
    out.clear();
    for (int s : set) {
        const int t = in.symbol[s];
        if (t < 0) {
            const std::vector<int> &members = in.class_members[-t];
            bool member = false;
            for (int m : members) {
                // Relies on the members being ascending.
                if (m > sym)
                    break;
                if (m == sym) {
                    member = true;
                    break;
                }
            }
            // True when exactly one of the two holds. For the negated class {97, 99}, symbol 98 is
            // no member and so moves on, while 97 does not.
            if (member != static_cast<bool>(in.class_negated[-t]))
                out.push_back(in.out1[s]);
        } else if (is_upper(t) && in.case_insensitive) {
            // Under case folding no NFA state may test an upper-case letter; process overwrites
            // those columns from the lower-case ones, so such a transition would be lost.
            fatal_internal(msg::kTransitionCheckFailed);
        } else if (t > 0 && t == sym) {
            out.push_back(in.out1[s]);
        }
    }
}

// Unlinks c from its class and leaves it as a class of its own, with 0 as the end mark on both
// sides. From 4-5-6, isolating 5 leaves 4-6 and 5. A symbol already alone is unchanged.
void isolate_symbol(int c, SymbolClasses &classes) {
    if (classes.bck[c] != 0)
        classes.fwd[classes.bck[c]] = classes.fwd[c];
    if (classes.fwd[c] != 0)
        classes.bck[classes.fwd[c]] = classes.bck[c];
    classes.fwd[c] = 0;
    classes.bck[c] = 0;
}

// Splits each class that holds both members and non-members, keeping links ascending. Members must
// be ascending, so c is the first member in its list and everything before it is a non-member. The
// walk deals the rest onto two chains, added from c and old from c's predecessor. With 1-2-3-4 and
// members {2, 4}: 3 is linked behind 1 and 4 behind 2, giving 1-3 and 2-4.
void split_classes(const std::vector<int> &all_members, SymbolClasses &classes, int n) {
    // A member that is no symbol (a character value above the alphabet) can
    // never match and takes no part.
    std::vector<int> members;
    members.reserve(all_members.size());
    for (int m : all_members)
        if (m >= 1 && m <= n)
            members.push_back(m);
    const std::size_t len = members.size();
    std::vector<char> processed(len, 0);
    for (std::size_t j = 0; j < len; ++j) {
        if (processed[j])
            continue; // taken into an earlier member's class
        const int c = members[j];
        const int had_bck = classes.bck[c];
        int old = had_bck;
        int added = c;
        std::size_t k = j + 1;
        for (int i = classes.fwd[c]; i != 0 && i <= n; i = classes.fwd[i]) {
            while (k < len && (processed[k] || members[k] < i))
                ++k;
            if (k < len && members[k] == i) {
                classes.bck[i] = added;
                classes.fwd[added] = i;
                added = i;
                processed[k] = 1;
            } else {
                classes.bck[i] = old;
                if (old != 0)
                    classes.fwd[old] = i;
                old = i;
            }
        }
        // Skipped when c headed its list and no non-member followed: nothing was split off, and
        // old is 0, which is no symbol.
        if (had_bck != 0 || old != had_bck) {
            classes.bck[c] = 0;
            classes.fwd[old] = 0;
        }
        classes.fwd[added] = 0;
    }
}

// Starts with all symbols in one class and refines it by each NFA state of the set. has_transition
// is only ever set here, so it must be zero on entry; compute_row clears each flag as it reads it.
void partition_symbols(const DfaInput &in, const std::vector<int> &set, SymbolClasses &classes) {
    const int n = static_cast<int>(classes.fwd.size()) - 1;
    const int class_count = static_cast<int>(in.class_members.size()) - 1;
    for (int i = 1; i <= n; ++i) {
        classes.bck[i] = i - 1;
        classes.fwd[i] = i + 1;
    }
    classes.fwd[n] = 0;
    for (int s : set) {
        const int t = in.symbol[s];
        if (t == 0)
            continue;
        if (t < -class_count || t > n)
            fatal_internal(msg::kBadTransitionCharacter);
        if (t > 0) {
            isolate_symbol(t, classes);
            classes.has_transition[t] = 1;
            continue;
        }
        const std::vector<int> &members = in.class_members[-t];
        split_classes(members, classes, n);
        // The split is the same for a class and its complement; only the flags differ. With n = 4
        // and members {2, 3}, the negated class flags 1 and 4.
        if (in.class_negated[-t]) {
            std::vector<char> in_class(n + 1, 0);
            for (int m : members)
                if (m >= 0 && m <= n)
                    in_class[m] = 1;
            for (int i = 1; i <= n; ++i)
                if (!in_class[i])
                    classes.has_transition[i] = 1;
        } else {
            for (int m : members)
                if (m >= 1 && m <= n)
                    classes.has_transition[m] = 1;
        }
    }
}

DfaInput gather_dfa_input(Nfa &nfa, const CharClasses &classes,
                          const std::vector<int> &ordinary_start, const std::vector<int> &bol_start,
                          int condition_count, bool case_insensitive) {
    DfaInput in;
    for (int i = 1; i <= condition_count; ++i) {
        const int line_start = nfa_branch(nfa, bol_start[i], ordinary_start[i]);
        in.start_states.emplace_back(ordinary_start[i], line_start);
    }
    // Read after the loop above, since nfa_branch adds states that the arrays must include.
    const int states = nfa.last_state;
    in.symbol.resize(states + 1);
    in.out1.resize(states + 1);
    in.out2.resize(states + 1);
    in.accept.resize(states + 1);
    for (int s = 1; s <= states; ++s) {
        in.symbol[s] = nfa[s].symbol;
        in.out1[s] = nfa[s].out1;
        in.out2[s] = nfa[s].out2;
        in.accept[s] = nfa[s].accept;
    }
    in.class_members.resize(classes.count + 1);
    in.class_negated.assign(classes.count + 1, 0);
    for (int k = 1; k <= classes.count; ++k) {
        const int *m = classes.begin_members(k);
        in.class_members[k].assign(m, m + classes.member_count[k]);
        in.class_negated[k] = classes.negated[k] != 0;
    }
    in.rule_count = nfa.rule_count;
    in.case_insensitive = case_insensitive;
    return in;
}

void build_dfa(const DfaInput &in, DfaTable &dfa, Packer &packer, std::string *rows_dump) {
    Builder b(in, dfa, packer, rows_dump);
    b.run();
}

// Only the table-size limit is reported by the result; too many states or set entries still end
// the run with a message. After false, dfa and packer hold a partial build.
bool build_dfa_within_limit(const DfaInput &in, DfaTable &dfa, Packer &packer) {
    Builder b(in, dfa, packer, nullptr);
    b.stop_at_limit = true;
    b.run();
    return !b.too_large;
}

// Each tested character or class is passed once, however many states use it. Negation is left out
// because a class and its complement separate the same symbols.
ByteClasses byte_classes_of(const DfaInput &in) {
    std::vector<char> char_tested(in.symbols + 1, 0);
    std::vector<char> class_tested(in.class_members.size(), 0);
    for (std::size_t s = 1; s < in.symbol.size(); ++s) {
        const int t = in.symbol[s];
        if (t > 0 && t <= in.symbols)
            char_tested[t] = 1;
        else if (t < 0 && -t < static_cast<int>(class_tested.size()))
            class_tested[-t] = 1;
    }
    std::vector<std::vector<int>> sets;
    for (int c = 1; c <= in.symbols; ++c)
        if (char_tested[c])
            sets.push_back({c});
    for (std::size_t k = 1; k < class_tested.size(); ++k)
        if (class_tested[k])
            sets.push_back(in.class_members[k]);
    return byte_classes(sets, in.symbols, in.case_insensitive);
}

DfaInput over_byte_classes(const DfaInput &in, const ByteClasses &classes) {
    DfaInput out = in;
    out.symbols = classes.count;
    // The case folding is already in the classes. Left on, it would also take class numbers 65 to
    // 90 for upper-case letters.
    out.case_insensitive = false;
    for (int &t : out.symbol)
        if (t > 0 && t <= in.symbols)
            t = classes.of_symbol[t];
    for (std::vector<int> &members : out.class_members) {
        std::vector<int> of_members;
        // An upper-case member is dropped under case folding because byte rows take that column
        // from the lower-case letter. Mapping it would bring in the lower-case letter's class even
        // if that letter is no member.
        for (int m : members)
            if (m >= 1 && m <= in.symbols && !(in.case_insensitive && is_upper(m)))
                of_members.push_back(classes.of_symbol[m]);
        // split_classes and follow_set need ascending members, and several members often share a
        // class: 97, 98, 99 in classes 5, 3, 3 become {3, 5}.
        std::sort(of_members.begin(), of_members.end());
        of_members.erase(std::unique(of_members.begin(), of_members.end()), of_members.end());
        members = std::move(of_members);
    }
    return out;
}

namespace {

// The construction over the byte classes, when there are fewer classes than
// symbols; false when there are not.
bool build_over_classes(const DfaInput &in, DfaTable &dfa, Packer &packer) {
    const ByteClasses classes = byte_classes_of(in);
    if (classes.count >= in.symbols)
        return false;
    // Clears what a stopped byte build may have left, so numbering starts at 1 again. byte_class
    // is filled after the build, as this reset would empty it.
    dfa = DfaTable();
    packer = Packer();
    build_dfa(over_byte_classes(in, classes), dfa, packer);
    dfa.byte_class = classes.of_symbol;
    return true;
}

} // namespace

void build_dfa(Nfa &nfa, const CharClasses &classes, const StartConditions &conditions,
               bool case_insensitive, DfaTable &dfa, Packer &packer, RowSymbols rows) {
    // Gathered once and used for both attempts, because gathering adds branch states to nfa and a
    // second call would add them again.
    const DfaInput in = gather_dfa_input(nfa, classes, conditions.ordinary_start,
                                         conditions.bol_start, conditions.count, case_insensitive);
    if (rows == RowSymbols::classes && build_over_classes(in, dfa, packer))
        return;
    if (build_dfa_within_limit(in, dfa, packer))
        return;
    // The byte rows would pass the limit: the class rows, or the limit's message.
    if (!build_over_classes(in, dfa, packer))
        fatal_number(msg::kTablesTooLarge, kMaxTableEntries);
}

namespace {

void append_symbol(std::string &out, int c) {
    char buf[16];
    // The characters that the row format itself uses are written as numbers too, so '-' appears as
    // \45 and a blank as \32.
    if (c > ' ' && c < 127 && c != '\\' && c != '-' && c != '>')
        std::snprintf(buf, sizeof buf, "%c", c);
    else
        std::snprintf(buf, sizeof buf, "\\%d", c);
    out += buf;
}

void append_set(std::string &out, const std::vector<int> &v) {
    char buf[16];
    out += "{";
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::snprintf(buf, sizeof buf, i == 0 ? "%d" : " %d", v[i]);
        out += buf;
    }
    out += "}";
}

} // namespace

// With a and b leading to 5 and c to 7, state 4 gives "4 (3, 5x2): a-b>5 c>7". Symbols without a
// transition are left out, and a run joins neighbours with the same target even if they come from
// different classes.
std::string dump_row(int state, const std::vector<int> &target, int n, int transitions, int common,
                     int freq) {
    char head[64];
    std::snprintf(head, sizeof head, "%d (%d, %dx%d):", state, transitions, common, freq);
    std::string out = head;
    for (int c = 1; c <= n;) {
        if (target[c] == 0) {
            ++c;
            continue;
        }
        int e = c;
        while (e + 1 <= n && target[e + 1] == target[c])
            ++e;
        out += " ";
        append_symbol(out, c);
        if (e > c) {
            out += "-";
            append_symbol(out, e);
        }
        char to[16];
        std::snprintf(to, sizeof to, ">%d", target[c]);
        out += to;
        c = e + 1;
    }
    out += "\n";
    return out;
}

std::string dump(const DfaTable &dfa) {
    std::string out;
    for (int s = 1; s <= dfa.last_state(); ++s) {
        const DfaTable::State &state = dfa.states[s];
        char head[32];
        std::snprintf(head, sizeof head, "state %d: nfa ", s);
        out += head;
        append_set(out, state.nfa_set);
        out += " accept ";
        append_set(out, state.accept_list);
        out += "\n";
    }
    char total[48];
    std::snprintf(total, sizeof total, "accept total %d\n", dfa.accept_total);
    out += total;
    return out;
}

} // namespace kestrel
