// Tests of the symbol tables: numbering, token values of literals and named
// tokens, lookup modes and capacities.
#include "marten/symbols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace marten {
namespace {

std::string numbered(const char *prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, i);
    return name;
}

// A grammar with "$end", "error" and "$accept" defined as the reader does.
struct Tables {
    // Declared before diag, whose initializer uses it: members are initialized in order of
    // declaration.
    std::FILE *err = std::tmpfile();
    Grammar grammar;
    Diagnostics diag{"t.y", err};
    // Makes $end and error terminals 1 and 2, and $accept the first nonterminal. Setting the
    // counter between the two terminals gives error the value 256 and the next named token 257.
    Tables() {
        define_terminal(grammar, diag, "$end");
        grammar.token_counter = kErrorTokenValue;
        define_terminal(grammar, diag, "error");
        define_nonterminal(grammar, diag, "$accept");
    }
    ~Tables() { std::fclose(err); }
    // The token value of a new terminal, or the Y-code it was refused with.
    std::string value_of(const char *name) {
        try {
            int t = define_terminal(grammar, diag, name);
            return std::to_string(grammar.token_value[t]);
        } catch (const RunFailure &) {
            // The Y-code is read back from the start of err. Only the first line is read, so each
            // expected refusal needs a Tables of its own. The + 1 skips the parenthesis, and five
            // characters hold a code such as Y5028.
            std::fflush(err);
            std::rewind(err);
            char line[200] = {};
            std::fgets(line, sizeof line, err);
            std::string message = line;
            return message.substr(message.find("(Y") + 1, 5);
        }
    }
};

TEST(Symbols, FixedSymbolsAndNumbering) {
    Tables t;
    EXPECT_EQ(t.grammar.token_value[kEndSymbol], 0);
    EXPECT_EQ(t.grammar.token_value[kErrorSymbol], 256);
    EXPECT_EQ(lookup_or_define(t.grammar, t.diag, "NUM", DefineMode::terminal), 3);
    EXPECT_EQ(t.grammar.token_value[3], 257);
    EXPECT_EQ(lookup_or_define(t.grammar, t.diag, "expr", DefineMode::nonterminal), 4097);
    // A name already defined keeps its kind and number, whatever the mode asks for.
    EXPECT_EQ(lookup_or_define(t.grammar, t.diag, "NUM", DefineMode::nonterminal), 3);
    EXPECT_EQ(lookup_or_define(t.grammar, t.diag, "expr", DefineMode::terminal), 4097);
    // A literal is a terminal whatever the mode; 'a' and "a" are one symbol.
    EXPECT_EQ(lookup_or_define(t.grammar, t.diag, " a", DefineMode::nonterminal), 4);
    EXPECT_EQ(lookup_or_define(t.grammar, t.diag, " a", DefineMode::lookup_only), 4);
    EXPECT_EQ(t.grammar.token_value[4], 97);
    EXPECT_EQ(lookup_or_define(t.grammar, t.diag, "PLUS", DefineMode::terminal), 5);
    EXPECT_EQ(t.grammar.token_value[5], 258); // literals with a code do not move the counter
    EXPECT_EQ(t.grammar.symbol_type(4097), 0);
}

// The leading blank marks a literal; the rest is the text between the quotes. An octal escape
// needs exactly three digits and a value up to 255: \101 is 65, while \401 would be 257 and is
// refused. A literal of several characters takes the next counter value.
TEST(Symbols, LiteralTokenValues) {
    Tables t;
    const std::pair<const char *, const char *> rows[] = {
        {" a", "97"},        {" \\n", "10"},      {" \\101", "65"},   {" \\\\", "92"},
        {" \\'", "39"},      {" \\\"", "34"},     {" \\b", "8"},      {" \\f", "12"},
        {" \\r", "13"},      {" \\t", "9"},       {" \\377", "255"},  {" \\401", "Y5062"},
        {" \xe9", "233"},    {" ab", "257"},      {" \\x41", "258"},  {" ", "259"},
        {" \\0", "Y5028"},   {" \\q", "Y5028"},   {" \\12", "Y5029"}, {" \\1234", "Y5029"},
        {" \\12x", "Y5029"}, {" \\000", "Y5030"},
    };
    for (const auto &[name, expected] : rows) {
        Tables fresh;
        // Values from the counter depend on what was defined before. In a fresh table " ab" takes
        // 257, so it must come first for \x41 to get 258, and both must precede the lone blank for
        // 259.
        if (std::string(name) == " \\x41")
            fresh.value_of(" ab");
        if (std::string(name) == " ")
            fresh.value_of(" ab"), fresh.value_of(" \\x41");
        EXPECT_EQ(fresh.value_of(name), expected) << "literal '" << name + 1 << "'";
    }
}

TEST(Symbols, LookupOnlyReportsAnUnknownName) {
    Tables t;
    EXPECT_EQ(t.value_of("X"), "257");
    EXPECT_THROW(lookup_or_define(t.grammar, t.diag, "Y", DefineMode::lookup_only), RunFailure);
}

TEST(Symbols, CapacitiesOfTheTables) {
    Tables t;
    // Terminals 1 and 2 are already taken, so the loop goes on from 3 and fills the table up to
    // number 799.
    for (int i = 3; i < kMaxTerminals; ++i)
        define_terminal(t.grammar, t.diag, numbered("T", i).c_str());
    EXPECT_EQ(t.grammar.terminal_count, 799);
    EXPECT_EQ(t.value_of("T800"), "Y5027");

    Tables n;
    // $accept holds index 0, so the loop starts at 1.
    for (int i = 1; i < kMaxNonterminals; ++i)
        define_nonterminal(n.grammar, n.diag, numbered("n", i).c_str());
    EXPECT_EQ(n.grammar.nonterminal_top, 599); // 4096 .. 4695
    EXPECT_THROW(define_nonterminal(n.grammar, n.diag, "one_more"), RunFailure);
}

TEST(Symbols, PoolHoldsEightThousandBytes) {
    Tables t;
    int used = t.grammar.pool_used; // "$end", "error", "$accept" with their NULs
    EXPECT_EQ(used, 5 + 6 + 8);
    // The last - 1 leaves room for the terminating NUL.
    std::string filler(kPoolBytes - used - 1, 'x'); // exactly fills the pool
    copy_to_pool(t.grammar, t.diag, filler.c_str());
    EXPECT_EQ(t.grammar.pool_used, kPoolBytes);
    // Even the shortest text needs a byte for its NUL, and none is left.
    EXPECT_THROW(copy_to_pool(t.grammar, t.diag, ""), RunFailure);
}

TEST(Symbols, TypeOfSymbolNeedsAType) {
    Tables t;
    int v = intern_type(t.grammar, t.diag, "val");
    EXPECT_EQ(v, 1);
    EXPECT_EQ(intern_type(t.grammar, t.diag, "val"), 1);
    int x = define_nonterminal(t.grammar, t.diag, "x");
    t.grammar.nonterminal_type[x - kNonterminalBase] = v;
    EXPECT_EQ(type_of_symbol(t.grammar, t.diag, x), 1);
    int a = define_terminal(t.grammar, t.diag, "A");
    // A terminal's type number shares this word with its precedence. The 5 sets some of the lower
    // bits, which must not show in the type that type_of_symbol returns.
    t.grammar.terminal_prec[a] = static_cast<std::uint16_t>(v << kTypeShift | 5);
    EXPECT_EQ(type_of_symbol(t.grammar, t.diag, a), 1);
    int b = define_terminal(t.grammar, t.diag, "B");
    EXPECT_THROW(type_of_symbol(t.grammar, t.diag, b), RunFailure);
}

} // namespace
} // namespace marten
