// symbols.h: the symbol pool and the terminal, nonterminal and type-name
// tables of a grammar, with the numbering and token values of its symbols.
//
// Names are searched linearly (terminals from 1, then nonterminals from
// 4096, exact byte comparison); the capacities keep that cheap, and every
// name is stored once.  Token values: "$end" 0, "error" 256, a literal of
// one character its code, a literal escape its code, a literal of a
// backslash and three octal digits their value, anything else the token
// counter's next value.
#pragma once

#include "diagnostics.h"
#include "grammar.h"

namespace marten {

// How a name that is not yet defined is treated by lookup_or_define.
enum class DefineMode { terminal, nonterminal, lookup_only };

// Copies a NUL-terminated text into the pool (Y5031 when a byte does not fit).
const char *copy_to_pool(Grammar &grammar, Diagnostics &diag, const char *text);

// Defines a terminal (Y5027 at the 800th) and gives it its token value
// (Y5028, Y5029, Y5030 for bad literal escapes); returns its number.
int define_terminal(Grammar &grammar, Diagnostics &diag, const char *name);

// Defines a nonterminal (Y5026 at the 601st); returns 4096 + its index.
int define_nonterminal(Grammar &grammar, Diagnostics &diag, const char *name);

// Finds a symbol by its stored name; a literal always counts as mode
// terminal.  A name not found is defined by the mode, or reported (Y5036)
// in lookup-only mode.
int lookup_or_define(Grammar &grammar, Diagnostics &diag, const char *name, DefineMode mode);

// The symbol of a stored name, 0 when none is defined.
int find_symbol(const Grammar &grammar, const char *name);

// The type index of a symbol; Y5035 naming it when it has none.
int type_of_symbol(const Grammar &grammar, Diagnostics &diag, int symbol);

// The index of a type name, 0 when no declaration has named it.
int find_type(const Grammar &grammar, const char *name);

// The index of a type name, appended when new (Y5059 for a 33rd name).
int intern_type(Grammar &grammar, Diagnostics &diag, const char *name);

} // namespace marten
