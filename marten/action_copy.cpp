// action_copy.cpp: copying actions and code out of the grammar.
//
// Actions are streamed character by character into the temporary action
// file (directive code into a string), skipping strings, character
// constants and comments as C reads them, so that a brace or a '$' inside
// them is text.  $$, $n, $-n, $<t>n and the named forms $name, $[name] are
// translated to the parser's value stack (yyval, yypvt[-d] and the member
// of the value type when types are in use); @$, @n and @name to the
// location stack (yyloc, yyplt[-d]).  In %destructor and %printer code $$
// and @$ are the value and location handed to it, in %initial-action
// yylval and yylloc.
#include "grammar_reader.h"

#include <algorithm>
#include <cstring>

namespace marten::reading {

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
            diag_.mark_column(lex_.column()); // a report about it points here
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
            diag_.mark_column(lex_.column());
            if (kind_ == CodeKind::plain)
                put(c);
            else
                translate_dollar(rule, k);
            break;
        case '@':
            diag_.mark_column(lex_.column());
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
    int n = read_position('$', c, k);
    if (n != kNoReference)
        translate_value(rule, k, n, explicit_type);
}

// The position that the reference after `sigil` ('$' or '@') names, its
// first character c read: kSelf, a number, or kNoReference once the text
// that is no reference has been copied as it stands.
int GrammarReader::read_position(int sigil, int c, int k) {
    std::string name;
    bool bracketed = c == '[';
    int n = read_reference(sigil, c, name);
    if (!name.empty())
        n = resolve_reference(name, k, bracketed);
    if (n == kNoReference) {
        put(sigil);
        emit(name.c_str());
    }
    return n;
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
    const int n = c == '$' ? kSelf : read_position('@', c, k);
    if (n == kNoReference)
        return;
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
        diag_.fatal_number_told(YCode::kBadValueUsage, n,
                                "\"@" + std::to_string(n) +
                                    "\" names no location here: in a rule's action @n counts "
                                    "the symbols before it");
    char text[32];
    std::snprintf(text, sizeof text, "yyplt[-%d]", k - n);
    emit(text);
}

// The reference after `sign` ('$' or '@'), whose first character c is
// read: a number (returned; one of kNumberCeiling or more is Y5070), or a name ($name, $[name])
// left in `name`; anything else is given back and kNoReference returned.
int GrammarReader::read_reference(char sign, int c, std::string &name) {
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
    // A number that reaches the ceiling is refused whole (its text in the
    // message), never cut short into a smaller one that names another value.
    std::string digits;
    long long n = 0;
    for (; is_digit(c); c = lex_.get()) {
        digits += static_cast<char>(c);
        if (n < kNumberCeiling)
            n = n * 10 + (c - '0');
    }
    lex_.unget(c);
    if (n >= kNumberCeiling)
        diag_.fatal_name(YCode::kReferenceNumberTooLarge,
                         (std::string(1, sign) + (minus ? "-" : "") + digits).c_str());
    return static_cast<int>(minus ? -n : n);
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

} // namespace marten::reading
