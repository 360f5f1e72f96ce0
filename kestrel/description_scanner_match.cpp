// description_scanner_match: the lexical rules of scanner descriptions,
// one matcher per scanner state.
//
// A matcher tries every rule of its state at the current position and keeps
// the winner: the longest total match (for a rule X/Y, X and Y together),
// the lower rule number on a tie.  Rules that apply only at a line start are
// tried only there.  The rule numbers are those of the description format's
// rule tables, so the effects (description_scanner.cpp) find a rule by its
// number alone.
//
// Each pattern piece reads characters through peek() up to the first one
// that ends it, so the scanner reads exactly as far as some rule of the
// state is still alive, as a table-driven scanner would, and the buffer
// limits act on the token plus the characters read past it.
#include "description_scanner.h"

#include <string_view>

namespace kestrel {

namespace {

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

// A state with one rule: it matches `total` characters or not at all.
DescriptionScanner::Match DescriptionScanner::single(int rule, int total) {
    Match m;
    offer(m, rule, total);
    return m;
}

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
    case ScanState::Recovery:
        return single(25, line_with_nl(0));
    case ScanState::Prologue:
        return match_prologue();
    case ScanState::Section2:
        return match_section2();
    case ScanState::ConditionList:
        return match_condition_list();
    case ScanState::AfterList:
        return single(53, peek(0) == '^' ? 1 : -1);
    case ScanState::Count:
        return match_count();
    case ScanState::Quote:
        return match_quote();
    case ScanState::ClassStart:
        return match_class_start();
    case ScanState::Class:
        return match_class();
    case ScanState::BraceError:
        return peek(0) == '}' ? single(69, 1) : single(70, peek(0) == '\n' ? 1 : -1);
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
    case ScanState::Section3:
        return single(99, 1);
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
    if (c == '<' && peek(1) == '<' && peek(2) == 'E' && peek(3) == 'O' && peek(4) == 'F' &&
        peek(5) == '>' && peek(6) == '>')
        offer(m, 100, 7); // <<EOF>>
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
    if (c == '[') {
        int class_end = class_text_end();
        offer(m, 43, class_end);
        // "[]" is two characters; any other "[" opens a class that must
        // close on its line.
        if (class_end < 0 && peek(1) != ']')
            offer(m, 41, 1);
    }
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
    else
        offer(m, 47, 1, 0); // the list ends with its line: the newline is read again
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

} // namespace kestrel
