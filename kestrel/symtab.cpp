// symtab: the name tables and the start-condition table.
// See symtab.h for the three tables and what declaring a condition does.
#include "symtab.h"

#include <sstream>

#include "classes.h"
#include "diagnostics.h"
#include "nfa.h"
#include "support/memory.h"
#include "util.h"

namespace kestrel {

namespace {

// The entry a lookup yields when the name is absent: no text, value 0.
const SymbolEntry kEmptyEntry{};

// A copy of a text for an entry; running out of memory here is the string
// copy failure, not the entry failure.
std::string copy_text(std::string_view text) {
    return kit::with_memory([text] { return std::string(text); },
                            [] { fatal_internal(msg::kStringCopyMemory); });
}

} // namespace

int symtab_insert(SymbolTable &table, std::string_view name, const std::optional<std::string> &text,
                  int value) {
    // The std::less<> comparator lets find take the string_view as it is, so a duplicate returns 1
    // before a copy is made or the table touched.
    if (table.entries.find(name) != table.entries.end())
        return 1;
    // Both copies are made ahead of emplace, so running out of memory in them reports
    // kStringCopyMemory and leaves kSymbolTableMemory to the map's own growth.
    std::string name_copy = copy_text(name);
    std::optional<std::string> text_copy;
    if (text)
        text_copy = copy_text(*text);
    kit::with_memory(
        [&] {
            table.entries.emplace(std::move(name_copy), SymbolEntry{std::move(text_copy), value});
        },
        [] { fatal_internal(msg::kSymbolTableMemory); });
    return 0;
}

const SymbolEntry &symtab_lookup(const SymbolTable &table, std::string_view name) {
    auto found = table.entries.find(name);
    // The reference points at kEmptyEntry or into a map node; std::map keeps its nodes in place
    // when others are added, so it stays valid across later inserts.
    return found == table.entries.end() ? kEmptyEntry : found->second;
}

StartConditions::StartConditions() {
    // Each array starts with one element for the unused index 0, so the push_back for condition 1
    // lands at index 1.
    allocate_array(ordinary_start, 1);
    allocate_array(bol_start, 1);
    allocate_array(exclusive, 1);
}

void append_active_condition(StartConditions &conditions, int number) {
    growing([&] { conditions.active.push_back(number); });
}

void define_name(NameTables &tables, Diagnostics &diag, std::string_view name,
                 std::string_view definition) {
    if (symtab_insert(tables.definitions, name, std::string(definition), 0))
        diag.syntax_error(msg::kNameDefinedTwice,
                          "the name \"" + std::string(name) + "\" is defined twice");
}

const std::string *lookup_definition(const NameTables &tables, std::string_view name) {
    const SymbolEntry &entry = symtab_lookup(tables.definitions, name);
    // A definition with an empty text still gives a non-null pointer, because the test is on the
    // optional and not on its length. The pointer refers to the table's own copy.
    return entry.text ? &*entry.text : nullptr;
}

void enter_class_text(NameTables &tables, std::string_view text, int class_number) {
    // The result is dropped: a text entered twice keeps its first class number.
    symtab_insert(tables.class_texts, text, std::nullopt, class_number);
}

int lookup_class_text(const NameTables &tables, std::string_view text) {
    return symtab_lookup(tables.class_texts, text).value;
}

int make_begun_class(NameTables &tables, CharClasses &classes) {
    int k = new_class(classes);
    if (!tables.pending_class_text.empty())
        enter_class_text(tables, tables.pending_class_text, k);
    tables.pending_class_text.clear();
    return k;
}

int declare_start_condition(NameTables &tables, Nfa &nfa, std::string_view name, int exclusive) {
    StartConditions &conditions = tables.conditions;
    // The count is raised inside the call, so the first name is stored with 1 and 0 stays free to
    // mean undeclared.
    if (symtab_insert(tables.start_condition_names, name, std::nullopt, ++conditions.count))
        fatal_text(msg::kConditionDeclaredTwice, std::string(name).c_str());
    const int ordinary = nfa_new_state(nfa, 0);
    const int line_start = nfa_new_state(nfa, 0);
    // The three pushes go together because one index, conditions.count, must address all three
    // arrays.
    growing([&] {
        conditions.ordinary_start.push_back(ordinary);
        conditions.bol_start.push_back(line_start);
        conditions.exclusive.push_back(exclusive);
    });
    return conditions.count;
}

int lookup_start_condition(const NameTables &tables, std::string_view name) {
    return symtab_lookup(tables.start_condition_names, name).value;
}

std::string dump(const SymbolTable &table) {
    std::ostringstream out;
    for (const auto &[name, entry] : table.entries) {
        out << name;
        // The presence of a text picks the form: definitions print with their text, conditions and
        // classes with their number.
        if (entry.text)
            out << " = " << *entry.text;
        else
            out << ' ' << entry.value;
        out << '\n';
    }
    return out.str();
}

std::string dump(const StartConditions &conditions) {
    std::ostringstream out;
    for (int c = 1; c <= conditions.count; ++c)
        out << c << ": start " << conditions.ordinary_start[c] << " bol " << conditions.bol_start[c]
            << (conditions.exclusive[c] ? " exclusive\n" : " inclusive\n");
    return out.str();
}

} // namespace kestrel
