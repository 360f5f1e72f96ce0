// description_scanner: the longest-match scanner of scanner descriptions.
//
// Each state has a matcher that tries every rule of the state at the
// current position and keeps the winner (longest total match, lower rule
// number on a tie); the rule numbers are those of the description format's
// rule tables, so the effect of a rule is found by its number alone.  A
// matcher reads characters through peek(), which refills the buffer exactly
// as far as some rule of the state is still alive, so the buffer limits act
// on the token plus the characters read past it, as they would in a
// table-driven scanner.
//
// Effects run after the token has been consumed: the characters after it
// are pending input, and put-back text goes in front of them.
#include "description_scanner.h"

#include <cstring>

#include "classes.h"
#include "diagnostics.h"
#include "run.h"
#include "symtab.h"
#include "util.h"

namespace kestrel {

namespace {

// An effect that yields no token: scanning goes on in the (new) state.
constexpr int kNoToken = -32768;

constexpr const char *kJammed = "wisp scanner jammed";
constexpr const char *kReadFailed = "fread() in kestrel scanner failed";
constexpr const char *kBufferOverflow = "wisp input buffer overflowed";
constexpr const char *kPushBackOverflow = "wisp scanner push-back overflow";
constexpr const char *kOldStyle = "old-style scanner command at line %d ignored:\n\t%s";
constexpr const char *kEndOfPrologue = "%% end of prolog\n";
constexpr const char *kBreakLine = "\tYY_BREAK\n";

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
bool is_letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_name_char(int c) {
    return is_letter(c) || is_digit(c);
}
// Membership in a set of characters; a NUL byte or the end is in no set.
bool one_of(int c, std::string_view set) {
    return c > 0 && set.find(char(c)) != set.npos;
}

} // namespace

DescriptionScanner::DescriptionScanner(ScannerFiles files, Diagnostics &diag,
                                       const Settings &settings, NameTables &tables,
                                       const CharClasses &classes)
    : files_(files), diag_(diag), settings_(settings), tables_(tables), classes_(classes) {}

DescriptionScanner::DescriptionScanner(Run &run, NameTables &tables, const CharClasses &classes)
    : DescriptionScanner(ScannerFiles{run.files.input, run.files.out, run.files.actions.file()},
                         run.diag, run.settings, tables, classes) {}

int DescriptionScanner::line() const {
    return diag_.line;
}

// ---- Input buffer ----------------------------------------------------------

int DescriptionScanner::peek(int offset) {
    while (token_start_ + offset >= data_end_) {
        if (input_ended_)
            return -1;
        refill();
    }
    return static_cast<unsigned char>(buffer_[token_start_ + offset]);
}

void DescriptionScanner::refill() {
    if (data_end_ >= kScanMoveThreshold) {
        int length = data_end_ - token_start_;
        if (length >= kScanMaxToken)
            scanner_fatal(kBufferOverflow);
        std::memmove(buffer_.data(), buffer_.data() + token_start_, length);
        token_start_ = 0;
        data_end_ = length;
    }
    std::size_t got = std::fread(buffer_.data() + data_end_, 1, kScanReadSize, files_.input);
    if (std::ferror(files_.input))
        scanner_fatal(kReadFailed);
    if (got == 0)
        input_ended_ = true;
    data_end_ += static_cast<int>(got);
}

void DescriptionScanner::consume(int length) {
    if (length > 0)
        at_line_start_ = buffer_[token_start_ + length - 1] == '\n';
    token_start_ += length;
}

void DescriptionScanner::put_back(std::string_view text) {
    int pending = data_end_ - token_start_;
    int size = static_cast<int>(text.size());
    if (size + pending > kScanMaxPending)
        scanner_fatal(kPushBackOverflow);
    std::memmove(buffer_.data() + size, buffer_.data() + token_start_, pending);
    std::memcpy(buffer_.data(), text.data(), size);
    token_start_ = 0;
    data_end_ = size + pending;
}

// ---- Pattern pieces --------------------------------------------------------

int DescriptionScanner::blanks_end(int at) {
    while (is_blank(peek(at)))
        ++at;
    return at;
}

int DescriptionScanner::line_end(int at) {
    for (int c = peek(at); c >= 0 && c != '\n'; c = peek(at))
        ++at;
    return at;
}

int DescriptionScanner::line_with_nl(int at) {
    at = line_end(at);
    return peek(at) == '\n' ? at + 1 : -1;
}

int DescriptionScanner::name_end(int at) {
    if (!is_letter(peek(at)))
        return -1;
    while (is_name_char(peek(++at))) {
    }
    return at;
}

// A backslash and: 0 with up to three digits, ^ with one more character, or
// any one character; never a newline.
int DescriptionScanner::escape_end(int at) {
    if (peek(at) != '\\')
        return -1;
    int c = peek(at + 1);
    if (c < 0 || c == '\n')
        return -1;
    int end = at + 2;
    if (c == '0') {
        for (int k = 0; k < 3 && is_digit(peek(end)); ++k)
            ++end;
    } else if (c == '^') {
        int d = peek(end);
        if (d >= 0 && d != '\n')
            ++end;
    }
    return end;
}

// "[", one or more elements, "]".  An element is a character other than a
// backslash, "]" and a newline, or a backslash and one character other
// than a newline, where a backslash and a caret may take one more.  The
// longest text of that form wins, so the states are followed as a set:
// before any element, after an element, after a backslash, after "\^".
int DescriptionScanner::class_text_end() {
    enum : unsigned { kEmpty = 1, kElement = 2, kBackslash = 4, kCaret = 8 };
    unsigned states = kEmpty;
    int best = -1;
    for (int at = 1; states != 0; ++at) {
        int c = peek(at);
        if (c < 0 || c == '\n')
            break;
        unsigned next = 0;
        if (states & (kEmpty | kElement)) {
            if (c == '\\')
                next |= kBackslash;
            else if (c != ']')
                next |= kElement;
            else if (states & kElement)
                best = at + 1;
        }
        if (states & kBackslash)
            next |= c == '^' ? (kElement | kCaret) : kElement;
        if (states & kCaret)
            next |= kElement;
        states = next;
    }
    return best;
}

// Rule 29 after its blanks: characters up to the newline, where a "/" must
// be followed by something other than "*" (the pair is taken together) or
// be the last character before the newline.
int DescriptionScanner::indented_line_end() {
    int at = blanks_end(0);
    for (;;) {
        int c = peek(at);
        if (c < 0)
            return -1;
        if (c == '\n')
            return at + 1;
        if (c != '/') {
            ++at;
            continue;
        }
        int d = peek(at + 1);
        if (d == '\n')
            return at + 2;
        if (d < 0 || d == '*')
            return -1;
        at += 2;
    }
}

// A quote, elements (a character other than quote, backslash and newline,
// or a backslash and a character other than newline), a quote.
int DescriptionScanner::char_literal_end() {
    int at = 1;
    for (;;) {
        int c = peek(at);
        if (c == '\'')
            return at + 1;
        if (c < 0 || c == '\n')
            return -1;
        if (c == '\\') {
            int d = peek(at + 1);
            if (d < 0 || d == '\n')
                return -1;
            ++at;
        }
        ++at;
    }
}

void DescriptionScanner::offer(Match &best, int rule, int total, int token) {
    if (total < 0)
        return;
    if (total > best.total || (total == best.total && rule < best.rule))
        best = Match{rule, total, token};
}

// ---- Matchers --------------------------------------------------------------

DescriptionScanner::Match DescriptionScanner::match() {
    switch (state_) {
    case ScanState::Section1:
        return match_section1();
    case ScanState::Definition:
        return match_definition();
    case ScanState::CodeBlock:
        return match_code_block();
    case ScanState::Section1Comment:
        return match_comment(15, 16, 17, 18, 19);
    case ScanState::Recovery: {
        Match m;
        offer(m, 25, line_with_nl(0));
        return m;
    }
    case ScanState::Prologue:
        return match_prologue();
    case ScanState::Section2:
        return match_section2();
    case ScanState::ConditionList:
        return match_condition_list();
    case ScanState::AfterList: {
        Match m;
        if (peek(0) == '^')
            offer(m, 53, 1);
        return m;
    }
    case ScanState::Count:
        return match_count();
    case ScanState::Quote:
        return match_quote();
    case ScanState::ClassStart:
        return match_class_start();
    case ScanState::Class:
        return match_class();
    case ScanState::BraceError: {
        Match m;
        if (peek(0) == '}')
            offer(m, 69, 1);
        if (peek(0) == '\n')
            offer(m, 70, 1);
        return m;
    }
    case ScanState::Action:
        return match_action();
    case ScanState::ActionComment:
        return match_comment(82, 0, 83, 84, 85);
    case ScanState::ActionString:
        return match_action_string();
    case ScanState::Section2Comment:
        return match_comment(87, 88, 89, 90, 91);
    case ScanState::BracedAction:
        return match_braced_action();
    case ScanState::Section3: {
        Match m;
        offer(m, 99, 1);
        return m;
    }
    }
    return Match{};
}

DescriptionScanner::Match DescriptionScanner::match_section1() {
    Match m;
    int c = peek(0);
    if (at_line_start_) {
        if (is_blank(c))
            offer(m, 1, line_with_nl(1));
        if (c == '#')
            offer(m, 2, line_with_nl(1));
        if (c == '/' && peek(1) == '*')
            offer(m, 3, 2);
        if (c == '%') {
            int d = peek(1);
            if (d == 's' || d == 'S') {
                offer(m, 4, 2);
                bool start = true;
                for (int k = 0; k < 4 && start; ++k)
                    start = (peek(2 + k) | 0x20) == "tart"[k];
                if (start)
                    offer(m, 4, 6);
            }
            if (d == 'x' || d == 'X')
                offer(m, 5, 2);
            if (d == '{')
                offer(m, 6, line_with_nl(2));
            if (d == '%')
                offer(m, 8, line_end(2));
            if (d >= 0 && !one_of(d, "sSxX%{"))
                offer(m, 9, line_with_nl(2));
        }
        offer(m, 10, name_end(0));
        if (c == '\n')
            offer(m, 12, 1);
    }
    if (is_blank(c))
        offer(m, 7, blanks_end(0));
    offer(m, 11, name_end(0));
    if (c == '\n')
        offer(m, 13, 1);
    offer(m, 14, 1);
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_definition() {
    Match m;
    int c = peek(0);
    if (is_blank(c))
        offer(m, 22, blanks_end(0));
    else if (c == '\n')
        offer(m, 24, 1);
    else
        offer(m, 23, line_end(1));
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_code_block() {
    Match m;
    if (at_line_start_ && peek(0) == '%' && peek(1) == '}')
        offer(m, 20, line_with_nl(2));
    offer(m, 21, line_with_nl(0));
    return m;
}

// The comment states: "*/", "*/" with the rest of its line (0: no such
// rule), a run of characters but "*" and newline, a lone "*", a newline.
DescriptionScanner::Match DescriptionScanner::match_comment(int close, int close_line, int run,
                                                            int star, int newline) {
    Match m;
    int c = peek(0);
    if (c == '*' && peek(1) == '/') {
        offer(m, close, 2);
        if (close_line)
            offer(m, close_line, line_with_nl(2));
    }
    if (c == '*')
        offer(m, star, 1);
    else if (c == '\n')
        offer(m, newline, 1);
    else {
        int at = 1;
        for (int d = peek(at); d >= 0 && d != '*' && d != '\n'; d = peek(at))
            ++at;
        offer(m, run, at);
    }
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_prologue() {
    Match m;
    int end = line_with_nl(0);
    if (end >= 0) {
        int next = peek(end);
        if (next >= 0 && !one_of(next, " \t\n"))
            offer(m, 26, end + 1, end);
        offer(m, 27, end);
    }
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_section2() {
    Match m;
    int c = peek(0);
    int blanks = blanks_end(0); // OPTWS; WS when above 0
    if (at_line_start_) {
        if (peek(blanks) == '\n')
            offer(m, 28, blanks + 1);
        if (blanks > 0)
            offer(m, 29, indented_line_end());
        if (c == '^')
            offer(m, 31, 1);
        if (peek(blanks) == '/' && peek(blanks + 1) == '*')
            offer(m, 38, blanks + 2);
        if (c == '%' && peek(1) == '%')
            offer(m, 42, line_end(2), 1);
    }
    if (c == '<')
        offer(m, 30, 1);
    if (c == '"')
        offer(m, 32, 1);
    if (c == '{') {
        int d = peek(1);
        if (is_digit(d))
            offer(m, 33, 2, 1);
        if (d >= 0 && d != '\n' && !is_digit(d)) {
            int at = 2;
            for (int e = peek(at); e >= 0 && e != '}' && e != '\n'; e = peek(at))
                ++at;
            offer(m, 34, at);
        }
        int name = name_end(1);
        if (name > 0 && peek(name) == '}')
            offer(m, 44, name + 1);
    }
    if (c == '$' && one_of(peek(1), " \t\n"))
        offer(m, 35, 2, 1);
    if (blanks > 0) {
        if (peek(blanks) == '%' && peek(blanks + 1) == '{')
            offer(m, 36, blanks + 2);
        if (peek(blanks) == '|')
            offer(m, 37, line_with_nl(blanks + 1));
        offer(m, 39, blanks);
    }
    if (peek(blanks) == '\n')
        offer(m, 40, blanks + 1, blanks);
    if (c == '[')
        offer(m, 43, class_text_end());
    if (one_of(c, "/*+?.()|"))
        offer(m, 45, 1);
    offer(m, 46, 1);
    offer(m, 97, escape_end(0));
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_condition_list() {
    Match m;
    int c = peek(0);
    if (c == ',')
        offer(m, 48, 1);
    if (c == '>') {
        offer(m, 49, 1);
        if (peek(1) == '^')
            offer(m, 50, 2, 1);
    }
    offer(m, 51, name_end(0));
    if (c != '\n')
        offer(m, 52, 1);
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_count() {
    Match m;
    int c = peek(0);
    if (is_digit(c)) {
        int at = 1;
        while (is_digit(peek(at)))
            ++at;
        offer(m, 64, at);
    }
    if (c == ',')
        offer(m, 65, 1);
    if (c == '}')
        offer(m, 66, 1);
    offer(m, c == '\n' ? 68 : 67, 1);
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_quote() {
    Match m;
    int c = peek(0);
    if (c == '"')
        offer(m, 55, 1);
    else if (c == '\n')
        offer(m, 56, 1);
    else
        offer(m, 54, 1);
    offer(m, 97, escape_end(0));
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_class_start() {
    Match m;
    int c = peek(0);
    if (c == '^') {
        int d = peek(1);
        if (d >= 0 && d != '\n' && d != '-')
            offer(m, 57, 2, 1);
        if (d == '-')
            offer(m, 58, 2, 1);
    }
    if (c == '-')
        offer(m, 59, 1);
    if (c != '\n')
        offer(m, 60, 1);
    offer(m, 98, escape_end(0));
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_class() {
    Match m;
    int c = peek(0);
    if (c == '-') {
        int d = peek(1);
        if (d >= 0 && d != ']' && d != '\n')
            offer(m, 61, 2, 1);
    }
    if (c == ']')
        offer(m, 63, 1);
    else if (c != '\n')
        offer(m, 62, 1);
    offer(m, 97, escape_end(0));
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_action() {
    Match m;
    int c = peek(0);
    if (c == '{')
        offer(m, 74, 1);
    if (c == '}')
        offer(m, 75, 1);
    if (c >= 0 && !one_of(c, "\"'/{}\n")) {
        int at = 1;
        for (int d = peek(at); d >= 0 && !one_of(d, "\"'/{}\n"); d = peek(at))
            ++at;
        offer(m, 76, at);
    }
    if (c == '/' && peek(1) == '*')
        offer(m, 77, 2);
    if (c == '\'')
        offer(m, 78, char_literal_end());
    if (c == '"')
        offer(m, 79, 1);
    if (c == '\n')
        offer(m, 80, 1);
    offer(m, 81, 1);
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_action_string() {
    Match m;
    int c = peek(0);
    if (c == '\\') {
        int d = peek(1);
        if (d >= 0 && d != '\n')
            offer(m, 93, 2);
        if (d == '\n')
            offer(m, 96, 2, 1);
    } else if (c == '\n') {
        offer(m, 94, 1);
    } else if (c == '"') {
        offer(m, 95, 1);
    } else {
        int at = 1;
        for (int d = peek(at); d >= 0 && !one_of(d, "\"\\\n"); d = peek(at))
            ++at;
        offer(m, 92, at);
    }
    return m;
}

DescriptionScanner::Match DescriptionScanner::match_braced_action() {
    Match m;
    int blanks = blanks_end(0);
    if (peek(blanks) == '%' && peek(blanks + 1) == '}')
        offer(m, 71, line_end(blanks + 2));
    if (peek(0) == '\n')
        offer(m, 73, 1);
    else
        offer(m, 72, line_end(0));
    return m;
}

// ---- Effects ---------------------------------------------------------------

int DescriptionScanner::next_token() {
    for (;;) {
        if (peek(0) < 0)
            return kTokenEnd;
        Match m = match();
        if (m.total < 0)
            scanner_fatal(kJammed);
        text_.assign(buffer_.data() + token_start_, m.token);
        consume(m.token);
        int token = apply(m.rule);
        if (token != kNoToken)
            return token;
    }
}

int DescriptionScanner::apply(int rule) {
    if (rule <= 27)
        return apply_section1(rule);
    if (rule <= 46)
        return apply_section2(rule);
    if (rule <= 70)
        return apply_pattern(rule);
    if (rule <= 96)
        return apply_action(rule);
    if (rule == 99)
        return copy_rest_to_output();
    if (rule == 98)
        state_ = ScanState::Class;
    return decoded_char(); // 97, 98
}

int DescriptionScanner::apply_section1(int rule) {
    switch (rule) {
    case 1:
    case 2:
        copy_to_output(text_);
        count_line();
        break;
    case 3:
        copy_to_output(text_);
        state_ = ScanState::Section1Comment;
        break;
    case 4:
        return T_INCLUSIVE_DECL;
    case 5:
        return T_EXCLUSIVE_DECL;
    case 6:
        count_line();
        line_directive();
        state_ = ScanState::CodeBlock;
        break;
    case 7:
        return T_BLANKS;
    case 8:
        line_directive();
        state_ = ScanState::Prologue;
        return T_SECTION_END;
    case 9:
        std::fprintf(diag_.err, kOldStyle, diag_.line, text_.c_str());
        count_line();
        break;
    case 10:
        name_ = text_;
        definition_seen_ = false;
        state_ = ScanState::Definition;
        break;
    case 11:
        name_ = text_;
        return T_NAME;
    case 12:
        count_line();
        break;
    case 13:
        count_line();
        return kTokenNewline;
    case 14:
        diag_.syntax_error(msg::L001);
        state_ = ScanState::Recovery;
        break;
    case 20:
        count_line();
        state_ = ScanState::Section1;
        break;
    case 21:
        copy_to_output(text_);
        count_line();
        break;
    case 22:
        break;
    case 23: {
        std::size_t end = text_.find_last_not_of(" \t");
        define_name(tables_, diag_, name_, std::string_view(text_).substr(0, end + 1));
        definition_seen_ = true;
        break;
    }
    case 24:
        if (!definition_seen_)
            diag_.syntax_error(msg::L0002);
        count_line();
        state_ = ScanState::Section1;
        break;
    case 25:
        count_line();
        state_ = ScanState::Section1;
        name_ = text_;
        return T_NAME;
    case 26:
        count_line();
        copy_to_actions(text_);
        copy_to_actions(kEndOfPrologue);
        state_ = ScanState::Section2;
        break;
    case 27:
        count_line();
        copy_to_actions(text_);
        break;
    default:
        return apply_copying(rule); // 15 to 19: section 1 comments
    }
    return kNoToken;
}

int DescriptionScanner::apply_section2(int rule) {
    switch (rule) {
    case 28:
        count_line();
        break;
    case 29:
        diag_.syntax_error(msg::L0003);
        count_line();
        break;
    case 30:
        state_ = ScanState::ConditionList;
        return '<';
    case 31:
        return '^';
    case 32:
        state_ = ScanState::Quote;
        return '"';
    case 33:
        state_ = ScanState::Count;
        return '{';
    case 34:
        state_ = ScanState::BraceError;
        break;
    case 35:
        return '$';
    case 36:
        brace_level_ = 1;
        state_ = ScanState::BracedAction;
        return kTokenNewline;
    case 37:
        count_line();
        return kTokenNewline;
    case 38:
        copy_to_actions(text_);
        state_ = ScanState::Section2Comment;
        break;
    case 39:
    case 40:
        brace_level_ = 0;
        state_ = ScanState::Action;
        return kTokenNewline;
    case 42:
        state_ = ScanState::Section3;
        return kTokenSection2End;
    case 43:
        return class_text();
    case 44:
        return name_substitution();
    case 45:
        return static_cast<unsigned char>(text_[0]);
    case 46:
        value_ = static_cast<unsigned char>(text_[0]);
        return T_CHAR;
    }
    return kNoToken;
}

int DescriptionScanner::apply_pattern(int rule) {
    int c = static_cast<unsigned char>(text_[0]);
    switch (rule) {
    case 48:
        return ',';
    case 49:
        state_ = ScanState::Section2;
        return '>';
    case 50:
        state_ = ScanState::AfterList;
        return '>';
    case 51:
        name_ = text_;
        return T_NAME;
    case 52:
        diag_.syntax_error(msg::L0005);
        break;
    case 53:
        state_ = ScanState::Section2;
        return '^';
    case 54:
        value_ = c;
        return T_CHAR;
    case 55:
        state_ = ScanState::Section2;
        return '"';
    case 56:
        diag_.syntax_error(msg::L0006);
        state_ = ScanState::Section2;
        count_line();
        return '"';
    case 57:
        state_ = ScanState::Class;
        return '^';
    case 58:
        return '^';
    case 59:
    case 60:
        state_ = ScanState::Class;
        value_ = c;
        return T_CHAR;
    case 61:
        return '-';
    case 62:
        value_ = c;
        return T_CHAR;
    case 63:
        state_ = ScanState::Section2;
        return ']';
    case 64:
        value_ = read_decimal(text_);
        return T_NUMBER;
    case 65:
        return ',';
    case 66:
        state_ = ScanState::Section2;
        return '}';
    case 67:
        diag_.syntax_error(msg::L0007);
        state_ = ScanState::Section2;
        return '}';
    case 68:
        diag_.syntax_error(msg::L0008);
        state_ = ScanState::Section2;
        count_line();
        return '}';
    case 69:
        diag_.syntax_error(msg::L0009);
        state_ = ScanState::Section2;
        break;
    case 70:
        diag_.syntax_error(msg::L0008);
        count_line();
        state_ = ScanState::Section2;
        break;
    }
    return kNoToken;
}

// The end of an action line: the action is complete when its braces are
// balanced, and the break line closes its case.
int DescriptionScanner::apply_action(int rule) {
    switch (rule) {
    case 71:
        brace_level_ = 0;
        break;
    case 73:
    case 80:
        copy_to_actions(text_);
        count_line();
        if (brace_level_ == 0) {
            copy_to_actions(kBreakLine);
            state_ = ScanState::Section2;
        }
        break;
    case 74:
        copy_to_actions(text_);
        ++brace_level_;
        break;
    case 75:
        copy_to_actions(text_);
        --brace_level_;
        break;
    case 77:
        copy_to_actions(text_);
        state_ = ScanState::ActionComment;
        break;
    case 79:
        copy_to_actions(text_);
        state_ = ScanState::ActionString;
        break;
    case 95:
        copy_to_actions(text_);
        state_ = ScanState::Action;
        break;
    default:
        return apply_copying(rule);
    }
    return kNoToken;
}

// The comment and string rules that only pass their text on, to the output
// (section 1 comments) or to the action file, with the state change at a
// comment's end and the line count at a newline.
int DescriptionScanner::apply_copying(int rule) {
    bool section1 = rule >= 15 && rule <= 19;
    if (section1)
        copy_to_output(text_);
    else
        copy_to_actions(text_);
    switch (rule) {
    case 15:
        state_ = ScanState::Section1;
        break;
    case 16:
        count_line();
        state_ = ScanState::Section1;
        break;
    case 19:
    case 85:
    case 91:
    case 94:
        count_line();
        break;
    case 82:
        state_ = ScanState::Action;
        break;
    case 87:
        state_ = ScanState::Section2;
        break;
    case 88:
        count_line();
        state_ = ScanState::Section2;
        break;
    }
    return kNoToken;
}

// A class text seen before is the class made then; a new one is numbered
// as the class the parser will create next and read again member by member.
int DescriptionScanner::class_text() {
    name_ = text_;
    int number = lookup_class_text(tables_, name_);
    if (number != 0) {
        value_ = number;
        return T_CLASS_REF;
    }
    enter_class_text(tables_, name_, classes_.count + 1);
    put_back(std::string_view(text_).substr(1));
    state_ = ScanState::ClassStart;
    return '[';
}

// {name}: the definition is read next, in parentheses, as if written here.
int DescriptionScanner::name_substitution() {
    std::string_view name = std::string_view(text_).substr(1, text_.size() - 2);
    const std::string *definition = lookup_definition(tables_, name);
    if (!definition) {
        diag_.syntax_error(msg::L0004);
        return kNoToken;
    }
    std::string text;
    text.reserve(definition->size() + 2);
    text += '(';
    text += *definition;
    text += ')';
    put_back(text);
    return kNoToken;
}

// Section 3: everything after the second "%" of the "%%" line goes to the
// output unchanged.
int DescriptionScanner::copy_rest_to_output() {
    copy_to_output(std::string_view(buffer_.data() + token_start_, data_end_ - token_start_));
    token_start_ = data_end_ = 0;
    std::fflush(files_.output);
    if (!input_ended_) {
        std::array<char, kSection3Piece> piece;
        std::size_t got;
        while ((got = std::fread(piece.data(), 1, piece.size(), files_.input)) > 0)
            std::fwrite(piece.data(), 1, got, files_.output);
        input_ended_ = true;
    }
    if (std::ferror(files_.input))
        fatal(msg::L0010);
    return kTokenSection2End;
}

int DescriptionScanner::decoded_char() {
    value_ = decode_escape(text_, diag_);
    return T_CHAR;
}

void DescriptionScanner::copy_to_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), files_.output);
}

void DescriptionScanner::copy_to_actions(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), files_.actions);
}

void DescriptionScanner::count_line() {
    ++diag_.line;
}

void DescriptionScanner::line_directive() {
    write_line_directive(files_.output, diag_.line, settings_);
}

} // namespace kestrel
