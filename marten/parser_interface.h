// parser_interface.h: what the parser file declares around its driver -
// the value and location types, the variables and routines the grammar's
// code and the driver share, and, for the extended driver, the macros
// that fit the driver to the grammar's declarations.
//
// A grammar that uses none of today's declarations of the parser's
// interface gets the classic driver and, here, the classic text byte for
// byte.  One that asks for a pure parser, parameters, locations,
// destructors or printers, a message other than the classic one, the
// trace or an initial action gets the extended driver (driver_extended.c).
#pragma once

#include "grammar.h"
#include "output.h"
#include "prefix.h"

#include <cstdio>
#include <string>

namespace marten {

// The token numbers mtyytokval and names mtyytokname (as messages show
// them: an alias without its quotes when it is a plain word, a literal in
// single quotes, the end of the input as "end of file") and MTYYNTOKENS,
// under the preprocessor condition given.
void write_token_names(std::FILE *out, const Grammar &grammar, const char *condition);

// Whether the grammar's declarations ask for the extended driver.
bool uses_extended_driver(const Declarations &declarations);

// The options of the run that the value declarations depend on.
struct ValueOptions {
    bool short_arrays = false; // -s: "#define YYSHORT 1"
    bool trace = false;        // -t: "#define YYASTFLAG 1"
    std::string prefix = {};   // --prefix
};

// Whether the parser file maps YYSTYPE and YYLTYPE to the renamed types
// of the header (PSTYPE, PLTYPE): with %define api.prefix, and with
// --prefix for an extended grammar (a classic one keeps its own names).
bool renames_types(const Naming &naming, const Grammar &grammar);
// The value type as the parser file names it: "YYSTYPE" or "PSTYPE".
std::string parser_value_type(const Naming &naming, const Grammar &grammar);

// After the token defines: the default value type, YYSHORT and YYASTFLAG,
// the location type and its default computation (with locations), and the
// variables that the grammar's code and the driver share (yylval and yyval
// in the classic parser; yylval, yylloc, yychar and yynerrs in an extended
// one that is not pure).
void write_value_declarations(std::FILE *out, const Grammar &grammar, const ValueOptions &options);

// Before the user code: the routines of the parser file that the user code
// and the actions call.  yylex and yyerror are declared only when the
// grammar's code does not declare or define them itself, so that its own
// forms never meet a conflicting one; an extended parser declares them
// with the arguments it passes.
// An extended grammar's %code provides and plain %code blocks come first
// here: the place is marked in the body for the writer of the parser file.
//
// A program may also declare yyerror in a C file that then includes the
// parser file, where no watch can see it.  With `guard_yyerror` (and always
// in an extended parser) the kit's yyerror declaration stands only when the
// parser file is the file being compiled, not an included one, as far as
// the compiler tells (__INCLUDE_LEVEL__; without it the declaration stays).
struct DeclarationOptions {
    std::string prefix;         // --prefix
    bool guard_yyerror = false; // --posix
};
void write_parser_declarations(std::FILE *out, const Grammar &grammar,
                               const DeclarationOptions &options, ReturnDirectives *marks);

// The header's part of the interface after the body: for an extended
// grammar the value type of api.value.type (or int: the renamed type, or
// YYSTYPE itself when the grammar declares no value type, so that a
// scanner in another file may take a YYSTYPE *), and with locations the
// location type and, unless the parser is pure, yylloc; nothing for a
// classic grammar.
std::string header_interface(const Grammar &grammar, const Naming &naming);

// yyparse's prototype as the header declares it, without the ';'.
std::string yyparse_prototype(const Grammar &grammar, const Naming &naming);

// Before the extended driver: the interface macros it expects (see
// driver_extended.c), the token and symbol names for the messages and the
// trace, and yydestruct with the grammar's destructors, each after a
// directive to its line in the grammar and followed by one back into the
// parser file (none when `returns` is nullptr, with -n).
void write_driver_interface(std::FILE *out, const Grammar &grammar, const std::string &input_name,
                            ReturnDirectives *returns);

} // namespace marten
