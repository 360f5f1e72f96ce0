// Generated scanners against a naive reference: random rule sets over a
// small alphabet (with line-start rules, trailing context and -i among
// them), random inputs, and at every position the rule and length that
// longest match with the earliest rule as tie-break must choose, found by
// the longest match of every rule at that position.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

// A random pattern over a, b, c, and whether it matches the empty text.  A
// closure never applies to a pattern that matches the empty text: the
// reference matcher's search takes exponential time on those, and they add
// nothing for the scanner.
struct Pattern {
    std::string text;
    bool nullable;
};

Pattern random_pattern(std::mt19937 &rng, int depth) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char *const atoms[] = {"a", "b", "c", "[ab]", "[^a\\n]", "."};
    if (depth == 0)
        return {atoms[pick(6)], false};
    Pattern x = random_pattern(rng, depth - 1);
    const int form = pick(6);
    if (form >= 2 && form <= 4 && x.nullable)
        x = {atoms[pick(6)], false};
    switch (form) {
    case 0: {
        const Pattern y = random_pattern(rng, depth - 1);
        return {x.text + y.text, x.nullable && y.nullable};
    }
    case 1: {
        const Pattern y = random_pattern(rng, depth - 1);
        return {"(" + x.text + "|" + y.text + ")", x.nullable || y.nullable};
    }
    case 2:
        return {"(" + x.text + ")*", true};
    case 3:
        return {"(" + x.text + ")+", false};
    case 4:
        return {"(" + x.text + ")?", true};
    default:
        return {x.text + atoms[pick(3)], false};
    }
}

// A rule as the reference sees it.
struct ReferenceRule {
    std::regex whole; // head and trailing context together
    bool line_start = false;
    int trail = 0; // length of the (fixed) trailing context
};

// A pattern in the syntax of the reference matcher, a POSIX extended
// expression, whose search anchored at a position finds the longest match
// there: the newline escape becomes the character, and "." excludes the
// newline as in a description.
std::string posix_text(const std::string &pattern) {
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
    return posix;
}

// What the scanner must print: "rule:length|" per token, the character
// itself where only the default rule matches.  The longest text matched by
// head and trailing context together decides, the earlier rule on a tie;
// the token is that text without its trailing context.  With `lines`, a
// token also shows the line reached after it, "rule:length:line|".
std::string reference(const std::vector<ReferenceRule> &rules, const std::string &input,
                      bool lines = false) {
    std::string out;
    int line = 1;
    for (auto p = input.begin(); p != input.end();) {
        const bool at_line_start = p == input.begin() || p[-1] == '\n';
        long best = 0;
        int rule = 0;
        for (std::size_t r = 0; r < rules.size(); ++r) {
            std::smatch m;
            if ((at_line_start || !rules[r].line_start) &&
                std::regex_search(p, input.end(), m, rules[r].whole,
                                  std::regex_constants::match_continuous) &&
                m.length(0) > best) {
                best = m.length(0);
                rule = static_cast<int>(r) + 1;
            }
        }
        if (rule == 0) {
            line += *p == '\n';
            out += *p++;
            continue;
        }
        const long token = best - rules[rule - 1].trail;
        line += static_cast<int>(std::count(p, p + token, '\n'));
        out += std::to_string(rule) + ":" + std::to_string(token);
        out += lines ? ":" + std::to_string(line) + "|" : "|";
        p += token;
    }
    return out;
}

// A random rule: sometimes only at line start, sometimes with a trailing
// context of one or two characters (its head then matches at least one
// character, so that no token is empty).
TestRule random_rule(std::mt19937 &rng, int number, bool fold, ReferenceRule &ref) {
    std::string head = random_pattern(rng, static_cast<int>(rng() % 4)).text;
    std::string trail;
    if (rng() % 6 == 0) {
        head = "[abc]" + head;
        for (unsigned k = 1 + rng() % 2; k > 0; --k)
            trail += "abc"[rng() % 3];
    }
    ref.line_start = rng() % 5 == 0;
    ref.trail = static_cast<int>(trail.size());
    auto flags = std::regex::extended;
    if (fold)
        flags |= std::regex::icase;
    ref.whole = std::regex("(" + posix_text(head) + ")" + trail, flags);
    std::string pattern = (ref.line_start ? "^" : "") + head;
    if (!trail.empty())
        pattern += "/" + trail;
    return {pattern, "printf(\"" + std::to_string(number) + ":%d|\", yyleng);"};
}

TEST(ScannerDifferential, LongestMatchAgreesWithTheReference) {
    std::mt19937 rng(20261222);
    const std::string dir = scratch_dir("differential");
    for (int round = 0; round < 60; ++round) {
        TestScanner s;
        s.section1 = "#include <stdio.h>\n";
        s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
        s.case_insensitive = round % 3 == 2; // -i: upper-case input matches too
        std::vector<ReferenceRule> rules;
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int r = 1; r <= count; ++r) {
            rules.emplace_back();
            s.rules.push_back(random_rule(rng, r, s.case_insensitive, rules.back()));
        }
        const char *const alphabet = s.case_insensitive ? "aAbBc\n" : "aabbc\n";
        std::string input;
        for (int i = 0; i < 300; ++i)
            input += alphabet[rng() % 6];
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

// The line counter of %option yylineno over the same kind of rule sets:
// after each token it holds 1 plus the newlines consumed so far, trailing
// context (never consumed) and the default rule's characters included.
TEST(ScannerDifferential, LineCountAgreesWithTheReference) {
    std::mt19937 rng(20261224);
    const std::string dir = scratch_dir("differential_lines");
    for (int round = 0; round < 20; ++round) {
        TestScanner s;
        s.options = "%option yylineno\n";
        s.section1 = "#include <stdio.h>\n";
        s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
        std::vector<ReferenceRule> rules;
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int r = 1; r <= count; ++r) {
            rules.emplace_back();
            s.rules.push_back(random_rule(rng, r, false, rules.back()));
            s.rules.back().action =
                "printf(\"" + std::to_string(r) + ":%d:%d|\", yyleng, yylineno);";
        }
        std::string input;
        for (int i = 0; i < 300; ++i)
            input += "aabbc\n\n"[rng() % 7];
        SCOPED_TRACE(description_text(s) + "\ninput: " + input);
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        ASSERT_EQ(compile("cc", dir + "/scan.c", "-O1", dir + "/scan"), "");
        const Outcome o = run_program(dir, "scan", input);
        EXPECT_EQ(o.out, reference(rules, input, true));
        EXPECT_EQ(o.status, 0);
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

} // namespace
} // namespace kestrel
