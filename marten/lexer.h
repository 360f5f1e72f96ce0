// lexer.h: tokens of a grammar description's declarations and rules.
//
// The lexer keeps the line number used by every message and "# line"
// directive (in Diagnostics::line), and marks the column of each token's
// first character on that line for the compilers' message form.  After a name or literal it looks
// ahead over blanks and comments for a colon; the newlines it passes there are held back in a
// pending count and added when the next token is read, so that a message about the name shows the
// name's own line.  The grammar reader copies code blocks, the union and actions straight from the
// input through get()/unget().
#pragma once

#include "diagnostics.h"
#include "grammar.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace marten {

// Token kinds.  A character that is no token of its own stands for itself
// (0-255); the action start '{' is left unread and returned as '='.
enum TokenKind : int {
    kTokenEnd = 256,  // end of input
    kTokenIdentifier, // a name or literal not followed by a colon
    kTokenIdentColon, // a name or literal followed by ':'
    kTokenMark,       // %%
    kTokenNumber,     // digits
    kTokenTypeTag,    // <name>
    kTokenToken,      // %token %term %0
    kTokenLeft,       // %left %<
    kTokenRight,      // %right %>
    kTokenNonassoc,   // %nonassoc %binary %2
    kTokenPrec,       // %prec %=
    kTokenCodeBlock,  // %{
    kTokenStart,      // %start
    kTokenType,       // %type
    kTokenUnion,      // %union
    kTokenExpect,     // %expect
    kTokenDirective,  // a directive of today's dialect: directive() says which
    kTokenEmpty,      // %empty
    kTokenPrecedence, // %precedence
    kTokenNterm,      // %nterm
    kTokenTagAll,     // <*>, read only where symbol tags are allowed
    kTokenTagNone,    // <>, read only where symbol tags are allowed
};

// The directives that kTokenDirective stands for.
enum class Directive {
    define,         // %define
    pure_parser,    // %pure-parser
    parse_param,    // %parse-param
    lex_param,      // %lex-param
    param,          // %param
    locations,      // %locations
    code,           // %code
    initial_action, // %initial-action
    destructor,     // %destructor
    printer,        // %printer
    error_verbose,  // %error-verbose
    name_prefix,    // %name-prefix
    debug,          // %debug
    verbose,        // %verbose
    defines,        // %defines, %header
    output,         // %output
    file_prefix,    // %file-prefix
    token_table,    // %token-table
    require,        // %require
    expect_rr,      // %expect-rr
};
inline constexpr int kTokenAction = '=';

// A grammar description read as a text-mode read does: a carriage return
// right before a newline is dropped, so that "\r\n" is one line end
// everywhere (sections, marks, code blocks, actions, the user code) for the
// reader and for the quick check alike; every other character, a lone '\r'
// too, is read as it stands.  Characters given back with unget() are read
// again in reverse order.
//
// column() is the column of the character read last, in bytes from 1 (0
// right after a newline); a character given back takes its column with it.
// The dropped '\r' of a line end counts for nothing, since the line ends
// there.
class TextInput {
  public:
    explicit TextInput(std::FILE *in) : in_(in) {}
    int get() {
        int c = pushed_count_ > 0 ? pushed_[--pushed_count_] : read();
        if (c == '\n') {
            ended_line_column_ = column_;
            column_ = 0;
        } else if (c != EOF) {
            ++column_;
        }
        return c;
    }
    void unget(int c) {
        if (c == EOF || pushed_count_ == kPushBack)
            return;
        pushed_[pushed_count_++] = c;
        // Only the one line end read last is given back (the lexer gives
        // back one character after a name, a number or a look-ahead).
        column_ = c == '\n' ? ended_line_column_ : column_ - 1;
    }
    int column() const { return column_; }

  private:
    int read() {
        int c = std::getc(in_);
        if (c != '\r')
            return c;
        int after = std::getc(in_);
        if (after == '\n')
            return after;
        if (after != EOF)
            std::ungetc(after, in_);
        return c;
    }

    static constexpr int kPushBack = 4;
    std::FILE *in_;
    int pushed_[kPushBack] = {};
    int pushed_count_ = 0;
    int column_ = 0;
    int ended_line_column_ = 0;
};

// The comment reader, shared with the quick syntax check: called right
// after a '/' has been read, it consumes a block or line comment and returns
// the number of newlines in it.  Anything but '*' or '/' after the slash
// reports Y5039, the end of the file inside the comment Y5040.
int read_comment(TextInput &in, Diagnostics &diag);

class Lexer {
  public:
    Lexer(std::FILE *in, Diagnostics &diag, Grammar &grammar)
        : in_(in), diag_(diag), grammar_(grammar) {}

    int next(); // the next token kind

    // Text of the last name or literal (a literal with its leading blank),
    // or of the keyword word that was read.
    const char *text() const { return text_.c_str(); }
    int number() const { return number_; }             // of kTokenNumber
    int current_type() const { return current_type_; } // of kTokenTypeTag
    Directive directive() const { return directive_; } // of kTokenDirective
    int quote() const { return quote_; }               // of the last literal: ' or "
    // The token just read as a message names it: "the name \"x\"", "\"%%\"",
    // "\";\"", "an action", "the end of the file".
    std::string token_named(int token) const;

    // While set, "<*>" and "<>" are tokens of their own and a <tag> names
    // a type only when the type is known already (current_type() 0 when
    // not): the symbol lists of %destructor and %printer.
    void allow_symbol_tags(bool allow) { symbol_tags_ = allow; }

    // Raw characters for the reader's copies.
    int get() { return in_.get(); }
    void unget(int c) { in_.unget(c); }
    void count_line() { ++diag_.line; }
    // The column of the character read last (TextInput::column()).
    int column() const { return in_.column(); }

    // Called right after a '/' has been read: consumes a block or line
    // comment and returns the number of newlines in it (Y5039, Y5040).
    int read_comment() { return marten::read_comment(in_, diag_); }

  private:
    int skip_blanks();
    int read_type_tag();
    void read_literal(int quote);
    int read_percent();
    int read_directive_word(int first);
    int read_number(int first);
    void read_name(int first, bool fold);
    int colon_lookahead();
    void keep(int c);

    TextInput in_;
    Diagnostics &diag_;
    Grammar &grammar_;
    int pending_newlines_ = 0;
    std::string text_;
    int number_ = 0;
    int current_type_ = 0;
    Directive directive_ = Directive::define;
    int quote_ = 0;
    bool symbol_tags_ = false;
    std::string percent_word_; // the last "%word" or "%c" read, for messages
};

// Character classes of the description, ASCII only.
inline bool is_letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
inline bool starts_name(int c) {
    return is_letter(c) || c == '_' || c == '.' || c == '$';
}
inline bool in_name(int c) {
    return starts_name(c) || is_digit(c);
}

} // namespace marten
