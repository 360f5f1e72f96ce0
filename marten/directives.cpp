// directives.cpp: the directives of today's dialect, read into the
// grammar's Declarations.
//
// Each directive is read after its keyword and returns the token after it,
// as the classic declarations do.  Values come as a word, a "string" or
// {code}; code is kept with the line its text begins on, translated where
// it may name values.  What a directive asks of the writers is recorded by
// name and line, so that a run whose writers cannot honour it yet ends with
// a report naming it rather than with a different parser.
#include "grammar_reader.h"

#include <algorithm>
#include <cstring>

namespace marten::reading {

// ---- directives of today's dialect -----------------------------------------

// One directive after its keyword; returns the token after it.
int GrammarReader::read_directive() {
    Declarations &d = grammar_.declarations;
    const Directive directive = lex_.directive();
    switch (directive) {
    case Directive::define:
        return read_define();
    case Directive::parse_param:
    case Directive::lex_param:
    case Directive::param:
        return read_parameters(directive);
    case Directive::code:
        return read_code();
    case Directive::initial_action:
        use("%initial-action");
        if (!at_brace(lex_.next()))
            diag_.fatal_name(YCode::kBadDirectiveValue, "%initial-action");
        d.initial_action = read_braced(CodeKind::initial_action);
        return lex_.next();
    case Directive::destructor:
    case Directive::printer:
        return read_symbol_code(directive);
    case Directive::expect_rr:
        if (lex_.next() != kTokenNumber)
            diag_.fatal_name(YCode::kBadDirectiveValue, "%expect-rr");
        grammar_.expected_rr_conflicts = lex_.number();
        grammar_.expect_rr_line = diag_.line;
        return lex_.next();
    default:
        return read_named_directive(directive);
    }
}

// The directives that are a word alone or a word with a name or a file:
// each sets its field of the declarations.
int GrammarReader::read_named_directive(Directive directive) {
    Declarations &d = grammar_.declarations;
    switch (directive) {
    case Directive::pure_parser:
        use("%pure-parser");
        d.pure = PureMode::plain;
        break;
    case Directive::locations:
        use("%locations");
        d.locations = true;
        break;
    case Directive::error_verbose:
        use("%error-verbose");
        d.error_report = ErrorReport::verbose;
        break;
    case Directive::debug:
        use("%debug");
        d.trace = true;
        break;
    case Directive::verbose:
        use("%verbose");
        d.verbose = true;
        break;
    case Directive::token_table:
        use("%token-table");
        d.token_table = true;
        break;
    case Directive::name_prefix:
        use("%name-prefix");
        return read_string_directive("%name-prefix", d.name_prefix, false);
    case Directive::defines:
        use("%defines");
        d.header = true;
        return read_string_directive("%defines", d.header_file, true);
    case Directive::output:
        use("%output");
        return read_string_directive("%output", d.output_file, false);
    case Directive::file_prefix:
        use("%file-prefix");
        return read_string_directive("%file-prefix", d.file_prefix, false);
    case Directive::require: // any version is accepted: the dialect is read as it stands
        return read_string_directive("%require", d.required_version, false);
    default: // read_directive has read the others
        break;
    }
    return lex_.next();
}

// A directive's value: a word, a "string" (its text between the quotes),
// {code} (its text, blanks around it taken off) or nothing; `token` is the
// token after the directive's name, and is left on the token after the
// value.
std::string GrammarReader::read_value(int &token) {
    std::string value;
    if (token == kTokenIdentifier) {
        value = lex_.text()[0] == ' ' ? lex_.text() + 1 : lex_.text();
    } else if (at_brace(token)) {
        value = read_braced(CodeKind::plain).text;
        std::size_t begin = value.find_first_not_of(" \t\n");
        std::size_t end = value.find_last_not_of(" \t\n");
        value = begin == std::string::npos ? "" : value.substr(begin, end - begin + 1);
    } else {
        return value;
    }
    token = lex_.next();
    return value;
}

// Whether the token is the start of braced code: the lexer returns '{' as
// kTokenAction and leaves it unread, but a lone '=' is the same token.
bool GrammarReader::at_brace(int token) {
    if (token != kTokenAction)
        return false;
    int c = lex_.get();
    lex_.unget(c);
    return c == '{';
}

// %define variable [value]; a variable's name may hold '-'
// (api.push-pull), which the lexer ends a name at.
int GrammarReader::read_define() {
    if (lex_.next() != kTokenIdentifier || lex_.text()[0] == ' ')
        diag_.fatal_name(YCode::kBadDirectiveValue, "%define");
    std::string name = lex_.text();
    int c = lex_.get();
    if (c == '-') {
        for (; c == '-' || in_name(c); c = lex_.get())
            name += static_cast<char>(c);
    }
    lex_.unget(c);
    Diagnostics::Place at = diag_.place(); // a report points at the variable
    int token = lex_.next();
    std::string value = read_value(token);
    Diagnostics::Place after = diag_.place();
    diag_.set_place(at);
    define_value(name, value);
    diag_.set_place(after);
    return token;
}

void GrammarReader::define_value(const std::string &name, const std::string &value) {
    Declarations &d = grammar_.declarations;
    std::string shown = "%define " + name;
    auto bad = [&] { diag_.fatal_name(YCode::kBadDirectiveValue, shown.c_str()); };
    bool on = value.empty() || value == "true";
    bool is_boolean = on || value == "false";
    if (name == "api.pure") {
        if (value == "full")
            d.pure = PureMode::full;
        else if (is_boolean)
            d.pure = on ? PureMode::plain : PureMode::none;
        else
            bad();
    } else if (name == "parse.error") {
        if (value == "verbose")
            d.error_report = ErrorReport::verbose;
        else if (value == "detailed")
            d.error_report = ErrorReport::detailed;
        else if (value == "simple")
            d.error_report = ErrorReport::simple;
        else if (value == "custom")
            diag_.fatal_name(YCode::kNotSupported, "%define parse.error custom");
        else
            bad();
    } else if (name == "parse.trace") {
        if (!is_boolean)
            bad();
        d.trace = on;
    } else if (name == "api.prefix") {
        if (value.empty())
            bad();
        d.api_prefix = value;
    } else if (name == "api.value.type") {
        // A type in braces or quotes; the keyword forms (union, variant)
        // ask for generated types the kit does not write.
        if (value.empty() || value == "union" || value == "variant")
            diag_.fatal_name(YCode::kNotSupported, (shown + " " + value).c_str());
        d.value_type = value;
    } else if (name == "api.location.type") {
        if (value.empty())
            bad();
        d.location_type = value;
    } else {
        diag_.fatal_name(YCode::kNotSupported, shown.c_str());
    }
    use(shown);
}

// %parse-param {T name} ..., %lex-param, %param: one or more braced
// declarations, each with its name (the last identifier in it).
int GrammarReader::read_parameters(Directive directive) {
    const char *shown = directive == Directive::parse_param ? "%parse-param"
                        : directive == Directive::lex_param ? "%lex-param"
                                                            : "%param";
    use(shown);
    int count = 0;
    for (int token = lex_.next();; token = lex_.next(), ++count) {
        if (!at_brace(token)) {
            if (count == 0)
                diag_.fatal_name(YCode::kBadDirectiveValue, shown);
            return token;
        }
        Parameter p;
        p.declaration = read_braced(CodeKind::plain).text;
        std::size_t end = p.declaration.size();
        while (end > 0 && !in_name(p.declaration[end - 1]))
            --end;
        std::size_t begin = end;
        while (begin > 0 && in_name(p.declaration[begin - 1]))
            --begin;
        p.name = p.declaration.substr(begin, end - begin);
        if (p.name.empty())
            diag_.fatal_name(YCode::kBadDirectiveValue, shown);
        Declarations &d = grammar_.declarations;
        if (directive != Directive::lex_param)
            d.parse_params.push_back(p);
        if (directive != Directive::parse_param)
            d.lex_params.push_back(p);
    }
}

// %code [top|requires|provides] { ... }
int GrammarReader::read_code() {
    int token = lex_.next();
    PlacedCode placed;
    std::string shown = "%code";
    if (token == kTokenIdentifier && lex_.text()[0] != ' ') {
        std::string where = lex_.text();
        shown += " " + where;
        if (where == "top")
            placed.place = CodePlace::top;
        else if (where == "requires")
            placed.place = CodePlace::required;
        else if (where == "provides")
            placed.place = CodePlace::provided;
        else
            diag_.fatal_name(YCode::kNotSupported, shown.c_str());
        token = lex_.next();
    }
    if (!at_brace(token))
        diag_.fatal_name(YCode::kBadDirectiveValue, shown.c_str());
    use(shown);
    placed.code = read_braced(CodeKind::plain);
    // Code at the outer level of the parser file: its declarations of yylex
    // and yyerror and its local headers count as the %{ %} blocks' do.
    DeclarationWatch watch(grammar_.user_declarations);
    for (char c : placed.code.text)
        watch.feed(static_cast<unsigned char>(c));
    grammar_.declarations.code.push_back(placed);
    return lex_.next();
}

// %destructor { code } names...  and %printer: the names are symbols,
// aliases, <tag>, <*> (every symbol with a type) and <> (every one without).
int GrammarReader::read_symbol_code(Directive directive) {
    const char *shown = directive == Directive::destructor ? "%destructor" : "%printer";
    use(shown);
    if (!at_brace(lex_.next()))
        diag_.fatal_name(YCode::kBadDirectiveValue, shown);
    SymbolCodeDeclaration declaration;
    declaration.directive = directive;
    declaration.code = read_braced(CodeKind::symbol_code);
    lex_.allow_symbol_tags(true);
    int token = lex_.next();
    for (;; token = lex_.next()) {
        if (token == kTokenTypeTag) {
            if (lex_.current_type() != 0)
                declaration.types.push_back(lex_.current_type());
        } else if (token == kTokenTagAll) {
            declaration.typed = true;
        } else if (token == kTokenTagNone) {
            declaration.untyped = true;
        } else if (token == kTokenIdentifier) {
            declaration.symbols.push_back(lookup(DefineMode::nonterminal));
        } else if (token != ',') {
            break;
        }
    }
    lex_.allow_symbol_tags(false);
    symbol_codes_.push_back(std::move(declaration));
    return token;
}

// %name-prefix "P" (also with '=' or a bare word), %output, %file-prefix,
// %require, and %defines with its optional file.
int GrammarReader::read_string_directive(const char *name, std::string &value, bool optional) {
    int token = lex_.next();
    if (token == '=') {
        int c = lex_.get();
        lex_.unget(c);
        if (c != '{')
            token = lex_.next();
    }
    if (token == kTokenIdentifier) {
        value = lex_.text()[0] == ' ' ? lex_.text() + 1 : lex_.text();
        return lex_.next();
    }
    if (!optional)
        diag_.fatal_name(YCode::kBadDirectiveValue, name);
    return token;
}

// A braced piece of code, the lexer standing before its '{': translated as
// its kind asks and kept with the line its text begins on.
CodeText GrammarReader::read_braced(CodeKind kind) {
    CodeText code;
    code.line = diag_.line;
    CodeKind outer = kind_;
    kind_ = kind;
    capture_ = &code.text;
    translate_action(0, 0);
    capture_ = nullptr;
    kind_ = outer;
    // The braces themselves are not part of the text.
    code.text = code.text.substr(1, code.text.size() - 2);
    return code;
}

// Each symbol's destructor and printer: the declaration that names it, else
// the one for its <tag>, else <*> (a symbol with a type) or <> (one
// without).  "$end", "error", "$accept" and the $$n rules' symbols get none.
void GrammarReader::resolve_symbol_codes() {
    if (symbol_codes_.empty())
        return;
    std::vector<int> symbols;
    for (int t = kFirstUserTerminal; t <= grammar_.terminal_count; ++t)
        symbols.push_back(t);
    for (int n = 1; n <= grammar_.nonterminal_top; ++n)
        if (grammar_.nonterminal_name[n][0] != '$')
            symbols.push_back(kNonterminalBase + n);
    for (Directive directive : {Directive::destructor, Directive::printer}) {
        std::vector<SymbolCode> &out = directive == Directive::destructor
                                           ? grammar_.declarations.destructors
                                           : grammar_.declarations.printers;
        for (int symbol : symbols) {
            int type = grammar_.symbol_type(symbol);
            const SymbolCodeDeclaration *chosen[3] = {nullptr, nullptr, nullptr};
            for (const SymbolCodeDeclaration &d : symbol_codes_) {
                if (d.directive != directive)
                    continue;
                auto has = [](const std::vector<int> &v, int x) {
                    return std::find(v.begin(), v.end(), x) != v.end();
                };
                if (!chosen[0] && has(d.symbols, symbol))
                    chosen[0] = &d;
                if (!chosen[1] && type != 0 && has(d.types, type))
                    chosen[1] = &d;
                if (!chosen[2] && (type != 0 ? d.typed : d.untyped))
                    chosen[2] = &d;
            }
            const SymbolCodeDeclaration *d = chosen[0]   ? chosen[0]
                                             : chosen[1] ? chosen[1]
                                                         : chosen[2];
            if (!d)
                continue;
            std::string member = type != 0 && grammar_.types_in_use()
                                     ? std::string(".") + grammar_.type_name[type]
                                     : std::string();
            SymbolCode code{symbol, d->code};
            std::string &text = code.code.text;
            // The search goes on after each member put in: a tag may hold
            // any character, the mark too.
            for (std::size_t at = 0; (at = text.find(kMemberMark, at)) != std::string::npos;
                 at += member.size())
                text.replace(at, 1, member);
            out.push_back(std::move(code));
        }
    }
}

} // namespace marten::reading
