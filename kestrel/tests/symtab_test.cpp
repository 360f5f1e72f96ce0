// Tests of the name tables and start conditions: entries and their order,
// definitions and class texts, and the numbers and NFA start states
// of declared start conditions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "diagnostics.h"
#include "nfa.h"
#include "symtab.h"
#include "testing/test_support.h"

using namespace kestrel;

namespace {

using kit_test::Scratch;

} // namespace

// An insert returns 0 for a new name and 1 for one already present, in which case both the old
// text and the old value stay.
TEST(Symtab, InsertKeepsTheFirstEntry) {
    SymbolTable t;
    EXPECT_EQ(symtab_insert(t, "x", std::string("one"), 0), 0);
    EXPECT_EQ(symtab_insert(t, "x", std::string("two"), 5), 1);
    EXPECT_EQ(*symtab_lookup(t, "x").text, "one");
    EXPECT_EQ(symtab_insert(t, "e", std::nullopt, 1), 0);
    // The explicit length makes this a name of one NUL byte; the bare literal would convert to an
    // empty name.
    EXPECT_EQ(symtab_insert(t, std::string_view("\0", 1), std::nullopt, 2), 0);
    using namespace std::string_literals;
    // The dump is in byte order of the names, not in insertion order, and shows the text where
    // there is one and the value otherwise. The s suffix keeps the leading NUL in the expected
    // string.
    EXPECT_EQ(dump(t), "\0 2\ne 1\nx = one\n"s);
    const SymbolEntry &absent = symtab_lookup(t, "y");
    EXPECT_FALSE(absent.text);
    EXPECT_EQ(absent.value, 0);
}

// "digit" differs from both stored names only in case and still yields a null pointer, so callers
// have to test the result before using it.
TEST(Symtab, NamesDifferingInCaseAreTwoDefinitions) {
    NameTables tables;
    Diagnostics diag;
    Scratch err;
    diag.err = err.get();
    define_name(tables, diag, "Digit", "[0-9]");
    define_name(tables, diag, "DIGIT", "[0-7]");
    EXPECT_EQ(*lookup_definition(tables, "Digit"), "[0-9]");
    EXPECT_EQ(*lookup_definition(tables, "DIGIT"), "[0-7]");
    EXPECT_EQ(lookup_definition(tables, "digit"), nullptr);
    EXPECT_EQ(err.text(), "");
}

// A repeated name is reported under the current diag.line and control returns to the caller; the
// flag in diag is what records that an error occurred.
TEST(Symtab, SecondDefinitionIsASyntaxErrorAndTheFirstStays) {
    NameTables tables;
    Diagnostics diag;
    Scratch err;
    diag.err = err.get();
    diag.line = 7;
    define_name(tables, diag, "A", "x");
    define_name(tables, diag, "A", "y");
    EXPECT_EQ(*lookup_definition(tables, "A"), "x");
    EXPECT_EQ(err.text(), "Syntax error at line 7:  L0023: name defined twice\n");
    EXPECT_TRUE(diag.syntax_errors);
}

// The result 0 means that the text is unknown, so the entries here use numbers from 1 up.
TEST(Symtab, ClassTextsAreComparedExactly) {
    NameTables tables;
    enter_class_text(tables, "[a-z]", 1);
    enter_class_text(tables, "[A-Z]", 2);
    EXPECT_EQ(lookup_class_text(tables, "[a-z]"), 1);
    EXPECT_EQ(lookup_class_text(tables, "[A-Z]"), 2);
    EXPECT_EQ(lookup_class_text(tables, "[a-zA-Z]"), 0);
}

// With no other states in the NFA, condition n gets states 2n-1 and 2n: condition 4 has 7 for
// ordinary starts and 8 for line starts. The last argument is 1 for an exclusive condition.
TEST(StartConditions, ConditionsAreNumberedWithTwoStartStatesEach) {
    NameTables tables;
    Nfa nfa;
    EXPECT_EQ(declare_start_condition(tables, nfa, "INITIAL", 0), 1);
    EXPECT_EQ(declare_start_condition(tables, nfa, "A", 0), 2);
    EXPECT_EQ(declare_start_condition(tables, nfa, "B", 0), 3);
    EXPECT_EQ(declare_start_condition(tables, nfa, "C", 1), 4);
    EXPECT_EQ(dump(tables.conditions), "1: start 1 bol 2 inclusive\n"
                                       "2: start 3 bol 4 inclusive\n"
                                       "3: start 5 bol 6 inclusive\n"
                                       "4: start 7 bol 8 exclusive\n");
    EXPECT_EQ(nfa.last_state, 8);
    // A fresh start state has no symbol and no successor yet.
    EXPECT_EQ(nfa[7].symbol, 0);
    EXPECT_EQ(nfa[7].out1, 0);
    EXPECT_EQ(lookup_start_condition(tables, "C"), 4);
    EXPECT_EQ(lookup_start_condition(tables, "c"), 0);
}

// Condition 100 owns states 199 and 200 by the same numbering. Since i % 2 is the exclusive flag,
// the odd condition 41 is exclusive.
TEST(StartConditions, HundredConditionsKeepTheirNumbersAndStates) {
    NameTables tables;
    Nfa nfa;
    for (int i = 1; i <= 100; ++i)
        declare_start_condition(tables, nfa, "S" + std::to_string(i), i % 2);
    EXPECT_EQ(tables.conditions.count, 100);
    EXPECT_EQ(lookup_start_condition(tables, "S41"), 41);
    EXPECT_EQ(tables.conditions.ordinary_start[100], 199);
    EXPECT_EQ(tables.conditions.bol_start[100], 200);
    EXPECT_EQ(tables.conditions.exclusive[41], 1);
}

// The entries cycle through 1, 2, 3, so index 98 holds 98 % 3 + 1 = 3 and index 99 holds 1.
// Repeats are kept, which lets the list outgrow the number of conditions.
TEST(StartConditions, ActiveListHoldsMoreEntriesThanConditions) {
    NameTables tables;
    for (int i = 0; i < 100; ++i)
        append_active_condition(tables.conditions, i % 3 + 1);
    ASSERT_EQ(tables.conditions.active.size(), 100u);
    EXPECT_EQ(tables.conditions.active[99], 1);
    EXPECT_EQ(tables.conditions.active[98], 3);
}

// Unlike a name defined twice, this ends the run: the report goes to standard error and RunExit is
// thrown.
TEST(StartConditions, SecondDeclarationIsFatal) {
    NameTables tables;
    Nfa nfa;
    declare_start_condition(tables, nfa, "INITIAL", 0);
    testing::internal::CaptureStderr();
    EXPECT_THROW(declare_start_condition(tables, nfa, "INITIAL", 0), RunExit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KESTREL: L0024: start condition INITIAL declared twice\n");
}
