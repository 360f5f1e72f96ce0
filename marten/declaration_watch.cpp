// declaration_watch.cpp: a character-by-character reader of copied C code
// that knows just enough of C to tell a declaration at the outer level from
// a call inside a function: comments, string and character constants,
// braces, identifiers and preprocessor lines.
#include "declaration_watch.h"

#include "prefix.h"

namespace marten {

namespace {

bool starts_identifier(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
// A digit can continue a word but not begin one; feed_code tests both cases.
bool in_identifier(int c) {
    return starts_identifier(c) || (c >= '0' && c <= '9');
}
// Newline is left out because feed_code must see it to end a directive.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

struct DriverName {
    const char *name;
    bool DriverNames::*flag;
};
const DriverName kDriverNames[] = {
    {"YYACCEPT", &DriverNames::yyaccept}, {"YYABORT", &DriverNames::yyabort},
    {"YYERROR", &DriverNames::yyerror},   {"YYRECOVERING", &DriverNames::yyrecovering},
    {"yydebug", &DriverNames::yydebug},   {"yychar", &DriverNames::yychar},
    {"yynerrs", &DriverNames::yynerrs},
};

// The flag of a driver name, nullptr for any other word.
bool DriverNames::*driver_flag(const std::string &word) {
    for (const DriverName &entry : kDriverNames)
        if (word == entry.name)
            return entry.flag;
    return nullptr;
}

} // namespace

DriverNames UserDeclarations::wanted() const {
    DriverNames wanted;
    // A code block with "#define YYABORT" and a later YYABORT sets both used and own, so wanted
    // stays false.
    for (const DriverName &entry : kDriverNames)
        wanted.*entry.flag = used.*entry.flag && !(own.*entry.flag);
    return wanted;
}

void UserDeclarations::note_prefixed_uses(const std::string &prefix) {
    if (prefix.empty())
        return;
    for (const char *name : {"yychar", "yynerrs", "yydebug"})
        if (suffixed_words.count(prefixed_name(prefix, name)))
            used.*driver_flag(name) = true;
}

void DeclarationWatch::feed(int c) {
    switch (state_) {
    case State::code:
        feed_code(c);
        return;
    case State::slash:
        if (c == '*' || c == '/') {
            state_ = c == '*' ? State::block_comment : State::line_comment;
            return;
        }
        state_ = State::code;
        waiting_.clear(); // a division
        line_start_ = false;
        feed_code(c);
        return;
    case State::line_comment:
        if (c == '\n') {
            state_ = State::code;
            feed_code(c);
        }
        return;
    case State::block_comment:
    case State::star:
        if (state_ == State::star && c == '/')
            state_ = State::code;
        else
            state_ = c == '*' ? State::star : State::block_comment;
        return;
    case State::quoted:
        if (c == quote_ || c == '\n') {
            state_ = State::code;
            end_header_name(c == quote_);
            if (c == '\n')
                feed_code(c); // a quote left open ends its line all the same
        } else if (capturing_) {
            header_ += static_cast<char>(c); // a header name has no escapes
        } else if (c == '\\') {
            state_ = State::escaped;
        }
        return;
    case State::escaped:
        state_ = State::quoted;
        return;
    }
}

void DeclarationWatch::feed_code(int c) {
    if (in_identifier(c) && (!word_.empty() || starts_identifier(c))) {
        word_ += static_cast<char>(c);
        line_start_ = false;
        continued_ = false;
        return;
    }
    end_word();
    if (c == '\n') {
        if (!continued_)
            directive_ = false;
        continued_ = false;
        line_start_ = true;
        return;
    }
    if (is_space(c))
        return;
    continued_ = directive_ && c == '\\';
    bool first_on_line = line_start_;
    line_start_ = false;
    switch (c) {
    case '/':
        state_ = State::slash; // a comment or a division, decided by the next character
        return;
    case '"':
    case '\'':
        state_ = State::quoted;
        quote_ = c;
        capturing_ = c == '"' && directive_ && including_ && directive_words_ == 1 &&
                     scope_ == Scope::file && depth_ == 0;
        break;
    case '#':
        if (first_on_line) {
            directive_ = true;
            directive_words_ = 0;
            defining_ = false;
            including_ = false;
        }
        break;
    case '(':
    case ',': // the declarator passed to a prototype macro: P(void yyerror, (char *))
        if (!waiting_.empty())
            note(waiting_);
        break;
    case ';':
        if (depth_ == 0)
            extern_ = false;
        break;
    case '{':
        if (!directive_)
            ++depth_, extern_ = false;
        break;
    case '}':
        if (!directive_ && depth_ > 0)
            --depth_, extern_ = false;
        break;
    default:
        break;
    }
    waiting_.clear();
}

void DeclarationWatch::end_word() {
    if (word_.empty())
        return;
    std::string word;
    word.swap(word_);
    if (directive_) {
        note_directive_word(word);
        return;
    }
    note_use(word);
    if (scope_ == Scope::file && depth_ == 0) {
        if (word == "extern")
            extern_ = true;
        else if ((word == "yydebug" || word == "yychar" || word == "yynerrs") && !extern_)
            found_.own.*driver_flag(word) = true; // the code's own variable
    }
    if (scope_ == Scope::file && depth_ == 0 && (word == "yylex" || word == "yyerror"))
        waiting_ = word;
    else
        waiting_.clear();
}

// "# define NAME body": the macro's name is the second word of the line, the
// body's words are uses.  The words of other directives are neither.
void DeclarationWatch::note_directive_word(const std::string &word) {
    ++directive_words_;
    if (directive_words_ == 1) {
        defining_ = word == "define";
        including_ = word == "include";
        return;
    }
    if (!defining_)
        return;
    if (directive_words_ > 2) {
        note_use(word);
        return;
    }
    if (bool DriverNames::*flag = driver_flag(word))
        found_.own.*flag = true;
    if (scope_ == Scope::function)
        return;
    if (word == "YYERROR_VERBOSE")
        found_.error_verbose = true;
    else if (word == "YYDEBUG")
        found_.used.yydebug = true; // the prints compiled in are switched by yydebug
    else
        note(word);
}

// The end of a quoted text: an included header's name is listed when its
// closing quote ends it on the line.
void DeclarationWatch::end_header_name(bool closed) {
    if (capturing_ && closed && !header_.empty())
        found_.local_headers.push_back(header_);
    capturing_ = false;
    header_.clear();
}

namespace {

bool ends_with(const std::string &word, const std::string &end) {
    return word.size() > end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void DeclarationWatch::note_use(const std::string &word) {
    if (bool DriverNames::*flag = driver_flag(word))
        found_.used.*flag = true;
    else if (ends_with(word, "char") || ends_with(word, "nerrs") || ends_with(word, "debug"))
        found_.suffixed_words.insert(word);
}

void DeclarationWatch::note(const std::string &name) {
    if (name == "yylex")
        found_.yylex = true;
    else if (name == "yyerror")
        found_.yyerror = true;
}

} // namespace marten
