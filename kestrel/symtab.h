// symtab: the three name tables of a kestrel run and the start conditions.
//
// Three tables share one structure, a map from a name to its entry:
//   - definitions: a section 1 name to its definition text, used for
//     {name} substitution in patterns;
//   - start conditions: a %s / %x name to its condition number, used by the
//     <...> prefixes of rules;
//   - class texts: the exact text of a bracketed class to its class number,
//     so that a class written again is not built again.
// Names are compared exactly, case included.  Entries are never removed.  A
// lookup that finds nothing yields a shared empty entry (no text, value 0),
// so callers need no test for "absent" beyond the value they read.
//
// Declaring a start condition numbers it and creates its two NFA start
// states: one for ordinary positions, one for the beginning of a line.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct Nfa;
struct CharClasses;

struct SymbolEntry {
    std::optional<std::string> text; // owned copy, or none
    int value = 0;
};

struct SymbolTable {
    std::map<std::string, SymbolEntry, std::less<>> entries;
};

// 1 if the name is already in the table (nothing changes), else 0 after
// adding its entry.
int symtab_insert(SymbolTable &table, std::string_view name, const std::optional<std::string> &text,
                  int value);
// The entry of that name, or the shared empty entry.
const SymbolEntry &symtab_lookup(const SymbolTable &table, std::string_view name);

// The <<EOF>> rules.  They add no states to the automaton: each is an
// action, numbered from 1 with the case label YY_EOF_RULE(k), that the
// scanner runs when the input ends in one of its start conditions.
struct EofRules {
    int count = 0;
    std::map<int, int> of_condition; // condition number -> its rule
    int for_others = 0;              // unprefixed: every condition without its own
};

// The start conditions declared so far, numbered from 1 ("INITIAL" is 1).
struct StartConditions {
    // Indexed by condition number 1..count; entry 0 is unused.
    std::vector<int> ordinary_start; // NFA start state for ordinary positions
    std::vector<int> bol_start;      // NFA start state at the beginning of a line
    std::vector<int> exclusive;      // 1: rules without a prefix do not apply
    // The conditions listed in the prefix of the rule being read, in order.
    std::vector<int> active;
    EofRules eof;
    int count = 0;

    StartConditions();
};

// Appends a condition number to the active list.
void append_active_condition(StartConditions &conditions, int number);

struct NameTables {
    SymbolTable definitions;
    SymbolTable start_condition_names;
    SymbolTable class_texts;
    // The text of the class the description scanner has begun to read
    // member by member: it enters class_texts only when the parser makes
    // the class, since a class read in a rule that error recovery skips is
    // never made.
    std::string pending_class_text;
    StartConditions conditions;
};

struct Diagnostics;

// Stores a section 1 definition; a second definition of the same name is
// the syntax error L0023 and the first one stays.
void define_name(NameTables &tables, Diagnostics &diag, std::string_view name,
                 std::string_view definition);
// The definition text of a name, or nullptr when it has none.
const std::string *lookup_definition(const NameTables &tables, std::string_view name);
void enter_class_text(NameTables &tables, std::string_view text, int class_number);
// The class number stored for that exact text, or 0.
int lookup_class_text(const NameTables &tables, std::string_view text);
// The parser makes the class whose text the description scanner has begun
// (pending_class_text): a new class, entered under that text; its number.
int make_begun_class(NameTables &tables, CharClasses &classes);

// Numbers the condition, creates its two start states in the NFA and
// stores the exclusive flag; a second declaration of a name is fatal L0024.
// Returns the new condition's number.
int declare_start_condition(NameTables &tables, Nfa &nfa, std::string_view name, int exclusive);
// The number of a declared start condition, or 0.
int lookup_start_condition(const NameTables &tables, std::string_view name);

// Text dump of a table, one line per name in byte order:
//   "DIGIT = [0-9]" or "INITIAL 1"
std::string dump(const SymbolTable &table);
// One line per condition: "1: start 1 bol 2 inclusive"
std::string dump(const StartConditions &conditions);

} // namespace kestrel
