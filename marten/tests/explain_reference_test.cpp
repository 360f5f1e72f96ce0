// --explain against the grammar it explains: random small grammars with
// conflicts, and every derivation that marten prints must be a derivation
// of the grammar: each bracket a rule of its nonterminal (an empty bracket
// a nonterminal that derives nothing), the outermost one the start symbol,
// the symbols before the conflict point the sample input, and the first
// symbol after it the lookahead of the conflict.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace marten {
namespace {

using testing_support::Result;
using testing_support::WorkDir;
using testing_support::write_file;

// Alternatives per nonterminal S, A, B, C, each a list of symbol names.
using Rules = std::map<std::string, std::vector<std::vector<std::string>>>;

// Fills each of the four nonterminals with one to three alternatives of zero to three symbols. 'a'
// stands twice in the table of eight, so it is drawn twice as often as 'b' or 'c'. The same
// alternative may come up twice for one nonterminal.
Rules random_rules(std::mt19937 &random) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const char *const symbols[] = {"S", "A", "B", "C", "'a'", "'b'", "'c'", "'a'"};
    Rules rules;
    for (const char *n : {"S", "A", "B", "C"})
        for (int a = 1 + pick(3); a > 0; --a) {
            std::vector<std::string> rule;
            // A draw of 0 leaves the rule empty, which is where the nullable nonterminals come
            // from.
            for (int k = pick(4); k > 0; --k)
                rule.push_back(symbols[pick(8)]);
            rules[n].push_back(rule);
        }
    return rules;
}

// The map iterates in the order A, B, C, S, so the text needs its %start line to make S the start
// symbol. An empty alternative prints nothing after its colon or bar: {{}, {A, 'b'}} for S gives
// "S : | A 'b' ;".
std::string grammar_text(const Rules &rules) {
    std::string text = "%start S\n%%\n";
    for (const auto &[n, alternatives] : rules) {
        text += n + " :";
        for (size_t a = 0; a < alternatives.size(); ++a) {
            text += a ? " |" : "";
            for (const std::string &s : alternatives[a])
                text += " " + s;
        }
        text += " ;\n";
    }
    return text;
}

// Grows the set until a whole pass adds nothing. An empty rule leaves `all` true and seeds the
// set; a terminal is never a member, so a rule holding one never qualifies.
std::set<std::string> nullable(const Rules &rules) {
    std::set<std::string> empty;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[n, alternatives] : rules)
            for (const auto &rule : alternatives) {
                bool all = true;
                for (const std::string &s : rule)
                    all = all && empty.count(s);
                if (all && empty.insert(n).second)
                    grew = true;
            }
    }
    return empty;
}

// A bracket: its label and its parts, each a symbol (leaf) or a bracket.
struct Tree {
    std::string label;
    std::vector<Tree> parts;
    // Tells a bare symbol from a bracket without parts: A and [A] both have no parts, but only the
    // second claims that A derives nothing.
    bool leaf = false;
};

// On entry `i` is at a '[', on return just past the matching ']', so the caller's loop goes on
// with the next part. The brackets must be balanced, as only a "]" ends the loop.
Tree parse_tree(const std::vector<std::string> &tokens, size_t &i) {
    Tree t;
    ++i; // '['
    t.label = tokens[i++];
    while (tokens[i] != "]") {
        if (tokens[i] == "[")
            t.parts.push_back(parse_tree(tokens, i));
        else
            t.parts.push_back({tokens[i++], {}, true});
    }
    ++i;
    return t;
}

std::vector<std::string> tokens_of(const std::string &text) {
    // Quoted terminals come before the general alternative, so a bracket inside quotes does not
    // split them. "[S 'a' [B]]" gives [ S 'a' [ B ] ].
    static const std::regex token(R"(\[|\]|'[^']*'|[^\s\[\]]+)");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token);
         it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// The faults of a bracket against the rules; its leaves are appended.
void check_tree(const Tree &t, const Rules &rules, const std::set<std::string> &empty,
                std::vector<std::string> &leaves, std::vector<std::string> &faults) {
    // The labels of the direct parts, compared below with a right-hand side. `leaves` instead runs
    // through all depths, in text order because each nested bracket appends its own at its place.
    std::vector<std::string> symbols;
    for (const Tree &p : t.parts) {
        if (p.leaf)
            leaves.push_back(p.label);
        else
            check_tree(p, rules, empty, leaves, faults);
        // The dot marks the conflict point and is no symbol of a rule; it stays in `leaves`, where
        // the test looks for it.
        if (p.label != ".")
            symbols.push_back(p.label);
    }
    auto found = rules.find(t.label);
    const bool is_rule =
        found != rules.end() &&
        std::find(found->second.begin(), found->second.end(), symbols) != found->second.end();
    // An empty bracket also passes when its nonterminal has no empty rule of its own: with S : A A
    // and A empty, [S] is accepted.
    if (!is_rule && !(symbols.empty() && empty.count(t.label)))
        faults.push_back("no rule " + t.label + " for its parts");
}

TEST(ExplainReference, EveryDerivationIsOneOfTheGrammar) {
    std::mt19937 random(1234);
    WorkDir dir;
    int derivations = 0, conflicts = 0, actions = 0; // shifts and reductions
    for (int g = 0; g < 150; ++g) {
        const Rules rules = random_rules(random);
        const std::set<std::string> empty = nullable(rules);
        write_file(dir.file("g.y"), grammar_text(rules));
        // Standard error is dropped here because WorkDir::run would otherwise mix it into the
        // output parsed below.
        Result r = dir.run(testing_support::marten_program() + " --explain g.y 2> /dev/null");
        std::istringstream blocks(r.output);
        std::string line, lookahead;
        std::vector<std::string> examples;
        while (std::getline(blocks, line)) {
            std::smatch m;
            if (std::regex_search(line, m, std::regex("^state \\d+: .* conflict on (\\S+)$"))) {
                // Clearing the examples keeps a derivation from being compared with the sample
                // input of an earlier conflict.
                lookahead = m[1], examples.clear();
                ++conflicts;
            } else if (std::regex_search(line, std::regex("^  (shift, and go|reduce by rule)"))) {
                ++actions;
            } else if (std::regex_search(line, m, std::regex("^  example: (.*)$"))) {
                examples.push_back(m[1]);
            } else if (std::regex_search(line, m, std::regex("^  .* derivation: (.*)$"))) {
                // Fatal, because examples.back() below needs an element.
                ASSERT_FALSE(examples.empty()) << r.output;
                std::vector<std::string> example = tokens_of(examples.back());
                // Keeps what stands before the dot: "'a' B . 'c'" becomes 'a' B. Without a dot
                // nothing is cut.
                example.resize(std::find(example.begin(), example.end(), ".") - example.begin());
                const std::vector<std::string> tokens = tokens_of(m[1]);
                size_t i = 0;
                Tree t = parse_tree(tokens, i);
                std::vector<std::string> leaves, faults;
                check_tree(t, rules, empty, leaves, faults);
                if (t.label != "S")
                    faults.push_back("outermost " + t.label);
                auto dot = std::find(leaves.begin(), leaves.end(), ".");
                if (std::vector<std::string>(leaves.begin(), dot) != example)
                    faults.push_back("not the sample input");
                const bool at_end = lookahead == "$end";
                // The order of the tests keeps dot[1] within the leaves. For the lookahead $end
                // the dot must be the last leaf; for 'b' the leaves 'a' . 'b' pass and 'a' . 'c'
                // do not.
                if (dot == leaves.end() ||
                    (at_end ? dot + 1 != leaves.end()
                            : dot + 1 == leaves.end() || dot[1] != lookahead))
                    faults.push_back("the lookahead does not follow");
                // The message is evaluated only on failure, so front() is never called on an empty
                // list.
                EXPECT_TRUE(faults.empty()) << faults.front() << "\n"
                                            << line << "\n"
                                            << grammar_text(rules) << r.output;
                ++derivations;
            } else if (line.find("no example") != std::string::npos) {
                ADD_FAILURE() << line << "\n" << grammar_text(rules);
            }
        }
    }
    // Keeps the test from passing on output in which hardly any conflict was recognized.
    EXPECT_GT(conflicts, 50);
    // Each shift or reduction listed for a conflict must come with a derivation, so a missing one
    // fails even if all the printed ones are right.
    EXPECT_EQ(derivations, actions);
}

} // namespace
} // namespace marten
