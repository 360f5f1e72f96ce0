// Unit tests of the rule grammar's actions: each test makes the calls the
// parser makes for a small pattern (innermost reductions first) and checks
// the automaton, the classes, the action file and the reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "classes.h"
#include "diagnostics.h"
#include "nfa.h"
#include "rule_builder.h"
#include "run.h"
#include "symtab.h"
#include "testing/test_support.h"

using namespace kestrel;

namespace {

// Each test gets its own builder, automaton, symbol tables and temporary streams, so state, class
// and rule numbers start afresh and expected dumps can name them outright. Members are built in
// declaration order, so b comes last, after everything it is handed. The fixture owns the three
// streams and closes them in its destructor; a copy would close them a second time.
struct Reading {
    Nfa nfa;
    CharClasses classes;
    NameTables names;
    Diagnostics diag;
    Settings settings;
    std::FILE *out = std::tmpfile();
    std::FILE *actions = std::tmpfile();
    std::FILE *err = std::tmpfile();
    // The last argument stands in for the writer of the line directive. Its fixed text keeps the
    // expected action code free of file names and line numbers.
    RuleBuilder b{nfa,      classes, names,   diag,
                  settings, out,     actions, [](std::FILE *f) { std::fputs("# line\n", f); }};

    explicit Reading(bool fold = false) {
        // b already exists when this body runs. The error stream and the folding flag still have
        // to be set before start_reading and the first item, so that reports land in err and
        // characters are folded from the start.
        diag.err = err;
        settings.case_insensitive = fold;
        b.start_reading();
    }
    ~Reading() {
        std::fclose(out);
        std::fclose(actions);
        std::fclose(err);
    }
    std::string output() { return kit_test::stream_text(out); }
    std::string action_text() { return kit_test::stream_text(actions); }
    std::string errors() { return kit_test::stream_text(err); }

    // A single character item.
    int ch(int c) { return b.char_item(c); }
    // Characters in sequence; a final '+' applies to the last one.
    int str(const char *text) {
        // 0 means that no machine has been made yet; states are numbered from 1, so it can't be
        // mistaken for one. Empty text returns 0.
        int m = 0;
        for (const char *p = text; *p; ++p) {
            int item = ch(*p);
            // The plus is applied before the item is joined to m, so "ab+" repeats only the b. The
            // extra step leaves p on the '+', and the loop's own step then passes it.
            if (p[1] == '+')
                item = b.plus(item), ++p;
            m = m ? b.concat(m, item) : item;
        }
        return m;
    }
    // head/trail, reduced in the parser's order.
    int slash(const char *head, const char *trail) {
        // The slash is reduced while only the head's states exist; the trail's characters are made
        // afterwards, as in a left-to-right parse. Swapping the two would change the state
        // numbers.
        int h = b.head_and_slash(str(head));
        return b.head_and_trail(h, str(trail));
    }
    // A whole rule "expression end" in all inclusive conditions.
    void rule(const std::function<int()> &expression, bool dollar = false) {
        // The expression comes in as a function because its states must be made after rule_setup.
        // The end anchor follows in a statement of its own, since the order in which call
        // arguments are evaluated is not fixed and the dollar makes states too.
        b.rule_setup();
        int e = expression();
        int end = dollar ? b.end_anchor_dollar() : b.end_anchor_none();
        b.finish_rule(e, end, RuleConditions::AllInclusive, RulePosition::Anywhere);
    }
};

TEST(RuleBuilderTest, InitialIsConditionOneWithTwoStartStates) {
    Reading r;
    EXPECT_EQ(r.output(), "#define INITIAL 0\n");
    // Conditions count from 1 in the tables, while the defined value for the scanner starts at 0.
    EXPECT_EQ(r.names.conditions.count, 1);
    EXPECT_EQ(r.names.conditions.ordinary_start[1], 1);
    EXPECT_EQ(r.names.conditions.bol_start[1], 2);
}

// Condition n is defined as 2 * (n - 1): INITIAL is 0, A is 2, B is 4. The repeated A is numbered
// as a fourth condition, 6, and its define is already written when the duplicate is noticed.
TEST(RuleBuilderTest, ConditionDefinesCountInStepsOfTwoAndPrecedeTheDuplicateCheck) {
    Reading r;
    r.b.declare_condition("A");
    r.b.set_declaration_kind(1);
    r.b.declare_condition("B");
    // This report goes to the process's stderr and ends the run by throwing RunExit, unlike the
    // syntax errors, which go to diag.err and let the reading continue.
    testing::internal::CaptureStderr();
    EXPECT_THROW(r.b.declare_condition("A"), RunExit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KESTREL: L0024: start condition A declared twice\n");
    EXPECT_EQ(r.output(), "#define INITIAL 0\n#define A 2\n#define B 4\n#define A 6\n");
    // B is the third condition, after INITIAL and A, and the only one declared after the kind was
    // set to 1.
    EXPECT_EQ(r.names.conditions.exclusive[3], 1);
}

TEST(RuleBuilderTest, RuleIsClosedAndBranchedIntoItsCondition) {
    Reading r;
    r.rule([&] { return r.str("ab"); });
    // States 1 and 2 are the start states made on setup. The rule takes 3 to 5, with 5 accepting,
    // and state 6 branches to the old start 1 and the rule's first state 3.
    EXPECT_EQ(dump(r.nfa), "1: eps\n"
                           "2: eps\n"
                           "3: 'a' -> 4\n"
                           "4: 'b' -> 5\n"
                           "5: eps accept 1\n"
                           "6: eps -> 1, 3\n");
    EXPECT_EQ(r.names.conditions.ordinary_start[1], 6);
    // A rule that may match anywhere is branched into the ordinary start only; the line-start
    // machine keeps its state 2.
    EXPECT_EQ(r.names.conditions.bol_start[1], 2);
    EXPECT_EQ(r.action_text(), "case 1:\n# line\n");
    EXPECT_EQ(r.errors(), "");
}

// A head of fixed length n puts yy_c_buf_p on the token's last character, yy_b_buf_p + n - 1:
// "abc" gives + 2, and "a" gives no offset. Otherwise a context of fixed length m is taken off the
// end, so "a+/bc" gives -= 2. When both lengths are fixed the head's is used, and when neither is,
// error L0017 appears and no code is written.
TEST(RuleBuilderTest, TrailingContextCountsAndErrors) {
    const std::string undo = "YY_DO_BEFORE_SCAN; /* undo effects of setting up yytext */\n";
    const std::string again = "YY_DO_BEFORE_ACTION; /* set up yytext again */\n";
    const std::string l16 = "Syntax error at line 1:  L0016: trailing context used twice\n";
    const std::string l17 = "Syntax error at line 1:  L0017: illegal trailing context: neither "
                            "its head nor its context has a fixed length\n";
    const std::string l92 = "Warning at line 1:  L0092: the head of this trailing context can "
                            "match the empty text; where it does, the token is the first "
                            "character of the context\n";
    const std::string never_empty = "if ( yy_c_buf_p < yy_b_buf_p ) /* an empty head: the token "
                                    "is the context's first character */\n"
                                    "    yy_c_buf_p = yy_b_buf_p;\n";
    struct Row {
        const char *pattern;
        std::function<int(Reading &)> expression;
        bool dollar;
        std::string code; // between the case label and the line directive
        std::string errors;
    } rows[] = {
        {"a/b", [](Reading &r) { return r.slash("a", "b"); }, false,
         undo + "yy_c_buf_p = yy_b_buf_p;\n" + again, ""},
        {"abc/d", [](Reading &r) { return r.slash("abc", "d"); }, false,
         undo + "yy_c_buf_p = yy_b_buf_p + 2;\n" + again, ""},
        {"a+/bc", [](Reading &r) { return r.slash("a+", "bc"); }, false,
         undo + "yy_c_buf_p -= 2;\n" + again, ""},
        {"a/b+", [](Reading &r) { return r.slash("a", "b+"); }, false,
         undo + "yy_c_buf_p = yy_b_buf_p;\n" + again, ""},
        {"a+/b+", [](Reading &r) { return r.slash("a+", "b+"); }, false, "", l17},
        {"a/b/c",
         [](Reading &r) {
             // The second slash is reported as L0016, but the code written for the first one stays
             // and the rule is still finished. A dollar after a slash counts as a second context
             // in the same way.
             int ab = r.slash("a", "b");
             int head = r.b.head_and_slash(ab);
             return r.b.concat(head, r.str("c"));
         },
         false, undo + "yy_c_buf_p = yy_b_buf_p;\n" + again, l16},
        {"a/b$", [](Reading &r) { return r.slash("a", "b"); }, true,
         undo + "yy_c_buf_p = yy_b_buf_p;\n" + again, l16},
        {"ab$", [](Reading &r) { return r.str("ab"); }, true,
         undo + "yy_c_buf_p = yy_b_buf_p + 1;\n" + again, ""},
        {"a*$",
         [](Reading &r) {
             // The dollar's context is the newline alone, hence the 1 in the expected code. A
             // starred head can be empty, which brings both the guard and warning L0092.
             int a = r.ch('a');
             return r.b.star(a);
         },
         true, undo + "yy_c_buf_p -= 1;\n" + never_empty + again, l92},
        {"a*/bc",
         [](Reading &r) {
             int head = r.b.head_and_slash(r.b.star(r.ch('a')));
             return r.b.head_and_trail(head, r.str("bc"));
         },
         false, undo + "yy_c_buf_p -= 2;\n" + never_empty + again, l92},
        // Alternatives and counted repetitions of one length are fixed parts.
        {"(a|b)/(a|b)",
         [](Reading &r) {
             // The first alternative is made in its own statement so that its state is numbered
             // before the second's. As two arguments of one call they could be made in either
             // order.
             int a = r.ch('a');
             int head = r.b.head_and_slash(r.b.alternate(a, r.ch('b')));
             int c = r.ch('a');
             return r.b.head_and_trail(head, r.b.alternate(c, r.ch('b')));
         },
         false, undo + "yy_c_buf_p = yy_b_buf_p;\n" + again, ""},
        {"a{2}/b{2}",
         [](Reading &r) {
             int head = r.b.head_and_slash(r.b.repeat_exact(r.ch('a'), 2));
             return r.b.head_and_trail(head, r.b.repeat_exact(r.ch('b'), 2));
         },
         false, undo + "yy_c_buf_p = yy_b_buf_p + 1;\n" + again, ""},
        {"a+/(bc|cb)",
         [](Reading &r) {
             int head = r.b.head_and_slash(r.b.plus(r.ch('a')));
             int bc = r.str("bc");
             return r.b.head_and_trail(head, r.b.alternate(bc, r.str("cb")));
         },
         false, undo + "yy_c_buf_p -= 2;\n" + again, ""},
        {"(a|bc)/b+",
         [](Reading &r) {
             // The alternatives are one and two characters long, so the head has no fixed length,
             // and neither has the repeated context.
             int a = r.ch('a');
             int head = r.b.head_and_slash(r.b.alternate(a, r.str("bc")));
             return r.b.head_and_trail(head, r.b.plus(r.ch('b')));
         },
         false, "", l17},
        {"ab|c",
         [](Reading &r) {
             // Alternatives of unequal length are no error in a rule without trailing context.
             int ab = r.str("ab");
             return r.b.alternate(ab, r.str("c"));
         },
         false, "", ""},
    };
    // A new Reading for each row makes every rule number 1, which the "case 1:" below relies on.
    for (Row &row : rows) {
        Reading r;
        r.rule([&] { return row.expression(r); }, row.dollar);
        EXPECT_EQ(r.action_text(), "case 1:\n" + row.code + "# line\n") << row.pattern;
        EXPECT_EQ(r.errors(), row.errors) << row.pattern;
    }
}

TEST(RuleBuilderTest, DollarIsAnEmptyStateAndANewline) {
    Reading r;
    r.rule([&] { return r.ch('a'); }, true);
    // The dump starts at state 3 to leave out the two start states. State 4 consumes nothing, so
    // the newline in state 5 is the only character of the context.
    EXPECT_EQ(dump(r.nfa, 3), "3: 'a' -> 4\n4: eps -> 5\n5: '\\n' -> 6\n6: eps accept 1\n"
                              "7: eps -> 1, 3\n");
}

TEST(RuleBuilderTest, BadRepetitionsKeepTheOperand) {
    const std::string l18 = "Syntax error at line 1:  L0018: bad iteration values\n";
    Reading r;
    int x = r.ch('x');
    EXPECT_EQ(r.b.repeat_range(x, 3, 2), x);
    // No state was added: the bad bounds are rejected before any copy of the operand is made.
    EXPECT_EQ(r.nfa.last_state, x);
    EXPECT_EQ(r.errors(), l18);
}

// A lower bound of 0: the empty machine for {0} and {0,0}, the star for
// {0,}, an optional {1,n} for {0,n}.
TEST(RuleBuilderTest, RepetitionsFromZero) {
    struct Row {
        const char *pattern;
        std::function<int(RuleBuilder &, int)> repeat;
        std::string machine;
    } rows[] = {
        {"x{0}", [](RuleBuilder &b, int x) { return b.repeat_exact(x, 0); },
         "3: 'x'\n4: eps\nmachine 4: 4..4 final 4\n"},
        {"x{0,0}", [](RuleBuilder &b, int x) { return b.repeat_range(x, 0, 0); },
         "3: 'x'\n4: eps\nmachine 4: 4..4 final 4\n"},
        {"x{0,}", [](RuleBuilder &b, int x) { return b.repeat_open(x, 0); }, ""},
        {"x{0,2}", [](RuleBuilder &b, int x) { return b.repeat_range(x, 0, 2); }, ""},
    };
    for (Row &row : rows) {
        Reading r;
        int x = r.ch('x');
        int m = row.repeat(r.b, x);
        EXPECT_EQ(r.errors(), "") << row.pattern;
        // An empty machine text marks the rows whose shape is checked after the loop, against the
        // equivalent operation.
        if (!row.machine.empty()) {
            EXPECT_EQ(dump(r.nfa, x) + dump_machine(r.nfa, m), row.machine) << row.pattern;
        }
    }
    // {0,} is x*, {0,2} is (x{1,2})?: the same machines as those operations.
    Reading star, open;
    int s = star.b.star(star.ch('x'));
    int o = open.b.repeat_open(open.ch('x'), 0);
    EXPECT_EQ(dump(star.nfa, 3) + dump_machine(star.nfa, s),
              dump(open.nfa, 3) + dump_machine(open.nfa, o));
    Reading optional, range;
    int q = optional.b.optional(optional.b.repeat_range(optional.ch('x'), 1, 2));
    int g = range.b.repeat_range(range.ch('x'), 0, 2);
    EXPECT_EQ(dump(optional.nfa, 3) + dump_machine(optional.nfa, q),
              dump(range.nfa, 3) + dump_machine(range.nfa, g));
}

TEST(RuleBuilderTest, ExactRepetitionIsTheItemAndCopies) {
    Reading r;
    int x = r.ch('x');
    int m = r.b.repeat_exact(x, 3);
    // The original item is state 3 and its two copies are states 5 and 6. The empty state 4 links
    // them, so three repetitions take four states.
    EXPECT_EQ(dump(r.nfa, x) + dump_machine(r.nfa, m),
              "3: 'x' -> 4\n4: eps -> 5\n5: 'x' -> 6\n6: 'x'\nmachine 3: 3..6 final 6\n");
}

TEST(RuleBuilderTest, NullCharacterIsReportedAndStillMade) {
    Reading r;
    int m = r.ch(0);
    // The character 0 gives a state that dumps as an empty transition, so the caller still has a
    // machine to build on after the report.
    EXPECT_EQ(dump(r.nfa, m), "3: eps\n");
    EXPECT_EQ(r.errors(), "Syntax error at line 1:  L0020: null in rule\n");
}

// [members] as the parser reduces it: the empty members first, then each
// character or range, then the item.
int bracket(RuleBuilder &b, const char *members, bool negated = false) {
    int k = b.class_start();
    for (const char *p = members; *p; ++p) {
        // A '-' makes a range only between two characters; at the end of the members it is added
        // as itself. "c-db" is therefore the range c to d followed by b.
        if (p[1] == '-' && p[2]) {
            k = b.class_range(k, p[0], p[2]);
            // This stops on the range's last character, and the loop's step moves past it.
            p += 2;
        } else {
            k = b.class_char(k, *p);
        }
    }
    // Negation comes after the members and applies to the class as a whole.
    if (negated)
        k = b.negate(k);
    return b.bracket_class_item(k);
}

TEST(RuleBuilderTest, ClassesAreSortedWhenUsedAndFoldedUnderCaseInsensitivity) {
    Reading r;
    bracket(r.b, "zyx");
    bracket(r.b, "xyz");
    bracket(r.b, "c-db");
    bracket(r.b, "\n", true);
    EXPECT_EQ(dump(r.classes), "1: x y z\n2: x y z\n3: b c d\n4: ^ \\n\n");
    Reading folded(true);
    bracket(folded.b, "A-Z");
    // In ASCII, Z to a rises as written (90 to 97) but falls once Z is folded to z (122 to 97).
    // The class is expected to stay empty, and no negative range is reported.
    bracket(folded.b, "Z-a");
    bracket(folded.b, "Qq");
    std::string lower = "1:";
    for (char c = 'a'; c <= 'z'; ++c)
        lower += std::string(" ") + c;
    // "Qq" folds to the same letter twice, and the class holds it once.
    EXPECT_EQ(dump(folded.classes), lower + "\n2:\n3: q\n");
    EXPECT_EQ(folded.errors(), "");
}

TEST(RuleBuilderTest, NegativeRangeAddsNothing) {
    Reading r;
    // The members are a, the range z to a, and b. The falling range is reported and skipped, and
    // the characters on either side of it are kept.
    bracket(r.b, "az-ab");
    EXPECT_EQ(dump(r.classes), "1: a b\n");
    EXPECT_EQ(r.errors(), "Syntax error at line 1:  L0021: negative range in character class\n");
}

TEST(RuleBuilderTest, QuotedTextIsFoldedUnderCaseInsensitivity) {
    Reading r(true);
    int m = r.b.quoted_start();
    m = r.b.quoted_char(m, 'A');
    m = r.b.quoted_char(m, 'B');
    // The quoted text opens with an empty state, 3, to which the folded characters are joined one
    // by one.
    EXPECT_EQ(dump(r.nfa, 3), "3: eps -> 4\n4: 'a' -> 5\n5: 'b'\n");
}

TEST(RuleBuilderTest, DotsShareOneClassAndTheDefaultRuleComesLast) {
    Reading r;
    r.rule([&] {
        // The first dot is made in a separate statement so that it surely precedes the second.
        int first = r.b.dot();
        return r.b.concat(first, r.b.dot());
    });
    bracket(r.b, "ab");
    r.b.add_default_rule();
    // The bracket class being number 2 shows that both dots used class 1. The default rule's class
    // is the negated empty class, so unlike the dot it includes the newline.
    EXPECT_EQ(dump(r.classes), "1: ^ \\n\n2: a b\n3: ^\n");
    EXPECT_EQ(r.nfa.rule_count, 2);
    EXPECT_EQ(r.action_text(),
              "case 1:\n# line\ncase 2:\n# line\nYY_DEFAULT_ACTION;\n\tYY_BREAK\n");
}

// The three conditions take two start states each, ordinary then line-start: 1 and 2 for INITIAL,
// 3 and 4 for A, 5 and 6 for X. The first rule's states therefore begin at 7.
TEST(RuleBuilderTest, RulesGoToTheirConditionsAndTheDefaultRuleToAll) {
    Reading r;
    r.b.set_declaration_kind(0);
    r.b.declare_condition("A");
    r.b.set_declaration_kind(1);
    r.b.declare_condition("X");
    // ^a: the line-start machines of the inclusive conditions only.
    r.b.rule_setup();
    int a = r.ch('a');
    r.b.finish_rule(a, r.b.end_anchor_none(), RuleConditions::AllInclusive,
                    RulePosition::LineStart);
    // <X>b: the ordinary machine of the exclusive condition.
    r.b.rule_setup();
    // The condition list is read between rule_setup and the expression, as it stands before the
    // pattern in a description; finish_rule uses it because the rule is marked Listed.
    r.b.prefix_first("X");
    int b = r.ch('b');
    r.b.finish_rule(b, r.b.end_anchor_none(), RuleConditions::Listed, RulePosition::Anywhere);
    r.b.add_default_rule();
    EXPECT_EQ(r.output(), "#define INITIAL 0\n#define A 2\n#define X 4\n");
    // Each branch leads to the start it replaces and to the new rule. States 9 and 10 extend the
    // line starts 2 and 4, and 13 extends X's ordinary start 5. The default rule then adds 16 to
    // 18, where 18 leads to 13 and so keeps the rule for 'b'.
    EXPECT_EQ(dump(r.nfa, 7), "7: 'a' -> 8\n"
                              "8: eps accept 1\n"
                              "9: eps -> 2, 7\n"
                              "10: eps -> 4, 7\n"
                              "11: 'b' -> 12\n"
                              "12: eps accept 2\n"
                              "13: eps -> 5, 11\n"
                              "14: class 1 -> 15\n"
                              "15: eps accept 3\n"
                              "16: eps -> 1, 14\n"
                              "17: eps -> 3, 14\n"
                              "18: eps -> 13, 14\n");
    const StartConditions &sc = r.names.conditions;
    EXPECT_EQ((std::vector<int>{sc.ordinary_start[1], sc.ordinary_start[2], sc.ordinary_start[3]}),
              (std::vector<int>{16, 17, 18}));
    // X is exclusive, so the line-start rule passed it by and its start is still 6. The default
    // rule changed no line start either.
    EXPECT_EQ((std::vector<int>{sc.bol_start[1], sc.bol_start[2], sc.bol_start[3]}),
              (std::vector<int>{9, 10, 6}));
}

TEST(RuleBuilderTest, UndeclaredPrefixNamesAreReported) {
    Reading r;
    r.b.prefix_first("INITIAL");
    r.b.prefix_next("B");
    r.b.prefix_next("INITIAL");
    EXPECT_EQ(r.names.conditions.active.size(), 2u);
    r.b.prefix_first("C");
    // The message leaves out the name, so B and C give identical lines. Neither stops the reading,
    // whether the name opens the list or continues it.
    EXPECT_EQ(r.errors(), "Syntax error at line 1:  L0014: undeclared start condition\n"
                          "Syntax error at line 1:  L0014: undeclared start condition\n");
}

TEST(RuleBuilderTest, ErrorProductionsReportTheirCodes) {
    Reading r;
    // Reports take their line number from diag.line, so a value other than the initial 1 shows
    // that it is read at the time of the report.
    r.diag.line = 4;
    r.b.section1_error();
    r.b.condition_list_error();
    r.b.rule_error();
    r.b.prefix_error();
    EXPECT_EQ(r.errors(),
              "Syntax error at line 4:  L0011: unknown error processing section 1 of the scanner "
              "description file\n"
              "Syntax error at line 4:  L0012: bad start condition list in section 1 of the "
              "scanner description file\n"
              "Syntax error at line 4:  L0013: unrecognized rule in section 2 of the scanner "
              "description file\n"
              "Syntax error at line 4:  L0015: bad start condition list in section 2 of the "
              "scanner description file\n");
    // The flag records that errors occurred, apart from the text written to the stream.
    EXPECT_TRUE(r.diag.syntax_errors);
}

} // namespace
