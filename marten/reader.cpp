// reader.cpp: the grammar reader.
//
// A one-pass reader driven by the lexer's tokens.  The token that
// ends one declaration or alternative is looked at again by the next, so
// each step returns the token it stopped at.  Rules go straight into the
// rule store; actions are streamed character by character into the
// temporary action file, with $$, $n, $-n and $<t>n translated to the
// parser's value stack (yyval, yypvt[-d], and the member of the value type
// when types are in use).  An action followed by more symbols becomes a rule
// of its own, $$n with an empty right side, and the containing rule moves
// up to the next rule number.
#include "reader.h"

#include "lexer.h"
#include "output.h"
#include "parser_interface.h"
#include "prefix.h"
#include "symbols.h"

#include <algorithm>
#include <cstring>

#include "support/escape.h"

namespace marten {

namespace {

// Watches copied text for "<stdio.h>": after a '<' up to 20 characters
// before the next '>' are compared with "stdio.h".
class StdioWatch {
  public:
    explicit StdioWatch(bool &seen) : seen_(seen) {}
    void feed(int c) {
        if (c == '<') {
            active_ = true, length_ = 0;
        } else if (active_ && c == '>') {
            active_ = false;
            if (length_ == 7 && std::memcmp(name_, "stdio.h", 7) == 0)
                seen_ = true;
        } else if (active_) {
            if (length_ < kStdioWatchChars)
                name_[length_++] = static_cast<char>(c);
            else
                active_ = false;
        }
    }

  private:
    bool &seen_;
    bool active_ = false;
    int length_ = 0;
    char name_[kStdioWatchChars] = {};
};

// What the code being copied is, which decides how $ and @ are read in it.
enum class CodeKind {
    rule_action,    // $$ $n $name @$ @n @name translated for the driver
    symbol_code,    // %destructor, %printer: $$ and @$ name the symbol's value
    initial_action, // $$ and @$ name yylval and yylloc
    plain,          // %code and values in braces: copied as they stand
};

// In symbol code, where the member of the symbol's type goes after $$.
inline constexpr char kMemberMark = '\x01';
// A reference that names nothing (copied as it stands), and the rule's own
// value or location ($$, @$), beside the positions 1.. and $0, $-n.
inline constexpr int kNoReference = -1000000;
inline constexpr int kSelf = -1000001;

class GrammarReader {
  public:
    GrammarReader(const ReaderStreams &streams, const ReaderOptions &options, Diagnostics &diag,
                  Grammar &grammar)
        : io_(streams), options_(options), diag_(diag), grammar_(grammar),
          lex_(streams.input, diag, grammar) {}

    void read();

  private:
    // declarations
    int read_declarations();
    int declare_tokens(int assoc);
    int token_number(int symbol, bool fresh);
    void rename_end(int symbol);
    void declare_alias(int symbol);
    void apply_token_declaration(int symbol, int assoc, int type);
    int declare_types();
    int declare_nterms();
    int declare_expect();
    void set_type(int symbol, int type);
    void finish_declarations();
    void write_token_defines();
    void copy_code_block();
    void copy_union();
    std::string read_user_code();
    // directives of today's dialect
    int read_directive();
    int read_define();
    void define_value(const std::string &name, const std::string &value);
    int read_parameters(Directive directive);
    int read_code();
    int read_symbol_code(Directive directive);
    int read_string_directive(const char *name, std::string &value, bool optional);
    CodeText read_braced(CodeKind kind);
    std::string read_value(int &token);
    void use(const std::string &name) { grammar_.declarations.uses.push_back({name, diag_.line}); }
    void resolve_symbol_codes();
    // rules
    int read_rules();
    int read_alternative(int token);
    int read_right_side(int token, int &k);
    int read_symbol(int &k);
    int read_lhs_alias(int token);
    std::string read_bracketed_name();
    void embed_action(int &k);
    void check_default_value(int rule, int k);
    void push(int word);
    void finish_rule();
    void check_rule_count();
    // actions
    void translate_action(int rule, int k);
    void copy_quoted(int quote);
    void copy_comment(int kind);
    void translate_dollar(int rule, int k);
    void translate_value(int rule, int k, int n, int explicit_type);
    void translate_location(int k);
    int read_reference(int c, std::string &name);
    int resolve_reference(const std::string &name, int k, bool bracketed);
    const char *member(int type) const { return grammar_.type_name[type]; }
    void emit(const char *text) {
        for (; *text; ++text)
            put(*text);
    }

    void line_directive(std::FILE *out) const;
    void return_directive() const;
    void put(int c) {
        if (capture_) {
            capture_->push_back(static_cast<char>(c));
            return;
        }
        std::fputc(c, io_.actions);
        action_names_.feed(c);
    }
    int lookup(DefineMode mode);

    ReaderStreams io_;
    ReaderOptions options_;
    Diagnostics &diag_;
    Grammar &grammar_;
    Lexer lex_;
    int level_ = 0;                        // precedence level counter
    int next_define_ = kFirstUserTerminal; // first terminal without its #define
    int previous_lhs_ = 0;
    // The code being translated: a rule's action, written to the action
    // file, or a directive's code, kept in capture_.
    CodeKind kind_ = CodeKind::rule_action;
    std::string *capture_ = nullptr;
    // The names by which the current rule's actions may name its symbols:
    // position 0 the left side, then the right side so far.
    struct Named {
        std::string name, alias;
    };
    std::vector<Named> named_;
    Named previous_named_; // the left side that "|" continues
    Named pending_lhs_;    // a left side "name[alias]" read by the right side before it
    int pending_lhs_symbol_ = 0;
    std::string end_define_; // the name %token NAME 0 gives "$end", for its #define
    // %destructor and %printer as read: the code and what it names.
    struct SymbolCodeDeclaration {
        Directive directive;
        CodeText code;
        std::vector<int> symbols, types;
        bool typed = false, untyped = false; // <*>, <>
    };
    std::vector<SymbolCodeDeclaration> symbol_codes_;
    DeclarationWatch action_names_{grammar_.user_declarations, DeclarationWatch::Scope::function};
};

void GrammarReader::line_directive(std::FILE *out) const {
    if (!options_.no_lines)
        std::fprintf(out, "\n# line %d \"%s\"\n", diag_.line,
                     kit::c_string_body(diag_.input_name()).c_str());
}

void GrammarReader::return_directive() const {
    if (!options_.no_lines && io_.returns)
        io_.returns->write();
}

void GrammarReader::read() {
    define_terminal(grammar_, diag_, "$end");
    grammar_.token_counter = kErrorTokenValue;
    define_terminal(grammar_, diag_, "error");
    define_nonterminal(grammar_, diag_, "$accept");
    grammar_.store_top = 0;

    read_declarations();
    finish_declarations();
    int token = read_rules();
    resolve_symbol_codes();
    std::fflush(io_.actions);
    std::fprintf(io_.output, "#define YYERRCODE %d\n", grammar_.token_value[kErrorSymbol]);
    // The user code is read whole first: whether it declares yylex and
    // yyerror decides the declarations that stand before it.
    std::string user_code;
    if (token == kTokenMark)
        user_code = read_user_code();
    write_parser_declarations(io_.output, grammar_, options_.prefix,
                              {diag_.input_name(), options_.no_lines ? nullptr : io_.returns});
    if (token == kTokenMark) {
        line_directive(io_.output);
        std::fwrite(user_code.data(), 1, user_code.size(), io_.output);
        return_directive();
    }
}

// ---- declarations ---------------------------------------------------------

int GrammarReader::read_declarations() {
    int token = lex_.next();
    for (;;) {
        switch (token) {
        case kTokenMark:
            return token;
        case ';':
            token = lex_.next();
            break;
        case kTokenToken:
            token = declare_tokens(kAssocNone);
            break;
        case kTokenLeft:
            token = declare_tokens(kAssocLeft);
            break;
        case kTokenRight:
            token = declare_tokens(kAssocRight);
            break;
        case kTokenNonassoc:
            token = declare_tokens(kAssocNonassoc);
            break;
        case kTokenPrecedence:
            token = declare_tokens(kAssocPrecedenceOnly);
            break;
        case kTokenType:
            token = declare_types();
            break;
        case kTokenNterm:
            token = declare_nterms();
            break;
        case kTokenDirective:
            token = read_directive();
            break;
        case kTokenStart:
            if (lex_.next() != kTokenIdentifier)
                diag_.fatal(YCode::kBadStart);
            grammar_.start_symbol = lookup(DefineMode::nonterminal);
            token = lex_.next();
            break;
        case kTokenExpect:
            token = declare_expect();
            break;
        case kTokenUnion:
            grammar_.union_seen = true;
            copy_union();
            token = lex_.next();
            break;
        case kTokenCodeBlock:
            write_token_defines();
            copy_code_block();
            token = lex_.next();
            break;
        case kTokenEnd:
            diag_.fatal(YCode::kEofBeforeMark);
        default:
            diag_.fatal(YCode::kSyntaxError);
        }
    }
}

// %token, %left, %right, %nonassoc: [<type>] then names, each with an
// optional token number, separated by optional commas.
int GrammarReader::declare_tokens(int assoc) {
    if (assoc != kAssocNone)
        ++level_;
    if (assoc == kAssocPrecedenceOnly)
        use("%precedence");
    int token = lex_.next();
    int type = 0;
    if (token == kTokenTypeTag) {
        type = lex_.current_type();
        token = lex_.next();
    }
    for (;;) {
        if (token == ',') {
            token = lex_.next();
            continue;
        }
        if (token != kTokenIdentifier)
            return token;
        const int known = grammar_.terminal_count;
        int symbol = lookup(DefineMode::terminal);
        apply_token_declaration(symbol, assoc, type);
        token = lex_.next();
        if (token == kTokenNumber) {
            symbol = token_number(symbol, symbol > known);
            token = lex_.next();
        }
        // %token NAME "alias": the literal is another name of NAME.
        if (assoc == kAssocNone && token == kTokenIdentifier && lex_.text()[0] == ' ' &&
            lex_.quote() == '"' && !Grammar::is_nonterminal(symbol)) {
            declare_alias(symbol);
            token = lex_.next();
        }
    }
}

// The number after a token's name; returns the symbol the name now stands
// for.  A name that is a nonterminal already keeps no token number; a name
// defined just now and given 0 becomes the name of "$end".
int GrammarReader::token_number(int symbol, bool fresh) {
    if (Grammar::is_nonterminal(symbol))
        return symbol;
    if (lex_.number() == 0 && fresh && grammar_.terminal_name[symbol][0] != ' ') {
        rename_end(symbol);
        return kEndSymbol;
    }
    if (lex_.number() > kMaxTokenNumber)
        diag_.fatal_number(YCode::kTokenNumberTooLarge, kMaxTokenNumber);
    grammar_.token_value[symbol] = lex_.number();
    if (symbol < next_define_ && symbol > kErrorSymbol)
        diag_.fatal_name(YCode::kMisplacedType, grammar_.name(symbol));
    return symbol;
}

// %token END 0: END is taken back out of the terminal table (it was the
// last one defined, and took the counter's last value) and names "$end",
// whose value 0 it gets in its #define; its type and precedence go along.
void GrammarReader::rename_end(int symbol) {
    std::string name = grammar_.terminal_name[symbol];
    if (grammar_.token_value[symbol] == grammar_.token_counter - 1)
        --grammar_.token_counter;
    grammar_.terminal_prec[kEndSymbol] |= grammar_.terminal_prec[symbol];
    grammar_.terminal_prec[symbol] = 0;
    --grammar_.terminal_count;
    grammar_.aliases.push_back({name, kEndSymbol});
    end_define_ = name;
}

// The double-quoted literal just read becomes another name of `symbol`:
// written in a rule, a precedence line, %type or %destructor it stands for
// that token.  Its text is kept for the messages and the token table.
void GrammarReader::declare_alias(int symbol) {
    const char *body = lex_.text() + 1;
    std::string key = std::string("\"") + body;
    int earlier = grammar_.find_alias(key);
    if (earlier != 0 && earlier != symbol)
        diag_.fatal_name(YCode::kAliasClash, body);
    if (earlier == 0)
        grammar_.aliases.push_back({key, symbol});
    std::vector<std::string> &alias = grammar_.declarations.alias;
    if (static_cast<int>(alias.size()) <= symbol)
        alias.resize(static_cast<std::size_t>(symbol) + 1);
    alias[symbol] = body;
}

int GrammarReader::lookup(DefineMode mode) {
    const char *text = lex_.text();
    if (!grammar_.aliases.empty()) {
        int symbol = 0;
        if (text[0] != ' ')
            symbol = grammar_.find_alias(text);
        else if (lex_.quote() == '"')
            symbol = grammar_.find_alias(std::string("\"") + (text + 1));
        if (symbol != 0)
            return symbol;
    }
    return lookup_or_define(grammar_, diag_, text, mode);
}

void GrammarReader::apply_token_declaration(int symbol, int assoc, int type) {
    if (Grammar::is_nonterminal(symbol)) {
        // A nonterminal named in a token declaration takes only the type.
        int &slot = grammar_.nonterminal_type[symbol - kNonterminalBase];
        if (type != 0 && slot != 0)
            diag_.fatal_name(YCode::kSymbolTypeRedeclared, grammar_.name(symbol));
        if (type != 0)
            slot = type;
        return;
    }
    std::uint16_t &word = grammar_.terminal_prec[symbol];
    if (assoc != kAssocNone) {
        // Every precedence line sets a level: a level marks a declared one.
        if (word & (kAssocMask | kLevelMask))
            diag_.fatal_name(YCode::kPrecRedeclared, grammar_.name(symbol));
        // The level field holds 63 levels; later lines keep the highest.
        int level = level_ > kMaxLevel ? kMaxLevel : level_;
        int bits = assoc == kAssocPrecedenceOnly ? kAssocNone : assoc;
        word = static_cast<std::uint16_t>(word | bits | (level << kLevelShift));
    }
    if (type != 0) {
        if (word & kTypeMask)
            diag_.fatal_name(YCode::kSymbolTypeRedeclared, grammar_.name(symbol));
        word = static_cast<std::uint16_t>(word | (type << kTypeShift));
    }
}

// %type <type> names...: the names' value type.
int GrammarReader::declare_types() {
    if (lex_.next() != kTokenTypeTag)
        diag_.fatal(YCode::kBadType);
    int type = lex_.current_type();
    for (;;) {
        int token = lex_.next();
        if (token == ',')
            continue;
        if (token == ';')
            return lex_.next();
        if (token != kTokenIdentifier)
            return token;
        set_type(lookup(DefineMode::nonterminal), type);
    }
}

// %nterm [<type>] names...: nonterminals, with their value type.
int GrammarReader::declare_nterms() {
    int token = lex_.next();
    int type = 0;
    if (token == kTokenTypeTag) {
        type = lex_.current_type();
        token = lex_.next();
    }
    for (;; token = lex_.next()) {
        if (token == ',')
            continue;
        if (token != kTokenIdentifier)
            return token;
        int symbol = lookup(DefineMode::nonterminal);
        if (!Grammar::is_nonterminal(symbol))
            diag_.fatal_name(YCode::kMisplacedDefinition, grammar_.name(symbol));
        if (type != 0)
            set_type(symbol, type);
    }
}

// %expect N: the number of unsettled shift/reduce conflicts the grammar is
// known to have.
int GrammarReader::declare_expect() {
    if (lex_.next() != kTokenNumber || lex_.number() < 0)
        diag_.fatal(YCode::kSyntaxError);
    grammar_.expected_sr_conflicts = lex_.number();
    grammar_.expect_line = diag_.line;
    return lex_.next();
}

void GrammarReader::set_type(int symbol, int type) {
    int current = grammar_.symbol_type(symbol);
    if (current == type) {
        diag_.warn_multiple_type(lex_.text());
    } else if (current != 0) {
        diag_.fatal_name(Grammar::is_nonterminal(symbol) ? YCode::kNonterminalTypeRedeclared
                                                         : YCode::kTerminalTypeRedeclared,
                         grammar_.name(symbol));
    } else if (Grammar::is_nonterminal(symbol)) {
        grammar_.nonterminal_type[symbol - kNonterminalBase] = type;
    } else {
        grammar_.terminal_prec[symbol] =
            static_cast<std::uint16_t>(grammar_.terminal_prec[symbol] | (type << kTypeShift));
    }
}

void GrammarReader::finish_declarations() {
    write_token_defines();
    write_value_declarations(io_.output, grammar_, {options_.short_arrays, options_.trace});
    // Rule 0: $accept : start $end, terminated by 0.
    grammar_.rule_start[0] = 0;
    push(kAcceptSymbol);
    push(grammar_.start_symbol);
    push(kEndSymbol);
    push(0);
    grammar_.rule_count = 1;
    grammar_.rule_start[1] = grammar_.store_top;
}

// Defines for the named tokens defined since the last call.  Literals get
// none: their token value is their character code, which scanners return
// directly, and a macro named like a letter or digit would break the
// parser's own code.
void GrammarReader::write_token_defines() {
    if (!end_define_.empty()) {
        if (io_.header)
            std::fprintf(io_.header, "#define %s %d\n", end_define_.c_str(), 0);
        std::fprintf(io_.output, "#define %s %d\n", end_define_.c_str(), 0);
        end_define_.clear();
    }
    for (int t = next_define_; t <= grammar_.terminal_count; ++t) {
        const char *name = grammar_.terminal_name[t];
        if (name[0] == ' ')
            continue;
        bool plain = true;
        for (const char *p = name; *p; ++p)
            plain = plain && (is_letter(*p) || is_digit(*p) || *p == '_');
        if (!plain)
            continue;
        if (io_.header)
            std::fprintf(io_.header, "#define %s %d\n", name, grammar_.token_value[t]);
        std::fprintf(io_.output, "#define %s %d\n", name, grammar_.token_value[t]);
    }
    next_define_ = grammar_.terminal_count + 1;
}

// %{ ... %}: copied to the output; the line of %{ itself is not.
void GrammarReader::copy_code_block() {
    StdioWatch watch(grammar_.stdio_seen);
    DeclarationWatch declarations(grammar_.user_declarations);
    int c = lex_.get();
    if (c == '\n') {
        lex_.count_line();
        c = lex_.get();
    }
    line_directive(io_.output);
    for (;; c = lex_.get()) {
        if (c == EOF)
            diag_.fatal(YCode::kEofBeforeCodeEnd);
        if (c == '%' || c == '\\') {
            int after = lex_.get();
            if (after == '}') {
                return_directive();
                return;
            }
            lex_.unget(after);
        }
        if (c == '\n')
            lex_.count_line();
        std::fputc(c, io_.output);
        watch.feed(c);
        declarations.feed(c);
    }
}

// %union { ... }: the value type, in the output and in the header.
void GrammarReader::copy_union() {
    line_directive(io_.output);
    std::fputs("typedef union ", io_.output);
    if (io_.header)
        std::fputs("\ntypedef union ", io_.header);
    int depth = 0;
    for (;;) {
        int c = lex_.get();
        if (c == EOF)
            diag_.fatal(YCode::kEofInUnion);
        std::fputc(c, io_.output);
        if (io_.header)
            std::fputc(c, io_.header);
        if (c == '\n')
            lex_.count_line();
        if (c == '{')
            ++depth;
        if (c == '}' && depth > 0 && --depth == 0)
            break;
    }
    std::fputs(" YYSTYPE;\n", io_.output);
    return_directive();
    if (io_.header) {
        const std::string type = header_value_type(options_.prefix);
        std::fprintf(io_.header, " %s;\nextern %s %s;\n", type.c_str(), type.c_str(),
                     prefixed_name(options_.prefix, "yylval").c_str());
    }
}

std::string GrammarReader::read_user_code() {
    StdioWatch watch(grammar_.stdio_seen);
    DeclarationWatch declarations(grammar_.user_declarations);
    std::string text;
    for (int c; (c = lex_.get()) != EOF;) {
        text += static_cast<char>(c);
        watch.feed(c);
        declarations.feed(c);
    }
    return text;
}

// ---- directives of today's dialect -----------------------------------------

// One directive after its keyword; returns the token after it.
int GrammarReader::read_directive() {
    Declarations &d = grammar_.declarations;
    const Directive directive = lex_.directive();
    switch (directive) {
    case Directive::define:
        return read_define();
    case Directive::pure_parser:
        use("%pure-parser");
        d.pure = PureMode::plain;
        break;
    case Directive::parse_param:
    case Directive::lex_param:
    case Directive::param:
        return read_parameters(directive);
    case Directive::locations:
        use("%locations");
        d.locations = true;
        break;
    case Directive::code:
        return read_code();
    case Directive::initial_action:
        use("%initial-action");
        d.initial_action = read_braced(CodeKind::initial_action);
        break;
    case Directive::destructor:
    case Directive::printer:
        return read_symbol_code(directive);
    case Directive::error_verbose:
        use("%error-verbose");
        d.error_report = ErrorReport::verbose;
        break;
    case Directive::name_prefix:
        use("%name-prefix");
        return read_string_directive("%name-prefix", d.name_prefix, false);
    case Directive::debug:
        use("%debug");
        d.trace = true;
        break;
    case Directive::verbose:
        use("%verbose");
        d.verbose = true;
        break;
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
    case Directive::token_table:
        use("%token-table");
        d.token_table = true;
        break;
    case Directive::require:
        // Any version is accepted: the kit reads the dialect as it stands.
        return read_string_directive("%require", d.required_version, false);
    case Directive::expect_rr:
        if (lex_.next() != kTokenNumber)
            diag_.fatal_name(YCode::kBadDirectiveValue, "%expect-rr");
        grammar_.expected_rr_conflicts = lex_.number();
        grammar_.expect_rr_line = diag_.line;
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
    } else if (token == kTokenAction) {
        int c = lex_.get();
        lex_.unget(c);
        if (c != '{')
            return value;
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

// %define variable [value]
int GrammarReader::read_define() {
    if (lex_.next() != kTokenIdentifier || lex_.text()[0] == ' ')
        diag_.fatal_name(YCode::kBadDirectiveValue, "%define");
    std::string name = lex_.text();
    int line = diag_.line;
    int token = lex_.next();
    std::string value = read_value(token);
    int after = diag_.line;
    diag_.line = line;
    define_value(name, value);
    diag_.line = after;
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
        int c = token == kTokenAction ? lex_.get() : EOF;
        lex_.unget(c);
        if (c != '{') {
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
    int c = token == kTokenAction ? lex_.get() : EOF;
    lex_.unget(c);
    if (c != '{')
        diag_.fatal_name(YCode::kBadDirectiveValue, shown.c_str());
    use(shown);
    placed.code = read_braced(CodeKind::plain);
    grammar_.declarations.code.push_back(placed);
    return lex_.next();
}

// %destructor { code } names...  and %printer: the names are symbols,
// aliases, <tag>, <*> (every symbol with a type) and <> (every one without).
int GrammarReader::read_symbol_code(Directive directive) {
    const char *shown = directive == Directive::destructor ? "%destructor" : "%printer";
    use(shown);
    int c = lex_.next() == kTokenAction ? lex_.get() : EOF;
    lex_.unget(c);
    if (c != '{')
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
            for (std::size_t at; (at = text.find(kMemberMark)) != std::string::npos;)
                text.replace(at, 1, member);
            out.push_back(std::move(code));
        }
    }
}

// ---- rules ----------------------------------------------------------------

void GrammarReader::push(int word) {
    // The store has room for 16000 words; the rules may not take it all.
    if (grammar_.store_top >= grammar_.caps.store_words)
        diag_.fatal_capacity(YCode::kOversizedRule, true);
    grow_to_hold(grammar_.store, grammar_.store_top);
    grammar_.store[grammar_.store_top++] = word;
}

int GrammarReader::read_rules() {
    int token = lex_.next();
    while (token == kTokenCodeBlock) {
        copy_code_block();
        token = lex_.next();
    }
    if (token == kTokenIdentifier)
        token = read_lhs_alias(token);
    if (token != kTokenIdentColon)
        diag_.fatal(YCode::kBadFirstRule);
    while (token != kTokenMark && token != kTokenEnd)
        token = read_alternative(token);
    return token;
}

// A first rule's "name[alias] :": returns kTokenIdentColon with the left
// side pending, or the token that shows it is none.
int GrammarReader::read_lhs_alias(int token) {
    int symbol = lookup(DefineMode::nonterminal);
    std::string name = lex_.text();
    if ((token = lex_.next()) != '[')
        return token;
    std::string alias = read_bracketed_name();
    if ((token = lex_.next()) != ':')
        return token;
    pending_lhs_ = {name, alias};
    pending_lhs_symbol_ = symbol;
    return kTokenIdentColon;
}

// After '[': the name and the ']' that closes it.
std::string GrammarReader::read_bracketed_name() {
    if (lex_.next() != kTokenIdentifier || lex_.text()[0] == ' ')
        diag_.fatal_name(YCode::kUnknownReference, "[");
    std::string name = lex_.text();
    if (lex_.next() != ']')
        diag_.fatal_name(YCode::kUnknownReference, name.c_str());
    return name;
}

// One alternative: "name :" or "|", the right side, optional %prec and
// actions, then ";" or "|" - or, without the ";", the next "name :", the
// mark or the end of the input.
int GrammarReader::read_alternative(int token) {
    while (token == ';') // a doubled ";" ends nothing more
        token = lex_.next();
    if (token == kTokenMark || token == kTokenEnd)
        return token;
    int rule = grammar_.rule_count;
    int lhs;
    named_.clear();
    if (token == '|') {
        lhs = previous_lhs_;
        named_.push_back(previous_named_);
    } else if (token == kTokenIdentColon) {
        if (pending_lhs_symbol_ != 0) {
            lhs = pending_lhs_symbol_;
            named_.push_back(pending_lhs_);
            pending_lhs_symbol_ = 0;
        } else {
            lhs = lookup(DefineMode::nonterminal);
            named_.push_back({lex_.text(), ""});
        }
        if (!Grammar::is_nonterminal(lhs))
            diag_.fatal(YCode::kTokenOnLeftSide);
    } else {
        diag_.fatal(YCode::kMissingRuleEnd);
    }
    previous_named_ = named_[0];
    if (grammar_.start_symbol == 0) {
        grammar_.start_symbol = lhs;
        grammar_.store[1] = lhs;
    }
    push(lhs);
    previous_lhs_ = lhs;
    int k = 0;
    token = read_right_side(lex_.next(), k);
    rule = grammar_.rule_count; // an embedded action moved the rule up
    if (token != '|' && token != ';' && token != kTokenIdentColon && token != kTokenMark &&
        token != kTokenEnd)
        diag_.fatal(YCode::kMissingRuleEnd);
    if (token == ';')
        token = lex_.next();
    push(-rule);
    check_default_value(rule, k);
    finish_rule();
    return token;
}

// One symbol of a right side, the lexer on its name; returns the token after
// it.  "name[alias]" gives the symbol a name for the actions; followed by
// ':' it is the next rule's left side, left pending.
int GrammarReader::read_symbol(int &k) {
    int symbol = lookup(DefineMode::nonterminal);
    Named named{lex_.text(), ""};
    int token = lex_.next();
    if (token == '[') {
        named.alias = read_bracketed_name();
        token = lex_.next();
        if (token == ':') {
            pending_lhs_ = named;
            pending_lhs_symbol_ = symbol;
            return kTokenIdentColon;
        }
    }
    push(symbol);
    named_.push_back(named);
    ++k;
    if (!Grammar::is_nonterminal(symbol))
        grammar_.rule_info[grammar_.rule_count].prec = grammar_.terminal_prec[symbol];
    return token;
}

// Symbols, %empty, %prec and actions of one alternative; k counts the
// symbols.
int GrammarReader::read_right_side(int token, int &k) {
    for (;;) {
        for (;;) {
            if (token == kTokenIdentifier)
                token = read_symbol(k);
            else if (token == kTokenEmpty)
                token = lex_.next();
            else
                break;
        }
        if (token == kTokenIdentColon)
            return token;
        if (token == kTokenPrec) {
            if (lex_.next() != kTokenIdentifier)
                diag_.fatal(YCode::kBadPrec);
            int symbol = lookup(DefineMode::lookup_only);
            if (Grammar::is_nonterminal(symbol))
                diag_.fatal_name(YCode::kNonterminalAfterPrec, grammar_.name(symbol));
            grammar_.rule_info[grammar_.rule_count].prec = grammar_.terminal_prec[symbol];
            token = lex_.next();
        }
        if (token != kTokenAction)
            return token;
        int rule = grammar_.rule_count;
        grammar_.rule_info[rule].has_action = true;
        std::fprintf(io_.actions, "\ncase %d:", rule);
        translate_action(rule, k);
        std::fputs(" break;", io_.actions);
        if (!options_.no_lines)
            grammar_.action_returns.push_back(std::ftell(io_.actions));
        token = lex_.next();
        if (token != kTokenIdentifier)
            return token;
        embed_action(k);
    }
}

// The action just written as case n is followed by more symbols: rule n
// becomes "$$n :" with that action, and the containing rule, moved two
// words up, becomes rule n+1 with $$n appended to its right side.
void GrammarReader::embed_action(int &k) {
    int n = grammar_.rule_count;
    char name[16];
    std::snprintf(name, sizeof name, "$$%d", n);
    int symbol = define_nonterminal(grammar_, diag_, name);
    int begin = grammar_.rule_start[n];
    if (grammar_.store_top + 2 > grammar_.caps.store_words)
        diag_.fatal_capacity(YCode::kOversizedRule, true);
    grow_to_hold(grammar_.store, grammar_.store_top + 1);
    std::memmove(&grammar_.store[begin + 2], &grammar_.store[begin],
                 sizeof(int) * static_cast<std::size_t>(grammar_.store_top - begin));
    grammar_.store_top += 2;
    grammar_.store[begin] = symbol;
    grammar_.store[begin + 1] = -n;
    grammar_.rule_info[n + 1] = RuleInfo{grammar_.rule_info[n].prec, false, false};
    grammar_.rule_info[n] = RuleInfo{0, true, false};
    ++grammar_.rule_count;
    check_rule_count();
    grammar_.rule_start[n + 1] = begin + 2;
    push(symbol);
    named_.push_back({name, ""});
    ++k;
}

// Y5023 when the rule tables are full, else room for the next rule's entries.
void GrammarReader::check_rule_count() {
    if (grammar_.rule_count >= grammar_.caps.rules)
        diag_.fatal_capacity_number(YCode::kTooManyRules, grammar_.caps.rules, true);
    grow_to_hold(grammar_.rule_start, grammar_.rule_count + 1);
    grow_to_hold(grammar_.rule_info, grammar_.rule_count + 1);
}

// Without an action the rule's value is that of its first symbol, so with
// types in use the two must agree.
void GrammarReader::check_default_value(int rule, int k) {
    if (!grammar_.types_in_use() || grammar_.rule_info[rule].has_action)
        return;
    int lhs_type = grammar_.symbol_type(grammar_.lhs(rule));
    if (lhs_type == 0)
        return;
    if (k == 0)
        diag_.fatal(YCode::kLeftSideNeedsValue);
    if (grammar_.symbol_type(grammar_.store[grammar_.rule_start[rule] + 1]) != lhs_type)
        diag_.fatal(YCode::kTypeClash);
}

void GrammarReader::finish_rule() {
    ++grammar_.rule_count;
    check_rule_count();
    grammar_.rule_start[grammar_.rule_count] = grammar_.store_top;
    grammar_.rule_info[grammar_.rule_count] = RuleInfo{};
}

// ---- actions --------------------------------------------------------------

void GrammarReader::translate_action(int rule, int k) {
    if (!capture_)
        line_directive(io_.actions);
    int depth = 0;
    for (;;) {
        int c = lex_.get();
        switch (c) {
        case EOF:
            diag_.fatal(YCode::kUnterminatedAction);
        case '{':
            put(c), ++depth;
            break;
        case '}':
            put(c);
            if (--depth == 0)
                return;
            break;
        case ';':
            put(c);
            if (depth == 0)
                return; // an action written after '=' without braces
            break;
        case '\n':
            put(c), lex_.count_line();
            break;
        case '\'':
        case '"':
            copy_quoted(c);
            break;
        case '/': {
            put(c);
            int after = lex_.get();
            if (after == '*' || after == '/')
                copy_comment(after);
            else
                lex_.unget(after);
            break;
        }
        case '$':
            if (kind_ == CodeKind::plain)
                put(c);
            else
                translate_dollar(rule, k);
            break;
        case '@':
            if (kind_ == CodeKind::plain)
                put(c);
            else
                translate_location(k);
            break;
        default:
            put(c);
        }
    }
}

void GrammarReader::copy_quoted(int quote) {
    put(quote);
    for (;;) {
        int c = lex_.get();
        if (c == EOF)
            diag_.fatal(YCode::kEofInLiteral);
        if (c == '\n')
            diag_.fatal(YCode::kNewlineInLiteral);
        put(c);
        if (c == quote)
            return;
        if (c == '\\') {
            c = lex_.get();
            if (c == EOF)
                diag_.fatal(YCode::kEofInLiteral);
            put(c);
            if (c == '\n')
                lex_.count_line();
        }
    }
}

// The comment opener '/' is written; kind is '*' or '/'.
void GrammarReader::copy_comment(int kind) {
    put(kind);
    bool star = false;
    for (;;) {
        int c = lex_.get();
        if (c == EOF)
            diag_.fatal(YCode::kEofInComment);
        put(c);
        if (c == '\n') {
            lex_.count_line();
            if (kind == '/')
                return;
        }
        if (kind == '*' && star && c == '/')
            return;
        star = c == '*';
    }
}

// After a '$': $$, $n, $-n, $name, $[name], each with an optional <type>;
// anything else is copied as it stands.
void GrammarReader::translate_dollar(int rule, int k) {
    int explicit_type = 0;
    int c = lex_.get();
    if (c == '<') {
        lex_.unget(c);
        if (lex_.next() != kTokenTypeTag)
            diag_.fatal(YCode::kBadValueTag);
        explicit_type = lex_.current_type();
        c = lex_.get();
    }
    if (c == '$') {
        translate_value(rule, k, kSelf, explicit_type);
        return;
    }
    std::string name;
    bool bracketed = c == '[';
    int n = read_reference(c, name);
    if (!name.empty())
        n = resolve_reference(name, k, bracketed);
    if (n == kNoReference) { // copied as it stands
        put('$');
        emit(name.c_str());
        return;
    }
    translate_value(rule, k, n, explicit_type);
}

// The value of position n (0: the rule's own, $$) in the code being
// translated.
void GrammarReader::translate_value(int rule, int k, int n, int explicit_type) {
    char text[32];
    if (n == kSelf) {
        if (kind_ == CodeKind::symbol_code) {
            emit("(*yyvaluep)");
            if (explicit_type)
                emit("."), emit(member(explicit_type));
            else
                put(kMemberMark);
            return;
        }
        emit(kind_ == CodeKind::initial_action ? "yylval" : "yyval");
        if (kind_ == CodeKind::initial_action ? explicit_type != 0 : grammar_.types_in_use()) {
            int type =
                explicit_type ? explicit_type : type_of_symbol(grammar_, diag_, grammar_.lhs(rule));
            emit("."), emit(member(type));
        }
        return;
    }
    if (kind_ != CodeKind::rule_action)
        diag_.fatal_number(YCode::kBadValueUsage, n);
    if (n > k)
        diag_.fatal_number(YCode::kBadValueUsage, n);
    std::snprintf(text, sizeof text, "yypvt[-%d]", k - n);
    emit(text);
    if (!grammar_.types_in_use())
        return;
    if (n <= 0 && explicit_type == 0)
        diag_.fatal_number(YCode::kValueNeedsType, n);
    int type = explicit_type;
    if (type == 0)
        type = type_of_symbol(grammar_, diag_, grammar_.store[grammar_.rule_start[rule] + n]);
    emit("."), emit(member(type));
}

// After '@': @$, @n, @-n, @name, @[name], the locations of the rule and of
// its symbols; anything else is copied as it stands.  A location named in
// an action asks for locations.
void GrammarReader::translate_location(int k) {
    int c = lex_.get();
    std::string name;
    int n = kSelf;
    if (c != '$') {
        bool bracketed = c == '[';
        n = read_reference(c, name);
        if (!name.empty())
            n = resolve_reference(name, k, bracketed);
        if (n == kNoReference) { // copied as it stands
            put('@');
            emit(name.c_str());
            return;
        }
    }
    if (!grammar_.declarations.locations) {
        use("@ in an action");
        grammar_.declarations.locations = true;
    }
    if (n == kSelf) {
        emit(kind_ == CodeKind::symbol_code      ? "(*yylocationp)"
             : kind_ == CodeKind::initial_action ? "yylloc"
                                                 : "yyloc");
        return;
    }
    if (kind_ != CodeKind::rule_action || n > k)
        diag_.fatal_number(YCode::kBadValueUsage, n);
    char text[32];
    std::snprintf(text, sizeof text, "yyplt[-%d]", k - n);
    emit(text);
}

// The reference after '$' or '@', whose first character c is read: a
// number (returned), or a name ($name, $[name]) left in `name`; anything
// else is given back and kNoReference returned.
int GrammarReader::read_reference(int c, std::string &name) {
    if (c == '[') {
        for (c = lex_.get(); c != ']'; c = lex_.get()) {
            if (c == EOF || c == '\n')
                diag_.fatal_name(YCode::kUnknownReference, ("[" + name).c_str());
            name += static_cast<char>(c);
        }
        if (name.empty())
            diag_.fatal_name(YCode::kUnknownReference, "[]");
        return 0;
    }
    if (is_letter(c) || c == '_') {
        for (; is_letter(c) || is_digit(c) || c == '_'; c = lex_.get())
            name += static_cast<char>(c);
        lex_.unget(c);
        return 0;
    }
    bool minus = c == '-';
    if (minus)
        c = lex_.get();
    if (!is_digit(c)) {
        lex_.unget(c);
        if (minus)
            lex_.unget('-'); // copied as it stands, after the '$' or '@'
        return kNoReference;
    }
    int n = 0;
    for (; is_digit(c); c = lex_.get())
        if (n < 100000)
            n = n * 10 + (c - '0');
    lex_.unget(c);
    return minus ? -n : n;
}

// The position that a name stands for in the current rule: the symbol
// whose [alias] it is, else the one of that name; the left side is kSelf.
// A plain $name that names nothing is no reference (kNoReference: copied as
// it stands); $[name] must name something.
int GrammarReader::resolve_reference(const std::string &name, int k, bool bracketed) {
    if (kind_ != CodeKind::rule_action) {
        if (!bracketed)
            return kNoReference;
        diag_.fatal_name(YCode::kUnknownReference, name.c_str());
    }
    int found = -1, count = 0;
    for (int pass = 0; pass < 2 && count == 0; ++pass) {
        for (int i = 0; i <= k && i < static_cast<int>(named_.size()); ++i) {
            const Named &named = named_[i];
            if ((pass == 0 ? named.alias : named.name) == name)
                found = i, ++count;
        }
    }
    if (count == 0 && !bracketed)
        return kNoReference;
    if (count == 0)
        diag_.fatal_name(YCode::kUnknownReference, name.c_str());
    if (count > 1)
        diag_.fatal_name(YCode::kAmbiguousReference, name.c_str());
    return found == 0 ? kSelf : found;
}

} // namespace

void read_grammar(const ReaderStreams &streams, const ReaderOptions &options, Diagnostics &diag,
                  Grammar &grammar) {
    GrammarReader(streams, options, diag, grammar).read();
}

void refuse_unwritten(const Grammar &grammar, Diagnostics &diag) {
    // The directives whose text the writers put in the parser file and the
    // header; every other one that the reader records ends the run.
    static const char *const kWritten[] = {"%precedence",
                                           "%pure-parser",
                                           "%locations",
                                           "%error-verbose",
                                           "%debug",
                                           "%define api.pure",
                                           "%define parse.error",
                                           "%define parse.trace",
                                           "%parse-param",
                                           "%lex-param",
                                           "%param",
                                           "%code",
                                           "%code top",
                                           "%code requires",
                                           "%code provides",
                                           "%destructor",
                                           "%printer",
                                           "@ in an action"};
    for (const Declarations::Use &use : grammar.declarations.uses) {
        bool written = false;
        for (const char *name : kWritten)
            written = written || use.name == name;
        if (written)
            continue;
        diag.line = use.line;
        diag.fatal_name(YCode::kNotSupported, use.name.c_str());
    }
}

void read_grammar(const Settings &settings, RunFiles &files, ReturnDirectives &returns,
                  Diagnostics &diag, Grammar &grammar) {
    ReaderStreams streams{files.input, files.parser_body.stream(), files.header_body.stream(),
                          files.actions.get(), &returns};
    ReaderOptions options{settings.no_lines, settings.short_arrays, settings.trace_wanted(),
                          settings.prefix};
    read_grammar(streams, options, diag, grammar);
    refuse_unwritten(grammar, diag);
    write_header_file(files, settings, grammar);
    files.actions.close_checked();
    files.close_input();
}

} // namespace marten
