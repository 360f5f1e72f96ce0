// The description scanner's matchers against its rule tables.
//
// Each state's rules are written below as regular expressions, one per
// table row, and a deliberately naive matcher tries every rule on every
// prefix of the pending input: the longest total match wins (a rule X/Y
// counts X and Y together and its token is X), a tie goes to the lower rule
// number, and line-start rules take part only at a line start.  The
// hand-written matchers must pick the same rule and token on random inputs
// over the characters that matter to the rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "classes.h"
#include "description_scanner.h"
#include "diagnostics.h"
#include "run.h"
#include "symtab.h"

namespace kestrel {

struct DescriptionScannerProbe {
    // The winning rule and token length at the start of `text` in a state.
    static std::pair<int, int> winner(const std::string &text, ScanState state, bool line_start) {
        std::FILE *in = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), in);
        std::rewind(in);
        Diagnostics diag;
        Settings settings;
        NameTables tables;
        CharClasses classes;
        DescriptionScanner scanner(ScannerFiles{in, nullptr, nullptr}, diag, settings, tables,
                                   classes);
        scanner.state_ = state;
        scanner.at_line_start_ = line_start;
        std::pair<int, int> result{0, 0};
        if (scanner.peek(0) >= 0) {
            DescriptionScanner::Match m = scanner.match();
            result = m.total < 0 ? std::pair{-1, 0} : std::pair{m.rule, m.token};
        }
        std::fclose(in);
        return result;
    }
};

} // namespace kestrel

using namespace kestrel;

namespace {

// Trailing: the last character is context; Lookahead: the whole match is
// context (the token is empty).
enum Kind { Plain, LineStart, Trailing, LineStartFirstChar, Lookahead };

struct Rule {
    int number;
    const char *pattern; // the whole text X or X followed by its one trailing character
    Kind kind = Plain;
    const char *unless = nullptr; // the rule does not apply where the input starts so
};

const char *const kName = "[A-Za-z_][A-Za-z0-9_]*";
const char *const kEsc = "\\\\(0[0-9]{0,3}|\\^[^\\n]|[^\\n])";

std::string name_rule(const char *before, const char *after) {
    return std::string(before) + kName + after;
}

struct StateRules {
    ScanState state;
    std::vector<Rule> rules;
};

std::vector<StateRules> rule_tables() {
    const std::string name = kName;
    static const std::string brace_name = name_rule("\\{", "\\}");
    const char *comment[] = {"\\*/", "\\*/[^\\n]*\\n", "[^*\\n]+", "\\*", "\\n"};
    return {
        {ScanState::Section1,
         {{1, "[ \\t]+[^\\n]*\\n", LineStart},
          {2, "#[^\\n]*\\n", LineStart},
          {3, "/\\*", LineStart},
          {4, "%[sS]([tT][aA][rR][tT])?", LineStart},
          {5, "%[xX]", LineStart},
          {6, "%\\{[^\\n]*\\n", LineStart},
          {7, "[ \\t]+"},
          {8, "%%[^\\n]*", LineStart},
          {9, "%[^sSxX%{][^\\n]*\\n", LineStart},
          {10, kName, LineStart},
          {11, kName},
          {12, "\\n", LineStart},
          {13, "\\n"},
          {14, "[\\s\\S]"}}},
        {ScanState::Definition, {{22, "[ \\t]+"}, {23, "[^ \\t\\n][^\\n]*"}, {24, "\\n"}}},
        {ScanState::CodeBlock, {{20, "%\\}[^\\n]*\\n", LineStart}, {21, "[^\\n]*\\n"}}},
        {ScanState::Section1Comment,
         {{15, comment[0]},
          {16, comment[1]},
          {17, comment[2]},
          {18, comment[3]},
          {19, comment[4]}}},
        {ScanState::Recovery, {{25, "[^\\n]*\\n"}}},
        {ScanState::Prologue, {{26, "[^\\n]*\\n[^ \\t\\n]", Trailing}, {27, "[^\\n]*\\n"}}},
        {ScanState::Section2,
         {{28, "[ \\t]*\\n", LineStart},
          {29, "[ \\t]+([^/\\n]|/[^*\\n])*/?\\n", LineStart},
          {30, "<"},
          {31, "\\^", LineStart},
          {32, "\""},
          {33, "\\{[0-9]", Trailing},
          {34, "\\{[^0-9\\n][^}\\n]*"},
          {35, "\\$[ \\t\\n]", Trailing},
          {36, "[ \\t]+%\\{"},
          {37, "[ \\t]+\\|[^\\n]*\\n"},
          {38, "[ \\t]*/\\*", LineStart},
          {39, "[ \\t]+"},
          {40, "[ \\t]*\\n", Trailing},
          {42, "%%[^\\n]*", LineStartFirstChar},
          {41, "\\[", Plain, "\\[(\\]|([^\\\\\\]\\n]|\\\\\\^[^\\n]|\\\\[^\\n])+\\])"},
          {43, "\\[([^\\\\\\]\\n]|\\\\\\^[^\\n]|\\\\[^\\n])+\\]"},
          {44, brace_name.c_str()},
          {45, "[/*+?.()|]"},
          {46, "[\\s\\S]"},
          {97, kEsc}}},
        {ScanState::ConditionList,
         {{47, "\\n", Lookahead},
          {48, ","},
          {49, ">"},
          {50, ">\\^", Trailing},
          {51, kName},
          {52, "[^\\n]"}}},
        {ScanState::AfterList, {{53, "\\^"}}},
        {ScanState::Count, {{64, "[0-9]+"}, {65, ","}, {66, "\\}"}, {67, "[^\\n]"}, {68, "\\n"}}},
        {ScanState::Quote, {{54, "[^\"\\n]"}, {55, "\""}, {56, "\\n"}, {97, kEsc}}},
        {ScanState::ClassStart,
         {{57, "\\^[^\\n-]", Trailing},
          {58, "\\^-", Trailing},
          {59, "-"},
          {60, "[^\\n]"},
          {98, kEsc}}},
        {ScanState::Class,
         {{61, "-[^\\]\\n]", Trailing}, {62, "[^\\]\\n]"}, {63, "\\]"}, {97, kEsc}}},
        {ScanState::BraceError, {{69, "\\}"}, {70, "\\n"}}},
        {ScanState::Action,
         {{74, "\\{"},
          {75, "\\}"},
          {76, "[^\"'/{}\\n]+"},
          {77, "/\\*"},
          {78, "'([^'\\\\\\n]|\\\\[^\\n])*'"},
          {79, "\""},
          {80, "\\n"},
          {81, "[\\s\\S]"}}},
        {ScanState::ActionComment, {{82, "\\*/"}, {83, "[^*\\n]+"}, {84, "\\*"}, {85, "\\n"}}},
        {ScanState::ActionString,
         {{92, "[^\"\\\\\\n]+"},
          {93, "\\\\[^\\n]"},
          {94, "\\n"},
          {95, "\""},
          {96, "\\\\\\n", Trailing}}},
        {ScanState::Section2Comment,
         {{87, comment[0]},
          {88, comment[1]},
          {89, comment[2]},
          {90, comment[3]},
          {91, comment[4]}}},
        {ScanState::BracedAction, {{71, "[ \\t]*%\\}[^\\n]*"}, {72, "[^\\n]+"}, {73, "\\n"}}},
        {ScanState::Section3, {{99, "[\\s\\S]"}}},
    };
}

// The naive matcher: every rule on every prefix.
std::pair<int, int> reference_winner(const std::vector<std::pair<Rule, std::regex>> &rules,
                                     const std::string &text, bool line_start) {
    if (text.empty())
        return {0, 0};
    int best_rule = -1, best_total = 0, best_token = 0;
    for (const auto &[rule, rx] : rules) {
        if (!line_start && (rule.kind == LineStart || rule.kind == LineStartFirstChar))
            continue;
        if (rule.unless && std::regex_search(text, std::regex(rule.unless),
                                             std::regex_constants::match_continuous))
            continue;
        for (int length = static_cast<int>(text.size()); length > 0; --length) {
            if (length < best_total || (length == best_total && rule.number > best_rule))
                break;
            if (!std::regex_match(text.begin(), text.begin() + length, rx))
                continue;
            best_rule = rule.number;
            best_total = length;
            best_token = rule.kind == Trailing             ? length - 1
                         : rule.kind == LineStartFirstChar ? 1
                         : rule.kind == Lookahead          ? 0
                                                           : length;
            break;
        }
    }
    return {best_rule, best_token};
}

std::string visible(const std::string &text) {
    std::string out;
    for (unsigned char c : text)
        out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
}

} // namespace

TEST(DescriptionRules, MatchersPickTheRuleTheTablesPick) {
    // The characters the rules distinguish, with a letter, digits and a
    // byte with the high bit set; newlines and blanks come more often.
    const std::string alphabet = "  \t\n\n%%{}[]()<>^$/|*+?.,-\"'\\#sSxXtartaZ_09\xe9";
    std::mt19937 random(2024);
    for (const StateRules &table : rule_tables()) {
        std::vector<std::pair<Rule, std::regex>> rules;
        for (const Rule &r : table.rules)
            rules.emplace_back(r, std::regex(r.pattern));
        for (int round = 0; round < 600; ++round) {
            std::string text;
            for (int n = static_cast<int>(random() % 20); n > 0; --n)
                text += alphabet[random() % alphabet.size()];
            bool line_start = random() % 2 == 0;
            auto expected = reference_winner(rules, text, line_start);
            auto actual = DescriptionScannerProbe::winner(text, table.state, line_start);
            ASSERT_EQ(actual, expected)
                << "state " << static_cast<int>(table.state) << (line_start ? " at line start" : "")
                << " on \"" << visible(text) << "\"";
        }
    }
}

TEST(DescriptionRules, TrickyTextsAgree) {
    struct Tricky {
        ScanState state;
        const char *text;
        bool line_start;
    };
    const Tricky cases[] = {
        {ScanState::Section2, "[\\^]a]b\n", false}, {ScanState::Section2, "[\\]]\n", false},
        {ScanState::Section2, "  a //* b\n", true}, {ScanState::Section2, "  a /\n", true},
        {ScanState::Section2, "  %{ x\n", true},    {ScanState::Section2, "{ab}x", false},
        {ScanState::Section2, "{ab c}", false},     {ScanState::Section2, "%%x\n", true},
        {ScanState::Section2, "\\0123", false},     {ScanState::Section2, "\\^\n", false},
        {ScanState::Section1, "%sTART x\n", true},  {ScanState::Section1, "%\nabc\n", true},
        {ScanState::Section1, "%Stab\n", true},     {ScanState::Action, "'\\''x", false},
        {ScanState::Action, "'ab\n", false},        {ScanState::ActionString, "\\\n", false},
        {ScanState::Prologue, "x\n y", false},      {ScanState::Prologue, "x\nz", false},
        {ScanState::BracedAction, " %} z", true},   {ScanState::ClassStart, "^-]", false},
    };
    for (const Tricky &c : cases) {
        for (const StateRules &table : rule_tables()) {
            if (table.state != c.state)
                continue;
            std::vector<std::pair<Rule, std::regex>> rules;
            for (const Rule &r : table.rules)
                rules.emplace_back(r, std::regex(r.pattern));
            EXPECT_EQ(DescriptionScannerProbe::winner(c.text, c.state, c.line_start),
                      reference_winner(rules, c.text, c.line_start))
                << visible(c.text);
        }
    }
}
