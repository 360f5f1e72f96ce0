// explain.cpp: sample inputs and derivations for the unsettled conflicts.
//
// A derivation of a conflict item is a chain of items, one per rule that is
// open at the conflict point, from $accept : ^start $end in state 0 down to
// the item itself; the symbols passed on the way form the sample input.  It
// is found backwards from the conflict: an item whose dot is not at the
// start of its rule steps back over the symbol before the dot into a state
// that leads here ("unshift", one symbol of input); an item at the start of
// its rule steps to an item of the same state whose dot stands before the
// rule's left side ("producer", no input).  For a reduction the lookahead
// must follow the reduced rule: the search carries a flag that stays set
// while everything after the left sides passed so far can derive nothing,
// and clears when the rest of an enclosing rule can begin with the
// lookahead.  The search is a best-first search over (state, item, flag),
// ordered by the input read plus the state's distance from state 0, which
// never overestimates, so the first chain found has a shortest input.
//
// The first action's chain fixes the states of the sample input; every LR(0)
// item of a state is valid for every input that reaches the state, so the
// second action's chain is then searched along the same states (only a
// second reduction, with its lookahead, can fail there, and then each
// action gets an input of its own).  Where the lookahead arises inside a
// later symbol, a shortest derivation of that symbol down to the lookahead
// completes the bracket.  Each search visits a bounded number of nodes.
#include "explain.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

namespace marten {

namespace {

constexpr int kSearchLimit = 200000; // nodes expanded per search

std::string join(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts) {
        if (!out.empty() && !p.empty())
            out += ' ';
        out += p;
    }
    return out;
}

// One node of a search, reached from `parent` by `kind`.
struct Step {
    int state = 0;
    int item = 0;
    bool need = false; // the lookahead must still follow
    int pos = 0;       // index in the fixed path, or -1
    int cost = 0;      // symbols of input stepped back over
    int parent = -1;
    bool unshift = false;
};

// One rule of a derivation as it is written: the symbols read in it so far
// and the text after its open nonterminal.
struct DerivationLevel {
    int rule = 0;
    std::vector<std::string> parts;
    std::string rest;
};

// An action of a conflict: the rule it reduces by (0 for the shift), the
// item in the conflict state, and its label in the report.
struct Action {
    int rule;
    int item;
    std::string label;
};

class Explainer {
  public:
    Explainer(Lalr &lalr, const StateGraph &graph)
        : grammar_(lalr.grammar), prepared_(lalr.prepared), sets_(lalr.automaton.sets),
          graph_(graph), diag_(lalr.diag) {}

    void explain(const Conflict &conflict, std::FILE *out);

  private:
    // ---- sets ----
    bool first_has(int symbol, int t) const {
        if (!Grammar::is_nonterminal(symbol))
            return symbol == t;
        return set_has(sets_.set(prepared_.first_set[symbol - kNonterminalBase]), t);
    }
    bool nullable(int symbol) const {
        return Grammar::is_nonterminal(symbol) &&
               prepared_.derives_empty[symbol - kNonterminalBase] != 0;
    }
    // After an item whose dot is before a left side: 1 when the rest
    // begins with t, 0 when it can derive nothing, -1 otherwise.
    int rest_begins_with(int item, int t) const;

    // ---- search ----
    std::vector<Step> search(int state, int item, int lookahead, const std::vector<int> *path);
    void push(const Step &step, const std::vector<int> *path);
    std::vector<Step> chain_from(int goal) const;

    // ---- text ----
    std::string completion(int item, int t);
    std::string derive_to(int nonterminal, int t);
    std::string derivation(const std::vector<Step> &chain, int t, std::vector<std::string> &input);
    void read_symbol(int item, DerivationLevel &level, std::vector<std::string> &input) const;
    std::string rest_after(const Step &outer, const Step &inner, int t);
    std::string nest_levels(const std::vector<DerivationLevel> &levels, int item) const;
    void write_example(std::FILE *out, const std::vector<std::string> &input, int t) const;
    void write_items(std::FILE *out, int state, int t, int rule);
    std::vector<Action> write_actions(const Conflict &conflict, std::FILE *out);
    bool find_chains(const Conflict &conflict, const std::vector<Action> &actions,
                     std::vector<std::vector<Step>> &chains);
    int reduce_item(int state, int rule) const;
    int shift_item(int state, int t) const;

    Grammar &grammar_;
    const Prepared &prepared_;
    const SetTable &sets_;
    const StateGraph &graph_;
    Diagnostics &diag_;

    std::vector<Step> steps_;
    std::vector<std::vector<int>> buckets_;
    std::unordered_map<long long, int> best_;
    int lookahead_ = -1;
};

int Explainer::rest_begins_with(int item, int t) const {
    for (int p = item + 1; grammar_.store[p] > 0; ++p) {
        const int symbol = grammar_.store[p];
        if (first_has(symbol, t))
            return 1;
        if (!nullable(symbol))
            return -1;
    }
    return 0;
}

void Explainer::push(const Step &step, const std::vector<int> *path) {
    const long long where = path ? step.pos : step.state;
    const long long key =
        ((where * static_cast<long long>(graph_.item_rule.size()) + step.item) << 1) |
        (step.need ? 1 : 0);
    auto found = best_.find(key);
    if (found != best_.end() && found->second <= step.cost)
        return;
    best_[key] = step.cost;
    const int priority = step.cost + (path ? 0 : graph_.depth[step.state]);
    if (priority < 0)
        return; // a state that cannot be reached from state 0
    if (static_cast<size_t>(priority) >= buckets_.size())
        buckets_.resize(priority + 1);
    buckets_[priority].push_back(static_cast<int>(steps_.size()));
    steps_.push_back(step);
}

std::vector<Step> Explainer::search(int state, int item, int lookahead,
                                    const std::vector<int> *path) {
    steps_.clear(), buckets_.clear(), best_.clear();
    lookahead_ = lookahead;
    const int accept_item = grammar_.rule_start[0] + 1;
    const int last = path ? static_cast<int>(path->size()) - 1 : -1;
    push({state, item, lookahead >= 0, last, 0, -1, false}, path);
    int expanded = 0;
    for (size_t f = 0; f < buckets_.size(); ++f) {
        for (size_t k = 0; k < buckets_[f].size(); ++k) {
            const int index = buckets_[f][k];
            const Step s = steps_[index];
            if (s.state == 0 && s.item == accept_item && !s.need && (!path || s.pos == 0))
                return chain_from(index);
            if (++expanded > kSearchLimit)
                return {};
            if (!at_rule_start(grammar_, graph_, s.item)) {
                if (path) {
                    if (s.pos > 0)
                        push({(*path)[s.pos - 1], s.item - 1, s.need, s.pos - 1, s.cost + 1, index,
                              true},
                             path);
                    continue;
                }
                for (int q : graph_.predecessors[s.state])
                    push({q, s.item - 1, s.need, -1, s.cost + 1, index, true}, path);
                continue;
            }
            const int left = grammar_.lhs(graph_.item_rule[s.item]);
            for (int j : graph_.items[s.state]) {
                if (item_symbol(grammar_, j) != left)
                    continue;
                bool need = false;
                if (s.need) {
                    int begins = rest_begins_with(j, lookahead);
                    if (begins < 0)
                        continue;
                    need = begins == 0;
                }
                push({s.state, j, need, s.pos, s.cost, index, false}, path);
            }
        }
    }
    return {};
}

// The chain from the goal (outermost) back to the conflict item.
std::vector<Step> Explainer::chain_from(int goal) const {
    std::vector<Step> chain;
    for (int i = goal; i >= 0; i = steps_[i].parent)
        chain.push_back(steps_[i]);
    return chain;
}

// A shortest derivation of `nonterminal` that begins with t: a breadth-first
// walk over the nonterminals that can begin with t after an empty prefix.
std::string Explainer::derive_to(int nonterminal, int t) {
    struct From {
        int nonterminal = -1;
        int position = -1;
    };
    std::vector<From> from(grammar_.nonterminal_top + 1);
    std::vector<bool> seen(grammar_.nonterminal_top + 1, false);
    std::deque<int> queue{nonterminal};
    seen[nonterminal - kNonterminalBase] = true;
    int goal_nonterminal = -1, goal_position = -1;
    while (!queue.empty() && goal_position < 0) {
        const int n = queue.front();
        queue.pop_front();
        const int index = n - kNonterminalBase;
        for (int k = prepared_.group_start[index];
             k < prepared_.group_start[index + 1] && goal_position < 0; ++k) {
            for (int p = prepared_.group_items[k]; grammar_.store[p] > 0; ++p) {
                const int symbol = grammar_.store[p];
                if (symbol == t) {
                    goal_nonterminal = n, goal_position = p;
                    break;
                }
                if (Grammar::is_nonterminal(symbol) && first_has(symbol, t) &&
                    !seen[symbol - kNonterminalBase]) {
                    seen[symbol - kNonterminalBase] = true;
                    from[symbol - kNonterminalBase] = {n, p};
                    queue.push_back(symbol);
                }
                if (!nullable(symbol))
                    break;
            }
        }
    }
    if (goal_position < 0)
        return written_name(grammar_, nonterminal); // cannot happen: t is in its FIRST set
    std::string inner = written_name(grammar_, t);
    for (int n = goal_nonterminal, p = goal_position;;) {
        std::vector<std::string> parts{written_name(grammar_, n)};
        const int rule = graph_.item_rule[p];
        for (int q = grammar_.rule_start[rule] + 1; grammar_.store[q] > 0; ++q)
            parts.push_back(q < p    ? "[" + written_name(grammar_, grammar_.store[q]) + "]"
                            : q == p ? inner
                                     : written_name(grammar_, grammar_.store[q]));
        inner = "[" + join(parts) + "]";
        if (n == nonterminal)
            return inner;
        const From back = from[n - kNonterminalBase];
        n = back.nonterminal, p = back.position;
    }
}

// The rest of a rule after the left side at `item`, where the lookahead t
// first appears: empty symbols before it, its derivation, the rest as written.
std::string Explainer::completion(int item, int t) {
    std::vector<std::string> parts;
    bool found = false;
    for (int p = item + 1; grammar_.store[p] > 0; ++p) {
        const int symbol = grammar_.store[p];
        if (found || (!Grammar::is_nonterminal(symbol) && symbol != t)) {
            parts.push_back(written_name(grammar_, symbol));
        } else if (symbol == t) {
            parts.push_back(written_name(grammar_, symbol));
            found = true;
        } else if (first_has(symbol, t)) {
            parts.push_back(derive_to(symbol, t));
            found = true;
        } else {
            parts.push_back("[" + written_name(grammar_, symbol) + "]");
        }
    }
    return join(parts);
}

// A forward step of a chain: the symbol after the dot of `item` is read
// into the level, and into `input` unless it can derive nothing.  Such a
// symbol stands for no input: the shortest input leaves it out, and its
// bracket shows it empty.
void Explainer::read_symbol(int item, DerivationLevel &level,
                            std::vector<std::string> &input) const {
    const int read = grammar_.store[item];
    std::string symbol = written_name(grammar_, read);
    if (nullable(read)) {
        level.parts.push_back("[" + symbol + "]");
    } else {
        level.parts.push_back(symbol);
        input.push_back(symbol);
    }
}

// The text after the nonterminal that `outer` opens for `inner`: the rest
// down to the lookahead when outer is where t comes from, else the rest as
// written, each symbol bracketed empty when both still need the lookahead.
std::string Explainer::rest_after(const Step &outer, const Step &inner, int t) {
    if (inner.need && !outer.need)
        return completion(outer.item, t);
    const bool empty_rest = inner.need && outer.need;
    std::vector<std::string> rest;
    for (int p = outer.item + 1; grammar_.store[p] > 0; ++p)
        rest.push_back(empty_rest ? "[" + written_name(grammar_, grammar_.store[p]) + "]"
                                  : written_name(grammar_, grammar_.store[p]));
    return join(rest);
}

// The levels bracketed inside each other: the innermost rule with its
// symbols so far, the conflict point at `item` and its rest, then each
// outer rule around it, up to (not including) the first level.
std::string Explainer::nest_levels(const std::vector<DerivationLevel> &levels, int item) const {
    const DerivationLevel &last = levels.back();
    std::vector<std::string> innermost = last.parts;
    innermost.push_back(".");
    for (int p = item; grammar_.store[p] > 0; ++p)
        innermost.push_back(written_name(grammar_, grammar_.store[p]));
    std::string text =
        "[" + written_name(grammar_, grammar_.lhs(last.rule)) + " " + join(innermost) + "]";
    for (size_t l = levels.size() - 1; l-- > 1;) {
        const DerivationLevel &level = levels[l];
        std::vector<std::string> parts{written_name(grammar_, grammar_.lhs(level.rule))};
        parts.insert(parts.end(), level.parts.begin(), level.parts.end());
        parts.push_back(text);
        parts.push_back(level.rest);
        text = "[" + join(parts) + "]";
    }
    return text;
}

// The bracketed derivation of a chain; the symbols read before the
// conflict point are appended to `input`.
std::string Explainer::derivation(const std::vector<Step> &chain, int t,
                                  std::vector<std::string> &input) {
    std::vector<DerivationLevel> levels{{0, {}, {}}};
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const Step &outer = chain[i], &inner = chain[i + 1];
        if (outer.unshift) {
            read_symbol(outer.item, levels.back(), input);
            continue;
        }
        // outer opens the rule of inner at its dot
        levels.back().rest = rest_after(outer, inner, t);
        levels.push_back({graph_.item_rule[inner.item], {}, {}});
    }
    return nest_levels(levels, chain.back().item);
}

void Explainer::write_example(std::FILE *out, const std::vector<std::string> &input, int t) const {
    std::vector<std::string> parts = input;
    parts.push_back(".");
    parts.push_back(written_name(grammar_, t));
    if (t != kEndSymbol)
        parts.push_back("...");
    std::fprintf(out, "  example: %s\n", join(parts).c_str());
}

int Explainer::reduce_item(int state, int rule) const {
    for (int item : graph_.items[state])
        if (grammar_.store[item] == -rule)
            return item;
    return -1;
}

int Explainer::shift_item(int state, int t) const {
    for (int item : graph_.items[state])
        if (grammar_.store[item] == t)
            return item;
    return -1;
}

// The items of one action: those that shift t, or the reduce item.
void Explainer::write_items(std::FILE *out, int state, int t, int rule) {
    for (int item : graph_.items[state])
        if ((rule == 0 && grammar_.store[item] == t) ||
            (rule != 0 && grammar_.store[item] == -rule))
            std::fprintf(out, "  %s\n", item_text(grammar_, item, diag_).c_str());
}

// The actions of a conflict with their items, the taken one first.
std::vector<Action> Explainer::write_actions(const Conflict &conflict, std::FILE *out) {
    const int t = conflict.terminal;
    std::vector<Action> actions;
    if (conflict.reduce_reduce) {
        const int low = std::min(conflict.first, conflict.rule),
                  high = std::max(conflict.first, conflict.rule);
        std::fprintf(out, "  reduce by rule %d (taken):\n", low);
        write_items(out, conflict.state, t, low);
        std::fprintf(out, "  reduce by rule %d:\n", high);
        write_items(out, conflict.state, t, high);
        actions.push_back({low, reduce_item(conflict.state, low), "rule " + std::to_string(low)});
        actions.push_back(
            {high, reduce_item(conflict.state, high), "rule " + std::to_string(high)});
        return actions;
    }
    if (conflict.first == kActionAccept || conflict.first == kActionError) {
        std::fprintf(out, "  %s (taken)\n", conflict.first == kActionAccept ? "accept" : "error");
    } else {
        std::fprintf(out, "  shift, and go to state %d (taken):\n", conflict.first);
        write_items(out, conflict.state, t, 0);
        actions.push_back({0, shift_item(conflict.state, t), "shift"});
    }
    std::fprintf(out, "  reduce by rule %d:\n", conflict.rule);
    write_items(out, conflict.state, t, conflict.rule);
    actions.push_back({conflict.rule, reduce_item(conflict.state, conflict.rule), "reduce"});
    return actions;
}

// The chains of the actions.  The last action is a reduction: its chain
// (with the lookahead) fixes the states of the input, and the others are
// searched along them; true when they all share that input.
bool Explainer::find_chains(const Conflict &conflict, const std::vector<Action> &actions,
                            std::vector<std::vector<Step>> &chains) {
    const int t = conflict.terminal;
    auto lookahead = [&](const Action &a) { return a.rule != 0 ? t : -1; };
    const size_t lead = actions.size() - 1;
    chains.assign(actions.size(), {});
    chains[lead] = search(conflict.state, actions[lead].item, lookahead(actions[lead]), nullptr);
    if (chains[lead].empty()) {
        for (size_t k = 0; k < lead; ++k)
            chains[k] = search(conflict.state, actions[k].item, lookahead(actions[k]), nullptr);
        return false;
    }
    std::vector<int> path{0}; // the lead chain's states, from state 0 to the conflict
    for (size_t i = 0; i + 1 < chains[lead].size(); ++i)
        if (chains[lead][i].unshift)
            path.push_back(chains[lead][i + 1].state);
    bool shared = true;
    for (size_t k = 0; k < lead; ++k) {
        chains[k] = search(conflict.state, actions[k].item, lookahead(actions[k]), &path);
        if (chains[k].empty()) {
            shared = false;
            chains[k] = search(conflict.state, actions[k].item, lookahead(actions[k]), nullptr);
        }
    }
    return shared;
}

void Explainer::explain(const Conflict &conflict, std::FILE *out) {
    const int t = conflict.terminal;
    std::fprintf(out, "state %d: %s conflict on %s\n", conflict.state,
                 conflict.reduce_reduce ? "reduce/reduce" : "shift/reduce",
                 written_name(grammar_, t).c_str());
    const std::vector<Action> actions = write_actions(conflict, out);
    std::vector<std::vector<Step>> chains;
    const bool shared = find_chains(conflict, actions, chains);
    bool example_written = false;
    for (size_t k = 0; k < actions.size(); ++k) {
        if (chains[k].empty()) {
            std::fprintf(out, "  %s: no example within the search bound\n",
                         actions[k].label.c_str());
            continue;
        }
        std::vector<std::string> input;
        const std::string text = derivation(chains[k], t, input);
        if (!shared || !example_written)
            write_example(out, input, t);
        example_written = true;
        std::fprintf(out, "  %s derivation: %s\n", actions[k].label.c_str(), text.c_str());
    }
    std::fputc('\n', out);
}

} // namespace

void explain_conflicts(Lalr &lalr, const ParseTables &tables, const StateGraph &graph,
                       std::FILE *out) {
    Explainer explainer(lalr, graph);
    for (const Conflict &conflict : tables.conflicts)
        explainer.explain(conflict, out);
    std::fflush(out);
}

} // namespace marten
