// lexer.cpp: the grammar lexer.
//
// A hand-written scanner over single characters with one character of
// push-back.  '%' and '\' introduce marks and keywords; keywords are
// compared after folding upper case to lower case.  Numbers are read in 16
// bits (a leading 0 makes them octal, yet 8 and 9 are still taken as
// digits).
#include "lexer.h"

#include "symbols.h"

#include <algorithm>
#include <cstring>

namespace marten {

namespace {

// Turns the characters of a grammar description into token kinds, one for each call of next().
// After the blanks, the first character picks a reader, which leaves its result in a member such
// as text_, number_ or current_type_; the caller has to fetch it before the next call overwrites
// it. Names and literals pass through colon_lookahead(), which holds back the newlines it crosses
// until the following next(). Errors end in fatal(), and the code after such a call counts on it
// not returning.
struct Keyword {
    const char *word;
    int token;
};

const Keyword kKeywords[] = {
    {"term", kTokenToken},
    {"token", kTokenToken},
    {"left", kTokenLeft},
    {"nonassoc", kTokenNonassoc},
    {"binary", kTokenNonassoc},
    {"right", kTokenRight},
    {"prec", kTokenPrec},
    {"start", kTokenStart},
    {"type", kTokenType},
    {"union", kTokenUnion},
    {"expect", kTokenExpect},
    {"empty", kTokenEmpty},
    {"precedence", kTokenPrecedence},
    {"nterm", kTokenNterm},
};

struct DirectiveWord {
    const char *word;
    Directive directive;
};

// Searched after kKeywords, with the word already folded to lower case, so an entry with a capital
// letter would never match. Two words may share one directive, as "defines" and "header" do.
const DirectiveWord kDirectives[] = {
    {"define", Directive::define},
    {"pure-parser", Directive::pure_parser},
    {"parse-param", Directive::parse_param},
    {"lex-param", Directive::lex_param},
    {"param", Directive::param},
    {"locations", Directive::locations},
    {"code", Directive::code},
    {"initial-action", Directive::initial_action},
    {"destructor", Directive::destructor},
    {"printer", Directive::printer},
    {"error-verbose", Directive::error_verbose},
    {"name-prefix", Directive::name_prefix},
    {"debug", Directive::debug},
    {"verbose", Directive::verbose},
    {"defines", Directive::defines},
    {"header", Directive::defines},
    {"output", Directive::output},
    {"file-prefix", Directive::file_prefix},
    {"token-table", Directive::token_table},
    {"require", Directive::require},
    {"expect-rr", Directive::expect_rr},
};

// The newline is left out because each caller has to count it. A lone '\r' is no blank either and
// reaches the parser as a character token.
bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\f';
}

} // namespace

int Lexer::next() {
    for (;;) {
        // The newlines that colon_lookahead() crossed count only now, so a message about the name
        // just read still showed the name's own line.
        diag_.line += pending_newlines_;
        pending_newlines_ = 0;
        int c = skip_blanks();
        if (c != EOF) // a report about a comment points at its slash
            diag_.mark_column(column());
        if (c == '/') {
            int lines = read_comment();
            // The lines are added after the comment has been read, so an error inside it is
            // reported at the line where the comment begins.
            diag_.line += lines;
            continue;
        }
        if (c == EOF) {
            diag_.mark_column(0); // the end of the file is no token of a line
            return kTokenEnd;
        }
        if (c == '{') {
            unget(c); // the reader copies the braces
            return kTokenAction;
        }
        if (c == '<')
            return read_type_tag();
        if (c == '\'' || c == '"') {
            read_literal(c);
            return colon_lookahead();
        }
        if (c == '%' || c == '\\')
            return read_percent();
        if (is_digit(c))
            return read_number(c);
        if (starts_name(c)) {
            read_name(c, false);
            return colon_lookahead();
        }
        // A character token stays below kTokenEnd (256) and cannot collide with the named kinds. A
        // plain '=' equals kTokenAction, but it has been consumed, whereas a '{' is still to be
        // read.
        return c;
    }
}

// Builds the name from text_, number_, quote_ and percent_word_, so it has to be called before
// next() changes them.
std::string Lexer::token_named(int token) const {
    switch (token) {
    case kTokenEnd:
        return "the end of the file";
    case kTokenIdentifier:
    case kTokenIdentColon:
        // Only a literal's text starts with a blank, since no name can contain one.
        if (text_[0] == ' ')
            return "the literal " + std::string(1, static_cast<char>(quote_)) + text_.substr(1) +
                   std::string(1, static_cast<char>(quote_));
        return "the name \"" + text_ + "\"";
    case kTokenMark:
        return "\"%%\"";
    case kTokenNumber:
        return "the number " + std::to_string(number_);
    case kTokenTypeTag:
        return "the type tag <" + text_ + ">";
    case kTokenAction:
        return "an action";
    case kTokenCodeBlock:
        return "\"%{\"";
    default:
        break;
    }
    if (token == kTokenTagAll)
        return "\"<*>\"";
    if (token == kTokenTagNone)
        return "\"<>\"";
    // The kinds left over here all come from read_percent(), so percent_word_ holds the spelling
    // that the user wrote, such as "%<" for kTokenLeft.
    if (token >= kTokenEnd)
        return "\"" + percent_word_ + "\"";
    if (token > ' ' && token < 127)
        return "\"" + std::string(1, static_cast<char>(token)) + "\"";
    return "the character " + std::to_string(token);
}

int Lexer::skip_blanks() {
    for (;;) {
        int c = get();
        if (c == '\n')
            count_line();
        else if (!is_blank(c))
            return c;
    }
}

void Lexer::keep(int c) {
    text_.push_back(static_cast<char>(c));
}

// Called with the '<' already read. Everything up to '>' is kept as it stands, blanks included, so
// "< a>" gives " a".
int Lexer::read_type_tag() {
    text_.clear();
    for (;;) {
        int c = get();
        if (c == '>')
            break;
        if (c == '\n' || c == EOF)
            diag_.fatal(YCode::kBadTypeTag);
        keep(c);
    }
    if (symbol_tags_) {
        if (text_.empty())
            return kTokenTagNone;
        if (text_ == "*")
            return kTokenTagAll;
        current_type_ = find_type(grammar_, text_.c_str());
        return kTokenTypeTag;
    }
    if (text_.empty())
        diag_.fatal(YCode::kBadTypeTag); // no type is named by "<>"
    current_type_ = intern_type(grammar_, diag_, text_.c_str());
    return kTokenTypeTag;
}

// Keeps the text undecoded behind a blank, which sets the literal 'a' (" a") apart from the name a
// ("a"). Single and double quotes give the same text; only quote_ tells them apart.
void Lexer::read_literal(int quote) {
    quote_ = quote;
    text_.clear();
    keep(' ');
    for (;;) {
        int c = get();
        if (c == '\n' || c == EOF)
            diag_.fatal(YCode::kMissingQuote);
        if (c == quote)
            return;
        keep(c);
        if (c == '\\') { // the escaped character never ends the literal
            c = get();
            if (c == '\n' || c == EOF)
                diag_.fatal(YCode::kMissingQuote);
            keep(c);
        }
    }
}

int Lexer::read_percent() {
    int c = get();
    percent_word_ = "%";
    if (c != EOF)
        percent_word_ += static_cast<char>(c);
    switch (c) {
    case '%':
    case '\\':
        return kTokenMark;
    case '0':
        return kTokenToken;
    case '<':
        return kTokenLeft;
    case '>':
        return kTokenRight;
    case '2':
        return kTokenNonassoc;
    case '=':
        return kTokenPrec;
    case '{':
        return kTokenCodeBlock;
    default:
        break;
    }
    if (starts_name(c))
        return read_directive_word(c);
    if (is_digit(c))
        return read_number(c);
    return c == EOF ? kTokenEnd : c;
}

// A word after '%': a keyword, or a directive, whose words may be joined
// by '-' ("%token-table" is one word, "%token" followed by "-x" is not).
int Lexer::read_directive_word(int first) {
    read_name(first, true);
    for (;;) {
        int c = get();
        if (c != '-') {
            unget(c);
            break;
        }
        // Looks one character past the '-'. When no letter follows, both go back in reverse order,
        // so that the '-' is read first again.
        int after = get();
        unget(after);
        if (!is_letter(after)) {
            unget(c);
            break;
        }
        // read_name() clears text_, so the part read so far is saved first. For "%expect-rr", head
        // is "expect-", the second read gives "rr", and the two join to "expect-rr".
        std::string head = text_ + '-';
        read_name(get(), true);
        text_ = head + text_;
    }
    percent_word_ = "%" + text_;
    for (const Keyword &k : kKeywords)
        if (text_ == k.word)
            return k.token;
    for (const DirectiveWord &d : kDirectives) {
        if (text_ == d.word) {
            directive_ = d.directive;
            return kTokenDirective;
        }
    }
    diag_.fatal_name(YCode::kBadReservedWord, text_.c_str());
}

int Lexer::read_number(int first) {
    int base = first == '0' ? 8 : 10;
    long long value = first - '0';
    int c;
    // The cap is applied at every digit, so the product stays near ten times kNumberCeiling, well
    // inside a long long, and the result fits an int. "017" gives 1, then 1 * 8 + 7 = 15; "08"
    // gives 8.
    while (is_digit(c = get()))
        value = std::min<long long>(value * base + (c - '0'), kNumberCeiling);
    unget(c);
    number_ = static_cast<int>(value);
    return kTokenNumber;
}

// The first character is kept unchecked, so the caller must have tested it. Folding serves only
// the words after '%'; symbol names keep their case, so Expr and expr differ.
void Lexer::read_name(int first, bool fold) {
    text_.clear();
    int c = first;
    do {
        if (fold && c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        keep(c);
    } while (in_name(c = get()));
    unget(c);
}

// Consumes the colon if there is one; any other character is given back. A '/' here must open a
// comment, or read_comment() reports it. With a newline between a name and its colon, the result
// is kTokenIdentColon with one newline pending.
int Lexer::colon_lookahead() {
    for (;;) {
        int c = get();
        if (is_blank(c))
            continue;
        if (c == '\n') {
            ++pending_newlines_;
        } else if (c == '/') {
            pending_newlines_ += read_comment();
        } else if (c == ':') {
            return kTokenIdentColon;
        } else {
            unget(c);
            return kTokenIdentifier;
        }
    }
}

int read_comment(TextInput &in, Diagnostics &diag) {
    int lines = 0;
    int c = in.get();
    if (c == '*') {
        bool star = false;
        for (;;) {
            c = in.get();
            if (c == EOF)
                diag.fatal(YCode::kEofInComment);
            if (c == '/' && star)
                return lines;
            if (c == '\n')
                ++lines;
            star = c == '*';
        }
    }
    if (c == '/') {
        for (;;) {
            c = in.get();
            if (c == EOF)
                diag.fatal(YCode::kEofInComment);
            // The newline that ends a line comment is consumed here, so it has to be part of the
            // count.
            if (c == '\n')
                return lines + 1;
        }
    }
    diag.fatal(YCode::kBadComment);
}

} // namespace marten
