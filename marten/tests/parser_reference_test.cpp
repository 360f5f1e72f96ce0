// Generated parsers against a brute-force recognizer: random small grammars
// without conflicts are turned into parsers, and every string over their
// terminals up to a length must be accepted exactly when the grammar
// derives it.  This reaches the packed tables (shared and overlapping rows,
// the exception table, goto defaults) in many more shapes than the fixed
// fixtures do.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace marten {
namespace {

using testing_support::WorkDir;

constexpr int kNonterminals = 4; // S, A, B, C
constexpr char kTerminals[] = "abc";
constexpr int kMaxLength = 6;

// A symbol is a terminal character or a nonterminal number 0..3.
struct Symbol {
    bool terminal;
    int value;
};
using Rule = std::vector<Symbol>;
using Grammar = std::vector<std::vector<Rule>>; // alternatives per nonterminal

Grammar random_grammar(std::mt19937 &random) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Grammar g(kNonterminals);
    for (auto &alternatives : g) {
        for (int a = 1 + pick(3); a > 0; --a) {
            Rule rule;
            for (int n = pick(4); n > 0; --n) {
                if (pick(5) < 3)
                    rule.push_back({true, kTerminals[pick(3)]});
                else
                    rule.push_back({false, pick(kNonterminals)});
            }
            alternatives.push_back(rule);
        }
    }
    return g;
}

std::string nonterminal_name(int n) {
    return std::string(1, "SABC"[n]);
}

// The grammar as marten reads it, with a scanner of its lines.  A pure
// parser gets the line through its parameters, so that it runs the
// extended driver.
std::string grammar_text(const Grammar &grammar, bool pure = false) {
    std::string text =
        "%{\n#include <stdio.h>\nint yylex(void);\nvoid yyerror(const char *s);\n%}\n"
        "%%\n";
    if (pure)
        text = "%define api.pure full\n"
               "%code requires {\nstruct input { char line[64]; int next; };\n}\n"
               "%param {struct input *in}\n"
               "%code {\n#include <stdio.h>\n"
               "int yylex(YYSTYPE *value, struct input *in);\n"
               "void yyerror(struct input *in, const char *s);\n}\n"
               "%%\n";
    for (int n = 0; n < kNonterminals; ++n) {
        text += nonterminal_name(n) + " :";
        for (std::size_t a = 0; a < grammar[n].size(); ++a) {
            if (a)
                text += "\n  |";
            for (const Symbol &s : grammar[n][a])
                text += s.terminal ? std::string(" '") + char(s.value) + "'"
                                   : " " + nonterminal_name(s.value);
        }
        text += " ;\n";
    }
    if (pure)
        return text + "%%\n"
                      "int yylex(YYSTYPE *value, struct input *in) {\n"
                      "    (void)value;\n"
                      "    return in->line[in->next] && in->line[in->next] != '\\n'\n"
                      "               ? in->line[in->next++] : 0;\n"
                      "}\n"
                      "void yyerror(struct input *in, const char *s) { (void)in, (void)s; }\n"
                      "int main(void) {\n"
                      "    struct input in;\n"
                      "    while (fgets(in.line, sizeof in.line, stdin)) {\n"
                      "        in.next = 0;\n"
                      "        putchar(yyparse(&in) == 0 ? '1' : '0');\n"
                      "    }\n"
                      "    return 0;\n"
                      "}\n";
    text += "%%\n"
            "static char line[64];\n"
            "static int next;\n"
            "int yylex(void) { return line[next] && line[next] != '\\n' ? line[next++] : 0; }\n"
            "void yyerror(const char *s) { (void)s; }\n"
            "int yyparse(void);\n"
            "int main(void) {\n"
            "    while (fgets(line, sizeof line, stdin)) {\n"
            "        next = 0;\n"
            "        putchar(yyparse() == 0 ? '1' : '0');\n"
            "    }\n"
            "    return 0;\n"
            "}\n";
    return text;
}

// derives[X][i][j]: nonterminal X derives w[i..j), computed span by span
// with a fixpoint inside each span length (empty and unit rules).
class Recognizer {
  public:
    Recognizer(const Grammar &grammar, const std::string &w) : g_(grammar), w_(w) {
        int n = int(w.size());
        table_.assign(kNonterminals,
                      std::vector<std::vector<char>>(n + 1, std::vector<char>(n + 1)));
        for (int length = 0; length <= n; ++length) {
            for (bool changed = true; changed;) {
                changed = false;
                for (int i = 0; i + length <= n; ++i)
                    for (int x = 0; x < kNonterminals; ++x)
                        if (!table_[x][i][i + length] && derives(x, i, i + length))
                            table_[x][i][i + length] = 1, changed = true;
            }
        }
    }
    bool accepts() const { return table_[0][0][w_.size()]; }

  private:
    bool derives(int x, int i, int j) const {
        for (const Rule &rule : g_[x])
            if (sequence(rule, 0, i, j))
                return true;
        return false;
    }
    bool sequence(const Rule &rule, std::size_t k, int i, int j) const {
        if (k == rule.size())
            return i == j;
        const Symbol &s = rule[k];
        if (s.terminal)
            return i < j && w_[i] == s.value && sequence(rule, k + 1, i + 1, j);
        for (int m = i; m <= j; ++m)
            if (table_[s.value][i][m] && sequence(rule, k + 1, m, j))
                return true;
        return false;
    }
    const Grammar &g_;
    const std::string &w_;
    std::vector<std::vector<std::vector<char>>> table_;
};

std::vector<std::string> all_strings() {
    std::vector<std::string> strings = {""};
    for (std::size_t begin = 0; begin < strings.size(); ++begin) {
        if (strings[begin].size() == kMaxLength)
            continue;
        for (const char *t = kTerminals; *t; ++t)
            strings.push_back(strings[begin] + *t);
    }
    return strings;
}

// With the classic capacities, under --large, as pure parsers with a
// parameter (the extended driver), and on the full tables of either driver.
enum class Variant { classic, large, pure, full_tables, pure_full_tables };

class RandomGrammars : public testing::TestWithParam<Variant> {};

TEST_P(RandomGrammars, AcceptExactlyTheirSentences) {
    const std::string options =
        GetParam() == Variant::large ? " --large"
        : GetParam() == Variant::full_tables || GetParam() == Variant::pure_full_tables
            ? " --full-tables"
            : "";
    const bool pure = GetParam() == Variant::pure || GetParam() == Variant::pure_full_tables;
    WorkDir dir;
    std::mt19937 random(4242);
    const std::vector<std::string> strings = all_strings();
    std::string input;
    for (const std::string &s : strings)
        input += s + "\n";
    int checked = 0, accepted_somewhere = 0;
    for (int attempt = 0; attempt < 400 && checked < 25; ++attempt) {
        Grammar g = random_grammar(random);
        testing_support::write_file(dir.file("g.y"), grammar_text(g, pure));
        auto generated = dir.run(testing_support::marten_program() + options + " g.y");
        // Grammars with useless symbols are refused, those with conflicts
        // recognise another language than they describe: skip both.
        if (generated.status != 0 || generated.output.find("errors") != std::string::npos)
            continue;
        dir.build("cc", "", "g.c", "g");
        std::string expected;
        for (const std::string &s : strings)
            expected += Recognizer(g, s).accepts() ? '1' : '0';
        std::string got = dir.run("./g", input).output;
        ASSERT_EQ(got, expected) << options << "\n" << grammar_text(g, pure);
        ++checked;
        if (expected.find('1') != std::string::npos)
            ++accepted_somewhere;
    }
    EXPECT_GE(checked, 25);
    EXPECT_GE(accepted_somewhere, 15);
}

INSTANTIATE_TEST_SUITE_P(ParserReference, RandomGrammars,
                         testing::Values(Variant::classic, Variant::large, Variant::pure,
                                         Variant::full_tables, Variant::pure_full_tables),
                         [](const testing::TestParamInfo<Variant> &which) {
                             return which.param == Variant::large              ? "Large"
                                    : which.param == Variant::pure             ? "Pure"
                                    : which.param == Variant::full_tables      ? "FullTables"
                                    : which.param == Variant::pure_full_tables ? "PureFullTables"
                                                                               : "Classic";
                         });

} // namespace
} // namespace marten
