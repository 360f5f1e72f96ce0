// token_table.h: the symbol names that %token-table asks for, in the
// parser file before the user code.
//
// yytname holds every symbol's name by its index: 0 the end of the input
// ("$end"), 1 "error", 2 "$undefined" (a token code the grammar does not
// name), then the grammar's tokens in the order they were declared, then
// the nonterminals ("$accept" first), then a null pointer.  A token with an
// alias is named by the alias in its double quotes (as the grammar writes
// it: "\"as\""), a character literal by the literal in single quotes
// ("'+'"), any other token by its name.  YYNTOKENS is the number of token
// indexes, YYTRANSLATE(code) the index of the token that the scanner
// returns as `code` (0 for the end of the input, 0 or negative;
// YYUNDEFTOK for a code the grammar does not name), and yytoknum[i] the
// code of token index i (-1 for "$undefined").  So yytname[YYTRANSLATE(c)]
// names what the scanner returned, and a loop over the first YYNTOKENS
// names finds a token by its name or alias.  The tables are static: the
// grammar's code, actions and user code see them.
#pragma once

#include "grammar.h"

#include <cstdio>
#include <string>

namespace marten {

// A symbol's name in yytname (a terminal or a nonterminal number).
std::string token_table_name(const Grammar &grammar, int symbol);

void write_token_table(std::FILE *out, const Grammar &grammar);

} // namespace marten
