// grammar.h: the grammar of one marten run, as the reader leaves it for the
// LALR construction and the output writer.
//
// Symbols are numbers: terminals 1, 2, 3, ... in order of definition
// ("$end" 1, "error" 2), nonterminals 4096, 4097, ... ("$accept" 4096).  Every
// name lives once in the symbol pool; a literal is stored as a blank followed
// by the characters between its quotes as written ('a' and "a" are both " a"),
// and that leading blank marks a literal everywhere.
//
// The rule store holds rule r as consecutive words: its left side, its right
// side in order, then the terminator -r (rule 0 ends with 0).  rule_start[r]
// is the position of the left-side word; rule_start[rule_count] is where the
// next rule would begin, so rule r runs from rule_start[r] to
// rule_start[r+1].  The state construction appends its kernel records to the
// same store after the rules (store_top is the write position).
#pragma once

#include "declaration_watch.h"
#include "declarations.h"
#include "limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marten {

// Per-rule information: the precedence word (same layout as a terminal's:
// associativity bits 0-1, level bits 2-7, type bits 10-15) and two flags kept
// apart from it, so that setting them never changes the level or
// associativity seen by conflict resolution.
struct RuleInfo {
    std::uint16_t prec = 0;
    bool has_action = false; // the rule has an action (also the $$n rules)
    bool reduced = false;    // some state reduces by the rule (set by the action pass)
};

// Makes `index` a valid index of a table that grows with the grammar.
// Tables are allocated at the classic capacities, so only a run under
// --large ever grows one; doubling keeps the growth amortised constant.
template <typename Table> void grow_to_hold(Table &table, int index) {
    if (static_cast<std::size_t>(index) >= table.size())
        table.resize(std::max(static_cast<std::size_t>(index) + 1, 2 * table.size()));
}

struct Grammar {
    // Allocates every table at the classic capacity, cleared; under --large
    // the tables grow from there.
    explicit Grammar(const Capacities &capacities = Capacities::classic());

    Capacities caps; // what the reader checks the tables against

    // Symbol pool: kPoolBytes bytes, allocated once, so pointers into it stay
    // valid.  Under --large a pool that is full is kept in full_pools and a
    // new one of pool_size bytes takes its place.
    std::unique_ptr<char[]> pool;
    int pool_used = 0;
    int pool_size = kPoolBytes;
    std::vector<std::unique_ptr<char[]>> full_pools;
    // Every defined name and its symbol (a terminal before a nonterminal of
    // the same name), so that a lookup does not grow with the symbols.
    std::unordered_map<std::string_view, int> symbol_index;

    // Terminal table, entries 1..terminal_count (entry 0 unused).
    int terminal_count = 0;
    std::vector<const char *> terminal_name;  // kMaxTerminals
    std::vector<int> token_value;             // kMaxTerminals
    std::vector<std::uint16_t> terminal_prec; // kMaxTerminals, precedence words

    // Nonterminal table, indexed by number - kNonterminalBase, 0..nonterminal_top.
    // nonterminal_top is the highest nonterminal index ("$accept" is index 0),
    // -1 before "$accept" is defined.
    int nonterminal_top = -1;
    std::vector<const char *> nonterminal_name; // kMaxNonterminals
    std::vector<int> nonterminal_type;          // kMaxNonterminals, type index, 0 none

    // Type-name table, entries 1..type_count (0 means no type).
    int type_count = 0;
    std::vector<const char *> type_name; // kMaxTypes + 1

    // Token counter: the value the next named token (or unlisted literal) gets.
    int token_counter = 0;

    // Rule and state store and the rule tables.
    std::vector<int> store;          // kStoreWords
    int store_top = 0;               // write position
    int rule_count = 0;              // rules 0..rule_count-1 (rule 0 included)
    std::vector<int> rule_start;     // kMaxRules + 1
    std::vector<RuleInfo> rule_info; // kMaxRules + 1
    // The grammar line each rule is written on (its left side or "|", the
    // action of a $$n rule); 0 for rule 0.  The listing names them under the
    // compilers' message form.
    std::vector<int> rule_line;

    int start_symbol = 0;               // 0 until %start or the first rule sets it
    bool union_seen = false;            // %union was read
    bool stdio_seen = false;            // copied code named <stdio.h>
    UserDeclarations user_declarations; // yylex, yyerror declared by the copied code
    // Offsets in the temporary action file right after each action's
    // " break;", where the parser file gets a directive back to its own
    // lines (none with -n).
    std::vector<long> action_returns;

    // %expect N: the number of shift/reduce conflicts that precedence leaves
    // unsettled, -1 when the description does not say; the line of the
    // declaration, for the report when the count differs.
    int expected_sr_conflicts = -1;
    int expect_line = 0;
    // %expect-rr N: the same for reduce/reduce conflicts.
    int expected_rr_conflicts = -1;
    int expect_rr_line = 0;

    // Other names of symbols: a token's double-quoted alias (key '"' and
    // the characters between the quotes) and the name that %token NAME 0
    // gives "$end" (key the name).  Looked up before the symbol tables.
    std::unordered_map<std::string, int> aliases;
    int find_alias(const std::string &key) const {
        auto found = aliases.find(key);
        return found == aliases.end() ? 0 : found->second;
    }

    // The directives of today's dialect, for the writers.
    Declarations declarations;

    // ---- queries ----
    static bool is_nonterminal(int symbol) { return symbol >= kNonterminalBase; }
    bool types_in_use() const { return type_count != 0; }
    const char *name(int symbol) const; // stored name of a terminal or nonterminal
    int symbol_type(int symbol) const;  // type index, 0 when none (no report)
    int rhs_length(int rule) const { return rule_start[rule + 1] - rule_start[rule] - 2; }
    int lhs(int rule) const { return store[rule_start[rule]]; }
};

// Text dump of the symbols and rules, in one stable order, for tests and
// debugging:
//   terminal 3 NUM value 257 prec 0x0000
//   nonterminal 4097 expr type 1
//   type 1 val
//   start 4097
//   rule 1 expr : expr '+' expr prec 0x0005 action
// (a literal is shown between single quotes, a name as stored)
std::string dump(const Grammar &grammar);

} // namespace marten
