// prefix.h: --prefix=p, a parser whose external names begin with p instead
// of yy, so that several parsers live in one program.
//
// One block of macros at the top of the parser file maps every external
// name that the file defines or calls to its prefixed form: yyparse to
// pparse, yylex to plex, yyerror to perror, yylval to plval, the tables
// yyact ... yydef to pact ... pdef, the driver's mtyytoken, mtyyerrct and
// mtyyerrfl to pmttoken, pmterrct and pmterrfl, and the trace tables
// svdnams, svdprd, redseq, redcnt, yytfilep and yytfilen to psvdnams ...
// ptfilen.  The grammar's code and actions go on writing yylval, yyerrok,
// yyclearin, YYSTYPE, yylex and yyerror.  The header declares the prefixed
// names; its value type is named with the prefix in upper case, PSTYPE.
// Without a prefix every name below is the plain one.
#pragma once

#include "declarations.h"

#include <string>

namespace marten {

// A prefix must be a C identifier.
bool valid_prefix(const std::string &prefix);

// The name as the parser file makes it external: "yylval" -> "plval",
// "mtyytoken" -> "pmttoken", "svdnams" -> "psvdnams"; unchanged without a
// prefix.
std::string prefixed_name(const std::string &prefix, const std::string &name);

// The header's value type: "YYSTYPE", or "PSTYPE".
std::string header_value_type(const std::string &prefix);

// The names of one run's parser: the prefix of --prefix, else that of
// %define api.prefix, else that of %name-prefix.  With the first two the
// header's types are renamed too (PSTYPE, PLTYPE); %name-prefix keeps
// YYSTYPE and YYLTYPE, as code written for the classic -p option expects.
struct Naming {
    std::string prefix; // empty: the yy names
    bool rename_types = false;
    std::string name(const std::string &yy_name) const { return prefixed_name(prefix, yy_name); }
    std::string value_type() const;    // "YYSTYPE" or "PSTYPE"
    std::string location_type() const; // "YYLTYPE" or "PLTYPE"
};
Naming parser_naming(const std::string &command_line_prefix, const Declarations &declarations);

// The extended driver's external names beyond those of prefix_macros:
// yychar, yynerrs, yylloc and yydebug.
std::string extended_prefix_macros(const std::string &prefix);

// "#define yyparse pparse" ... for every external name of the parser file,
// after a comment line that names the prefix.
std::string prefix_macros(const std::string &prefix);

} // namespace marten
