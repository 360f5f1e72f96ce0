// Generated scanners at the limits of their buffers: inputs of every length
// around the read size and the buffer size (BUFSIZ - 2 to BUFSIZ + 2 and
// 2 * BUFSIZ - 2 to 2 * BUFSIZ + 2), scanned to the end, after which yylex
// is called twice more and must return 0 each time.  The scanners run under
// the address and undefined-behaviour sanitizers, so that any access
// outside the buffers fails the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

const char *const kSanitize = "-g -fsanitize=address,undefined -fno-sanitize-recover=all";

std::vector<int> lengths_around_the_buffers() {
    std::vector<int> lengths;
    for (int base : {BUFSIZ, 2 * BUFSIZ})
        for (int delta = -2; delta <= 2; ++delta)
            lengths.push_back(base + delta);
    return lengths;
}

// Scans to the end, then asks twice more; prints the counts of the actions
// and "end" when both later calls returned 0.
const char *const kCountingMain =
    "int main(void)\n{\n    int t;\n    while ( (t = yylex()) != 0 )\n        ;\n"
    "    t = yylex();\n    t += yylex();\n"
    "    printf(\"words=%ld letters=%ld nl=%ld other=%ld unclosed=%ld %s\\n\", words,"
    " letters, lines, others, unclosed, t == 0 ? \"end\" : \"more\");\n    return 0;\n}\n";

const char *const kCounters = "#include <stdio.h>\n"
                              "static long words, letters, lines, others, unclosed;\n";

// Words, newlines and single other characters, and a comment read to its
// end with input(), which may run off the end of the input.
TestScanner counting_scanner() {
    TestScanner s;
    s.section1 = kCounters;
    s.rules = {{"[a-z]+", "{ ++words; letters += yyleng; }"},
               {"\\n", "++lines;"},
               {"\"/*\"", "{ int ch, star = 0;\n"
                          "  while ( (ch = input()) != 0 && !(star && ch == '/') )\n"
                          "      star = ch == '*';\n"
                          "  if ( ch == 0 ) ++unclosed; }"},
               {".", "++others;"}};
    s.section3 = kCountingMain;
    return s;
}

// What counting_scanner prints for an input.
std::string expected_counts(const std::string &in) {
    long words = 0, letters = 0, lines = 0, others = 0, unclosed = 0;
    for (std::size_t i = 0; i < in.size();) {
        if (in.compare(i, 2, "/*") == 0) {
            std::size_t close = in.find("*/", i + 2);
            if (close == std::string::npos) {
                ++unclosed;
                break;
            }
            i = close + 2;
        } else if (in[i] >= 'a' && in[i] <= 'z') {
            ++words;
            for (; i < in.size() && in[i] >= 'a' && in[i] <= 'z'; ++i)
                ++letters;
        } else {
            ++(in[i] == '\n' ? lines : others);
            ++i;
        }
    }
    char line[160];
    std::snprintf(line, sizeof line, "words=%ld letters=%ld nl=%ld other=%ld unclosed=%ld end\n",
                  words, letters, lines, others, unclosed);
    return line;
}

// The text repeated and cut to the length.
std::string filled(const std::string &text, int length) {
    std::string s;
    while (static_cast<int>(s.size()) < length)
        s += text;
    s.resize(length);
    return s;
}

struct LimitInput {
    std::string label;
    std::string text;
};

// The inputs of one length: different token shapes at the limits, and an
// unclosed comment that input() reads to the end from several places.
std::vector<LimitInput> inputs_of_length(int length) {
    std::vector<LimitInput> inputs;
    for (const char *fill : {"\n", "ab c\n", "word, ", "+", "ab cd ef\n"})
        inputs.push_back({std::string("filled with ") + fill, filled(fill, length)});
    // Tokens as long as the buffer takes (BUFSIZ - 1) end at every limit.
    const int longest = std::min(length - 1, BUFSIZ - 1);
    inputs.push_back(
        {"a longest word, then #", filled("a", longest) + filled("#", length - longest)});
    inputs.push_back(
        {"#, then a longest word", filled("#", length - longest) + filled("a", longest)});
    inputs.push_back(
        {"half-buffer words", filled(std::string(BUFSIZ / 2 - 1, 'x') + "\n", length)});
    for (int head : {0, 1, length / 2, length - 3, length - 2})
        inputs.push_back({"unclosed comment at " + std::to_string(head),
                          filled("a+", head) + "/*" + filled(" *", length - head - 2)});
    return inputs;
}

// Writes the scanner, compiles it with the sanitizers and runs every input
// of every length around the buffer sizes.
void check_every_length_with(const TestScanner &scanner, const std::string &name,
                             const std::string &flags) {
    const std::string dir = scratch_dir(name);
    ASSERT_EQ(build_with_kestrel(scanner, dir), "");
    ASSERT_EQ(compile("cc", dir + "/scan.c", std::string(kSanitize) + " " + flags, dir + "/scan"),
              "");
    for (int length : lengths_around_the_buffers()) {
        for (const LimitInput &input : inputs_of_length(length)) {
            SCOPED_TRACE("length " + std::to_string(length) + ", " + input.label);
            expect_clean_run(dir, "scan", input.text, expected_counts(input.text));
        }
    }
    if (!::testing::Test::HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The same with the fast engine (the one kestrel chooses) and with the
// general one.
void check_every_length(TestScanner scanner, const std::string &name, const std::string &flags) {
    for (const bool general : {false, true}) {
        SCOPED_TRACE(general ? "general engine" : "fast engine");
        scanner.general_runtime = general;
        check_every_length_with(scanner, name + (general ? "_g" : ""), flags);
    }
}

TEST(ScannerLimits, EveryLengthAroundTheBuffersEndsCleanly) {
    check_every_length(counting_scanner(), "limits", "");
}

// A read size that is not BUFSIZ moves the limits; the same inputs cross
// them many times.
TEST(ScannerLimits, SmallReadSizeEndsCleanly) {
    check_every_length(counting_scanner(), "limits_small", "-DYY_MAX_LINE=7");
}

// unput before, at and after the first character, with the buffer moved to
// make room, then the end of the input and yylex called again; with both
// engines.
TEST(ScannerLimits, UnputTwiceOnShortInputs) {
    TestScanner s;
    s.section1 = "#include <stdio.h>\n";
    s.rules = {{"a", "{ unput('b'); unput('c'); printf(\"a%d%s\", yyleng, yytext); }"},
               {"[bc]", "printf(\"%s\", yytext);"},
               {"\\n", "printf(\"|\");"}};
    s.section3 = "int main(void)\n{\n    while ( yylex() != 0 )\n        ;\n"
                 "    printf(\" %d\\n\", yylex() + yylex());\n    return 0;\n}\n";
    const struct {
        const char *input, *output;
    } cases[] = {
        {"a", "a0cb 0\n"}, {"\na", "|a0cb 0\n"}, {"aa", "a0cba0cb 0\n"}, {"a\n", "a0cb| 0\n"}};
    for (const bool general : {false, true}) {
        SCOPED_TRACE(general ? "general engine" : "fast engine");
        s.general_runtime = general;
        const std::string dir = scratch_dir(general ? "unput_twice_g" : "unput_twice");
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        ASSERT_EQ(compile("cc", dir + "/scan.c", kSanitize, dir + "/scan"), "");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.input);
            expect_clean_run(dir, "scan", c.input, c.output);
        }
        if (!::testing::Test::HasFailure())
            shell("rm -rf '" + dir + "'");
    }
}

// yyless(0) in an action whose input() calls refilled the buffer: the
// token then starts at the buffer's first position, and the scan after it
// asks whether the character before that position ends a line.  input()
// keeps that character in front of what it reads, so the scan goes on from
// inside the buffer and a following line still starts a line (^a).
TEST(ScannerLimits, YylessZeroAfterInputRefilledTheBuffer) {
    TestScanner s;
    s.section1 = "#include <stdio.h>\n";
    s.inclusive = {"AFTER"};
    s.rules = {{"<INITIAL>\"<\"", "{ int ch;\n"
                                  "  while ( (ch = input()) != '>' && ch != 0 )\n"
                                  "      ;\n"
                                  "  yyless(0); BEGIN AFTER; printf(\"[tag]\"); }"},
               {"^a", "printf(\"A\");"},
               {".|\\n", "printf(\"%s\", yytext);"}};
    s.section3 = "int main(void)\n{\n    while ( yylex() != 0 )\n        ;\n"
                 "    printf(\" %d\\n\", yylex() + yylex());\n    return 0;\n}\n";
    for (const bool general : {false, true}) {
        SCOPED_TRACE(general ? "general engine" : "fast engine");
        s.general_runtime = general;
        const std::string dir = scratch_dir(general ? "yyless_refill_g" : "yyless_refill");
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        ASSERT_EQ(compile("cc", dir + "/scan.c", kSanitize, dir + "/scan"), "");
        for (int length : lengths_around_the_buffers()) {
            SCOPED_TRACE(length);
            const std::string tail = ">x\nab\n";
            const Outcome o = run_program(dir, "scan", "<" + std::string(length, 'z') + tail);
            const std::string shown = ">x\nAb\n 0\n";
            ASSERT_GE(o.out.size(), shown.size());
            EXPECT_EQ(o.out.substr(o.out.size() - shown.size()), shown);
            EXPECT_EQ(o.err, "");
            EXPECT_EQ(o.status, 0);
        }
        if (!::testing::Test::HasFailure())
            shell("rm -rf '" + dir + "'");
    }
}

} // namespace
} // namespace kestrel
