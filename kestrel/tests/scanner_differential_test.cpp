// Generated scanners against a naive reference: random rule sets over a
// small alphabet, random inputs, and at every position the rule and length
// that longest match with the earliest rule as tie-break must choose, found
// by the longest match of every rule at that position.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

// A random pattern over a, b, c.
std::string random_pattern(std::mt19937 &rng, int depth) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char *const atoms[] = {"a", "b", "c", "[ab]", "[^a\\n]", "."};
    if (depth == 0)
        return atoms[pick(6)];
    switch (pick(6)) {
    case 0:
        return random_pattern(rng, depth - 1) + random_pattern(rng, depth - 1);
    case 1:
        return "(" + random_pattern(rng, depth - 1) + "|" + random_pattern(rng, depth - 1) + ")";
    case 2:
        return "(" + random_pattern(rng, depth - 1) + ")*";
    case 3:
        return "(" + random_pattern(rng, depth - 1) + ")+";
    case 4:
        return "(" + random_pattern(rng, depth - 1) + ")?";
    default:
        return random_pattern(rng, depth - 1) + atoms[pick(3)];
    }
}

// The pattern for the reference matcher, a POSIX extended expression, whose
// search anchored at a position finds the longest match there: the newline
// escape becomes the character, and "." excludes the newline as in a
// description.
std::regex reference_rule(const std::string &pattern) {
    std::string posix;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "\\n") == 0) {
            posix += '\n';
            ++i;
        } else if (pattern[i] == '.') {
            posix += "[^\n]";
        } else {
            posix += pattern[i];
        }
    }
    return std::regex(posix, std::regex::extended);
}

// What the scanner must print: "rule:length|" per token, the character
// itself where only the default rule matches.
std::string reference(const std::vector<std::regex> &rules, const std::string &input) {
    std::string out;
    for (auto p = input.begin(); p != input.end();) {
        long best = 0;
        int rule = 0;
        for (std::size_t r = 0; r < rules.size(); ++r) {
            std::smatch m;
            if (std::regex_search(p, input.end(), m, rules[r],
                                  std::regex_constants::match_continuous) &&
                m.length(0) > best) {
                best = m.length(0);
                rule = static_cast<int>(r) + 1;
            }
        }
        if (rule == 0) {
            out += *p++;
            continue;
        }
        out += std::to_string(rule) + ":" + std::to_string(best) + "|";
        p += best;
    }
    return out;
}

TEST(ScannerDifferential, LongestMatchAgreesWithTheReference) {
    std::mt19937 rng(20261222);
    const std::string dir = scratch_dir("differential");
    for (int round = 0; round < 60; ++round) {
        TestScanner s;
        s.section1 = "#include <stdio.h>\n";
        s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
        std::vector<std::regex> rules;
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int r = 1; r <= count; ++r) {
            const std::string pattern = random_pattern(rng, static_cast<int>(rng() % 4));
            rules.push_back(reference_rule(pattern));
            s.rules.push_back({pattern, "printf(\"" + std::to_string(r) + ":%d|\", yyleng);"});
        }
        std::string input;
        for (int i = 0; i < 300; ++i)
            input += "aabbc\n"[rng() % 6];
        SCOPED_TRACE(description_text(s) + "\ninput: " + input);
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        ASSERT_EQ(compile("cc", dir + "/scan.c", "-O1", dir + "/scan"), "");
        const Outcome o = run_program(dir, "scan", input);
        EXPECT_EQ(o.out, reference(rules, input));
        EXPECT_EQ(o.status, 0);
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

} // namespace
} // namespace kestrel
