// declarations.h: what a grammar's directives ask of the parser file and
// the header, as the reader leaves it for the writers.
//
// The reader fills one Declarations per run while it reads the
// declarations section (and the rules, for the symbols a %destructor or a
// %printer names); the writers of the parser file and the header read it
// and nothing else of the directives.  A field left at its default means
// the grammar did not use the directive, and the output is then the one a
// grammar without it gets.  Copied code keeps the line of its first
// character in the grammar, for the line directive before it; its text is
// the code between the braces, without them, translated where the code
// may name values ($$, @$) and untouched otherwise.
#pragma once

#include <string>
#include <vector>

namespace marten {

// A piece of the grammar's code: the text between its braces and the line
// in the grammar on which that text begins (0: the piece is absent).
struct CodeText {
    std::string text;
    int line = 0;
    bool present() const { return line != 0; }
};

// %define api.pure: none, "true" / %pure-parser, "full".
enum class PureMode { none, plain, full };

// %define parse.error: not given (the classic message), simple, verbose
// (also %error-verbose), detailed.
enum class ErrorReport { classic, simple, verbose, detailed };

// %parse-param {T name}, %lex-param, %param: the declaration as written
// between the braces and the name it declares (its last identifier).
struct Parameter {
    std::string declaration; // "struct state *st"
    std::string name;        // "st"
};

// The code that %destructor or %printer gives one symbol, chosen among the
// declarations that name it (by name first, then by its <tag>, then <*> for
// a symbol with a type or <> for one without).  In the text, $$ is
// "(*yyvaluep)" followed by the symbol's member when types are in use, and
// @$ is "(*yylocationp)".
struct SymbolCode {
    int symbol = 0; // terminal 1..., nonterminal 4096...
    CodeText code;
};

// %code blocks by their place.
enum class CodePlace { plain, top, required, provided };

struct PlacedCode {
    CodePlace place = CodePlace::plain;
    CodeText code;
};

// The named tokens' #define lines that the reader has come to.
struct TokenDefine {
    std::string name;
    int value = 0;
};

// A piece of the text that the parser file and the header copy from the
// declarations section (and from %{ %} blocks before the first rule), in
// grammar order.
enum class PrologueKind {
    code_block,    // %{ %}: the parser file alone; text between them
    token_defines, // the tokens defined since the previous piece: both files
    value_union,   // %union: both files; text from after the word to its '}'
};

struct PrologueItem {
    PrologueKind kind = PrologueKind::code_block;
    CodeText code; // a block or the union; line: where its line directive points
    std::vector<TokenDefine> defines;
    // A %{ %} block of the rules section, which follows the value
    // declarations.
    bool in_rules = false;
};

struct Declarations {
    // ---- the parser's interface ----
    PureMode pure = PureMode::none;
    std::vector<Parameter> parse_params; // in order: %parse-param, then the %param ones as met
    std::vector<Parameter> lex_params;   // %lex-param and %param, in order
    bool locations = false;              // %locations, or @ used in an action
    // %define api.prefix {P}: every yy name and the YY types renamed;
    // %name-prefix "P": the yy names only.  Empty when not given.
    std::string api_prefix;
    std::string name_prefix;
    // %define api.value.type {T}: the value type written as T; empty: not given.
    std::string value_type;
    // %define api.location.type {T}: the location type; empty: not given.
    std::string location_type;

    // ---- copied code ----
    std::vector<PrologueItem> prologue;
    CodeText user_code;                  // after the second %%; line: that mark's line
    std::vector<PlacedCode> code;        // %code [top|requires|provides] { }, in grammar order
    CodeText initial_action;             // %initial-action { }: $$ is yylval, @$ is yylloc
    std::vector<SymbolCode> destructors; // ordered by symbol number
    std::vector<SymbolCode> printers;    // ordered by symbol number

    // ---- messages and tracing ----
    ErrorReport error_report = ErrorReport::classic;
    bool trace = false;       // %define parse.trace, %debug
    bool token_table = false; // %token-table: yytname in the parser file

    // ---- files (what the grammar asks; the command line wins) ----
    bool verbose = false;    // %verbose: the listing
    bool header = false;     // %defines / %header
    std::string header_file; // its "file", empty when not named
    std::string output_file; // %output "file"
    std::string file_prefix; // %file-prefix "p"

    std::string required_version; // %require "V" (any version is accepted)

    // Token aliases, by terminal number: the text of %token NAME "alias"
    // between its double quotes (escapes as written).  The vector is only
    // as long as the highest aliased terminal needs; alias_of() is the
    // query.
    std::vector<std::string> alias;
    // Every directive met that asks something of the writers, in grammar
    // order, with its line: "%define api.pure", "%locations", "@$" ...;
    // a run whose writers cannot honour one ends with a report naming it.
    struct Use {
        std::string name;
        int line;
    };
    std::vector<Use> uses;

    const std::string *alias_of(int terminal) const {
        if (terminal < 0 || terminal >= static_cast<int>(alias.size()) || alias[terminal].empty())
            return nullptr;
        return &alias[terminal];
    }
};

struct Grammar;

// Text dump of the grammar's declarations, one line per directive used:
//   pure full
//   parse-param "struct state *st" st
//   code requires 4 "\n#include \"ast.h\"\n"
//   destructor expr 9 " free((*yyvaluep).text); "
//   alias AS "as"
//   use "%define api.pure" 1
std::string dump_declarations(const Grammar &grammar);

} // namespace marten
