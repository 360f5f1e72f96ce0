// parser_interface.cpp: the parser file's declarations around the driver,
// computed from the grammar's declarations and written in one place each.
#include "parser_interface.h"

#include "lexer.h"
#include "prefix.h"
#include "token_table.h"

#include <string_view>

namespace marten {

namespace {

bool pure(const Declarations &d) {
    return d.pure != PureMode::none;
}

// "T a, U b" from the parameters, `none` when there are none.
std::string parameter_list(const std::vector<Parameter> &parameters, const char *none) {
    std::string text;
    for (const Parameter &p : parameters)
        text += (text.empty() ? "" : ", ") + p.declaration;
    return text.empty() ? none : text;
}

// "a, b" from the parameters, after `first` when there is one.
std::string argument_list(std::string first, const std::vector<Parameter> &parameters) {
    for (const Parameter &p : parameters)
        first += (first.empty() ? "" : ", ") + p.name;
    return first;
}

// What yylex receives: the look-ahead's value and location in a pure
// parser, then the lex parameters.
std::string yylex_parameters(const Declarations &d) {
    std::string first;
    if (pure(d))
        first =
            d.locations ? "YYSTYPE *yylval_param, YYLTYPE *yylloc_param" : "YYSTYPE *yylval_param";
    std::string rest = parameter_list(d.lex_params, "");
    if (first.empty())
        return rest.empty() ? "void" : rest;
    return rest.empty() ? first : first + ", " + rest;
}

std::string yylex_arguments(const Declarations &d) {
    std::string first;
    if (pure(d))
        first = d.locations ? "&yylval, &yylloc" : "&yylval";
    return argument_list(first, d.lex_params);
}

// yyerror gets the location from a pure parser with locations: always when
// it is fully pure, and when it is pure "true" (%pure-parser, api.pure with
// no value) only if the grammar has parse parameters, whose programs define
// yyerror(YYLTYPE *, params..., msg); without them such programs define
// yyerror(msg).
bool yyerror_takes_location(const Declarations &d) {
    if (!d.locations)
        return false;
    return d.pure == PureMode::full || (d.pure == PureMode::plain && !d.parse_params.empty());
}

std::string yyerror_parameters(const Declarations &d) {
    std::string text = yyerror_takes_location(d) ? "YYLTYPE *yylloc_param" : "";
    const std::string params = parameter_list(d.parse_params, "");
    if (!params.empty())
        text += (text.empty() ? "" : ", ") + params;
    return text + (text.empty() ? "" : ", ") + "const char *message";
}

std::string yyerror_arguments(const Declarations &d) {
    std::string args = argument_list(yyerror_takes_location(d) ? "&yylloc" : "", d.parse_params);
    return args + (args.empty() ? "" : ", ") + "message";
}

// The kit's declaration of yyerror, under `guarded` only for the file
// being compiled: a file that includes the parser file may have declared
// yyerror in a form of its own before.
void write_yyerror_declaration(std::FILE *out, const std::string &parameters, bool guarded) {
    if (guarded)
        std::fputs("#if !defined(__INCLUDE_LEVEL__) || __INCLUDE_LEVEL__ == 0\n", out);
    std::fprintf(out, "void yyerror(%s);\n", parameters.c_str());
    if (guarded)
        std::fputs("#endif\n", out);
}

// The location type, shared by the header and the parser file: whichever
// comes first defines it.  The default one is four ints and starts at line
// 1, column 1; the grammar's own (%define api.location.type {T}) is T, and
// a location starts zeroed.
std::string location_type_text(const std::string &type, const std::string &own_type) {
    const std::string guard = "#if !defined " + type + " && !defined " + type + "_IS_DECLARED\n";
    const std::string declared = "#define " + type + "_IS_DECLARED 1\n";
    if (!own_type.empty())
        return guard + "typedef " + own_type + " " + type + ";\n" + declared + "#endif\n";
    return guard + "typedef struct " + type +
           " {\n"
           "    int first_line;\n"
           "    int first_column;\n"
           "    int last_line;\n"
           "    int last_column;\n"
           "} " +
           type + ";\n" + declared + "#define MTYYLTYPE_DEFAULT 1\n#endif\n";
}

// The value type of a grammar that declares none.
constexpr const char *kDefaultValueType = "#ifndef YYSTYPE\n#define YYSTYPE int\n#endif\n";

// A value type T under the guard that the header shares.
std::string guarded_value_type(const std::string &type, const std::string &definition) {
    return "#ifndef " + type + "_IS_DECLARED\n#define " + type + "_IS_DECLARED 1\ntypedef " +
           definition + " " + type + ";\n#endif\n";
}

// The parser file's part: the first location, and @$ from @1 ... @N (an
// empty rule's from the end of the symbol before it), each the user's own
// when the grammar's code defines it first.
constexpr const char *kLocationDefaults =
    "#ifdef MTYYLTYPE_DEFAULT\n"
    "#define MTYYLLOC_INITIAL(location)                                                   \\\n"
    "    ((location).first_line = (location).last_line = 1,                              \\\n"
    "     (location).first_column = (location).last_column = 1)\n"
    "#endif\n"
    "#ifndef YYRHSLOC\n"
    "#define YYRHSLOC(Rhs, K) ((Rhs)[K])\n"
    "#endif\n"
    "#ifndef YYLLOC_DEFAULT\n"
    "#define YYLLOC_DEFAULT(Current, Rhs, N)                                              \\\n"
    "    do {                                                                             \\\n"
    "        if (N) {                                                                     \\\n"
    "            (Current).first_line = YYRHSLOC(Rhs, 1).first_line;                      \\\n"
    "            (Current).first_column = YYRHSLOC(Rhs, 1).first_column;                  \\\n"
    "            (Current).last_line = YYRHSLOC(Rhs, N).last_line;                        \\\n"
    "            (Current).last_column = YYRHSLOC(Rhs, N).last_column;                    \\\n"
    "        } else {                                                                     \\\n"
    "            (Current).first_line = (Current).last_line = YYRHSLOC(Rhs, 0).last_line; \\\n"
    "            (Current).first_column = (Current).last_column =                         \\\n"
    "                YYRHSLOC(Rhs, 0).last_column;                                        \\\n"
    "        }                                                                            \\\n"
    "    } while (0)\n"
    "#endif\n";

// The run's options for the driver: -s and -t.
void write_run_defines(std::FILE *out, const ValueOptions &options) {
    if (options.short_arrays)
        std::fputs("#define YYSHORT 1\n", out);
    if (options.trace)
        std::fputs("#define YYASTFLAG 1\n", out);
}

void write_classic_value_declarations(std::FILE *out, const Grammar &grammar,
                                      const ValueOptions &options) {
    if (!grammar.types_in_use() && !grammar.union_seen)
        std::fputs(kDefaultValueType, out);
    write_run_defines(out, options);
    // One declaration each: a YYSTYPE defined as a pointer type ("char *")
    // gives both variables that type.
    std::fputs("YYSTYPE yylval;\nYYSTYPE yyval;\n", out);
}

// A symbol as yychk numbers it: a token by its value, a nonterminal by
// minus its index.
int driver_symbol(const Grammar &grammar, int symbol) {
    return Grammar::is_nonterminal(symbol) ? -(symbol - kNonterminalBase)
                                           : grammar.token_value[symbol];
}

// A token's name as messages show it: the end of the input as "end of
// file", a literal in single quotes, an alias without its double quotes
// when it holds only letters, digits, '_' and blanks, else as written.
std::string token_display_name(const Grammar &grammar, int terminal) {
    if (const std::string *alias = grammar.declarations.alias_of(terminal)) {
        bool plain = !alias->empty();
        for (char c : *alias)
            plain = plain && (is_letter(c) || is_digit(c) || c == '_' || c == ' ');
        return plain ? *alias : "\"" + *alias + "\"";
    }
    if (terminal == kEndSymbol)
        return "end of file";
    const char *name = grammar.name(terminal);
    return name[0] == ' ' ? std::string("'") + (name + 1) + "'" : std::string(name);
}

// A symbol as the trace shows it in a rule.
std::string symbol_text(const Grammar &grammar, int symbol) {
    return Grammar::is_nonterminal(symbol) ? grammar.name(symbol)
                                           : token_display_name(grammar, symbol);
}

// mtyyrule: each rule as "left : right side" ("%empty" for none).
void write_rule_texts(std::FILE *out, const Grammar &grammar) {
    std::fputs("static const char *const mtyyrule[] = {\n", out);
    for (int r = 0; r < grammar.rule_count; ++r) {
        int p = grammar.rule_start[r];
        std::string text = symbol_text(grammar, grammar.store[p]) + " :";
        for (++p; grammar.store[p] > 0; ++p)
            text += " " + symbol_text(grammar, grammar.store[p]);
        if (grammar.rhs_length(r) == 0)
            text += " %empty";
        std::fprintf(out, "    \"%s\",\n", kit::c_string_body(text).c_str());
    }
    std::fputs("};\n", out);
}

void write_names(std::FILE *out, const Grammar &grammar) {
    write_token_names(out, grammar, "#if YYDEBUG || defined(MTYYVERBOSE)");
    std::fputs("#if YYDEBUG\nstatic const char *const mtyyntname[] = {\n", out);
    for (int n = 0; n <= grammar.nonterminal_top; ++n)
        std::fprintf(out, "    \"%s\",\n",
                     kit::c_string_body(grammar.name(n + kNonterminalBase)).c_str());
    std::fputs("};\n"
               "static const char *yysymbol_name(int symbol)\n"
               "{\n"
               "    int i;\n"
               "    if (symbol < 0)\n"
               "        return mtyyntname[-symbol];\n"
               "    for (i = 0; i < MTYYNTOKENS; ++i)\n"
               "        if (mtyytokval[i] == symbol)\n"
               "            return mtyytokname[i];\n"
               "    return \"a token the grammar does not name\";\n"
               "}\n",
               out);
    write_rule_texts(out, grammar);
    std::fputs("#endif\n", out);
}

// A function of the symbol codes that %destructor or %printer give: one
// case per symbol on its yychk number, and the driver's macro that calls
// it (nothing without codes).
struct SymbolFunction {
    const char *name;        // "yydestruct"
    const char *macro;       // "MTYYDESTRUCT"
    const char *stream;      // the printer's first parameter, or ""
    const char *stream_arg;  // what the macro passes for it, or ""
    const char *before_code; // in each case, before the code
    const char *after_code;  // and after it
};

const SymbolFunction kDestructor = {"yydestruct", "MTYYDESTRUCT", "", "", "", ""};
const SymbolFunction kPrinter = {
    "yyprint", "MTYYPRINT", "FILE *yyo, ", "stderr, ", "fputs(\" (\", yyo); ", " fputc(')', yyo);"};

void write_symbol_cases(std::FILE *out, const Grammar &grammar,
                        const std::vector<SymbolCode> &codes, const SymbolFunction &f,
                        const std::string &input_name, ReturnDirectives *returns) {
    for (const SymbolCode &code : codes) {
        const char *name = grammar.name(code.symbol);
        std::fprintf(out, "    case %d: /* %s */", driver_symbol(grammar, code.symbol),
                     kit::c_string_body(name + (name[0] == ' ')).c_str());
        if (returns)
            std::fprintf(out, "\n# line %d \"%s\"\n", code.code.line,
                         kit::c_string_body(input_name).c_str());
        std::fprintf(out, "        %s{ %s }", f.before_code, code.code.text.c_str());
        if (returns)
            returns->write();
        std::fprintf(out, "%s\n        break;\n", f.after_code);
    }
}

void write_symbol_function(std::FILE *out, const Grammar &grammar,
                           const std::vector<SymbolCode> &codes, const SymbolFunction &f,
                           const std::string &input_name, ReturnDirectives *returns) {
    const Declarations &d = grammar.declarations;
    if (codes.empty()) {
        std::fprintf(out, "#define %s(s, v, l) ((void)0)\n", f.macro);
        return;
    }
    std::string params = std::string(f.stream) + "int yysymbol, YYSTYPE *yyvaluep";
    if (d.locations)
        params += ", YYLTYPE *yylocationp";
    if (!d.parse_params.empty())
        params += ", " + parameter_list(d.parse_params, "");
    std::fprintf(out, "static void %s(%s)\n{\n    (void)yyvaluep;\n", f.name, params.c_str());
    if (d.locations)
        std::fputs("    (void)yylocationp;\n", out);
    for (const Parameter &p : d.parse_params)
        std::fprintf(out, "    (void)%s;\n", p.name.c_str());
    std::fputs("    switch (yysymbol) {\n", out);
    write_symbol_cases(out, grammar, codes, f, input_name, returns);
    std::fputs("    default:\n        break;\n    }\n}\n", out);
    const std::string first = std::string(f.stream_arg) + (d.locations ? "s, v, l" : "s, v");
    std::fprintf(out, "#define %s(s, v, l) %s(%s)\n", f.macro, f.name,
                 argument_list(first, d.parse_params).c_str());
}

} // namespace

void write_token_names(std::FILE *out, const Grammar &grammar, const char *condition) {
    std::fprintf(out, "%s\nstatic const int mtyytokval[] = {", condition);
    for (int t = 1; t <= grammar.terminal_count; ++t)
        std::fprintf(out, "%s%d,", (t - 1) % 8 == 0 ? "\n   " : " ", grammar.token_value[t]);
    std::fputs("\n};\nstatic const char *const mtyytokname[] = {\n", out);
    for (int t = 1; t <= grammar.terminal_count; ++t)
        std::fprintf(out, "    \"%s\",\n",
                     kit::c_string_body(token_display_name(grammar, t)).c_str());
    std::fprintf(out, "};\n#define MTYYNTOKENS %d\n#endif\n", grammar.terminal_count);
}

bool uses_extended_driver(const Declarations &d) {
    return d.pure != PureMode::none || !d.parse_params.empty() || !d.lex_params.empty() ||
           d.locations || !d.destructors.empty() || !d.printers.empty() ||
           d.error_report != ErrorReport::classic || d.trace || d.initial_action.present();
}

bool renames_types(const Naming &naming, const Grammar &grammar) {
    return naming.rename_types && !naming.prefix.empty() &&
           (uses_extended_driver(grammar.declarations) || !grammar.declarations.api_prefix.empty());
}

std::string parser_value_type(const Naming &naming, const Grammar &grammar) {
    return renames_types(naming, grammar) ? naming.value_type() : "YYSTYPE";
}

void write_value_declarations(std::FILE *out, const Grammar &grammar, const ValueOptions &options) {
    const Declarations &d = grammar.declarations;
    const Naming naming = parser_naming(options.prefix, d);
    const bool no_type = !grammar.types_in_use() && !grammar.union_seen && d.value_type.empty();
    if (renames_types(naming, grammar) && no_type)
        std::fputs(guarded_value_type(naming.value_type(), "int").c_str(), out);
    if (!uses_extended_driver(d)) {
        write_classic_value_declarations(out, grammar, options);
        return;
    }
    if (!d.value_type.empty())
        std::fputs(guarded_value_type(parser_value_type(naming, grammar), d.value_type).c_str(),
                   out);
    else if (no_type)
        std::fputs(kDefaultValueType, out);
    write_run_defines(out, options);
    if (d.trace)
        std::fputs("#ifndef YYDEBUG\n#define YYDEBUG 1\n#endif\n", out);
    if (d.locations) {
        const std::string type =
            renames_types(naming, grammar) ? naming.location_type() : "YYLTYPE";
        std::fprintf(out, "%s%s", location_type_text(type, d.location_type).c_str(),
                     kLocationDefaults);
    }
    if (pure(d))
        return;
    std::fputs("YYSTYPE yylval;\nint yychar;\nint yynerrs;\n", out);
    if (d.locations)
        std::fputs("YYLTYPE yylloc;\n", out);
}

void write_parser_declarations(std::FILE *out, const Grammar &grammar,
                               const DeclarationOptions &options, ReturnDirectives *marks) {
    const Declarations &d = grammar.declarations;
    const UserDeclarations &code = grammar.user_declarations;
    if (!uses_extended_driver(d)) {
        std::fputs("#include <stdlib.h>\nint yyparse(void);\n", out);
        if (!code.yylex)
            std::fputs("int yylex(void);\n", out);
        if (!code.yyerror)
            write_yyerror_declaration(out, "const char *s", options.guard_yyerror);
        write_driver_names(out, code, parser_naming(options.prefix, d).prefix);
        if (d.token_table)
            write_token_table(out, grammar);
        return;
    }
    if (marks)
        marks->mark(BodyMark::code_after_values);
    std::fprintf(out, "#include <stdlib.h>\nint yyparse(%s);\n",
                 parameter_list(d.parse_params, "void").c_str());
    if (!code.yylex)
        std::fprintf(out, "int yylex(%s);\n", yylex_parameters(d).c_str());
    if (!code.yyerror)
        write_yyerror_declaration(out, yyerror_parameters(d), true);
    std::fputs("#if YYDEBUG\nextern int yydebug;\n#endif\n", out);
    if (d.token_table)
        write_token_table(out, grammar);
}

std::string header_interface(const Grammar &grammar, const Naming &naming) {
    const Declarations &d = grammar.declarations;
    if (!uses_extended_driver(d))
        return "";
    std::string text;
    const bool no_type = !grammar.types_in_use() && !grammar.union_seen;
    if (!d.value_type.empty())
        text += guarded_value_type(naming.value_type(), d.value_type);
    else if (no_type && renames_types(naming, grammar))
        text += guarded_value_type(naming.value_type(), "int");
    else if (no_type)
        text += kDefaultValueType; // for a scanner that takes YYSTYPE * from the header
    if (!d.locations)
        return text;
    text += location_type_text(naming.location_type(), d.location_type);
    if (!pure(d))
        text += "extern " + naming.location_type() + " " + naming.name("yylloc") + ";\n";
    return text;
}

std::string yyparse_prototype(const Grammar &grammar, const Naming &naming) {
    const Declarations &d = grammar.declarations;
    return "int " + naming.name("yyparse") + "(" +
           (uses_extended_driver(d) ? parameter_list(d.parse_params, "void") : "void") + ")";
}

void write_driver_interface(std::FILE *out, const Grammar &grammar, const std::string &input_name,
                            ReturnDirectives *returns) {
    const Declarations &d = grammar.declarations;
    std::fprintf(out, "#define MTYYPARSE_PARAMS %s\n",
                 parameter_list(d.parse_params, "void").c_str());
    std::fprintf(out, "#define MTYYLEX() yylex(%s)\n", yylex_arguments(d).c_str());
    std::fprintf(out, "#define MTYYERROR(message) yyerror(%s)\n", yyerror_arguments(d).c_str());
    if (pure(d))
        std::fputs("#define MTYYPURE 1\n", out);
    if (d.locations)
        std::fputs("#define MTYYLOCATIONS 1\n", out);
    if (grammar.user_declarations.used.yyerror)
        std::fputs("#define MTYYERRORLAB 1\n", out);
    if (d.error_report == ErrorReport::verbose || d.error_report == ErrorReport::detailed)
        std::fputs("#define MTYYVERBOSE 1\n", out);
    write_names(out, grammar);
    write_symbol_function(out, grammar, d.destructors, kDestructor, input_name, returns);
    // The printers serve the trace alone.
    std::fputs("#if YYDEBUG\n", out);
    write_symbol_function(out, grammar, d.printers, kPrinter, input_name, returns);
    std::fputs("#endif\n", out);
}

} // namespace marten
