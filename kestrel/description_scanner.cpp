// description_scanner: the input buffer of the description scanner and the
// effects of its rules.
//
// next_token() asks the matcher of the current state for the winning rule
// (description_scanner_match.cpp), consumes its token and runs the rule's
// effect: copying, counting lines, changing state, reporting, and returning
// a token or scanning on.  Effects run after the token has been consumed, so
// the characters after it are pending input and put-back text goes in front
// of them.
#include "description_scanner.h"

#include <cstring>

#include "classes.h"
#include "diagnostics.h"
#include "options.h"
#include "output.h"
#include "output_lines.h"
#include "run.h"
#include "symtab.h"
#include "util.h"

namespace kestrel {

namespace {

// An effect that yields no token: scanning goes on in the (new) state.
constexpr int kNoToken = -32768;

constexpr const char *kJammed = "wisp scanner jammed";
constexpr const char *kReadFailed = "fread() in kestrel scanner failed";
constexpr const char *kPushBackOverflow = "wisp scanner push-back overflow";
constexpr const char *kOldStyle = "old-style scanner command at line %d ignored:\n\t%s";
constexpr const char *kEndOfPrologue = "%% end of prolog\n";
constexpr const char *kBreakLine = "\tYY_BREAK\n";

} // namespace

DescriptionScanner::DescriptionScanner(ScannerFiles files, Diagnostics &diag, Settings &settings,
                                       NameTables &tables, const CharClasses &classes)
    : files_(files), diag_(diag), settings_(settings), tables_(tables), classes_(classes) {}

DescriptionScanner::DescriptionScanner(Run &run, NameTables &tables, const CharClasses &classes)
    : DescriptionScanner(ScannerFiles{run.files.input, run.files.out, run.files.actions.file(),
                                      run.files.lines.active() ? &run.files.lines : nullptr},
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

// Reads half a buffer.  From the middle of the buffer on, the token being
// matched is first moved to the front; a token that fills half the buffer
// doubles it, so that lines of any length are read in time linear in their
// length.
// Reads up to `size` bytes as a text-mode read does: a carriage return
// before a newline is dropped (also when the pair falls across two reads),
// so that descriptions with CRLF line ends read as LF ones; every other
// byte stays as it is.  0 only at the end of the input.
std::size_t DescriptionScanner::read_text(char *to, std::size_t size) {
    std::size_t got = std::fread(to, 1, size, files_.input);
    if (got > 0 && to[got - 1] == '\r') {
        int next = std::getc(files_.input);
        if (next == '\n')
            to[got - 1] = '\n';
        else if (next != EOF)
            std::ungetc(next, files_.input);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < got; ++i)
        if (!(to[i] == '\r' && i + 1 < got && to[i + 1] == '\n'))
            to[kept++] = to[i];
    return kept;
}

void DescriptionScanner::refill() {
    int half = static_cast<int>(buffer_.size() / 2);
    if (data_end_ >= half - 1) {
        int length = data_end_ - token_start_;
        std::memmove(buffer_.data(), buffer_.data() + token_start_, length);
        token_start_ = 0;
        data_end_ = length;
        while (length >= half) {
            buffer_.resize(buffer_.size() * 2);
            half = static_cast<int>(buffer_.size() / 2);
        }
    }
    std::size_t got = read_text(buffer_.data() + data_end_, half);
    if (std::ferror(files_.input))
        scanner_fatal(kReadFailed);
    if (got == 0)
        input_ended_ = true;
    data_end_ += static_cast<int>(got);
}

// A last line without its newline is read as if it had one where no rule
// reads it otherwise (a code block, prologue or string line at the end of
// the input).  True when the line end was added.
bool DescriptionScanner::end_last_line() {
    if (!input_ended_ || data_end_ == 0 || buffer_[data_end_ - 1] == '\n')
        return false;
    if (data_end_ == static_cast<int>(buffer_.size()))
        buffer_.resize(buffer_.size() * 2);
    buffer_[data_end_++] = '\n';
    return true;
}

void DescriptionScanner::consume(int length) {
    if (length > 0)
        at_line_start_ = buffer_[token_start_ + length - 1] == '\n';
    token_start_ += length;
}

void DescriptionScanner::put_back(std::string_view text) {
    int pending = data_end_ - token_start_;
    int size = static_cast<int>(text.size());
    // A definition that refers to itself grows the pending text until it
    // fills the buffer.
    if (size + pending > static_cast<int>(buffer_.size()) - 1)
        scanner_fatal(kPushBackOverflow);
    std::memmove(buffer_.data() + size, buffer_.data() + token_start_, pending);
    std::memcpy(buffer_.data(), text.data(), size);
    token_start_ = 0;
    data_end_ = size + pending;
}

// ---- Effects ---------------------------------------------------------------

int DescriptionScanner::next_token() {
    for (;;) {
        if (peek(0) < 0) {
            end_at_input_end();
            return kTokenEnd;
        }
        Match m = match();
        if (m.total < 0 && end_last_line())
            m = match();
        // Every state reads every character and the line end: a rule
        // table without a match here is a fault of the scanner itself.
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
    if (rule <= 19)
        return apply_section1(rule);
    if (rule <= 27)
        return apply_section1_lines(rule);
    if (rule <= 46)
        return apply_section2(rule);
    if (rule <= 56)
        return apply_pattern(rule);
    if (rule <= 70)
        return apply_class_and_count(rule);
    if (rule <= 96)
        return apply_action(rule);
    if (rule == 99)
        return read_rest();
    if (rule == 100)
        return T_EOF_RULE;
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
        // What follows is the kit's text: the tables and the skeleton.
        if (files_.lines)
            files_.lines->write_back_directive();
        else
            line_directive();
        state_ = ScanState::Prologue;
        return T_SECTION_END;
    case 9:
        if (is_option_line(text_))
            option_line();
        else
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
        diag_.syntax_error(msg::kIllegalCharacter);
        state_ = ScanState::Recovery;
        break;
    default:
        return apply_copying(rule); // 15 to 19: section 1 comments
    }
    return kNoToken;
}

// The states that take section 1 and the prologue line by line: code
// blocks, definitions, the recovery after an illegal character.
int DescriptionScanner::apply_section1_lines(int rule) {
    switch (rule) {
    case 20:
        count_line();
        back_directive();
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
            diag_.syntax_error(msg::kIncompleteNameDefinition);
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
    }
    return kNoToken;
}

int DescriptionScanner::apply_section2(int rule) {
    switch (rule) {
    case 28:
        count_line();
        break;
    case 29:
        diag_.syntax_error(msg::kIndentedCodeOutsideAction);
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
        action_shared_ = false;
        brace_level_ = 1;
        state_ = ScanState::BracedAction;
        return kTokenNewline;
    case 37:
        action_shared_ = true;
        count_line();
        return kTokenNewline;
    case 38:
        copy_to_actions(text_);
        state_ = ScanState::Section2Comment;
        break;
    case 39:
    case 40:
        action_shared_ = false;
        brace_level_ = 0;
        state_ = ScanState::Action;
        return kTokenNewline;
    case 41:
        diag_.syntax_error(msg::kMissingClassEnd);
        value_ = '[';
        return T_CHAR;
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
    case 47:
        diag_.syntax_error(msg::kMissingConditionListEnd);
        state_ = ScanState::Section2;
        return '>';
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
        diag_.syntax_error(msg::kBadStartConditionName);
        break;
    case 53:
        state_ = ScanState::Section2;
        return '^';
    case 54:
        return member_char(c);
    case 55:
        state_ = ScanState::Section2;
        return '"';
    case 56:
        diag_.syntax_error(msg::kMissingQuote);
        state_ = ScanState::Section2;
        count_line();
        return '"';
    }
    return kNoToken;
}

int DescriptionScanner::apply_class_and_count(int rule) {
    int c = static_cast<unsigned char>(text_[0]);
    switch (rule) {
    case 57:
        state_ = ScanState::Class;
        return '^';
    case 58:
        return '^';
    case 59:
    case 60:
        state_ = ScanState::Class;
        return member_char(c);
    case 61:
        return '-';
    case 62:
        return member_char(c);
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
        diag_.syntax_error(msg::kBadCharacterInBraces);
        state_ = ScanState::Section2;
        return '}';
    case 68:
        diag_.syntax_error(msg::kMissingBrace);
        state_ = ScanState::Section2;
        count_line();
        return '}';
    case 69:
        diag_.syntax_error(msg::kBadNameInBraces);
        state_ = ScanState::Section2;
        break;
    case 70:
        diag_.syntax_error(msg::kMissingBrace);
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
            end_action();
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
        diag_.syntax_error(msg::kUndefinedName);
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

// The end of the input ends what its next line would have ended.  A
// prologue gets its end mark, or the output would copy the rules' cases
// among the declarations before the action switch.  An action whose braces
// are balanced gets its line end and break line, or its case would run on
// into the next one, the default rule's, which the parser adds after the
// end; one whose braces never close is a syntax error, and so is a string
// of an action or a comment among the rules that the input ends in.
void DescriptionScanner::end_at_input_end() {
    if (state_ == ScanState::Prologue) {
        copy_to_actions(kEndOfPrologue);
        state_ = ScanState::Section2;
        return;
    }
    if (state_ == ScanState::ActionString) {
        diag_.syntax_error(msg::kMissingQuote);
        return;
    }
    if (state_ == ScanState::ActionComment || state_ == ScanState::Section2Comment) {
        diag_.syntax_error(msg::kMissingCommentEnd);
        return;
    }
    bool in_action = state_ == ScanState::Action || state_ == ScanState::BracedAction;
    if (!in_action)
        return;
    if (brace_level_ != 0) {
        // The action's case would never close: no scanner can be made.
        diag_.syntax_error(msg::kMissingBrace);
        return;
    }
    copy_to_actions("\n");
    end_action();
    state_ = ScanState::Section2;
}

// A %option line: its names switch on features of the scanner.  A prefix
// renames the scanner's external names from here on, so its defines go to
// the output where the line stands.  A line with a name kestrel does not
// know, or with none, gets the warning of every other section 1 command.
void DescriptionScanner::option_line() {
    std::vector<OptionWord> words = split_option_line(text_);
    bool unknown = words.empty();
    for (const OptionWord &word : words) {
        switch (apply_option(settings_.features, word)) {
        case OptionEffect::Applied:
            break;
        case OptionEffect::NewPrefix:
            write_prefix_names(files_.output, settings_.features.prefix);
            break;
        case OptionEffect::BadPrefix:
            diag_.syntax_error(msg::kBadPrefix);
            break;
        case OptionEffect::Unknown:
            unknown = true;
            break;
        }
    }
    if (unknown)
        std::fprintf(diag_.err, kOldStyle, diag_.line, text_.c_str());
}

// Section 3: everything after the second "%" of the "%%" line, kept as it
// is until write_section3.
int DescriptionScanner::read_rest() {
    section3_.assign(buffer_.data() + token_start_, data_end_ - token_start_);
    token_start_ = data_end_ = 0;
    if (!input_ended_) {
        std::array<char, kSection3Piece> piece;
        std::size_t got;
        while ((got = read_text(piece.data(), piece.size())) > 0)
            section3_.append(piece.data(), got);
        input_ended_ = true;
    }
    if (std::ferror(files_.input))
        fatal(msg::kSection3ReadError);
    return kTokenSection2End;
}

void DescriptionScanner::write_section3() {
    std::fwrite(section3_.data(), 1, section3_.size(), files_.output);
}

int DescriptionScanner::copy_section3() {
    int token = read_section3();
    if (token == kTokenSection2End)
        write_section3();
    return token;
}

// An escape in a pattern; inside quotes and classes its value is a member.
int DescriptionScanner::decoded_char() {
    int c = decode_escape(text_, diag_);
    if (state_ != ScanState::Section2)
        return member_char(c);
    value_ = c;
    return T_CHAR;
}

// A character of a quoted string or a class.  The generated scanner can
// never match the character 0, so it is reported here as the rule parser
// reports it outside quotes and classes; reading goes on with it.
int DescriptionScanner::member_char(int c) {
    if (c == 0)
        diag_.syntax_error(msg::kNullInRule);
    value_ = c;
    return T_CHAR;
}

void DescriptionScanner::copy_to_output(std::string_view text) {
    section1_code_.append(text);
    std::fwrite(text.data(), 1, text.size(), files_.output);
}

void DescriptionScanner::copy_to_actions(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), files_.actions);
}

void DescriptionScanner::count_line() {
    ++diag_.line;
}

// After copied code, a directive back into the generated file, when the
// output's lines are counted.
void DescriptionScanner::back_directive() {
    if (files_.lines)
        files_.lines->write_back_directive();
}

// The break line that closes an action's case; before it, when the output's
// lines are counted, the mark where the output phase writes the directive
// back into the generated file.
void DescriptionScanner::end_action() {
    if (files_.lines)
        copy_to_actions(kBackDirectiveMark);
    copy_to_actions(kBreakLine);
}

void DescriptionScanner::line_directive() {
    write_line_directive(files_.output, diag_.line, settings_);
}

} // namespace kestrel
