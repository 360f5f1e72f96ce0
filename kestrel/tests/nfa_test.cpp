// Unit tests of the NFA operations: small machines built by a few
// operations and compared state by state as text dumps.
#include <gtest/gtest.h>

#include <string>

#include "nfa.h"
#include "test_fatal.h"
#include "testing/test_support.h"

using namespace kestrel;

namespace {

// Joins the state listing with the line for machine m, so one expected string checks the
// transitions as well as the machine's range and final state.
std::string whole(const Nfa &nfa, int m) {
    return dump(nfa) + dump_machine(nfa, m);
}

// Relies on nfa_concat passing a 0 argument through: m starts as 0 and the first character's state
// becomes the machine. In an empty table "ab" makes 1 -> 2 and returns 1; an empty text returns 0.
int chars(Nfa &nfa, const char *text) {
    int m = 0;
    for (const char *p = text; *p; ++p)
        m = nfa_concat(nfa, m, nfa_new_state(nfa, *p));
    return m;
}

// Character c followed by a free epsilon state.
int char_then_epsilon(Nfa &nfa, int c) {
    // Made before the epsilon so that the character has the lower number;
    // AlternateDoesNotJoinAtAnAcceptingState counts on the epsilon being state 2.
    int m = nfa_new_state(nfa, c);
    return nfa_concat(nfa, m, nfa_new_state(nfa, 0));
}

// Numbering starts at 1, which leaves 0 free to mean no machine. The sign of the symbol picks the
// kind of state: 'a' is a character, -3 is class 3 and 0 is an epsilon.
TEST(NfaTest, NewStateStartsAsItsOwnMachine) {
    Nfa nfa;
    EXPECT_EQ(nfa_new_state(nfa, 'a'), 1);
    EXPECT_EQ(nfa_new_state(nfa, -3), 2);
    EXPECT_EQ(nfa_new_state(nfa, 0), 3);
    EXPECT_EQ(whole(nfa, 2), "1: 'a'\n2: class 3\n3: eps\nmachine 2: 2..2 final 2\n");
}

// The operand comes back under its own number, and last_state staying 1 shows that neither a
// branching epsilon nor a join state was made on the way.
TEST(NfaTest, ZeroArgumentsPassThroughAndCreateNothing) {
    Nfa nfa;
    int a = nfa_new_state(nfa, 'a');
    for (auto op : {nfa_concat, nfa_branch, nfa_alternate}) {
        EXPECT_EQ(op(nfa, 0, a), a);
        EXPECT_EQ(op(nfa, a, 0), a);
    }
    EXPECT_EQ(nfa.last_state, 1);
    EXPECT_EQ(dump(nfa), "1: 'a'\n");
}

// The result keeps the number of its first operand, 2, and takes the final state of the second, 1.
// The range has to reach down to the older operand, hence 1..2 although the machine starts at 2.
TEST(NfaTest, ConcatLinksFinalToSecondAndWidensTheRange) {
    Nfa nfa;
    int a = nfa_new_state(nfa, 'a');
    int b = nfa_new_state(nfa, 'b');
    EXPECT_EQ(nfa_concat(nfa, b, a), b); // older machine second
    EXPECT_EQ(whole(nfa, b), "1: 'a'\n2: 'b' -> 1\nmachine 2: 1..2 final 1\n");
}

// Unlike nfa_alternate, this joins no ends and does not widen the range: machine 3 stays 3..3 with
// itself as final, though its transitions lead to 1 and 2.
TEST(NfaTest, BranchMakesAnEpsilonToBoth) {
    Nfa nfa;
    int a = nfa_new_state(nfa, 'a');
    int b = nfa_new_state(nfa, 'b');
    int e = nfa_branch(nfa, a, b);
    EXPECT_EQ(whole(nfa, e), "1: 'a'\n2: 'b'\n3: eps -> 1, 2\nmachine 3: 3..3 final 3\n");
}

// Both operands end in character states, 2 and 3, so neither end can serve as the join. State 4
// becomes the common entry and state 5 the common end.
TEST(NfaTest, AlternateOfCharacterEndsAddsAJoinState) {
    Nfa nfa;
    int ab = chars(nfa, "ab");
    int c = chars(nfa, "c");
    int m = nfa_alternate(nfa, ab, c);
    EXPECT_EQ(whole(nfa, m), "1: 'a' -> 2\n"
                             "2: 'b' -> 5\n"
                             "3: 'c' -> 5\n"
                             "4: eps -> 1, 3\n"
                             "5: eps\n"
                             "machine 4: 1..5 final 5\n");
}

// Reuse saves the fifth state of the case above. The final state is then the reused epsilon, 2 or
// 3, and not the highest state of the range, which is the entry 4.
TEST(NfaTest, AlternateReusesAFreeEpsilonEnd) {
    // First operand ends in a free epsilon: it becomes the join.
    Nfa nfa;
    int first = char_then_epsilon(nfa, 'a');
    int m = nfa_alternate(nfa, first, chars(nfa, "b"));
    EXPECT_EQ(whole(nfa, m), "1: 'a' -> 2\n2: eps\n3: 'b' -> 2\n4: eps -> 1, 3\n"
                             "machine 4: 1..4 final 2\n");
    // Only the second operand ends in one.
    Nfa other;
    int a = chars(other, "a");
    int second = char_then_epsilon(other, 'b');
    m = nfa_alternate(other, a, second);
    EXPECT_EQ(whole(other, m), "1: 'a' -> 3\n2: 'b' -> 3\n3: eps\n4: eps -> 1, 2\n"
                               "machine 4: 1..4 final 3\n");
}

// Joining at state 2 would let 'b' reach accept number 7, which belongs to the first operand
// alone. State 2 therefore keeps its number and gets a transition to a fresh join, 5.
TEST(NfaTest, AlternateDoesNotJoinAtAnAcceptingState) {
    Nfa nfa;
    int first = char_then_epsilon(nfa, 'a');
    nfa[2].accept = 7;
    int m = nfa_alternate(nfa, first, chars(nfa, "b"));
    EXPECT_EQ(whole(nfa, m), "1: 'a' -> 2\n2: eps -> 5 accept 7\n3: 'b' -> 5\n"
                             "4: eps -> 1, 3\n5: eps\nmachine 4: 1..5 final 5\n");
}

// The loop state uses one of an epsilon's two transitions for the way back and keeps the other for
// whatever follows. The machine still starts at 1.
TEST(NfaTest, PlusOnCharacterEndAddsOneLoopState) {
    Nfa nfa;
    int m = nfa_plus(nfa, chars(nfa, "a"));
    EXPECT_EQ(whole(nfa, m), "1: 'a' -> 2\n2: eps -> 1\nmachine 1: 1..2 final 2\n");
}

// The free epsilon at the end takes the transition back itself, so last_state stays 2.
TEST(NfaTest, PlusOnFreeEpsilonEndLoopsItBack) {
    Nfa nfa;
    int m = char_then_epsilon(nfa, 'a');
    m = nfa_plus(nfa, m);
    EXPECT_EQ(nfa.last_state, 2);
    EXPECT_EQ(whole(nfa, m), "1: 'a' -> 2\n2: eps -> 1\nmachine 1: 1..2 final 2\n");
}

// The front state needs a target for skipping the operand. A lone epsilon is its own start and
// end, so both transitions go to 1; after 'a' an end state 2 is added first, and state 3 then
// leads to 1 or 2.
TEST(NfaTest, OptionalAlwaysPutsAFreshStateInFront) {
    Nfa nfa;
    int m = nfa_optional(nfa, nfa_new_state(nfa, 0)); // free epsilon: no end state added
    EXPECT_EQ(whole(nfa, m), "1: eps\n2: eps -> 1, 1\nmachine 2: 1..2 final 1\n");
    Nfa other;
    m = nfa_optional(other, chars(other, "a"));
    EXPECT_EQ(whole(other, m), "1: 'a' -> 2\n2: eps\n3: eps -> 1, 2\nmachine 3: 1..3 final 2\n");
}

// After the plus, state 2 already has its loop transition and is no longer a free end. The
// optional step therefore adds end state 3 before putting 4 in front, which enters at 1 or skips
// to 3.
TEST(NfaTest, StarIsOptionalOfPlus) {
    Nfa nfa;
    int m = nfa_star(nfa, chars(nfa, "a"));
    EXPECT_EQ(whole(nfa, m), "1: 'a' -> 2\n"
                             "2: eps -> 1, 3\n"
                             "3: eps\n"
                             "4: eps -> 1, 3\n"
                             "machine 4: 1..4 final 3\n");
}

// The copy of 1..5 lands on 6..10, so every number moves by 5: start 4 becomes 9, and 4's targets
// 1 and 3 become 6 and 8. The last check shows that the original is untouched.
TEST(NfaTest, CloneRelocatesEveryTransitionAndAccept) {
    Nfa nfa;
    int ab = chars(nfa, "ab");
    int m = nfa_alternate(nfa, ab, chars(nfa, "c"));
    nfa[5].accept = 3;
    int copy = nfa_clone(nfa, m);
    EXPECT_EQ(copy, 9);
    EXPECT_EQ(dump(nfa, 6), "6: 'a' -> 7\n"
                            "7: 'b' -> 10\n"
                            "8: 'c' -> 10\n"
                            "9: eps -> 6, 8\n"
                            "10: eps accept 3\n");
    EXPECT_EQ(dump_machine(nfa, copy), "machine 9: 6..10 final 10\n");
    EXPECT_EQ(dump(nfa, 1, 5), "1: 'a' -> 2\n2: 'b' -> 5\n3: 'c' -> 5\n4: eps -> 1, 3\n"
                               "5: eps accept 3\n");
}

// The leading epsilon gives a usable machine even for a count of 0. The operand x is not part of
// the result: a count of 2 makes two new states, 4 and 5, beside the epsilon 3.
TEST(NfaTest, RepeatCopiesStartsWithAnEpsilon) {
    Nfa nfa;
    int x = chars(nfa, "x");
    int none = nfa_repeat_copies(nfa, x, 0);
    EXPECT_EQ(whole(nfa, none), "1: 'x'\n2: eps\nmachine 2: 2..2 final 2\n");
    int two = nfa_repeat_copies(nfa, x, 2);
    EXPECT_EQ(dump(nfa, 3) + dump_machine(nfa, two),
              "3: eps -> 4\n4: 'x' -> 5\n5: 'x'\nmachine 3: 3..5 final 5\n");
}

TEST(NfaTest, RepeatExactly) {
    // x{2,2}: x, an epsilon with one copy of x, a lone epsilon tail.
    Nfa nfa;
    // The operand itself is the first repetition, so a minimum of 2 asks for a single copy.
    int m = nfa_repeat(nfa, chars(nfa, "x"), 2, 2);
    EXPECT_EQ(whole(nfa, m), "1: 'x' -> 2\n2: eps -> 3\n3: 'x' -> 4\n4: eps\n"
                             "machine 1: 1..4 final 4\n");
}

TEST(NfaTest, RepeatOpenEnded) {
    // x{1,}: x, a lone epsilon, a starred copy of x.
    Nfa nfa;
    // With a minimum of 1 no copy is wanted, which leaves the lone epsilon 2. States 3 to 6 have
    // the shape shown in StarIsOptionalOfPlus, so the final state is 5 and not 6.
    int m = nfa_repeat(nfa, chars(nfa, "x"), 1, kRepeatOpen);
    EXPECT_EQ(whole(nfa, m), "1: 'x' -> 2\n"
                             "2: eps -> 6\n"
                             "3: 'x' -> 4\n"
                             "4: eps -> 3, 5\n"
                             "5: eps\n"
                             "6: eps -> 3, 5\n"
                             "machine 1: 1..6 final 5\n");
}

TEST(NfaTest, RepeatRangeNestsOptionalCopiesFromTheRight) {
    // x{2,4} = x x (x (x)?)?
    Nfa nfa;
    // The tail 4 is made first and stays a free epsilon, so neither optional step adds an end and
    // both skips, from 6 and from 8, lead to it. Three x's run 1, 2, 3, 8, 7, 6, 4.
    int m = nfa_repeat(nfa, chars(nfa, "x"), 2, 4);
    EXPECT_EQ(whole(nfa, m), "1: 'x' -> 2\n"
                             "2: eps -> 3\n"
                             "3: 'x' -> 8\n"
                             "4: eps\n"
                             "5: 'x' -> 4\n"
                             "6: eps -> 5, 4\n"
                             "7: 'x' -> 6\n"
                             "8: eps -> 7, 4\n"
                             "machine 1: 1..8 final 4\n");
}

// An epsilon state has room for two transitions and a character state for one. Repeated targets
// are not merged: the two edges to state 1 fill both places.
TEST(NfaTest, ThirdTransitionIsAnInternalError) {
    Nfa nfa;
    int e = nfa_new_state(nfa, 0);
    nfa_add_edge(nfa, e, 1);
    nfa_add_edge(nfa, e, 1);
    EXPECT_FATAL(nfa_add_edge(nfa, e, 1),
                 "KESTREL: fatal internal error L0026: found too many transitions\n");
    int a = nfa_new_state(nfa, 'a');
    nfa_add_edge(nfa, a, 1);
    EXPECT_FATAL(nfa_add_edge(nfa, a, 1),
                 "KESTREL: fatal internal error L0026: found too many transitions\n");
}

// States 2000 and 2000000 carry letters of their own, so that their contents can be told from
// their neighbours' once the table has grown to its limit.
TEST(NfaTest, TableGrowsUpToTheStateLimit) {
    Nfa nfa;
    for (int i = 1; i < 2000; ++i)
        nfa_new_state(nfa, 'a');
    EXPECT_EQ(nfa_new_state(nfa, 'b'), 2000);
    // Stops one state short of the limit, so the next call takes the last number allowed and the
    // one after it fails.
    while (nfa.last_state < kNfaMaxStates - 1)
        nfa_new_state(nfa, 'a');
    EXPECT_EQ(nfa_new_state(nfa, 'c'), 2000000); // the last one there is room for
    EXPECT_EQ(dump(nfa, 2000, 2000), "2000: 'b'\n");
    EXPECT_EQ(dump(nfa, 2000000, 2000000), "2000000: 'c'\n");
    EXPECT_FATAL(
        nfa_new_state(nfa, 'a'),
        "KESTREL: L0025: input rules are too complicated (more than 2000000 NFA states)\n");
}

// The return value is the rule's number, counted from 1. Rule 1 ends in a character and gets
// epsilon 2 to accept at; rule 2 accepts at the epsilon it already has. The start states do not
// change, so a and b still name their machines.
TEST(NfaTest, CloseRuleAcceptsAtAnEpsilonEndOrAddsOne) {
    Nfa nfa;
    int a = chars(nfa, "a");
    EXPECT_EQ(close_rule(nfa, a), 1);
    int b = char_then_epsilon(nfa, 'b');
    EXPECT_EQ(close_rule(nfa, b), 2);
    EXPECT_EQ(dump(nfa) + dump_machine(nfa, a) + dump_machine(nfa, b),
              "1: 'a' -> 2\n2: eps accept 1\n3: 'b' -> 4\n4: eps accept 2\n"
              "machine 1: 1..2 final 2\nmachine 3: 3..4 final 4\n");
}

} // namespace
