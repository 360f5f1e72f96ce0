// A grammar of more than 10,000 rules and 20,000 states through marten
// --large, the C compiler and the generated parser: sentences derived from
// the grammar are accepted, and each mutated sentence is accepted exactly
// when the Earley reference says it belongs to the language.  Without
// --large the same grammar stops at the classic terminal capacity, with the
// line that names the option.
#include "earley_reference.h"
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace marten::test {
namespace {

using testing_support::Result;
using testing_support::WorkDir;

// A program of declarations in `modules` kinds, each with a qualified name,
// optional parameters and a body of members that may hold a declaration of
// the next kind, over shared types, statements and expressions: 18 rules
// and 8 nonterminals a kind, no conflict.
class ModuleGrammar {
  public:
    explicit ModuleGrammar(int modules) {
        for (const char *name : {"IDENT", "NUMBER", "DOT", "LP", "RP", "COMMA", "COLON", "ASSIGN",
                                 "LB", "RB", "SEMI", "PLUS", "STAR", "WHILE"})
            token(name);
        const int program = nonterminal("program"), items = nonterminal("items"),
                  item = nonterminal("item");
        type_ = nonterminal("type"), stmt_ = nonterminal("stmt"), stmts_ = nonterminal("stmts");
        expr_ = nonterminal("expr"), term_ = nonterminal("term");
        std::vector<int> decls;
        for (int k = 1; k <= modules; ++k)
            decls.push_back(nonterminal("decl" + std::to_string(k)));
        cfg.start = program;
        rule(program, {n(items)});
        rule(items, {});
        rule(items, {n(items), n(item)});
        for (int d : decls)
            rule(item, {n(d)});
        for (int k = 1; k <= modules; ++k)
            module(k, decls[k - 1], decls[k % modules]);
        shared();
    }

    // The description marten reads, with a main that parses one sentence of
    // token values per input line and prints 1 or 0 for each.
    std::string text() const {
        std::string out;
        for (std::size_t t = 0; t < token_names_.size(); ++t)
            out += "%token " + token_names_[t] + " " + std::to_string(kFirstToken + t) + "\n";
        out += "%start " + names_[cfg.start] + "\n%%\n";
        for (std::size_t r = 0; r < cfg.lhs.size(); ++r) {
            out += names_[cfg.lhs[r]] + " :";
            for (int s : cfg.body[r])
                out += " " + (s >= 0 ? token_names_[s - kFirstToken] : names_[-1 - s]);
            out += " ;\n";
        }
        out += "%%\n"
               "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n"
               "static char line[1 << 16];\n"
               "static char *next;\n"
               "int yylex(void) {\n"
               "    char *end;\n"
               "    long t = strtol(next, &end, 10);\n"
               "    if (end == next) return 0;\n"
               "    next = end;\n"
               "    return (int)t;\n"
               "}\n"
               "void yyerror(const char *s) { (void)s; }\n"
               "int yyparse(void);\n"
               "int main(void) {\n"
               "    while (fgets(line, sizeof line, stdin)) {\n"
               "        next = line;\n"
               "        putchar(yyparse() == 0 ? '1' : '0');\n"
               "    }\n"
               "    return 0;\n"
               "}\n";
        return out;
    }

    Cfg cfg;

  private:
    static constexpr int kFirstToken = 300;

    int token(const std::string &name) {
        token_names_.push_back(name);
        return kFirstToken + int(token_names_.size()) - 1;
    }
    int t(const std::string &name) const {
        for (std::size_t i = 0; i < token_names_.size(); ++i)
            if (token_names_[i] == name)
                return kFirstToken + int(i);
        return -1;
    }
    int nonterminal(const std::string &name) {
        names_.push_back(name);
        return cfg.nonterminals++;
    }
    static int n(int nonterminal) { return Cfg::nonterminal(nonterminal); }
    void rule(int left, std::vector<int> body) {
        cfg.lhs.push_back(left);
        cfg.body.push_back(std::move(body));
    }

    void module(int k, int decl, int inner) {
        const std::string s = std::to_string(k);
        const int kw = token("KW" + s), kwb = token("KWB" + s);
        const int name = nonterminal("name" + s), params = nonterminal("params" + s),
                  list = nonterminal("list" + s), param = nonterminal("param" + s),
                  body = nonterminal("body" + s), members = nonterminal("members" + s),
                  member = nonterminal("member" + s);
        rule(decl, {kw, n(name), n(params), n(body)});
        rule(name, {t("IDENT")});
        rule(name, {t("IDENT"), t("DOT"), n(name)});
        rule(params, {});
        rule(params, {t("LP"), n(list), t("RP")});
        rule(list, {n(param)});
        rule(list, {n(list), t("COMMA"), n(param)});
        rule(param, {t("IDENT")});
        rule(param, {t("IDENT"), t("COLON"), n(type_)});
        rule(param, {t("IDENT"), t("ASSIGN"), n(expr_)});
        rule(body, {t("LB"), n(members), t("RB")});
        rule(body, {t("SEMI")});
        rule(members, {});
        rule(members, {n(members), n(member)});
        rule(member, {t("IDENT"), t("COLON"), n(type_), t("SEMI")});
        rule(member, {kwb, t("LP"), n(expr_), t("RP"), n(stmt_)});
        rule(member, {n(inner)});
    }

    void shared() {
        rule(type_, {t("IDENT")});
        rule(type_, {n(type_), t("STAR")});
        rule(stmts_, {});
        rule(stmts_, {n(stmts_), n(stmt_)});
        rule(stmt_, {t("SEMI")});
        rule(stmt_, {n(expr_), t("SEMI")});
        rule(stmt_, {t("LB"), n(stmts_), t("RB")});
        rule(stmt_, {t("WHILE"), t("LP"), n(expr_), t("RP"), n(stmt_)});
        rule(expr_, {n(term_)});
        rule(expr_, {n(expr_), t("PLUS"), n(term_)});
        rule(term_, {t("IDENT")});
        rule(term_, {t("NUMBER")});
        rule(term_, {t("LP"), n(expr_), t("RP")});
    }

    std::vector<std::string> token_names_;
    std::vector<std::string> names_;
    int type_ = 0, stmt_ = 0, stmts_ = 0, expr_ = 0, term_ = 0;
};

std::string sentence_line(const std::vector<int> &tokens) {
    std::string line;
    for (int t : tokens)
        line += std::to_string(t) + " ";
    return line + "\n";
}

// The value of a summary line of the listing, such as "number of states".
int listing_figure(const std::string &listing, const std::string &label) {
    const std::size_t at = listing.find(label);
    if (at == std::string::npos)
        return -1;
    return std::stoi(listing.substr(listing.find('=', at) + 1));
}

TEST(LargeGrammar, TenThousandRulesParseAsTheEarleyReferenceSays) {
    const ModuleGrammar grammar(600);
    ASSERT_GE(grammar.cfg.lhs.size(), 10000u);
    WorkDir dir;
    testing_support::write_file(dir.file("big.y"), grammar.text());

    Result classic = dir.run(testing_support::marten_program() + " big.y");
    EXPECT_EQ(classic.status, 1);
    const std::size_t refused =
        classic.output.find("Error(Y5027): too many terminals, limit 800\n");
    ASSERT_NE(refused, std::string::npos) << classic.output;
    EXPECT_NE(classic.output.find("): this capacity is lifted by --large\n", refused),
              std::string::npos)
        << classic.output;

    Result made = dir.run(testing_support::marten_program() + " --large -v big.y");
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(made.output.find("errors"), std::string::npos) << made.output; // no conflict
    const std::string listing = testing_support::read_file(dir.path() / "yy.lrt");
    EXPECT_EQ(listing_figure(listing, "number of grammar rules"), int(grammar.cfg.lhs.size()) + 1);
    EXPECT_GT(listing_figure(listing, "number of states"), 20000);
    dir.build("cc", "-O0", "big.c", "big");

    const Earley earley(grammar.cfg);
    const SentenceMaker maker(grammar.cfg, 24);
    std::mt19937 rng(25);
    std::string input, expected;
    int members = 0, others = 0;
    for (int k = 0; k < 40; ++k) {
        std::vector<int> sentence = maker.make(rng);
        if (sentence.size() < 20) { // a program of few declarations: make another
            --k;
            continue;
        }
        ASSERT_TRUE(earley.derives(sentence));
        input += sentence_line(sentence);
        expected += '1';
        // Drop, double or swap a token.
        std::vector<int> mutated = sentence;
        const std::size_t at = rng() % mutated.size();
        switch (rng() % 3) {
        case 0:
            mutated.erase(mutated.begin() + long(at));
            break;
        case 1:
            mutated.insert(mutated.begin() + long(at), mutated[at]);
            break;
        default:
            std::swap(mutated[at], mutated[rng() % mutated.size()]);
        }
        const bool member = earley.derives(mutated);
        (member ? members : others)++;
        input += sentence_line(mutated);
        expected += member ? '1' : '0';
    }
    EXPECT_EQ(dir.run("./big", input).output, expected);
    // Enough of the mutations leave the language to mean something.
    EXPECT_GT(others, 10);
}

} // namespace
} // namespace marten::test
