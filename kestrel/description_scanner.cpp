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

#include <algorithm>
#include <cctype>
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
constexpr const char *kPushBackOverflow = "wisp scanner push-back overflow";
constexpr const char *kOldStyleCommand = "old-style scanner command at line %d ignored:\n\t%s";
constexpr const char *kEndOfPrologue = "%% end of prolog\n";
constexpr const char *kBreakLine = "\tYY_BREAK\n";

// "%p 2000", "%n 500", "%a", "%e", "%k", "%o": the standard utility's
// declarations of table sizes.  This kit's tables have no fixed sizes.
bool is_table_size_declaration(std::string_view line) {
    if (line.size() < 3 || line[0] != '%' ||
        std::string_view("pnaeko").find(line[1]) == std::string_view::npos)
        return false;
    std::size_t at = 2;
    bool blank = false, digit = false;
    for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at)
        blank = true;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        digit = true;
    for (; at < line.size() && std::isspace(static_cast<unsigned char>(line[at])); ++at) {
    }
    return blank && digit && at == line.size();
}

// A section 1 line of the command word alone (blanks may follow).
bool is_command(std::string_view line, std::string_view word) {
    if (line.substr(0, word.size()) != word)
        return false;
    line.remove_prefix(word.size());
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A "$" at the end of a definition's text that no backslash escapes.
bool ends_with_anchor(std::string_view text) {
    if (text.empty() || text.back() != '$')
        return false;
    std::size_t backslashes = 0;
    for (std::size_t at = text.size() - 1; at > 0 && text[at - 1] == '\\'; --at)
        ++backslashes;
    return backslashes % 2 == 0;
}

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

// Reads half a buffer.  From the middle of the buffer on, the token being
// matched is first moved to the front; a token that fills half the buffer
// doubles it, so that lines of any length are read in time linear in their
// length.
void DescriptionScanner::refill() {
    int half = static_cast<int>(buffer_.size() / 2);
    if (data_end_ >= half - 1) {
        int length = data_end_ - token_start_;
        std::memmove(buffer_.data(), buffer_.data() + token_start_, length);
        std::memmove(columns_.data(), columns_.data() + token_start_, sizeof(int) * length);
        token_start_ = 0;
        data_end_ = length;
        while (length >= half) {
            buffer_.resize(buffer_.size() * 2);
            columns_.resize(buffer_.size());
            half = static_cast<int>(buffer_.size() / 2);
        }
    }
    std::size_t got = read_text(buffer_.data() + data_end_, half);
    if (std::ferror(files_.input))
        scanner_fatal(msg::kDescriptionReadFailed);
    if (got == 0)
        input_ended_ = true;
    count_columns(data_end_, data_end_ + static_cast<int>(got));
    data_end_ += static_cast<int>(got);
}

// The columns of bytes just read from the file: a newline is the last byte
// of its line.
void DescriptionScanner::count_columns(int from, int to) {
    for (int at = from; at < to; ++at) {
        columns_[at] = ++read_column_;
        if (buffer_[at] == '\n')
            read_column_ = 0;
    }
}

// A last line without its newline is read as if it had one where no rule
// reads it otherwise (a code block, prologue or string line at the end of
// the input).  True when the line end was added.
bool DescriptionScanner::end_last_line() {
    if (!input_ended_ || data_end_ == 0 || buffer_[data_end_ - 1] == '\n')
        return false;
    if (data_end_ == static_cast<int>(buffer_.size())) {
        buffer_.resize(buffer_.size() * 2);
        columns_.resize(buffer_.size());
    }
    buffer_[data_end_] = '\n';
    count_columns(data_end_, data_end_ + 1);
    ++data_end_;
    return true;
}

void DescriptionScanner::consume(int length) {
    if (length > 0)
        at_line_start_ = buffer_[token_start_ + length - 1] == '\n';
    token_start_ += length;
}

void DescriptionScanner::put_back(std::string_view text) {
    put_back_columns(text, nullptr, token_columns_.empty() ? 0 : token_columns_[0]);
}

void DescriptionScanner::give_back(std::size_t from) {
    put_back_columns(std::string_view(token_text_).substr(from), token_columns_.data() + from, 0);
}

// The text goes in front of the pending input, its bytes with the given
// columns (nullptr: each has `column`).
void DescriptionScanner::put_back_columns(std::string_view text, const int *columns, int column) {
    int pending = data_end_ - token_start_;
    int size = static_cast<int>(text.size());
    // A definition that refers to itself grows the pending text until it
    // fills the buffer.
    if (size + pending > static_cast<int>(buffer_.size()) - 1)
        scanner_fatal(kPushBackOverflow);
    std::memmove(buffer_.data() + size, buffer_.data() + token_start_, pending);
    std::memcpy(buffer_.data(), text.data(), size);
    std::memmove(columns_.data() + size, columns_.data() + token_start_, sizeof(int) * pending);
    for (int at = 0; at < size; ++at)
        columns_[at] = columns ? columns[at] : column;
    token_start_ = 0;
    data_end_ = size + pending;
}

// ---- What a rule error ran into ---------------------------------------------

// The groups of the pattern being read; a rule's first token starts afresh.
void DescriptionScanner::follow_groups(int token) {
    if (last_token_ == kTokenNewline || last_token_ == T_SECTION_END) {
        open_groups_.clear();
        rule_tokens_ = 0;
    }
    ++rule_tokens_;
    if (token == '(')
        open_groups_.push_back(diag_.column());
    else if (token == ')' && !open_groups_.empty())
        open_groups_.pop_back();
}

namespace {} // namespace

// A character as a message names it: "\"@\"", or its code.
std::string named_character(int c) {
    c &= 0xff;
    if (c == '"')
        return "'\"'";
    if (c > ' ' && c < 127)
        return std::string("\"") + static_cast<char>(c) + "\"";
    char text[16];
    std::snprintf(text, sizeof text, "\\x%02x", c);
    return text;
}

namespace {

// A token of a pattern as a message names it.
std::string token_named(int token, int value) {
    switch (token) {
    case kTokenEnd:
        return "the end of the file";
    case kTokenSection2End:
        return "the \"%%\" line";
    case T_EOF_RULE:
        return "<<EOF>>";
    case T_NAME:
        return "a start condition name";
    case T_NUMBER:
        return "a number";
    case T_CLASS_REF:
        return "a character class";
    case T_CHAR:
        token = value;
        break;
    default:
        break;
    }
    if (token > ' ' && token < 127)
        return named_character(token);
    return "the character " + named_character(token);
}

} // namespace

std::string DescriptionScanner::rule_error_text() const {
    if (last_token_ == kTokenNewline && !open_groups_.empty())
        return "missing \")\" at the end of the pattern, for the \"(\" at column " +
               std::to_string(open_groups_.back());
    if (last_token_ == kTokenNewline && rule_tokens_ == 1)
        return "a rule needs a pattern before its action";
    if (last_token_ == kTokenNewline)
        return "the pattern of a rule ends before it is complete";
    if (last_token_ == ')' && open_groups_.empty())
        return "unexpected \")\" in the pattern of a rule: no \"(\" is open";
    return "unexpected " + token_named(last_token_, token_value_) + " in the pattern of a rule";
}

// ---- Effects ---------------------------------------------------------------

int DescriptionScanner::next_token() {
    for (;;) {
        if (peek(0) < 0) {
            end_at_input_end();
            return kTokenEnd;
        }
        Match winner = match();
        if (winner.total < 0 && end_last_line())
            winner = match();
        // Every state reads every character and the line end: a rule
        // table without a match here is a fault of the scanner itself.
        if (winner.total < 0)
            scanner_fatal(kJammed);
        token_text_.assign(buffer_.data() + token_start_, winner.token_length);
        token_columns_.assign(columns_.begin() + token_start_,
                              columns_.begin() + token_start_ + winner.token_length);
        // A report made by the effect or about the token points at it (a
        // token of no characters, such as the end of a pattern before its
        // line end, stands where the next character does).
        diag_.mark_column(token_start_ < data_end_ ? columns_[token_start_] : 0);
        token_at_line_start_ = at_line_start_;
        consume(winner.token_length);
        int token = apply(winner.rule);
        if (token != kNoToken) {
            follow_groups(token);
            return last_token_ = token;
        }
    }
}

// The effect of the rule matched in the current state.
int DescriptionScanner::apply(LexRule rule) {
    switch (state_) {
    case ScanState::Section1:
        return apply_section1(rule);
    case ScanState::Definition:
        return apply_definition(rule);
    case ScanState::CodeBlock:
        return apply_code_block(rule);
    case ScanState::TopCode:
        return apply_top_code();
    case ScanState::Recovery:
        return end_recovery();
    case ScanState::Prologue:
        return apply_prologue(rule);
    case ScanState::Section2:
        return apply_section2(rule);
    case ScanState::ConditionList:
    case ScanState::AfterList:
        return apply_condition_list(rule);
    case ScanState::Count:
        return apply_count(rule);
    case ScanState::Quote:
        return apply_quote(rule);
    case ScanState::ClassStart:
    case ScanState::Class:
        return apply_class(rule);
    case ScanState::BraceError:
        return apply_brace_error(rule);
    case ScanState::Action:
    case ScanState::BracedAction:
        return apply_action(rule);
    case ScanState::Section1Comment:
    case ScanState::ActionComment:
    case ScanState::ActionString:
    case ScanState::Section2Comment:
        return apply_copying(rule);
    case ScanState::Section3:
        return read_rest();
    }
    return kNoToken;
}

int DescriptionScanner::apply_section1(LexRule rule) {
    switch (rule) {
    case LexRule::IndentedCode:
    case LexRule::PreprocessorLine:
        copy_to_output(token_text_);
        count_line();
        break;
    case LexRule::Section1CommentOpen:
        copy_to_output(token_text_);
        state_ = ScanState::Section1Comment;
        break;
    case LexRule::InclusiveDecl:
        return T_INCLUSIVE_DECL;
    case LexRule::ExclusiveDecl:
        return T_EXCLUSIVE_DECL;
    case LexRule::CodeBlockOpen:
        open_code_block();
        break;
    case LexRule::Section1Blanks:
        return T_BLANKS;
    case LexRule::Section1End:
        return end_section1();
    case LexRule::CommandLine:
        command_line();
        break;
    case LexRule::DefinitionName:
        start_definition();
        break;
    case LexRule::Section1Name:
        return name_token();
    case LexRule::EmptyLine:
        count_line();
        break;
    case LexRule::Section1Newline:
        count_line();
        return kTokenNewline;
    case LexRule::IllegalCharacter:
        diag_.syntax_error(msg::kIllegalCharacter,
                           "the character " + named_character(token_text_[0]) +
                               " begins nothing in the definitions section");
        state_ = ScanState::Recovery;
        break;
    default:
        break;
    }
    return kNoToken;
}

// A "%{" line: the rest of the line is dropped, the code block's lines are
// copied after a directive to the description line that follows.
void DescriptionScanner::open_code_block() {
    count_line();
    line_directive();
    state_ = ScanState::CodeBlock;
}

// The "%%" line that ends section 1; what follows in the output is the
// kit's text: the tables and the skeleton.
int DescriptionScanner::end_section1() {
    if (files_.lines)
        files_.lines->write_back_directive();
    else
        line_directive();
    state_ = ScanState::Prologue;
    return T_SECTION_END;
}

// A section 1 line of "%" and a command: %option sets features, any other
// command is warned about and ignored.
void DescriptionScanner::command_line() {
    if (is_option_line(token_text_)) {
        option_line();
    } else if (TopBlock::opens(token_text_)) {
        top_block_ = TopBlock();
        if (!top_block_.feed_first(token_text_))
            state_ = ScanState::TopCode;
    } else if (is_command(token_text_, "%array")) {
        diag_.syntax_error(msg::kUnsupportedArray);
    } else if (is_command(token_text_, "%pointer")) {
        // yytext is a pointer: the command asks for what the scanner does
    } else if (!(settings_.posix && is_table_size_declaration(token_text_))) {
        std::fprintf(diag_.err, kOldStyleCommand, diag_.line, token_text_.c_str());
    }
    count_line();
}

// A name at the start of a section 1 line: the rest of the line is its
// definition.
void DescriptionScanner::start_definition() {
    current_name_ = token_text_;
    name_column_ = diag_.column();
    definition_seen_ = false;
    state_ = ScanState::Definition;
}

int DescriptionScanner::apply_definition(LexRule rule) {
    switch (rule) {
    case LexRule::DefinitionText: {
        std::size_t end = token_text_.find_last_not_of(" \t");
        diag_.mark_column(name_column_); // a report is about the name
        define_name(tables_, diag_, current_name_,
                    std::string_view(token_text_).substr(0, end + 1));
        definition_seen_ = true;
        break;
    }
    case LexRule::DefinitionEnd:
        if (!definition_seen_) {
            diag_.mark_column(name_column_);
            diag_.syntax_error(msg::kIncompleteNameDefinition,
                               "the name \"" + current_name_ + "\" needs its definition after it");
        }
        count_line();
        state_ = ScanState::Section1;
        break;
    default: // DefinitionBlanks
        break;
    }
    return kNoToken;
}

// A line of a %top{ } block: its code stands first in the output already
// (read_section1_settings), so it is only read here, to the block's end.
int DescriptionScanner::apply_top_code() {
    count_line();
    if (top_block_.feed(token_text_))
        state_ = ScanState::Section1;
    return kNoToken;
}

int DescriptionScanner::apply_code_block(LexRule rule) {
    count_line();
    if (rule == LexRule::CodeBlockClose) {
        back_directive();
        state_ = ScanState::Section1;
    } else {
        copy_to_output(token_text_);
    }
    return kNoToken;
}

// The rest of the line after an illegal character, with its newline: a
// name token for the rule parser, and section 1 again.
int DescriptionScanner::end_recovery() {
    count_line();
    state_ = ScanState::Section1;
    return name_token();
}

int DescriptionScanner::apply_prologue(LexRule rule) {
    count_line();
    copy_to_actions(token_text_);
    if (rule == LexRule::PrologueLastLine) {
        copy_to_actions(kEndOfPrologue);
        state_ = ScanState::Section2;
    }
    return kNoToken;
}

// Section 2 line forms and the end of a pattern; the pieces of a pattern
// go to apply_pattern.
int DescriptionScanner::apply_section2(LexRule rule) {
    switch (rule) {
    case LexRule::BlankRuleLine:
        count_line();
        return kNoToken;
    case LexRule::IndentedRuleLine:
        diag_.syntax_error(msg::kIndentedCodeOutsideAction);
        count_line();
        return kNoToken;
    case LexRule::Section2CommentOpen:
        copy_to_actions(token_text_);
        state_ = ScanState::Section2Comment;
        return kNoToken;
    case LexRule::Section2End:
        if (!scopes_.empty())
            diag_.syntax_error(msg::kMissingScopeEnd);
        state_ = ScanState::Section3;
        return kTokenSection2End;
    case LexRule::ScopeOpen:
    case LexRule::ScopeClose:
    case LexRule::ScopeIndent:
        return apply_scope(rule);
    case LexRule::BracedActionOpen:
    case LexRule::SharedAction:
    case LexRule::ActionStart:
    case LexRule::EmptyAction:
        return start_action(rule);
    default:
        if (scope_prefix_due(rule)) {
            put_back_scope_prefix(rule);
            return kNoToken;
        }
        return apply_pattern(rule);
    }
}

// A scope's line opens it with its list; "}" closes the innermost one; the
// blanks before a rule inside a scope leave the rule at its line's start.
int DescriptionScanner::apply_scope(LexRule rule) {
    switch (rule) {
    case LexRule::ScopeOpen: {
        std::size_t open = token_text_.find('<');
        std::size_t close = token_text_.find('>', open);
        scopes_.push_back(token_text_.substr(open + 1, close - open - 1));
        count_line();
        break;
    }
    case LexRule::ScopeClose:
        scopes_.pop_back();
        count_line();
        break;
    default:
        at_line_start_ = true;
        break;
    }
    return kNoToken;
}

// The first token of a rule inside a scope, before the scope's list has
// been put in front of it.
bool DescriptionScanner::scope_prefix_due(LexRule rule) const {
    if (scopes_.empty() || !token_at_line_start_ || scope_prefix_written_)
        return false;
    switch (rule) {
    case LexRule::BlankRuleLine:
    case LexRule::Section2CommentOpen:
        return false;
    default:
        return true;
    }
}

// "<A,B>" and the token again, or "<A,B," after the "<" of the rule's own
// list; the names of nested scopes together, each once.
void DescriptionScanner::put_back_scope_prefix(LexRule rule) {
    std::vector<std::string_view> names;
    for (const std::string &list : scopes_) {
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t comma = std::min(list.find(',', at), list.size());
            std::string_view name = std::string_view(list).substr(at, comma - at);
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
                name.remove_prefix(1);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
                name.remove_suffix(1);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
            at = comma + 1;
        }
    }
    std::string prefix = "<";
    for (std::string_view name : names)
        prefix.append(name).append(",");
    if (rule == LexRule::ConditionListOpen) {
        put_back(prefix); // the rule's own names and its ">" follow
    } else {
        prefix.back() = '>';
        give_back(0);
        put_back(prefix);
    }
    scope_prefix_written_ = true;
}

// The end of a pattern: the newline token, and the state that copies the
// action.  A shared action has no text; the next rule's action is its own.
int DescriptionScanner::start_action(LexRule rule) {
    action_shared_ = rule == LexRule::SharedAction;
    scope_prefix_written_ = false;
    switch (rule) {
    case LexRule::SharedAction:
        count_line();
        break;
    case LexRule::BracedActionOpen:
        brace_level_ = 1;
        state_ = ScanState::BracedAction;
        break;
    default:
        brace_level_ = 0;
        state_ = ScanState::Action;
        break;
    }
    return kTokenNewline;
}

int DescriptionScanner::apply_pattern(LexRule rule) {
    switch (rule) {
    case LexRule::ConditionListOpen:
        state_ = ScanState::ConditionList;
        return '<';
    case LexRule::LineStartCaret:
        return '^';
    case LexRule::QuoteOpen:
        state_ = ScanState::Quote;
        return '"';
    case LexRule::CountOpen:
        state_ = ScanState::Count;
        return '{';
    case LexRule::BadBraceOpen:
        state_ = ScanState::BraceError;
        return kNoToken;
    case LexRule::LineEndDollar:
        return '$';
    case LexRule::UnclosedClass:
        diag_.syntax_error(msg::kMissingClassEnd);
        return pattern_char('[');
    case LexRule::ClassText:
        return class_text();
    case LexRule::NameReference:
        return name_substitution();
    case LexRule::Operator:
        return static_cast<unsigned char>(token_text_[0]);
    case LexRule::PatternChar:
        return pattern_char(static_cast<unsigned char>(token_text_[0]));
    case LexRule::Escape:
        return pattern_char(decode_escape(token_text_, diag_));
    case LexRule::EndOfInputRule:
        return T_EOF_RULE;
    case LexRule::ClassOperator:
        diag_.syntax_error_naming(msg::kUnsupportedClassOperator, token_text_);
        return kNoToken;
    case LexRule::PatternOptions:
        diag_.syntax_error(msg::kUnsupportedPatternOptions);
        return '('; // the rest is read as it stands
    default:
        return kNoToken;
    }
}

// The condition list and the caret after it.
int DescriptionScanner::apply_condition_list(LexRule rule) {
    switch (rule) {
    case LexRule::ConditionListUnclosed:
        diag_.syntax_error(msg::kMissingConditionListEnd);
        state_ = ScanState::Section2;
        return '>';
    case LexRule::ConditionComma:
        return ',';
    case LexRule::ConditionListClose:
        state_ = ScanState::Section2;
        return '>';
    case LexRule::ConditionListCaret:
        state_ = ScanState::AfterList;
        return '>';
    case LexRule::ConditionName:
        return name_token();
    case LexRule::AllConditions:
        return '*';
    case LexRule::BadConditionChar:
        diag_.syntax_error(msg::kBadStartConditionName);
        return kNoToken;
    case LexRule::AfterListCaret:
        state_ = ScanState::Section2;
        return '^';
    default:
        return kNoToken;
    }
}

int DescriptionScanner::apply_count(LexRule rule) {
    switch (rule) {
    case LexRule::CountNumber:
        token_value_ = read_decimal(token_text_);
        return T_NUMBER;
    case LexRule::CountComma:
        return ',';
    case LexRule::CountBadChar:
        diag_.syntax_error(msg::kBadCharacterInBraces);
        break;
    case LexRule::CountUnclosed:
        diag_.syntax_error(msg::kMissingBrace);
        count_line();
        break;
    default: // CountClose
        break;
    }
    state_ = ScanState::Section2;
    return '}';
}

int DescriptionScanner::apply_quote(LexRule rule) {
    switch (rule) {
    case LexRule::QuotedChar:
        return member_char(static_cast<unsigned char>(token_text_[0]));
    case LexRule::Escape:
        return member_char(decode_escape(token_text_, diag_));
    case LexRule::QuoteUnclosed:
        diag_.syntax_error(msg::kMissingQuote);
        count_line();
        break;
    default: // QuoteClose
        break;
    }
    state_ = ScanState::Section2;
    return '"';
}

// The class-start and class states: the members of a class text.
int DescriptionScanner::apply_class(LexRule rule) {
    int c = static_cast<unsigned char>(token_text_[0]);
    switch (rule) {
    case LexRule::ClassNegation:
        state_ = ScanState::Class;
        return '^';
    case LexRule::ClassNegationBeforeMinus:
        return '^';
    case LexRule::ClassFirstMinus:
    case LexRule::ClassFirstChar:
        state_ = ScanState::Class;
        return member_char(c);
    case LexRule::ClassFirstEscape:
        state_ = ScanState::Class;
        return member_char(decode_escape(token_text_, diag_));
    case LexRule::ClassRange:
        return '-';
    case LexRule::ClassChar:
        return member_char(c);
    case LexRule::Escape:
        return member_char(decode_escape(token_text_, diag_));
    case LexRule::ClassName:
        // Its members are read in its place, in the state it stands in.
        put_back(posix_class_members(token_text_));
        return kNoToken;
    case LexRule::ClassClose:
        state_ = ScanState::Section2;
        return ']';
    default:
        return kNoToken;
    }
}

int DescriptionScanner::apply_brace_error(LexRule rule) {
    if (rule == LexRule::BadBraceClose) {
        diag_.syntax_error(msg::kBadNameInBraces);
    } else {
        diag_.syntax_error(msg::kMissingBrace);
        count_line();
    }
    state_ = ScanState::Section2;
    return kNoToken;
}

// The action and braced-action states copy the action to the action file,
// all but the closing "%}" line of a braced action.
int DescriptionScanner::apply_action(LexRule rule) {
    if (rule == LexRule::BracedActionClose) {
        brace_level_ = 0;
        return kNoToken;
    }
    copy_to_actions(token_text_);
    switch (rule) {
    case LexRule::ActionBraceOpen:
        ++brace_level_;
        break;
    case LexRule::ActionBraceClose:
        --brace_level_;
        break;
    case LexRule::ActionCommentOpen:
        state_ = ScanState::ActionComment;
        break;
    case LexRule::ActionStringOpen:
        state_ = ScanState::ActionString;
        break;
    case LexRule::ActionNewline:
    case LexRule::BracedActionNewline:
        end_action_line();
        break;
    default: // text, character literals, other characters
        break;
    }
    return kNoToken;
}

// The end of an action line: the action is complete when its braces are
// balanced, and the break line closes its case.
void DescriptionScanner::end_action_line() {
    count_line();
    if (brace_level_ == 0) {
        end_action();
        state_ = ScanState::Section2;
    }
}

// The comment states and the string of an action only pass their text on,
// to the output (section 1 comments) or to the action file, with the state
// change at their end and the line count at a newline.
int DescriptionScanner::apply_copying(LexRule rule) {
    if (state_ == ScanState::Section1Comment)
        copy_to_output(token_text_);
    else
        copy_to_actions(token_text_);
    switch (rule) {
    case LexRule::Section1CommentClose:
        state_ = ScanState::Section1;
        break;
    case LexRule::Section1CommentCloseLine:
        count_line();
        state_ = ScanState::Section1;
        break;
    case LexRule::Section1CommentNewline:
    case LexRule::ActionCommentNewline:
    case LexRule::Section2CommentNewline:
    case LexRule::ActionStringNewline:
        count_line();
        break;
    case LexRule::ActionCommentClose:
    case LexRule::ActionStringClose:
        state_ = ScanState::Action;
        break;
    case LexRule::Section2CommentClose:
        state_ = ScanState::Section2;
        break;
    case LexRule::Section2CommentCloseLine:
        count_line();
        state_ = ScanState::Section2;
        break;
    default: // text, a lone star, escapes and continuations in strings
        break;
    }
    return kNoToken;
}

// A class text seen before is the class made then; a new one is read again
// member by member, and named after the class when the parser makes it.
int DescriptionScanner::class_text() {
    current_name_ = token_text_;
    int number = lookup_class_text(tables_, current_name_);
    if (number != 0) {
        token_value_ = number;
        return T_CLASS_REF;
    }
    tables_.pending_class_text = current_name_;
    give_back(1);
    state_ = ScanState::ClassStart;
    return '[';
}

// {name}: the definition is read next, in parentheses, as if written here.
// A "^" that begins the definition anchors the rule when the reference
// begins its pattern (at the line start or after the condition list): the
// caret is the token, the rest follows in parentheses.  A "$" that ends it
// stays after the parentheses, where it anchors the rule when the
// reference ends the pattern.
int DescriptionScanner::name_substitution() {
    std::string_view name = std::string_view(token_text_).substr(1, token_text_.size() - 2);
    const std::string *found = lookup_definition(tables_, name);
    if (!found) {
        diag_.syntax_error(msg::kUndefinedName, "undefined name {" + std::string(name) + "}");
        return kNoToken;
    }
    std::string_view definition = *found;
    const bool caret = !definition.empty() && definition.front() == '^' &&
                       (token_at_line_start_ || last_token_ == '>');
    if (caret)
        definition.remove_prefix(1);
    const bool dollar = ends_with_anchor(definition);
    if (dollar)
        definition.remove_suffix(1);
    std::string text;
    text.reserve(definition.size() + 3);
    text += '(';
    text += definition;
    text += ')';
    if (dollar)
        text += '$';
    put_back(text);
    return caret ? '^' : kNoToken;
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
    if (state_ == ScanState::TopCode) {
        diag_.syntax_error(msg::kMissingTopEnd);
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

// A %option line: its names switch on features of the scanner
// (options.h).  A line with no name gets the warning of every other
// section 1 command.
void DescriptionScanner::option_line() {
    if (!apply_option_line(token_text_, settings_, files_.output, diag_))
        std::fprintf(diag_.err, kOldStyleCommand, diag_.line, token_text_.c_str());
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

// Section 3, then the main of %option main: it scans standard input to
// its end, through the scanner object when the scanner is reentrant.
void DescriptionScanner::write_section3() {
    std::fwrite(section3_.data(), 1, section3_.size(), files_.output);
    if (!settings_.features.main_program)
        return;
    if (settings_.features.reentrant)
        std::fputs("\nint main(void)\n{\n    yyscan_t yyscanner;\n"
                   "    if ( yylex_init(&yyscanner) != 0 )\n        return 1;\n"
                   "    while ( yylex(yyscanner) != 0 )\n        ;\n"
                   "    yylex_destroy(yyscanner);\n    return 0;\n}\n",
                   files_.output);
    else
        std::fputs("\nint main(void)\n{\n    while ( yylex() != 0 )\n        ;\n"
                   "    return 0;\n}\n",
                   files_.output);
}

int DescriptionScanner::copy_section3() {
    int token = read_section3();
    if (token == kTokenSection2End)
        write_section3();
    return token;
}

// The token's text as a name in the current-name buffer.
int DescriptionScanner::name_token() {
    current_name_ = token_text_;
    return T_NAME;
}

// A character of a pattern outside quotes and classes.
int DescriptionScanner::pattern_char(int c) {
    token_value_ = c;
    return T_CHAR;
}

// A character of a quoted string or a class.  The generated scanner can
// never match the character 0, so it is reported here as the rule parser
// reports it outside quotes and classes; reading goes on with it.
int DescriptionScanner::member_char(int c) {
    if (c == 0)
        diag_.syntax_error(msg::kNullInRule);
    token_value_ = c;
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
