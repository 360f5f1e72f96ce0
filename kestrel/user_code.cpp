// user_code: a light C tokenizer over the copied code, enough to tell a
// file-scope yywrap function from calls, comments, strings and macros.
#include "user_code.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrel {
namespace {

bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The walker moves at_ once through the text, with find() calling step() until a yywrap is settled
// or the text runs out. Each skipper or reader leaves at_ on the first character it has not dealt
// with, and name() and punctuation() keep the depth, line-start and static state that later steps
// rely on.
class CodeWalker {
  public:
    explicit CodeWalker(std::string_view code) : code_(code) {}

    UserYywrap find() {
        while (at_ < code_.size()) {
            UserYywrap found = step();
            if (found != UserYywrap::None)
                return found;
        }
        return UserYywrap::None;
    }

  private:
    // One token or skipped piece; a file-scope yywrap( ends the search.
    UserYywrap step() {
        // Every branch must move at_ forward, or find() would loop for ever. Comments are tested
        // before punctuation() could take the slash as an ordinary character.
        char c = code_[at_];
        if (c == '/' && peek(1) == '*')
            skip_block_comment();
        else if (c == '/' && peek(1) == '/')
            skip_to_line_end();
        else if (c == '#' && line_start_)
            skip_preprocessor_line();
        else if (c == '"' || c == '\'')
            skip_quoted(c);
        else if (is_name_char(c))
            return name();
        else
            punctuation(c);
        return UserYywrap::None;
    }

    char peek(std::size_t offset) const {
        // Past the end this gives a zero character, so a slash that ends the text matches neither
        // comment opener.
        return at_ + offset < code_.size() ? code_[at_ + offset] : '\0';
    }

    void skip_block_comment() {
        std::size_t end = code_.find("*/", at_ + 2);
        at_ = end == std::string_view::npos ? code_.size() : end + 2;
    }

    void skip_to_line_end() {
        // The newline is left for punctuation(), which sets line_start_ for the next line.
        while (at_ < code_.size() && code_[at_] != '\n')
            ++at_;
    }

    // A directive with its continuation lines.
    void skip_preprocessor_line() {
        while (at_ < code_.size() && code_[at_] != '\n') {
            // Stepping over the backslash here and the newline below keeps the loop inside the
            // directive, so a yywrap( in a continued macro body is not seen.
            if (code_[at_] == '\\' && peek(1) == '\n')
                ++at_;
            ++at_;
        }
    }

    void skip_quoted(char quote) {
        ++at_;
        while (at_ < code_.size() && code_[at_] != quote && code_[at_] != '\n') {
            // The escaped character is passed together with its backslash, so the middle quote of
            // '\'' does not end the constant.
            if (code_[at_] == '\\')
                ++at_;
            ++at_;
        }
        ++at_;
        line_start_ = false;
    }

    UserYywrap name() {
        std::size_t start = at_;
        // The whole run is taken as one word, so my_yywrap( never matches by its tail.
        while (at_ < code_.size() && is_name_char(code_[at_]))
            ++at_;
        std::string_view word = code_.substr(start, at_ - start);
        line_start_ = false;
        // Words inside braces are passed over before static is noted, so a static local in a
        // function body cannot mark a later declaration.
        if (depth_ != 0)
            return UserYywrap::None;
        if (word == "static")
            static_seen_ = true;
        if (word != "yywrap" || !paren_follows())
            return UserYywrap::None;
        return static_seen_ ? UserYywrap::Static : UserYywrap::Extern;
    }

    bool paren_follows() const {
        // Looks ahead with its own index and leaves at_ alone. Newlines count as space, so the
        // parenthesis may stand on the next line.
        std::size_t i = at_;
        while (i < code_.size() && std::isspace(static_cast<unsigned char>(code_[i])))
            ++i;
        return i < code_.size() && code_[i] == '(';
    }

    // Braces and the ends of declarations; a newline lets a directive start.
    void punctuation(char c) {
        if (c == '{')
            ++depth_;
        else if (c == '}' && depth_ > 0)
            --depth_;
        // A declaration ends at file scope, so its static must not reach the next one: "static int
        // n; int yywrap()" gives Extern, while "static int yywrap()" gives Static.
        if ((c == ';' || c == '}') && depth_ == 0)
            static_seen_ = false;
        if (c == '\n')
            line_start_ = true;
        else if (!std::isspace(static_cast<unsigned char>(c)))
            line_start_ = false;
        ++at_;
    }

    std::string_view code_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool line_start_ = true;
    bool static_seen_ = false;
};

} // namespace

namespace {

std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// The directive line "# directive name ..." with the name as a whole word.
bool is_directive(std::string_view line, std::string_view directive, std::string_view name) {
    line = skip_blanks(line);
    if (line.empty() || line.front() != '#')
        return false;
    line = skip_blanks(line.substr(1));
    if (line.substr(0, directive.size()) != directive)
        return false;
    line.remove_prefix(directive.size());
    // A blank must follow the directive word, so "#defined X" is not taken for a define.
    if (line.empty() || (line.front() != ' ' && line.front() != '\t'))
        return false;
    line = skip_blanks(line);
    // With the name YY_A, "#define YY_A(x)" matches and "#define YY_AB" does not, since B carries
    // the name on.
    return line.substr(0, name.size()) == name &&
           (line.size() == name.size() || !is_name_char(line[name.size()]));
}

} // namespace

bool defines_own_macro(std::string_view code, std::string_view name) {
    bool defined = false;
    for (std::size_t at = 0; at < code.size();) {
        std::size_t end = code.find('\n', at);
        if (end == std::string_view::npos)
            end = code.size();
        std::string_view line = code.substr(at, end - at);
        // One undef settles the answer wherever it stands, even ahead of the define, so the scan
        // cannot stop at the first define.
        if (is_directive(line, "undef", name))
            return false;
        defined = defined || is_directive(line, "define", name);
        at = end + 1;
    }
    return defined;
}

UserYywrap find_user_yywrap(std::string_view code) {
    return CodeWalker(code).find();
}

// The Extern form defines the macro as empty and the Static form as the storage class.
const char *user_yywrap_define(UserYywrap kind) {
    switch (kind) {
    case UserYywrap::Extern:
        return "#define YY_USER_YYWRAP\n";
    case UserYywrap::Static:
        return "#define YY_USER_YYWRAP static\n";
    case UserYywrap::None:
        break;
    }
    return "";
}

bool TopBlock::opens(std::string_view line) {
    constexpr std::string_view kTop = "%top";
    if (line.substr(0, kTop.size()) != kTop)
        return false;
    line.remove_prefix(kTop.size());
    line = skip_blanks(line);
    return !line.empty() && line.front() == '{';
}

bool TopBlock::feed_first(std::string_view line) {
    // Needs a line that opens() accepts: without a brace, open would be npos and substr would
    // throw.
    std::size_t open = line.find('{');
    return feed(line.substr(open)); // the first brace opens the block
}

// Quotes and comments end on their line but for block comments; a brace
// inside them does not count.
bool TopBlock::feed(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size()) {
        char c = line[at];
        char next = at + 1 < line.size() ? line[at + 1] : '\0';
        // Marks where this piece starts; the append at the foot of the loop copies everything from
        // here to the new at.
        std::size_t from = at;
        // Tested first because in_comment_ carries over from earlier lines, and quotes or braces
        // in a comment must not be read as code.
        if (in_comment_) {
            std::size_t end = line.find("*/", at);
            at = end == std::string_view::npos ? line.size() : end + 2;
            in_comment_ = end == std::string_view::npos;
        } else if (c == '/' && next == '*') {
            in_comment_ = true;
            at += 2;
        } else if (c == '/' && next == '/') {
            at = line.size();
        } else if (c == '"' || c == '\'') {
            for (++at; at < line.size() && line[at] != c && line[at] != '\n'; ++at)
                if (line[at] == '\\')
                    ++at;
            // An unclosed quote, or a backslash at the very end, can carry at past the line; the
            // clamp keeps it within bounds.
            at = std::min(at + 1, line.size());
        } else if (c == '{' || c == '}') {
            depth_ += c == '{' ? 1 : -1;
            ++at;
            // Returning before the append keeps the closing brace out of code_. For "{ a{b} }" the
            // depth runs 1, 2, 1, 0 and code_ gets " a{b} ".
            if (depth_ == 0)
                return true; // the rest of the line is not the block's
            if (depth_ == 1 && c == '{')
                continue; // the opening brace is not code
        } else {
            ++at;
        }
        code_.append(line.substr(from, at - from));
    }
    return false;
}

} // namespace kestrel
