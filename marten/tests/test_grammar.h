// test_grammar.h: builds a Grammar for the construction's tests from a small
// description without actions, numbered as the grammar reader numbers it:
//
//   %token A B          terminals in order (named tokens from 257)
//   %left '+' '-'       a precedence line (level 1, 2, ... by line)
//   %right / %nonassoc
//   %start s
//   %%
//   s : A s B | x %prec '+' | ;
//
// Undeclared names in rules are nonterminals, literals are terminals with
// their character code, nonterminals are numbered in order of first
// appearance (%start included), the first rule's left side is the start
// symbol unless %start names one, and a rule takes the precedence of its
// last terminal or of its %prec terminal.
#pragma once

#include "marten/grammar.h"
#include "marten/limits.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace marten::test {

// Turns the text into a Grammar within the constructor: the fixed symbols first, then each line
// before %% through declaration(), then all rule lines together through read_rules(). Names are
// copied into the grammar's pool, and symbol() is the lookup that the other steps build on and
// that tests can use afterwards. Tokens must be declared before their names are used, since an
// unknown name in a rule or after %start becomes a nonterminal.
class GrammarBuilder {
  public:
    explicit GrammarBuilder(const std::string &text) : grammar(std::make_unique<Grammar>()) {
        define_terminal("$end", 0);
        // terminal() increments before use, so the first named token gets 257.
        counter_ = 256;
        define_terminal("error", 256);
        define_nonterminal("$accept");
        std::istringstream in(text);
        std::string line;
        bool rules = false;
        std::string rule_text;
        while (std::getline(in, line)) {
            if (line == "%%") {
                rules = true;
                continue;
            }
            if (rules)
                rule_text += line + "\n";
            else
                declaration(line);
        }
        read_rules(rule_text);
    }
    // symbol() reads through this pointer, so it must not be called once the grammar has been
    // moved out.
    std::unique_ptr<Grammar> grammar;

    // Returns 0 for an unknown name. No symbol has that number: terminals count from 1 and
    // nonterminals from kNonterminalBase.
    int symbol(const std::string &name) {
        for (int t = 1; t <= grammar->terminal_count; ++t)
            if (stored(name) == grammar->terminal_name[t])
                return t;
        for (int n = 0; n <= grammar->nonterminal_top; ++n)
            if (name == grammar->nonterminal_name[n])
                return kNonterminalBase + n;
        return 0;
    }

  private:
    // A quoted '+' becomes a blank and the text between the quotes, " +", so that the literal 'a'
    // and a token named a stay apart. Escapes are not decoded.
    static std::string stored(const std::string &name) {
        if (name.empty() || name[0] != '\'')
            return name;
        std::string text(1, ' ');
        text.append(name, 1, name.size() - 2);
        return text;
    }
    // Returns a pointer into the pool; the text and its NUL must fit in what is left there.
    const char *copy(const std::string &text) {
        char *at = grammar->pool.get() + grammar->pool_used;
        std::memcpy(at, text.c_str(), text.size() + 1);
        grammar->pool_used += static_cast<int>(text.size()) + 1;
        return at;
    }
    int define_terminal(const std::string &name, int value) {
        int t = ++grammar->terminal_count;
        grammar->terminal_name[t] = copy(name);
        grammar->token_value[t] = static_cast<std::int16_t>(value);
        return t;
    }
    int define_nonterminal(const std::string &name) {
        int n = ++grammar->nonterminal_top;
        grammar->nonterminal_name[n] = copy(name);
        return kNonterminalBase + n;
    }
    int terminal(const std::string &name) {
        int s = symbol(name);
        if (s)
            return s;
        std::string st = stored(name);
        // A literal such as '+' is stored as two characters and gets its code, 43, without moving
        // the counter. Other new terminals take the next counter value.
        int value = st[0] == ' ' && st.size() == 2 ? static_cast<unsigned char>(st[1]) : ++counter_;
        return define_terminal(st, value);
    }
    int any(const std::string &name) {
        if (name[0] == '\'')
            return terminal(name);
        int s = symbol(name);
        return s ? s : define_nonterminal(name);
    }
    void declaration(const std::string &line) {
        std::istringstream words(line);
        std::string keyword, name;
        if (!(words >> keyword))
            return;
        if (keyword == "%start") {
            words >> name;
            grammar->start_symbol = any(name);
            return;
        }
        int assoc = keyword == "%left"       ? kAssocLeft
                    : keyword == "%right"    ? kAssocRight
                    : keyword == "%nonassoc" ? kAssocNonassoc
                                             : kAssocNone;
        if (assoc == kAssocNone && keyword != "%token")
            throw std::runtime_error(line);
        // The level rises once for the whole line, so its tokens share it and later lines get a
        // higher one. %token leaves it alone.
        if (assoc != kAssocNone)
            ++level_;
        while (words >> name) {
            int t = terminal(name);
            if (assoc != kAssocNone)
                grammar->terminal_prec[t] =
                    static_cast<std::uint16_t>(assoc | (level_ << kLevelShift));
        }
    }
    void store(int word) { grammar->store[grammar->store_top++] = static_cast<std::int16_t>(word); }
    // Words are split at white space, so : and | and ; must stand apart, and each rule must end
    // with ; for the scans to stop.
    void read_rules(const std::string &text) {
        std::vector<std::string> words;
        std::istringstream in(text);
        for (std::string w; in >> w;)
            words.push_back(w);
        // rule 0 is stored once the start symbol is known
        std::vector<std::vector<int>> bodies;
        std::vector<int> lefts;
        std::vector<std::uint16_t> precs;
        size_t i = 0;
        while (i < words.size()) {
            int left = any(words[i]);
            if (words[i + 1] != ":")
                throw std::runtime_error("expected ':' after " + words[i]);
            i += 2;
            for (;;) {
                std::vector<int> body;
                std::uint16_t prec = 0;
                while (words[i] != "|" && words[i] != ";") {
                    if (words[i] == "%prec") {
                        // The %prec terminal lends its precedence but does not join the body. It
                        // belongs after the alternative's last terminal, as one that follows would
                        // replace the precedence.
                        prec = grammar->terminal_prec[terminal(words[i + 1])];
                        i += 2;
                        continue;
                    }
                    int s = any(words[i++]);
                    body.push_back(s);
                    if (!Grammar::is_nonterminal(s) && !prec_fixed(words, i))
                        prec = grammar->terminal_prec[s];
                }
                lefts.push_back(left);
                bodies.push_back(body);
                precs.push_back(prec);
                // Steps over the | or ; that ended the alternative. If no symbol came before it,
                // the body just collected is empty.
                if (words[i++] == ";")
                    break;
            }
        }
        if (grammar->start_symbol == 0 && !lefts.empty())
            grammar->start_symbol = lefts[0];
        grammar->rule_start[0] = 0;
        store(kAcceptSymbol);
        store(grammar->start_symbol);
        store(kEndSymbol);
        // A rule ends with its negated number, which for rule 0 is 0.
        store(0);
        for (size_t r = 0; r < bodies.size(); ++r) {
            int number = static_cast<int>(r) + 1;
            // Rule 0 takes words 0 to 3, so rule 1 starts at 4. After %token A B, a first rule s :
            // A s B is stored as 4097 3 4097 4 -1, and rule 2 starts at 9.
            grammar->rule_start[number] = grammar->store_top;
            store(lefts[r]);
            for (int s : bodies[r])
                store(s);
            store(-number);
            grammar->rule_info[number].prec = precs[r];
        }
        grammar->rule_count = static_cast<int>(bodies.size()) + 1;
        // One entry past the last rule, so that rule_start[r + 1] - rule_start[r] gives the last
        // rule's length too, left side and end mark included.
        grammar->rule_start[grammar->rule_count] = grammar->store_top;
    }
    // A %prec later in the same alternative fixes the rule's precedence.
    static bool prec_fixed(const std::vector<std::string> &words, size_t i) {
        for (; words[i] != "|" && words[i] != ";"; ++i)
            if (words[i] == "%prec")
                return true;
        return false;
    }
    int counter_ = 0;
    int level_ = 0;
};

} // namespace marten::test
