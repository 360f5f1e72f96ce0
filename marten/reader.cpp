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
#include "prefix.h"
#include "symbols.h"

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
    void apply_token_declaration(int symbol, int assoc, int type);
    int declare_types();
    int declare_expect();
    void set_type(int symbol, int type);
    void finish_declarations();
    void write_token_defines();
    void copy_code_block();
    void copy_union();
    std::string read_user_code();
    void write_parser_declarations();
    // rules
    int read_rules();
    int read_alternative(int token);
    int read_right_side(int token, int &k);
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
    const char *member(int type) const { return grammar_.type_name[type]; }

    void line_directive(std::FILE *out) const;
    void return_directive() const;
    void put(int c) {
        std::fputc(c, io_.actions);
        action_names_.feed(c);
    }
    int lookup(DefineMode mode) { return lookup_or_define(grammar_, diag_, lex_.text(), mode); }

    ReaderStreams io_;
    ReaderOptions options_;
    Diagnostics &diag_;
    Grammar &grammar_;
    Lexer lex_;
    int level_ = 0;                        // precedence level counter
    int next_define_ = kFirstUserTerminal; // first terminal without its #define
    int previous_lhs_ = 0;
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
    std::fflush(io_.actions);
    std::fprintf(io_.output, "#define YYERRCODE %d\n", grammar_.token_value[kErrorSymbol]);
    // The user code is read whole first: whether it declares yylex and
    // yyerror decides the declarations that stand before it.
    std::string user_code;
    if (token == kTokenMark)
        user_code = read_user_code();
    write_parser_declarations();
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
        case kTokenType:
            token = declare_types();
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
        int symbol = lookup(DefineMode::terminal);
        apply_token_declaration(symbol, assoc, type);
        token = lex_.next();
        if (token == kTokenNumber) {
            // A name that is a nonterminal already keeps no token number.
            if (!Grammar::is_nonterminal(symbol)) {
                if (lex_.number() > kMaxTokenNumber)
                    diag_.fatal_number(YCode::kTokenNumberTooLarge, kMaxTokenNumber);
                grammar_.token_value[symbol] = lex_.number();
                if (symbol < next_define_ && symbol > kErrorSymbol)
                    diag_.fatal_name(YCode::kMisplacedType, grammar_.name(symbol));
            }
            token = lex_.next();
        }
    }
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
        if (word & kAssocMask)
            diag_.fatal_name(YCode::kPrecRedeclared, grammar_.name(symbol));
        // The level field holds 63 levels; later lines keep the highest.
        int level = level_ > kMaxLevel ? kMaxLevel : level_;
        word = static_cast<std::uint16_t>(word | assoc | (level << kLevelShift));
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
    if (!grammar_.types_in_use() && !grammar_.union_seen)
        std::fputs("#ifndef YYSTYPE\n#define YYSTYPE int\n#endif\n", io_.output);
    if (options_.short_arrays)
        std::fputs("#define YYSHORT 1\n", io_.output);
    if (options_.trace)
        std::fputs("#define YYASTFLAG 1\n", io_.output);
    // One declaration each: a YYSTYPE defined as a pointer type ("char *")
    // gives both variables that type.
    std::fputs("YYSTYPE yylval;\nYYSTYPE yyval;\n", io_.output);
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

// Before the user code, which comes before the driver: the routines of the
// parser file that the user code and the actions call.  yylex and yyerror
// are declared only when the grammar's code does not declare or define
// them itself, so that its own forms never meet a conflicting one.
void GrammarReader::write_parser_declarations() {
    std::fputs("#include <stdlib.h>\nint yyparse(void);\n", io_.output);
    if (!grammar_.user_declarations.yylex)
        std::fputs("int yylex(void);\n", io_.output);
    if (!grammar_.user_declarations.yyerror)
        std::fputs("void yyerror(const char *s);\n", io_.output);
    write_driver_names(io_.output, grammar_.user_declarations, options_.prefix);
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
    if (token != kTokenIdentColon)
        diag_.fatal(YCode::kBadFirstRule);
    while (token != kTokenMark && token != kTokenEnd)
        token = read_alternative(token);
    return token;
}

// One alternative: "name :" or "|", the right side, optional %prec and
// actions, then ";" or "|".
int GrammarReader::read_alternative(int token) {
    int rule = grammar_.rule_count;
    int lhs;
    if (token == '|') {
        lhs = previous_lhs_;
    } else if (token == kTokenIdentColon) {
        lhs = lookup(DefineMode::nonterminal);
        if (!Grammar::is_nonterminal(lhs))
            diag_.fatal(YCode::kTokenOnLeftSide);
    } else {
        diag_.fatal(YCode::kMissingRuleEnd);
    }
    if (grammar_.start_symbol == 0) {
        grammar_.start_symbol = lhs;
        grammar_.store[1] = lhs;
    }
    push(lhs);
    previous_lhs_ = lhs;
    int k = 0;
    token = read_right_side(lex_.next(), k);
    rule = grammar_.rule_count; // an embedded action moved the rule up
    if (token != '|' && token != ';')
        diag_.fatal(YCode::kMissingRuleEnd);
    if (token == ';')
        token = lex_.next();
    push(-rule);
    check_default_value(rule, k);
    finish_rule();
    return token;
}

// Symbols, %prec and actions of one alternative; k counts the symbols.
int GrammarReader::read_right_side(int token, int &k) {
    for (;;) {
        while (token == kTokenIdentifier) {
            int symbol = lookup(DefineMode::nonterminal);
            push(symbol);
            ++k;
            if (!Grammar::is_nonterminal(symbol))
                grammar_.rule_info[grammar_.rule_count].prec = grammar_.terminal_prec[symbol];
            token = lex_.next();
        }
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
            translate_dollar(rule, k);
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

// After a '$': $$, $n, $-n, each with an optional <type>; anything else is
// copied as it stands.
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
        std::fputs("yyval", io_.actions);
        if (grammar_.types_in_use()) {
            int type =
                explicit_type ? explicit_type : type_of_symbol(grammar_, diag_, grammar_.lhs(rule));
            std::fprintf(io_.actions, ".%s", member(type));
        }
        return;
    }
    bool minus = c == '-';
    if (minus)
        c = lex_.get();
    if (!is_digit(c)) {
        put('$');
        if (minus)
            put('-');
        lex_.unget(c);
        return;
    }
    int n = 0;
    for (; is_digit(c); c = lex_.get())
        if (n < 100000)
            n = n * 10 + (c - '0');
    lex_.unget(c);
    if (minus)
        n = -n;
    if (n > k)
        diag_.fatal_number(YCode::kBadValueUsage, n);
    std::fprintf(io_.actions, "yypvt[-%d]", k - n);
    if (!grammar_.types_in_use())
        return;
    if (n <= 0 && explicit_type == 0)
        diag_.fatal_number(YCode::kValueNeedsType, n);
    int type = explicit_type;
    if (type == 0)
        type = type_of_symbol(grammar_, diag_, grammar_.store[grammar_.rule_start[rule] + n]);
    std::fprintf(io_.actions, ".%s", member(type));
}

} // namespace

void read_grammar(const ReaderStreams &streams, const ReaderOptions &options, Diagnostics &diag,
                  Grammar &grammar) {
    GrammarReader(streams, options, diag, grammar).read();
}

void read_grammar(const Settings &settings, RunFiles &files, ReturnDirectives &returns,
                  Diagnostics &diag, Grammar &grammar) {
    ReaderStreams streams{files.input, files.parser_body.stream(), files.header_body.stream(),
                          files.actions.get(), &returns};
    ReaderOptions options{settings.no_lines, settings.short_arrays, settings.trace_wanted(),
                          settings.prefix};
    read_grammar(streams, options, diag, grammar);
    write_header_file(files, settings, grammar);
    files.actions.close_checked();
    files.close_input();
}

} // namespace marten
