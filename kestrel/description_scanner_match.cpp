// description_scanner_match: the lexical rules of scanner descriptions,
// one matcher per scanner state.
//
// A matcher tries every rule of its state at the current position and keeps
// the winner: the longest total match (for a rule X/Y, X and Y together),
// the lower rule number on a tie.  Rules that apply only at a line start are
// tried only there.  The winner is a LexRule, whose effect
// (description_scanner.cpp) runs in the state it was matched in.
//
// Each pattern piece reads characters through peek() up to the first one
// that ends it, so the scanner reads exactly as far as some rule of the
// state is still alive, as a table-driven scanner would, and the buffer
// limits act on the token plus the characters read past it.
#include "description_scanner.h"

#include <cstring>

#include "classes.h"

#include <string_view>

namespace kestrel {

namespace {

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
bool is_octal(int c) {
    return c >= '0' && c <= '7';
}
bool is_hex(int c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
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

int DescriptionScanner::line_with_newline(int at) {
    at = line_end(at);
    return peek(at) == '\n' ? at + 1 : -1;
}

bool DescriptionScanner::text_at(int at, std::string_view text) {
    for (char c : text)
        if (peek(at++) != static_cast<unsigned char>(c))
            return false;
    return true;
}

int DescriptionScanner::name_end(int at) {
    if (!is_letter(peek(at)))
        return -1;
    while (is_name_char(peek(++at))) {
    }
    return at;
}

// A backslash and: 0 with up to three digits, a digit 1-7 with up to two
// more octal digits, x with up to two hexadecimal digits, or any one
// character; never a newline.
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
    } else if (c >= '1' && c <= '7') {
        for (int k = 0; k < 2 && is_octal(peek(end)); ++k)
            ++end;
    } else if (c == 'x') {
        for (int k = 0; k < 2 && is_hex(peek(end)); ++k)
            ++end;
    }
    return end;
}

// A class name such as [:alpha:] or its complement [:^alpha:] (one of the
// names kestrel knows) at `at`: the offset after it, or -1.
int DescriptionScanner::class_name_end(int at) {
    if (peek(at) != '[' || peek(at + 1) != ':')
        return -1;
    const int name = peek(at + 2) == '^' ? at + 3 : at + 2;
    for (const PosixClass &c : kPosixClasses) {
        std::string_view word = std::string_view(c.written).substr(2); // "alpha:]"
        if (text_at(name, word))
            return name + static_cast<int>(word.size());
    }
    return -1;
}

// "[", one or more elements, "]".  An element is a character other than a
// backslash, "]" and a newline, a backslash and one character other than a
// newline (the digits of a longer escape are elements of their own), or a
// class name.  The longest text of that form wins, so the states are
// followed as a set: before any element, after an element, after a
// backslash; a class name arrives at "after an element" where it ends.
int DescriptionScanner::class_text_end() {
    enum : unsigned { kEmpty = 1, kElement = 2, kBackslash = 4 };
    unsigned states = kEmpty;
    int best = -1;
    int name_ends_at = -1; // no class name can start inside another
    for (int at = 1; states != 0 || name_ends_at >= at; ++at) {
        if (at == name_ends_at)
            states |= kElement;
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
            if (c == '[' && class_name_end(at) > 0)
                name_ends_at = class_name_end(at);
        }
        if (states & kBackslash)
            next |= kElement;
        states = next;
    }
    return best;
}

// IndentedRuleLine after its blanks: characters up to the newline, where a "/" must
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
        int next = peek(at + 1);
        if (next == '\n')
            return at + 2;
        if (next < 0 || next == '*')
            return -1;
        at += 2;
    }
}

// A start-condition scope's line from its "<": a condition list without
// a newline, ">{", blanks and the line end.
int DescriptionScanner::scope_open_end(int at) {
    if (peek(at) != '<' || peek(at + 1) == '<')
        return -1;
    int c;
    while ((c = peek(++at)) >= 0 && c != '>' && c != '\n') {
    }
    if (c != '>' || peek(at + 1) != '{')
        return -1;
    int end = blanks_end(at + 2);
    return peek(end) == '\n' ? end + 1 : -1;
}

// A scope's closing line from its "}": blanks and the line end.
int DescriptionScanner::scope_close_end(int at) {
    if (peek(at) != '}')
        return -1;
    int end = blanks_end(at + 1);
    return peek(end) == '\n' ? end + 1 : -1;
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
            int next = peek(at + 1);
            if (next < 0 || next == '\n')
                return -1;
            ++at;
        }
        ++at;
    }
}

void DescriptionScanner::offer(Match &best, LexRule rule, int total, int token_length) {
    if (total < 0)
        return;
    if (total > best.total || (total == best.total && rule < best.rule))
        best = Match{rule, total, token_length};
}

// ---- Matchers --------------------------------------------------------------

namespace {

// The rules of the three comment states.
constexpr CommentRules kSection1Comment{
    LexRule::Section1CommentClose, LexRule::Section1CommentCloseLine, LexRule::Section1CommentText,
    LexRule::Section1CommentStar, LexRule::Section1CommentNewline};
constexpr CommentRules kActionComment{LexRule::ActionCommentClose, LexRule::None,
                                      LexRule::ActionCommentText, LexRule::ActionCommentStar,
                                      LexRule::ActionCommentNewline};
constexpr CommentRules kSection2Comment{
    LexRule::Section2CommentClose, LexRule::Section2CommentCloseLine, LexRule::Section2CommentText,
    LexRule::Section2CommentStar, LexRule::Section2CommentNewline};

} // namespace

// A state with one rule: it matches `total` characters or not at all.
DescriptionScanner::Match DescriptionScanner::only_rule(LexRule rule, int total) {
    Match best;
    offer(best, rule, total);
    return best;
}

DescriptionScanner::Match DescriptionScanner::match() {
    switch (state_) {
    case ScanState::Section1:
        return match_section1();
    case ScanState::Definition:
        return match_definition();
    case ScanState::CodeBlock:
        return match_code_block();
    case ScanState::TopCode:
        return only_rule(LexRule::TopCodeLine, line_with_newline(0));
    case ScanState::Section1Comment:
        return match_comment(kSection1Comment);
    case ScanState::Recovery:
        return only_rule(LexRule::RecoveryLine, line_with_newline(0));
    case ScanState::Prologue:
        return match_prologue();
    case ScanState::Section2:
        return match_section2();
    case ScanState::ConditionList:
        return match_condition_list();
    case ScanState::AfterList:
        return only_rule(LexRule::AfterListCaret, peek(0) == '^' ? 1 : -1);
    case ScanState::Count:
        return match_count();
    case ScanState::Quote:
        return match_quote();
    case ScanState::ClassStart:
        return match_class_start();
    case ScanState::Class:
        return match_class();
    case ScanState::BraceError:
        return match_brace_error();
    case ScanState::Action:
        return match_action();
    case ScanState::ActionComment:
        return match_comment(kActionComment);
    case ScanState::ActionString:
        return match_action_string();
    case ScanState::Section2Comment:
        return match_comment(kSection2Comment);
    case ScanState::BracedAction:
        return match_braced_action();
    case ScanState::Section3:
        return only_rule(LexRule::Section3Text, 1);
    }
    return Match{};
}

DescriptionScanner::Match DescriptionScanner::match_section1() {
    Match best;
    int c = peek(0);
    if (at_line_start_) {
        if (is_blank(c))
            offer(best, LexRule::IndentedCode, line_with_newline(1));
        if (c == '#')
            offer(best, LexRule::PreprocessorLine, line_with_newline(1));
        if (c == '/' && peek(1) == '*')
            offer(best, LexRule::Section1CommentOpen, 2);
        if (c == '%')
            offer_percent_lines(best);
        offer(best, LexRule::DefinitionName, name_end(0));
        if (c == '\n')
            offer(best, LexRule::EmptyLine, 1);
    }
    if (is_blank(c))
        offer(best, LexRule::Section1Blanks, blanks_end(0));
    offer(best, LexRule::Section1Name, name_end(0));
    if (c == '\n')
        offer(best, LexRule::Section1Newline, 1);
    offer(best, LexRule::IllegalCharacter, 1);
    return best;
}

// The section 1 lines that begin with "%": declarations, a code block, the
// end of the section, commands.
void DescriptionScanner::offer_percent_lines(Match &best) {
    int next = peek(1);
    if (next == 's' || next == 'S') {
        offer(best, LexRule::InclusiveDecl, 2);
        bool start = true;
        for (int k = 0; k < 4 && start; ++k)
            start = (peek(2 + k) | 0x20) == "tart"[k];
        if (start)
            offer(best, LexRule::InclusiveDecl, 6);
    }
    if (next == 'x' || next == 'X')
        offer(best, LexRule::ExclusiveDecl, 2);
    if (next == '{')
        offer(best, LexRule::CodeBlockOpen, line_with_newline(2));
    if (next == '%')
        offer(best, LexRule::Section1End, line_end(2));
    if (next >= 0 && !one_of(next, "sSxX%{"))
        offer(best, LexRule::CommandLine, line_with_newline(2));
}

DescriptionScanner::Match DescriptionScanner::match_definition() {
    Match best;
    int c = peek(0);
    if (is_blank(c))
        offer(best, LexRule::DefinitionBlanks, blanks_end(0));
    else if (c == '\n')
        offer(best, LexRule::DefinitionEnd, 1);
    else
        offer(best, LexRule::DefinitionText, line_end(1));
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_code_block() {
    Match best;
    if (at_line_start_ && peek(0) == '%' && peek(1) == '}')
        offer(best, LexRule::CodeBlockClose, line_with_newline(2));
    offer(best, LexRule::CodeLine, line_with_newline(0));
    return best;
}

// The comment states: "*/", "*/" with the rest of its line (None: no such
// rule), a run of characters but "*" and newline, a lone "*", a newline.
DescriptionScanner::Match DescriptionScanner::match_comment(const CommentRules &rules) {
    Match best;
    int c = peek(0);
    if (c == '*' && peek(1) == '/') {
        offer(best, rules.close, 2);
        if (rules.close_line != LexRule::None)
            offer(best, rules.close_line, line_with_newline(2));
    }
    if (c == '*')
        offer(best, rules.star, 1);
    else if (c == '\n')
        offer(best, rules.newline, 1);
    else {
        int at = 1;
        for (int next = peek(at); next >= 0 && next != '*' && next != '\n'; next = peek(at))
            ++at;
        offer(best, rules.text, at);
    }
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_prologue() {
    Match best;
    int end = line_with_newline(0);
    if (end >= 0) {
        int next = peek(end);
        if (next >= 0 && !one_of(next, " \t\n"))
            offer(best, LexRule::PrologueLastLine, end + 1, end);
        offer(best, LexRule::PrologueLine, end);
    }
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_section2() {
    Match best;
    int c = peek(0);
    int blanks = blanks_end(0); // OPTWS; WS when above 0
    if (at_line_start_)
        offer_rule_line_forms(best, blanks);
    if (c == '<')
        offer(best, LexRule::ConditionListOpen, 1);
    if (c == '<' && text_at(0, "<<EOF>>"))
        offer(best, LexRule::EndOfInputRule, 7);
    if (c == '"')
        offer(best, LexRule::QuoteOpen, 1);
    if (c == '{')
        offer_brace_forms(best);
    if (c == '$' && one_of(peek(1), " \t\n"))
        offer(best, LexRule::LineEndDollar, 2, 1);
    if (!at_line_start_ || scopes_.empty()) // in a scope, blanks there indent a rule
        offer_action_starts(best, blanks);
    if (c == '[')
        offer_class_forms(best);
    if (one_of(c, "/*+?.()|"))
        offer(best, LexRule::Operator, 1);
    if (c == '(' && peek(1) == '?')
        offer(best, LexRule::PatternOptions, 2);
    offer(best, LexRule::PatternChar, 1);
    offer(best, LexRule::Escape, escape_end(0));
    return best;
}

// The forms of a whole section 2 line, taken at its start: a blank line,
// an indented line outside an action, a comment, the "%%" line; and the
// caret that anchors a rule.
void DescriptionScanner::offer_rule_line_forms(Match &best, int blanks) {
    int c = peek(0);
    if (peek(blanks) == '\n')
        offer(best, LexRule::BlankRuleLine, blanks + 1);
    // A scope's line is no indented code, and inside a scope rules may be
    // indented.
    int scope_open = scope_open_end(blanks);
    offer(best, LexRule::ScopeOpen, scope_open);
    if (blanks > 0 && scopes_.empty() && scope_open < 0)
        offer(best, LexRule::IndentedRuleLine, indented_line_end());
    if (!scopes_.empty()) {
        offer(best, LexRule::ScopeClose, scope_close_end(blanks));
        if (blanks > 0)
            offer(best, LexRule::ScopeIndent, blanks);
    }
    if (c == '^')
        offer(best, LexRule::LineStartCaret, 1);
    if (peek(blanks) == '/' && peek(blanks + 1) == '*')
        offer(best, LexRule::Section2CommentOpen, blanks + 2);
    if (c == '%' && peek(1) == '%')
        offer(best, LexRule::Section2End, line_end(2), 1);
}

// After "{": a repeat count, a name reference, or text that is neither.
void DescriptionScanner::offer_brace_forms(Match &best) {
    int next = peek(1);
    if (is_digit(next))
        offer(best, LexRule::CountOpen, 2, 1);
    if (next >= 0 && next != '\n' && !is_digit(next)) {
        int at = 2;
        for (int c = peek(at); c >= 0 && c != '}' && c != '\n'; c = peek(at))
            ++at;
        offer(best, LexRule::BadBraceOpen, at);
    }
    int name = name_end(1);
    if (name > 0 && peek(name) == '}')
        offer(best, LexRule::NameReference, name + 1);
    if ((next == '-' || next == '+') && peek(2) == '}')
        offer(best, LexRule::ClassOperator, 3);
}

// The end of a pattern, where its action starts: after blanks a braced
// action, a "|" that shares the next rule's action, or an action on the
// line; the line end of a rule without one.
void DescriptionScanner::offer_action_starts(Match &best, int blanks) {
    if (blanks > 0) {
        if (peek(blanks) == '%' && peek(blanks + 1) == '{')
            offer(best, LexRule::BracedActionOpen, blanks + 2);
        if (peek(blanks) == '|')
            offer(best, LexRule::SharedAction, line_with_newline(blanks + 1));
        offer(best, LexRule::ActionStart, blanks);
    }
    if (peek(blanks) == '\n')
        offer(best, LexRule::EmptyAction, blanks + 1, blanks);
}

// After "[": a class text, or a "[" that opens none.
void DescriptionScanner::offer_class_forms(Match &best) {
    int class_end = class_text_end();
    offer(best, LexRule::ClassText, class_end);
    // "[]" is two characters; any other "[" opens a class that must close
    // on its line.
    if (class_end < 0 && peek(1) != ']')
        offer(best, LexRule::UnclosedClass, 1);
}

DescriptionScanner::Match DescriptionScanner::match_condition_list() {
    Match best;
    int c = peek(0);
    if (c == ',')
        offer(best, LexRule::ConditionComma, 1);
    if (c == '>') {
        offer(best, LexRule::ConditionListClose, 1);
        if (peek(1) == '^')
            offer(best, LexRule::ConditionListCaret, 2, 1);
    }
    offer(best, LexRule::ConditionName, name_end(0));
    if (c == '*')
        offer(best, LexRule::AllConditions, 1);
    else if (c != '\n')
        offer(best, LexRule::BadConditionChar, 1);
    else // the list ends with its line: the newline is read again
        offer(best, LexRule::ConditionListUnclosed, 1, 0);
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_count() {
    Match best;
    int c = peek(0);
    if (is_digit(c)) {
        int at = 1;
        while (is_digit(peek(at)))
            ++at;
        offer(best, LexRule::CountNumber, at);
    }
    if (c == ',')
        offer(best, LexRule::CountComma, 1);
    if (c == '}')
        offer(best, LexRule::CountClose, 1);
    offer(best, c == '\n' ? LexRule::CountUnclosed : LexRule::CountBadChar, 1);
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_quote() {
    Match best;
    int c = peek(0);
    if (c == '"')
        offer(best, LexRule::QuoteClose, 1);
    else if (c == '\n')
        offer(best, LexRule::QuoteUnclosed, 1);
    else
        offer(best, LexRule::QuotedChar, 1);
    offer(best, LexRule::Escape, escape_end(0));
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_class_start() {
    Match best;
    int c = peek(0);
    if (c == '^') {
        int next = peek(1);
        if (next >= 0 && next != '\n' && next != '-')
            offer(best, LexRule::ClassNegation, 2, 1);
        if (next == '-')
            offer(best, LexRule::ClassNegationBeforeMinus, 2, 1);
    }
    if (c == '-')
        offer(best, LexRule::ClassFirstMinus, 1);
    if (c != '\n')
        offer(best, LexRule::ClassFirstChar, 1);
    offer(best, LexRule::ClassFirstEscape, escape_end(0));
    offer(best, LexRule::ClassName, class_name_end(0));
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_class() {
    Match best;
    int c = peek(0);
    if (c == '-') {
        int next = peek(1);
        if (next >= 0 && next != ']' && next != '\n')
            offer(best, LexRule::ClassRange, 2, 1);
    }
    if (c == ']')
        offer(best, LexRule::ClassClose, 1);
    else if (c != '\n')
        offer(best, LexRule::ClassChar, 1);
    offer(best, LexRule::Escape, escape_end(0));
    offer(best, LexRule::ClassName, class_name_end(0));
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_brace_error() {
    int c = peek(0);
    if (c == '}')
        return only_rule(LexRule::BadBraceClose, 1);
    return only_rule(LexRule::BadBraceUnclosed, c == '\n' ? 1 : -1);
}

DescriptionScanner::Match DescriptionScanner::match_action() {
    Match best;
    int c = peek(0);
    if (c == '{')
        offer(best, LexRule::ActionBraceOpen, 1);
    if (c == '}')
        offer(best, LexRule::ActionBraceClose, 1);
    if (c >= 0 && !one_of(c, "\"'/{}\n")) {
        int at = 1;
        for (int next = peek(at); next >= 0 && !one_of(next, "\"'/{}\n"); next = peek(at))
            ++at;
        offer(best, LexRule::ActionText, at);
    }
    if (c == '/' && peek(1) == '*')
        offer(best, LexRule::ActionCommentOpen, 2);
    if (c == '\'')
        offer(best, LexRule::ActionCharLiteral, char_literal_end());
    if (c == '"')
        offer(best, LexRule::ActionStringOpen, 1);
    if (c == '\n')
        offer(best, LexRule::ActionNewline, 1);
    offer(best, LexRule::ActionOtherChar, 1);
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_action_string() {
    Match best;
    int c = peek(0);
    if (c == '\\') {
        int next = peek(1);
        if (next >= 0 && next != '\n')
            offer(best, LexRule::ActionStringEscape, 2);
        if (next == '\n')
            offer(best, LexRule::ActionStringContinuation, 2, 1);
    } else if (c == '\n') {
        offer(best, LexRule::ActionStringNewline, 1);
    } else if (c == '"') {
        offer(best, LexRule::ActionStringClose, 1);
    } else {
        int at = 1;
        for (int next = peek(at); next >= 0 && !one_of(next, "\"\\\n"); next = peek(at))
            ++at;
        offer(best, LexRule::ActionStringText, at);
    }
    return best;
}

DescriptionScanner::Match DescriptionScanner::match_braced_action() {
    Match best;
    int blanks = blanks_end(0);
    if (peek(blanks) == '%' && peek(blanks + 1) == '}')
        offer(best, LexRule::BracedActionClose, line_end(blanks + 2));
    if (peek(0) == '\n')
        offer(best, LexRule::BracedActionNewline, 1);
    else
        offer(best, LexRule::BracedActionText, line_end(0));
    return best;
}

} // namespace kestrel
