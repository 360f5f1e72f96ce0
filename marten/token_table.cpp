// token_table.cpp: yytname, yytoknum and yytranslate written from the
// symbol table; the token indexes are the terminal numbers with a slot for
// "$undefined" after "error".
#include "token_table.h"

#include "limits.h"
#include "support/escape.h"

#include <algorithm>

namespace marten {

namespace {

// Writes a grammar's token names and numbers as C text for the generated parser. write_token_table
// first maps token indexes back to terminals, then prints the macros and three arrays: yytname and
// yytoknum are filled through that map, while yytranslate needs the inverse, from code to index.
// Both directions rely on token_index, so the numbering is decided in one place. The MTYYUNUSED
// block has to be printed before the arrays, whose declarations use it.
constexpr int kUndefinedIndex = 2; // "$undefined", after "$end" and "error"
constexpr int kNamesPerLine = 4;
constexpr int kNumbersPerLine = 16;

// The yytname index of a terminal.
int token_index(int terminal) {
    // Terminals count from 1, so the first ones move down by one and the later ones keep their
    // number: 1 becomes 0, 2 becomes 1, 3 stays 3, which leaves index 2 free.
    return terminal < kFirstUserTerminal ? terminal - 1 : terminal;
}

// One array of the parser file, `count` entries given by `entry`.
template <typename Entry>
void write_array(std::FILE *out, const char *declaration, int count, int per_line, Entry entry) {
    std::fprintf(out, "static const %s[] MTYYUNUSED = {", declaration);
    for (int i = 0; i < count; ++i)
        std::fprintf(out, "%s%s,", i % per_line == 0 ? "\n   " : " ", entry(i).c_str());
    std::fputs("\n};\n", out);
}

} // namespace

std::string token_table_name(const Grammar &grammar, int symbol) {
    if (Grammar::is_nonterminal(symbol))
        return grammar.name(symbol);
    if (const std::string *alias = grammar.declarations.alias_of(symbol))
        return "\"" + *alias + "\"";
    const char *name = grammar.name(symbol);
    // A leading blank in the stored name marks a character literal, so " +" comes out as '+'.
    return name[0] == ' ' ? std::string("'") + (name + 1) + "'" : std::string(name);
}

void write_token_table(std::FILE *out, const Grammar &grammar) {
    const int tokens = grammar.terminal_count + 1; // with "$undefined"
    const int nonterminals = grammar.nonterminal_top + 1;
    int max_code = 0;
    for (int t = 1; t <= grammar.terminal_count; ++t)
        max_code = std::max(max_code, grammar.token_value[t]);
    // Slot kUndefinedIndex keeps the filler 0, which is no terminal; the callbacks below must
    // therefore test for that index before they look here.
    std::vector<int> terminal_at(tokens, 0); // the terminal of each token index
    for (int t = 1; t <= grammar.terminal_count; ++t)
        terminal_at[token_index(t)] = t;
    std::fputs(
        "#ifndef MTYYUNUSED\n#if defined(__GNUC__)\n#define MTYYUNUSED __attribute__((unused))\n"
        "#else\n#define MTYYUNUSED\n#endif\n#endif\n",
        out);
    std::fprintf(out, "#define YYNTOKENS %d\n#define YYMAXUTOK %d\n#define YYUNDEFTOK %d\n", tokens,
                 max_code, kUndefinedIndex);
    std::fputs("#define YYTRANSLATE(code)                                                          "
               "\\\n    ((code) <= 0 ? 0 : (code) <= YYMAXUTOK ? yytranslate[code] : YYUNDEFTOK)\n",
               out);
    auto quoted = [](const std::string &text) { return "\"" + kit::c_string_body(text) + "\""; };
    // With 5 terminals and 3 nonterminals, tokens is 6: entries 0 to 5 are tokens, 6 to 8
    // nonterminals, and the extra one, 9, is the closing null pointer.
    write_array(out, "char *const yytname", tokens + nonterminals + 1, kNamesPerLine,
                [&](int i) -> std::string {
                    if (i == kUndefinedIndex)
                        return quoted("$undefined");
                    if (i < tokens)
                        return quoted(token_table_name(grammar, terminal_at[i]));
                    if (i < tokens + nonterminals)
                        return quoted(token_table_name(grammar, kNonterminalBase + i - tokens));
                    return "0";
                });
    write_array(out, "int yytoknum", tokens, kNumbersPerLine, [&](int i) {
        return std::to_string(i == kUndefinedIndex ? -1 : grammar.token_value[terminal_at[i]]);
    });
    // One slot for each code from 0 to YYMAXUTOK, the bound that YYTRANSLATE checks before it
    // indexes. Codes that no terminal claims keep the "$undefined" index.
    std::vector<int> index_of(max_code + 1, kUndefinedIndex);
    for (int t = 1; t <= grammar.terminal_count; ++t)
        index_of[grammar.token_value[t]] = token_index(t);
    write_array(out, "short yytranslate", max_code + 1, kNumbersPerLine,
                [&](int code) { return std::to_string(index_of[code]); });
}

} // namespace marten
