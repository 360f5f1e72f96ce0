// 50,000 keyword rules beside an identifier rule, on rows over byte classes:
// kestrel writes the scanner (the identifier rule [a-z]+ makes the rows over
// the bytes pass the table-size limit, so they go over the classes without
// any option; the wider identifier rule is asked for the classes with
// --large), and both engines scan a text of keywords, their prefixes and
// extensions, other words and capitals as the reference says: at every
// position the longest match of every rule, the earliest rule on a tie.
// The trace of %option debug names the rule of each token and its text.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

constexpr int kKeywords = 50000;
constexpr int kLongestKeyword = 12;

// Distinct words of 1 to 12 lower-case letters, in rule order.
std::vector<std::string> keyword_list(std::mt19937 &rng) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    while (static_cast<int>(words.size()) < kKeywords) {
        std::string w;
        for (int n = 1 + static_cast<int>(rng() % kLongestKeyword); n > 0; --n)
            w += static_cast<char>('a' + rng() % 26);
        if (seen.insert(w).second)
            words.push_back(w);
    }
    return words;
}

// The description: every keyword rule shares the one empty action, then the
// identifier rule (rule 50001) and the blank rule (rule 50002).
TestScanner keyword_scanner(const std::vector<std::string> &words, const std::string &identifier) {
    TestScanner s;
    s.options = "%option debug noyywrap\n";
    for (std::size_t i = 0; i < words.size(); ++i)
        s.rules.push_back({"\"" + words[i] + "\"", i + 1 < words.size() ? "|" : ";"});
    s.rules.push_back({identifier, ";"});
    s.rules.push_back({"[ \\n]", ";"});
    s.section3 = "int main(void) { return yylex(); }\n";
    return s;
}

// The text: keywords, their prefixes, keywords run on by letters or by
// their own repetition, random words, and with capitals a keyword's
// capitalised form and words with digits and underscores.
std::string keyword_text(std::mt19937 &rng, const std::vector<std::string> &words, bool capitals) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        const std::string &w = words[rng() % words.size()];
        switch (rng() % (capitals ? 7 : 5)) {
        case 0:
            text += w;
            break;
        case 1:
            text += w.substr(0, 1 + w.size() / 2);
            break;
        case 2:
            text += w + static_cast<char>('a' + rng() % 26);
            break;
        case 3:
            text += w + w;
            break;
        case 4:
            for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n)
                text += static_cast<char>('a' + rng() % 26);
            break;
        case 5:
            text += static_cast<char>(w[0] - 'a' + 'A') + w.substr(1);
            break;
        default:
            text += w + "_" + std::to_string(rng() % 100);
            break;
        }
        text += rng() % 5 == 0 ? '\n' : ' ';
    }
    return text;
}

// The trace the scanner must write: per token "--rule N ("text")".  A
// keyword rule, a literal, matches where the text goes on with its letters;
// the identifier rule is matched by the library's regular expressions.
std::string reference_trace(const std::vector<std::string> &words, const std::string &identifier,
                            const std::string &text) {
    std::unordered_map<std::string, int> rule_of;
    for (std::size_t i = 0; i < words.size(); ++i)
        rule_of.emplace(words[i], static_cast<int>(i) + 1);
    const int identifier_rule = static_cast<int>(words.size()) + 1;
    const std::regex id(identifier, std::regex::extended);
    std::string trace;
    for (std::size_t p = 0; p < text.size();) {
        std::size_t best = 0;
        int rule = 0;
        for (std::size_t n = 1; n <= kLongestKeyword && p + n <= text.size(); ++n) {
            auto found = rule_of.find(text.substr(p, n));
            if (found != rule_of.end())
                best = n, rule = found->second;
        }
        std::smatch m;
        if (std::regex_search(text.begin() + static_cast<long>(p), text.end(), m, id,
                              std::regex_constants::match_continuous) &&
            static_cast<std::size_t>(m.length(0)) > best)
            best = static_cast<std::size_t>(m.length(0)), rule = identifier_rule;
        if (best == 0 && (text[p] == ' ' || text[p] == '\n'))
            best = 1, rule = identifier_rule + 1;
        if (best == 0)
            return "no rule matches at " + std::to_string(p);
        trace += "--rule " + std::to_string(rule) + " (\"" + text.substr(p, best) + "\")\n";
        p += best;
    }
    return trace;
}

// Where two traces part, with a little of each from there; "" when equal.
std::string first_difference(const std::string &got, const std::string &want) {
    if (got == want)
        return "";
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": got \"" + got.substr(from, 120) + "\", want \"" +
           want.substr(from, 120) + "\"";
}

struct KeywordCase {
    const char *identifier;
    bool large;
    bool capitals;
};

TEST(ScannerKeywords, FiftyThousandKeywordsOverByteClassesScanAsTheReference) {
    std::mt19937 rng(20270104);
    const std::vector<std::string> words = keyword_list(rng);
    const std::string dir = scratch_dir("keywords");
    const KeywordCase cases[] = {{"[a-z]+", false, false}, {"[a-zA-Z_][a-zA-Z0-9_]*", true, true}};
    for (const KeywordCase &c : cases) {
        TestScanner s = keyword_scanner(words, c.identifier);
        s.large = c.large;
        const std::string text = keyword_text(rng, words, c.capitals);
        const std::string expected = reference_trace(words, c.identifier, text);
        ASSERT_EQ(expected.find("no rule"), std::string::npos) << expected;
        for (const bool general : {false, true}) {
            s.general_runtime = general;
            SCOPED_TRACE(std::string(c.identifier) + (c.large ? " --large" : "") +
                         (general ? ", general engine" : ", fast engine"));
            ASSERT_EQ(build_with_kestrel(s, dir), "");
            const std::string scanner = read_file(dir + "/scan.c");
            ASSERT_NE(scanner.find("yy_byte_class[257]"), std::string::npos);
            ASSERT_EQ(compile("cc", dir + "/scan.c", "-O0", dir + "/scan"), "");
            const Outcome o = run_program(dir, "scan", text);
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(first_difference(o.err, expected + "--end of input\n"), "");
        }
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

} // namespace
} // namespace kestrel
