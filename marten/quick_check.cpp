// quick_check.cpp: the quick syntax check's lexer and the glue to its
// generated parser.
//
// The parser (tables and driver) is the file the first-stage marten makes
// from quick_check.y during the build; it is compiled here, inside a
// namespace of its own, so that its yyparse, yylval and tables do not
// meet any other parser's names.  Its yylex and yyerror are defined below
// in the same namespace and reach the running check through two pointers;
// yyerror's report ends the run by the run's one exception, which leaves
// the parser on its way to main.
#include "quick_check.h"

#include "lexer.h"

#include <cstdio>
#include <cstring>

namespace marten {

// ---- the lexer ----------------------------------------------------------

namespace {

struct Keyword {
    const char *word;
    int token;
};

const Keyword kQuickKeywords[] = {
    {"expect", kQuickExpect}, {"left", kQuickLeft},   {"nonassoc", kQuickNonassoc},
    {"prec", kQuickPrec},     {"right", kQuickRight}, {"start", kQuickStart},
    {"token", kQuickToken},   {"type", kQuickType},   {"union", kQuickUnion},
};

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool word_start(int c) {
    return is_letter(c) || c == '_';
}

} // namespace

void QuickLexer::keep(int c) {
    text_.push_back(static_cast<char>(c));
}

int QuickLexer::next() {
    for (;;) {
        int c = in_.get();
        if (is_space(c)) {
            if (c == '\n')
                count_line();
            continue;
        }
        if (c == '/') {
            diag_.line += read_comment(in_, diag_);
            continue;
        }
        if (c == EOF)
            return kQuickEnd;
        if (c == '{') {
            in_.unget(c);
            skip_braced_block();
            return kQuickAction;
        }
        if (is_digit(c))
            return read_number(c);
        if (c == '\'' || c == '"')
            return read_literal(c);
        if (c == '%')
            return read_percent();
        if (word_start(c))
            return read_word(c, true);
        return c;
    }
}

int QuickLexer::read_word(int first, bool with_dot) {
    text_.clear();
    int c = first;
    do
        keep(c);
    while (word_start(c = in_.get()) || is_digit(c) || (with_dot && c == '.'));
    in_.unget(c);
    return kQuickIdentifier;
}

int QuickLexer::read_number(int first) {
    text_.clear();
    int c = first;
    do
        keep(c);
    while (is_digit(c = in_.get()));
    in_.unget(c);
    return kQuickNumber;
}

int QuickLexer::read_literal(int quote) {
    text_.clear();
    keep(' ');
    for (;;) {
        int c = in_.get();
        if (c == '\n' || c == EOF)
            diag_.fatal(YCode::kMissingQuote);
        if (c == quote)
            return kQuickIdentifier;
        keep(c);
        if (c == '\\') {
            c = in_.get();
            if (c == '\n' || c == EOF)
                diag_.fatal(YCode::kMissingQuote);
            keep(c);
        }
    }
}

// After '%': a code block, a mark, a keyword (compared case-sensitively) or
// a word that is an identifier; anything else leaves the '%' alone.
int QuickLexer::read_percent() {
    int c = in_.get();
    if (c == '{') {
        skip_code_block();
        return kQuickCodeBlock;
    }
    if (c == '%') {
        ++marks_;
        return kQuickMark;
    }
    if (!word_start(c)) {
        in_.unget(c);
        return '%';
    }
    read_word(c, false);
    for (const Keyword &k : kQuickKeywords) {
        if (text_ != k.word)
            continue;
        if (k.token == kQuickUnion)
            skip_braced_block();
        return k.token;
    }
    return kQuickIdentifier;
}

// Braces are counted without regard to strings or comments inside them.
void QuickLexer::skip_braced_block() {
    int depth = 0;
    for (;;) {
        int c = in_.get();
        if (c == EOF)
            diag_.fatal(YCode::kEofInActionCode);
        if (c == '\n')
            count_line();
        if (c == '{')
            ++depth;
        if (c == '}' && depth-- == 1)
            return;
    }
}

void QuickLexer::skip_code_block() {
    int c = in_.get();
    if (c == '\n')
        count_line();
    else
        in_.unget(c);
    for (;;) {
        c = in_.get();
        if (c == EOF)
            diag_.fatal(YCode::kEofBeforeCodeEnd);
        if (c == '\n')
            count_line();
        if (c == '%' || c == '\\') {
            int after = in_.get();
            if (after == '}')
                return;
            in_.unget(after);
        }
    }
}

void QuickLexer::skip_rest() {
    while (in_.get() != EOF) {
    }
}

// ---- the generated parser -------------------------------------------------

namespace quick {

QuickLexer *running = nullptr;
Diagnostics *running_diag = nullptr;

#include "quick_check_parser.c"

int yylex(void) {
    // Once the second mark is read, the rest is user code: never tokens.
    if (running->marks() >= 2) {
        running->skip_rest();
        return kQuickEnd;
    }
    int token = running->next();
    // The grammar reads no token values; the value holds the text's start.
    std::snprintf(yylval.text, sizeof yylval.text, "%s", running->text());
    return token;
}

// The driver's own texts: "syntax error", "marten internal stack overflow".
void yyerror(const char *s) {
    running_diag->fatal_name(YCode::kQuickCheckMessage, s);
}

void quick_skip_rest(void) {
    running->skip_rest();
}

} // namespace quick

int quick_check(std::FILE *in, Diagnostics &diag) {
    QuickLexer lexer(in, diag);
    // The parser reaches the lexer through these while it runs, and an
    // error report leaves it by the run's exception.
    struct Running {
        Running(QuickLexer &l, Diagnostics &d) { quick::running = &l, quick::running_diag = &d; }
        ~Running() { quick::running = nullptr, quick::running_diag = nullptr; }
    } running(lexer, diag);
    return quick::yyparse();
}

} // namespace marten
