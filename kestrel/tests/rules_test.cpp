// Tests of the rule parser generated from rules.y: a small description is
// read by the real description scanner and parser, and the automaton, the
// classes, the action file and the reports are compared as text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <iterator>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classes.h"
#include "description_scanner.h"
#include "diagnostics.h"
#include "nfa.h"
#include "rule_builder.h"
#include "rules.h"
#include "run.h"
#include "symtab.h"
#include "testing/test_support.h"

using namespace kestrel;

namespace {

using kit_test::Scratch;

// One description read to its end, with line directives off.
struct Parsed {
    Nfa nfa;
    CharClasses classes;
    NameTables names;
    Diagnostics diag;
    Settings settings;
    Scratch in_file, out_file, actions_file, err_file;
    std::FILE *in = in_file.get(), *out = out_file.get(), *actions = actions_file.get(),
              *err = err_file.get();
    int result = -1;

    explicit Parsed(const std::string &description, bool fold = false) {
        std::fwrite(description.data(), 1, description.size(), in);
        std::rewind(in);
        diag.err = err;
        settings.line_directives = false;
        settings.case_insensitive = fold;
        DescriptionScanner scanner(ScannerFiles{in, out, actions}, diag, settings, names, classes);
        RuleBuilder builder(nfa, classes, names, diag, settings, out, actions, [](std::FILE *) {});
        result = parse_description(scanner, builder);
    }
    std::string output() { return kit_test::stream_text(out); }
    std::string action_text() { return kit_test::stream_text(actions); }
    std::string errors() { return kit_test::stream_text(err); }
};

// marten reports conflicts and never-reduced rules on standard output, which
// the build keeps in rules.log; the grammar has neither, so every production
// acts as written.
TEST(RulesTest, GrammarHasNoConflictsAndEveryRuleIsReduced) {
    std::ifstream log(std::filesystem::path(KIT_BIN_DIR) / ".." / "kestrel" / "rules.log");
    ASSERT_TRUE(log) << "rules.log of the build not found";
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find("number of"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("rules.y"), std::string::npos) << text.str();
}

TEST(RulesTest, CaseLabelsComeBeforeTheirActions) {
    Parsed p("%%\na\tx;\nb |\nc\t{ y;\n}\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.action_text(), "\n%% end of prolog\n"
                               "case 1:\nx;\n\tYY_BREAK\n"
                               "case 2:\n"
                               "case 3:\n{ y;\n}\n\tYY_BREAK\n"
                               "case 4:\nYY_DEFAULT_ACTION;\n\tYY_BREAK\n");
    EXPECT_EQ(p.errors(), "");
}

// The scanner numbers a new class when it returns its `[`; the dot's class
// must already exist by then, so the parser reduces the dot without
// reading the next token.
TEST(RulesTest, ClassesAreNumberedInOrderOfAppearance) {
    Parsed p("%%\n.[ab]\tx;\n[ab].\ty;\n[^a]\tz;\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(dump(p.classes), "1: ^ \\n\n2: a b\n3: ^ a\n4: ^\n");
    EXPECT_EQ(dump(p.nfa, 3), "3: class 1 -> 4\n"
                              "4: class 2 -> 5\n"
                              "5: eps accept 1\n"
                              "6: eps -> 1, 3\n"
                              "7: class 2 -> 8\n"
                              "8: class 1 -> 9\n"
                              "9: eps accept 2\n"
                              "10: eps -> 6, 7\n"
                              "11: class 3 -> 12\n"
                              "12: eps accept 3\n"
                              "13: eps -> 10, 11\n"
                              "14: class 4 -> 15\n"
                              "15: eps accept 4\n"
                              "16: eps -> 13, 14\n");
}

TEST(RulesTest, StartConditionsAndPrefixes) {
    Parsed p("%s A B\n%x C\n%%\n<C>a\tx;\n^b\ty;\n<A,C>^c\tz;\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.output(), "#define INITIAL 0\n#define A 2\n#define B 4\n#define C 6\n");
    const StartConditions &sc = p.names.conditions;
    ASSERT_EQ(sc.count, 4);
    // <C>a in C; ^b at line starts of the inclusive 1..3; <A,C>^c at line
    // starts of A and C; the default rule everywhere.
    EXPECT_EQ(dump(p.nfa, 9), "9: 'a' -> 10\n"
                              "10: eps accept 1\n"
                              "11: eps -> 7, 9\n"
                              "12: 'b' -> 13\n"
                              "13: eps accept 2\n"
                              "14: eps -> 2, 12\n"
                              "15: eps -> 4, 12\n"
                              "16: eps -> 6, 12\n"
                              "17: 'c' -> 18\n"
                              "18: eps accept 3\n"
                              "19: eps -> 15, 17\n"
                              "20: eps -> 8, 17\n"
                              "21: class 1 -> 22\n"
                              "22: eps accept 4\n"
                              "23: eps -> 1, 21\n"
                              "24: eps -> 3, 21\n"
                              "25: eps -> 5, 21\n"
                              "26: eps -> 11, 21\n");
    EXPECT_EQ(std::vector<int>(sc.ordinary_start.begin() + 1, sc.ordinary_start.begin() + 5),
              (std::vector<int>{23, 24, 25, 26}));
    EXPECT_EQ(std::vector<int>(sc.bol_start.begin() + 1, sc.bol_start.begin() + 5),
              (std::vector<int>{14, 19, 16, 20}));
}

TEST(RulesTest, CaseInsensitiveDescriptionsHoldLowerCaseOnly) {
    Parsed p("%%\n\"AB\"[A-C]X\tx;\n", true);
    EXPECT_EQ(dump(p.classes), "1: a b c\n2: ^\n");
    EXPECT_EQ(dump(p.nfa, 3, 7), "3: eps -> 4\n4: 'a' -> 5\n5: 'b' -> 6\n6: class 1 -> 7\n"
                                 "7: 'x' -> 8\n");
}

// A class name and its complement in a class hold exactly the characters
// 1..255 that the C library's classification gives in the C locale: each
// is parsed beside a class that lists those characters one by one.
TEST(RulesTest, ClassNamesHoldTheCLocaleMembers) {
    int (*const tests[])(int) = {isalnum, isalpha, isblank, iscntrl, isdigit, isgraph,
                                 islower, isprint, ispunct, isspace, isupper, isxdigit};
    ASSERT_EQ(std::size(tests), std::size(kPosixClasses));
    for (std::size_t k = 0; k < std::size(kPosixClasses); ++k) {
        std::string name = kPosixClasses[k].written, complement = name;
        complement.insert(2, "^");
        std::string listed[2];
        for (int c = 1; c < 256; ++c) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            listed[tests[k](c) ? 0 : 1] += octal;
        }
        Parsed named("%%\n[" + name + "]\tx;\n[" + complement + "]\ty;\n");
        Parsed plain("%%\n[" + listed[0] + "]\tx;\n[" + listed[1] + "]\ty;\n");
        EXPECT_EQ(named.errors(), "") << name;
        EXPECT_EQ(dump(named.classes), dump(plain.classes)) << name;
    }
    EXPECT_EQ(posix_class_members("[:alfa:]"), "");
    EXPECT_EQ(posix_class_members("[:^digit:]"), "\\001-\\057\\072-\\377");
}

TEST(RulesTest, SyntaxErrorsNameTheirLines) {
    Parsed p("%s\n%%\na{2,1}\tx;\n)\ty;\nb/c/d\tz;\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.errors(),
              "Syntax error at line 2:  L0011: unknown error processing section 1 of the scanner "
              "description file\n"
              "Syntax error at line 3:  L0018: bad iteration values\n"
              "Syntax error at line 4:  L0013: unrecognized rule in section 2 of the scanner "
              "description file\n"
              "Syntax error at line 5:  L0016: trailing context used twice\n");
}

TEST(RulesTest, UnendedSectionOneGivesUp) {
    Parsed p("%s A\nfoo bar\n");
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.errors(), "");
}

// Mutated descriptions (bytes replaced, inserted, dropped; truncated) must
// end the reading with a result or a fatal report, never with a crash or a
// hang; the sanitizer build runs the same inputs.
TEST(RulesTest, MutatedDescriptionsNeverCrashTheReader) {
    const std::string seed = "%{\n#include <stdio.h>\n%}\nD [0-9]\n%s A\n%x B\n%%\n"
                             "<A,B>^{D}+\"x\"/[a-c]$ { x(\"}\"); }\n"
                             "(ab|c)*d{2,3}e{2}f{1,}\t/* c */ |\n"
                             "[^\\]a-]. %{ y; %}\n%%\nint z;\n";
    std::mt19937 random(12345);
    const char alphabet[] = "%{}[]()<>^$/|*+?.,-\"\\\n\t ax09";
    int results = 0, fatal = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seed;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = random() % text.size();
            char c = random() % 3 == 0 ? static_cast<char>(random() % 256)
                                       : alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 4) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(at, 1, c);
                break;
            case 2:
                text.erase(at, 1);
                break;
            default:
                text.resize(at);
                break;
            }
        }
        testing::internal::CaptureStderr();
        try {
            Parsed p(text);
            ASSERT_TRUE(p.result == 0 || p.result == 1) << text;
            ++results;
        } catch (const RunExit &exit) {
            ASSERT_EQ(exit.status, 1) << text;
            ++fatal;
        }
        testing::internal::GetCapturedStderr();
    }
    EXPECT_GT(results, 0);
    EXPECT_EQ(results + fatal, 3000);
}

} // namespace
