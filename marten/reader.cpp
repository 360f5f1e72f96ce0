// reader.cpp: the grammar reader.
//
// A one-pass reader driven by the lexer's tokens.  The token that
// ends one declaration or alternative is looked at again by the next, so
// each step returns the token it stopped at.  Rules go straight into the
// rule store; actions are copied by action_copy.cpp and the directives of
// today's dialect read by directives.cpp.  An action followed by more
// symbols becomes a rule of its own, $$n with an empty right side, and the
// containing rule moves up to the next rule number.  A rule ends at its
// ';' (doubled or not), or without it at the next "name :", '|', the mark
// or the end of the input.
#include "reader.h"

#include "body_writer.h"
#include "grammar_reader.h"
#include "lexer.h"
#include "local_headers.h"
#include "output.h"
#include "parser_interface.h"
#include "prefix.h"
#include "states.h"
#include "symbols.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "support/escape.h"

namespace marten {

namespace reading {
void GrammarReader::line_directive(std::FILE *out) const {
    if (!options_.no_lines)
        std::fprintf(out, "\n# line %d \"%s\"\n", diag_.line,
                     kit::c_string_body(diag_.input_name()).c_str());
}

void GrammarReader::read_declarations_section() {
    define_terminal(grammar_, diag_, "$end");
    grammar_.token_counter = kErrorTokenValue;
    define_terminal(grammar_, diag_, "error");
    define_nonterminal(grammar_, diag_, "$accept");
    grammar_.store_top = 0;
    read_declarations();
}

void GrammarReader::read() {
    read_declarations_section();
    finish_declarations();
    int token = read_rules();
    resolve_symbol_codes();
    std::fflush(io_.actions);
    // The user code is read whole first: whether it declares yylex and
    // yyerror decides the declarations that stand before it.
    if (token == kTokenMark) {
        grammar_.declarations.user_code.text = read_user_code();
        grammar_.declarations.user_code.line = diag_.line;
    }
    if (options_.read_headers)
        read_local_headers(grammar_.user_declarations, options_.grammar_file, options_.outputs);
    if (!options_.symbol_prefix.empty()) {
        grammar_.declarations.name_prefix = options_.symbol_prefix;
        grammar_.declarations.api_prefix.clear();
    }
    grammar_.user_declarations.note_prefixed_uses(
        parser_naming(options_.prefix, grammar_.declarations).prefix);
    // Reports made after reading are about no token.
    diag_.mark_column(0);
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
            note_token_defines();
            copy_code_block(false);
            token = lex_.next();
            break;
        case kTokenEnd:
            diag_.fatal(YCode::kEofBeforeMark);
        default:
            diag_.fatal_told(YCode::kSyntaxError,
                             "unexpected " + lex_.token_named(token) + " in the declarations");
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
    grammar_.aliases.emplace(name, kEndSymbol);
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
    // A string of several characters met before as a token of its own
    // would stand for two tokens; one character may be a '+' of its own.
    if (std::strlen(body) > 1 && find_symbol(grammar_, lex_.text()) != 0)
        diag_.fatal_name(YCode::kAliasClash, body);
    if (earlier == 0)
        grammar_.aliases.emplace(key, symbol);
    std::vector<std::string> &alias = grammar_.declarations.alias;
    if (static_cast<int>(alias.size()) <= symbol)
        alias.resize(static_cast<std::size_t>(symbol) + 1);
    alias[symbol] = body;
}

int GrammarReader::lookup(DefineMode mode) {
    return lookup_text(lex_.text(), lex_.quote(), mode);
}

// A name or literal (with the quote it was written with) as lookup()
// finds it: an alias first, then the symbol tables.
int GrammarReader::lookup_text(const char *text, int quote, DefineMode mode) {
    if (!grammar_.aliases.empty()) {
        int symbol = 0;
        if (text[0] != ' ')
            symbol = grammar_.find_alias(text);
        else if (quote == '"')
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
    if (int token = lex_.next(); token != kTokenNumber || lex_.number() < 0)
        diag_.fatal_told(YCode::kSyntaxError,
                         "%expect needs a number of conflicts, not " + lex_.token_named(token));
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
    note_token_defines();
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
// parser's own code.  The values are taken as they stand now.
void GrammarReader::note_token_defines() {
    PrologueItem item;
    item.kind = PrologueKind::token_defines;
    if (!end_define_.empty()) {
        item.defines.push_back({end_define_, 0});
        end_define_.clear();
    }
    for (int t = next_define_; t <= grammar_.terminal_count; ++t) {
        const char *name = grammar_.terminal_name[t];
        if (name[0] == ' ')
            continue;
        bool plain = true;
        for (const char *p = name; *p; ++p)
            plain = plain && (is_letter(*p) || is_digit(*p) || *p == '_');
        if (plain)
            item.defines.push_back({name, grammar_.token_value[t]});
    }
    next_define_ = grammar_.terminal_count + 1;
    if (!item.defines.empty())
        grammar_.declarations.prologue.push_back(std::move(item));
}

// %{ ... %}: its text, for the parser file; the line of %{ itself is not
// part of it.
void GrammarReader::copy_code_block(bool in_rules) {
    StdioWatch watch(grammar_.stdio_seen);
    DeclarationWatch declarations(grammar_.user_declarations);
    PrologueItem item;
    item.in_rules = in_rules;
    int c = lex_.get();
    if (c == '\n') {
        lex_.count_line();
        c = lex_.get();
    }
    item.code.line = diag_.line;
    for (;; c = lex_.get()) {
        if (c == EOF)
            diag_.fatal(YCode::kEofBeforeCodeEnd);
        if (c == '%' || c == '\\') {
            int after = lex_.get();
            if (after == '}')
                break;
            lex_.unget(after);
        }
        if (c == '\n')
            lex_.count_line();
        item.code.text += static_cast<char>(c);
        watch.feed(c);
        declarations.feed(c);
    }
    grammar_.declarations.prologue.push_back(std::move(item));
}

// %union { ... }: the value type's text, for the output and the header.
void GrammarReader::copy_union() {
    PrologueItem item;
    item.kind = PrologueKind::value_union;
    item.code.line = diag_.line;
    int depth = 0;
    for (;;) {
        int c = lex_.get();
        if (c == EOF)
            diag_.fatal(YCode::kEofInUnion);
        item.code.text += static_cast<char>(c);
        if (c == '\n')
            lex_.count_line();
        if (c == '{')
            ++depth;
        if (c == '}' && depth > 0 && --depth == 0)
            break;
    }
    grammar_.declarations.prologue.push_back(std::move(item));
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
        copy_code_block(true);
        token = lex_.next();
    }
    if (token == kTokenIdentifier)
        token = read_lhs_alias(token);
    if (token != kTokenIdentColon)
        diag_.fatal_told(YCode::kBadFirstRule,
                         "the rules section begins with a rule (a name and \":\"), not " +
                             lex_.token_named(token));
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
    grammar_.rule_line[rule] = diag_.line;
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
            diag_.fatal_told(YCode::kTokenOnLeftSide, "the token \"" +
                                                          std::string(display_name(grammar_, lhs)) +
                                                          "\" cannot be the left side of a rule");
    } else {
        diag_.fatal_told(YCode::kMissingRuleEnd,
                         "missing \";\" or \"|\" before " + lex_.token_named(token));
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
        diag_.fatal_told(YCode::kMissingRuleEnd,
                         "missing \";\" or \"|\" before " + lex_.token_named(token));
    if (token == ';')
        token = lex_.next();
    push(-rule);
    // A report about the rule as a whole points at no token of this line.
    Diagnostics::Place next = diag_.place();
    diag_.mark_column(0);
    check_default_value(rule, k);
    diag_.set_place(next);
    finish_rule();
    return token;
}

// One symbol of a right side, the lexer on its name; returns the token after
// it.  "name[alias]" gives the symbol a name for the actions; followed by
// ':' it is the next rule's left side, left pending.
int GrammarReader::read_symbol(int &k, bool after_action) {
    const std::string text = lex_.text();
    const int quote = lex_.quote();
    // A report about the name stands on its line and column.
    Diagnostics::Place at = diag_.place();
    auto look_up = [&] {
        Diagnostics::Place after = diag_.place();
        diag_.set_place(at);
        int found = lookup_text(text.c_str(), quote, DefineMode::nonterminal);
        diag_.set_place(after);
        return found;
    };
    Named named{text, ""};
    int token = lex_.next();
    if (token == '[') {
        named.alias = read_bracketed_name();
        token = lex_.next();
        if (token == ':') {
            pending_lhs_ = named;
            pending_lhs_symbol_ = look_up();
            return kTokenIdentColon;
        }
    }
    // An action followed by a symbol is embedded; its $$n is defined
    // before the symbol, as the symbols stand in the rule.
    if (after_action)
        embed_action(k);
    int symbol = look_up();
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
                token = read_symbol(k, false);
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
        action_line_ = diag_.line;
        grammar_.rule_info[rule].has_action = true;
        std::fprintf(io_.actions, "\ncase %d:", rule);
        translate_action(rule, k);
        std::fputs(" break;", io_.actions);
        if (!options_.no_lines)
            grammar_.action_returns.push_back(std::ftell(io_.actions));
        token = lex_.next();
        if (token != kTokenIdentifier)
            return token;
        token = read_symbol(k, true);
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
    grammar_.rule_line[n + 1] = grammar_.rule_line[n];
    grammar_.rule_line[n] = action_line_;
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
    grow_to_hold(grammar_.rule_line, grammar_.rule_count + 1);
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
    int first = grammar_.store[grammar_.rule_start[rule] + 1];
    int first_type = grammar_.symbol_type(first);
    if (first_type != lhs_type)
        diag_.fatal_told(YCode::kTypeClash,
                         std::string("type clash in a rule without an action: \"") +
                             display_name(grammar_, grammar_.lhs(rule)) + "\" is <" +
                             grammar_.type_name[lhs_type] + ">, its first symbol \"" +
                             display_name(grammar_, first) + "\" is " +
                             (first_type ? std::string("<") + grammar_.type_name[first_type] + ">"
                                         : std::string("untyped")));
}

void GrammarReader::finish_rule() {
    ++grammar_.rule_count;
    check_rule_count();
    grammar_.rule_start[grammar_.rule_count] = grammar_.store_top;
    grammar_.rule_info[grammar_.rule_count] = RuleInfo{};
}

} // namespace reading

void read_grammar(const ReaderStreams &streams, const ReaderOptions &options, Diagnostics &diag,
                  Grammar &grammar) {
    reading::GrammarReader(streams, options, diag, grammar).read();
    write_bodies(streams, options, diag.input_name(), grammar);
}

bool read_without_output(std::FILE *in, ReadExtent extent, Diagnostics &diag, Grammar &grammar) {
    struct CloseFile {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, CloseFile> sink(std::fopen("/dev/null", "w"));
    if (!sink)
        return false;
    ReaderStreams streams{in, sink.get(), nullptr, sink.get(), nullptr};
    ReaderOptions options;
    options.no_lines = true;
    reading::GrammarReader reader(streams, options, diag, grammar);
    if (extent == ReadExtent::declarations)
        reader.read_declarations_section();
    else
        reader.read();
    diag.mark_column(0);
    return true;
}

void refuse_unwritten(const Grammar &grammar, Diagnostics &diag, bool files_applied) {
    // The directives whose text the writers put in the parser file and the
    // header; every other one that the reader records ends the run.
    static const std::vector<std::string> kWritten = {"%pure-parser",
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
                                                      "@ in an action",
                                                      "%initial-action",
                                                      "%define api.value.type",
                                                      "%define api.prefix",
                                                      "%name-prefix",
                                                      "%token-table",
                                                      "%define api.location.type"};
    static const std::vector<std::string> kFiles = {"%defines", "%output", "%file-prefix",
                                                    "%verbose"};
    for (const Declarations::Use &use : grammar.declarations.uses) {
        if (std::find(kWritten.begin(), kWritten.end(), use.name) != kWritten.end())
            continue;
        if (files_applied && std::find(kFiles.begin(), kFiles.end(), use.name) != kFiles.end())
            continue;
        diag.line = use.line;
        diag.fatal_name(YCode::kNotSupported, use.name.c_str());
    }
}

void read_grammar(const Settings &settings, RunFiles &files, ReturnDirectives &returns,
                  Diagnostics &diag, Grammar &grammar) {
    ReturnDirectives header_marks(files.header_body);
    ReaderStreams streams{files.input,
                          files.parser_body.stream(),
                          files.header_body.stream(),
                          files.actions.get(),
                          &returns,
                          &header_marks};
    ReaderOptions options{settings.no_lines, settings.short_arrays, settings.trace_wanted(),
                          settings.prefix};
    options.guard_yyerror = settings.posix;
    options.read_headers = true;
    options.grammar_file = settings.input_is_stdin ? std::string() : settings.input_name;
    options.outputs = {settings.output_name, settings.header_name, settings.listing_name,
                       settings.trace_name, settings.graph_name};
    options.symbol_prefix = settings.symbol_prefix;
    read_grammar(streams, options, diag, grammar);
    refuse_unwritten(grammar, diag, settings.file_directives_applied);
    write_header_file(files, settings, grammar);
    files.actions.close_checked();
    files.close_input();
}

} // namespace marten
