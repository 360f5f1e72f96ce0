// description_scanner: cuts a scanner description into tokens for the rule
// parser and does the reader's copying on the way.
//
// It is a longest-match scanner with twenty states, written by hand from
// its rule tables (LexRule below): in the current state every rule is
// tried at the current position, the longest match wins (for a rule X/Y
// the length of X and Y together counts, only X is the token) and equal
// lengths go to the lower rule number.  Rules marked "line start" take part
// only when the previous character was a newline.  Characters after the
// winning token are read again for the next token.
//
// Besides the tokens it copies section 1 code and comments to the scanner
// output, the section 2 prologue and every rule action to the temporary
// action file (each action followed by a "\tYY_BREAK" line), substitutes
// {name} references by putting "(definition)" back into the input, hands
// out class numbers for class texts, and finally copies section 3 to the
// output.  In section 2 the text <<EOF>> (EndOfInputRule) is the token
// T_EOF_RULE, the pattern of a rule for the end of the input; in section 1
// a line "%option ..." (a CommandLine like every other command) sets the
// scanner's features (options.h).  Every byte passes through as it is; a
// pattern character with the high bit set stands for that byte.
//
// Every buffered byte carries its column on its description line (bytes
// from 1), which each token marks for the compilers' message form: a byte
// put back in place of a {name} reference, a scope's condition list or a
// POSIX class name takes the column of the token it stands for, and a
// token's own bytes read again keep theirs.
//
// The input sits in a buffer of 1024 characters refilled in reads of half
// the buffer; a token that fills half of it (a long code line, with the
// characters read past it to decide the match) doubles the buffer, so
// lines of any length are read.  Text put back goes in front of the unread
// input in the same buffer and must fit with the pending input; the
// scanner's own fatal message reports when it does not (a definition that
// refers to itself).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "limits.h"
#include "user_code.h"

namespace kestrel {

struct Diagnostics;
struct Settings;
struct NameTables;
struct CharClasses;
struct Run;
class OutputLines;

// Token codes; the rule grammar's tables use the same numbers (it declares
// its named tokens in this order, from 257), so this header is included
// before the grammar's own token definitions.
enum ScanToken : int {
    kTokenEnd = 0,          // end of input
    kTokenSection2End = -1, // the "%%" line that ends section 2
    kTokenNewline = '\n',   // end of a declaration line or of a rule's pattern
    T_CHAR = 257,           // value: the character
    T_NUMBER = 258,         // value: the repeat count
    T_SECTION_END = 259,    // the "%%" line that ends section 1
    T_INCLUSIVE_DECL = 260, // %s or %start
    T_EXCLUSIVE_DECL = 261, // %x
    T_BLANKS = 262,         // blanks and tabs in section 1
    T_NAME = 263,           // text in the current-name buffer
    T_CLASS_REF = 264,      // value: the number of a class whose text came before
    T_EOF_RULE = 265,       // <<EOF>>: the pattern of a rule for the end of the input
};

// A character as a message names it: "\"@\"" or '"', else "\x01".
std::string named_character(int c);

enum class ScanState {
    Section1,
    Definition,
    CodeBlock,
    TopCode,
    Section1Comment,
    Recovery,
    Prologue,
    Section2,
    ConditionList,
    AfterList,
    Count,
    Quote,
    ClassStart,
    Class,
    BraceError,
    Action,
    ActionComment,
    ActionString,
    Section2Comment,
    BracedAction,
    Section3,
};

// The lexical rules, state by state in the order of the rule tables, each
// with the pattern it matches ("line start": only right after a newline;
// X / Y: X when Y follows, Y is read again; WS: blanks and tabs, OPTWS: WS
// or nothing, NAME: a letter or underscore and letters, digits and
// underscores, ESC: a backslash escape).  A rule's value is its number: of
// two rules that match equally long texts the lower number wins, so the
// values are part of the matching.  Numbers missing from the list are rules
// that never win.  kestrel/tests/description_rules_test.cpp holds the same
// tables, each pattern written as a regular expression, and checks every
// matcher against them.
enum class LexRule : int {
    None = 0, // no rule matches

    // section-1 state
    IndentedCode = 1,        // line start: WS .* \n (copied to the output)
    PreprocessorLine = 2,    // line start: # .* \n (copied to the output)
    Section1CommentOpen = 3, // line start: /*
    InclusiveDecl = 4,       // line start: %s or %start, letters in either case
    ExclusiveDecl = 5,       // line start: %x or %X
    CodeBlockOpen = 6,       // line start: %{ .* \n
    Section1Blanks = 7,      // WS
    Section1End = 8,         // line start: %% .*
    CommandLine = 9,         // line start: % [^sSxX%{] .* \n, a command
    DefinitionName = 10,     // line start: NAME
    Section1Name = 11,       // NAME
    EmptyLine = 12,          // line start: \n
    Section1Newline = 13,    // \n
    IllegalCharacter = 14,   // any other character

    // definition state: the rest of a line that began with a name
    DefinitionBlanks = 22, // WS
    DefinitionText = 23,   // [^ \t\n] .*
    DefinitionEnd = 24,    // \n

    // code-block state: after a %{ line in section 1
    CodeBlockClose = 20, // line start: %} .* \n
    CodeLine = 21,       // .* \n

    // section-1-comment state
    Section1CommentClose = 15,     // */
    Section1CommentCloseLine = 16, // */ .* \n
    Section1CommentText = 17,      // [^*\n]+
    Section1CommentStar = 18,      // *
    Section1CommentNewline = 19,   // \n

    // top-code state: the lines of a %top{ } block after its first
    TopCodeLine = 106, // .* \n (the block's code was read before the output began)

    // recovery state: after an illegal character in section 1
    RecoveryLine = 25, // .* \n

    // prologue state: after the "%%" line that ends section 1
    PrologueLastLine = 26, // .* \n / [^ \t\n]
    PrologueLine = 27,     // .* \n

    // section-2 state: the rules
    BlankRuleLine = 28,       // line start: OPTWS \n
    IndentedRuleLine = 29,    // line start: WS ([^/\n] or / [^*\n])* /? \n
    ConditionListOpen = 30,   // <
    LineStartCaret = 31,      // line start: ^
    QuoteOpen = 32,           // "
    CountOpen = 33,           // { / [0-9]
    BadBraceOpen = 34,        // { [^0-9\n] [^}\n]*
    LineEndDollar = 35,       // $ / [ \t\n]
    BracedActionOpen = 36,    // WS %{
    SharedAction = 37,        // WS | .* \n
    Section2CommentOpen = 38, // line start: OPTWS /*
    ActionStart = 39,         // WS
    EmptyAction = 40,         // OPTWS / \n
    Section2End = 42,         // line start: %% .*; the token is the first %
    UnclosedClass = 41,       // [ that starts no class text and no []
    ClassText = 43,           // [ class elements ], a class name one element
    NameReference = 44,       // { NAME }
    Operator = 45,            // one of / * + ? . ( ) |
    PatternChar = 46,         // any other character
    Escape = 97,              // ESC (also in the quote and class states)
    EndOfInputRule = 100,     // <<EOF>>, longer than the < of a condition list
    ScopeOpen = 103,          // line start: OPTWS < [^>\n]* > { OPTWS \n
    ScopeClose = 104,         // line start, in a scope: OPTWS } OPTWS \n
    ScopeIndent = 105,        // line start, in a scope: WS (rules may be indented)
    ClassOperator = 107,      // {-} or {+}: not supported, reported by name
    PatternOptions = 108,     // (? : not supported, reported

    // condition-list state: after <
    ConditionListUnclosed = 47, // \n as context only: the line end closes the list
    ConditionComma = 48,        // ,
    ConditionListClose = 49,    // >
    ConditionListCaret = 50,    // > / ^
    ConditionName = 51,         // NAME
    BadConditionChar = 52,      // any other character but newline and *
    AllConditions = 101,        // *: every start condition

    // after-list state: a ^ follows the list
    AfterListCaret = 53, // ^

    // count state: after { and a digit
    CountNumber = 64,   // [0-9]+
    CountComma = 65,    // ,
    CountClose = 66,    // }
    CountBadChar = 67,  // any other character but newline
    CountUnclosed = 68, // \n

    // quote state: inside a quoted string of a pattern (and Escape)
    QuotedChar = 54,    // [^"\n]
    QuoteClose = 55,    // "
    QuoteUnclosed = 56, // \n

    // class-start state: the first character inside [ (and Escape)
    ClassNegation = 57,            // ^ / [^\n-]
    ClassNegationBeforeMinus = 58, // ^ / -
    ClassFirstMinus = 59,          // -
    ClassFirstChar = 60,           // any other character but newline
    ClassFirstEscape = 98,         // ESC
    ClassName = 102, // [:alpha:], [:^alpha:] or another class name (also in the class state)

    // class state: inside the brackets after the first character (and Escape)
    ClassRange = 61, // - / [^]\n]
    ClassChar = 62,  // [^]\n]
    ClassClose = 63, // ]

    // brace-error state: after a { that starts no count and no name reference
    BadBraceClose = 69,    // }
    BadBraceUnclosed = 70, // \n

    // action state: a rule's action, written to the action file
    ActionBraceOpen = 74,   // {
    ActionBraceClose = 75,  // }
    ActionText = 76,        // [^"'/{}\n]+
    ActionCommentOpen = 77, // /*
    ActionCharLiteral = 78, // ' elements ': a character or a backslash pair
    ActionStringOpen = 79,  // "
    ActionNewline = 80,     // \n
    ActionOtherChar = 81,   // any other character (a lone ' or /)

    // action-comment state
    ActionCommentClose = 82,   // */
    ActionCommentText = 83,    // [^*\n]+
    ActionCommentStar = 84,    // *
    ActionCommentNewline = 85, // \n

    // action-string state
    ActionStringText = 92,         // [^"\\\n]+
    ActionStringEscape = 93,       // \ [^\n]
    ActionStringNewline = 94,      // \n
    ActionStringClose = 95,        // "
    ActionStringContinuation = 96, // \ / \n

    // section-2-comment state: a comment at the start of a section 2 line
    Section2CommentClose = 87,     // */
    Section2CommentCloseLine = 88, // */ .* \n
    Section2CommentText = 89,      // [^*\n]+
    Section2CommentStar = 90,      // *
    Section2CommentNewline = 91,   // \n

    // braced-action state: after WS %{ in a rule
    BracedActionClose = 71,   // OPTWS %} .*
    BracedActionText = 72,    // [^\n]+
    BracedActionNewline = 73, // \n

    // section-3 state
    Section3Text = 99, // any character: the second % of the "%%" line, then the rest
};

// The rules of a comment state (None where it has no such rule).
struct CommentRules {
    LexRule close;      // */
    LexRule close_line; // */ .* \n
    LexRule text;       // [^*\n]+
    LexRule star;       // *
    LexRule newline;    // \n
};

// The streams the scanner reads and writes.
struct ScannerFiles {
    std::FILE *input = nullptr;   // the description
    std::FILE *output = nullptr;  // the scanner output file
    std::FILE *actions = nullptr; // the temporary action file
    // The output's line count when directives lead back into it, else null.
    OutputLines *lines = nullptr;
};

class DescriptionScanner {
  public:
    DescriptionScanner(ScannerFiles files, Diagnostics &diag, Settings &settings,
                       NameTables &tables, const CharClasses &classes);
    // The run's own streams: its input, standard output and action file.
    DescriptionScanner(Run &run, NameTables &tables, const CharClasses &classes);

    // The next token for the rule parser; its value is token_value().
    int next_token();
    // Called once after the rules are parsed: in the section-3 state it
    // reads the rest of the description into section3(); in any other
    // state at end of input it returns at once.
    int read_section3() { return next_token(); }
    // Section 3 as read by read_section3.
    const std::string &section3() const { return section3_; }
    // Writes section3() to the output.
    void write_section3();
    // read_section3, then write_section3 when it read a section 3.
    int copy_section3();
    // Every piece of section 1 copied to the output so far, then section 3:
    // the user's code outside the rules, as the output phase inspects it.
    std::string user_code() const { return section1_code_ + section3_; }

    int token_value() const { return token_value_; }
    // The last name, class text or skipped line.
    const std::string &current_name() const { return current_name_; }
    // True when the rule whose pattern just ended shares the next rule's
    // action (a "|" for its action): its case then runs on into the next.
    bool action_shared() const { return action_shared_; }
    // The description line being read (counted here, printed by reports).
    int line() const;
    // What a rule that cannot be read ran into, for the compilers' form:
    // the token handed over last, or the ")" that a group still open at
    // the end of the pattern lacks, with the column of its "(".
    std::string rule_error_text() const;
    ScanState state() const { return state_; }

  private:
    // The tests compare the matchers with the rule tables written as
    // regular expressions.
    friend struct DescriptionScannerProbe;

    struct Match {
        LexRule rule = LexRule::None;
        int total = -1;       // characters matched, trailing context included
        int token_length = 0; // characters of the token itself
    };

    // Input buffer.
    int peek(int offset);
    void refill();
    void count_columns(int from, int to);
    std::size_t read_text(char *to, std::size_t size);
    bool end_last_line();
    void consume(int length);
    // Text in front of the pending input that stands for the token just
    // read (its bytes take the token's column).
    void put_back(std::string_view text);
    // The token's own bytes from `from` on, read again with their columns.
    void give_back(std::size_t from);
    void put_back_columns(std::string_view text, const int *columns, int column);

    // Pattern pieces; each takes an offset from the token start and returns
    // the offset after the piece, or -1 when it does not match there.
    int blanks_end(int at);
    int line_end(int at);          // .*   : up to the newline or the end
    int line_with_newline(int at); // .*\n : past the newline, -1 at the end
    int name_end(int at);          // NAME
    int escape_end(int at);        // ESC
    int class_text_end();          // [ elements ]
    int class_name_end(int at);    // [:alpha:] and the other class names
    int indented_line_end();       // IndentedRuleLine after its blanks
    int char_literal_end();        // 'c' in an action
    int scope_open_end(int at);    // < list > { OPTWS \n
    int scope_close_end(int at);   // } OPTWS \n
    bool text_at(int at, std::string_view text);

    static void offer(Match &best, LexRule rule, int total, int token_length);
    static void offer(Match &best, LexRule rule, int total) { offer(best, rule, total, total); }

    // One matcher per state: the winning rule at the current position.
    Match match();
    Match only_rule(LexRule rule, int total);
    Match match_section1();
    void offer_percent_lines(Match &best);
    Match match_definition();
    Match match_code_block();
    Match match_comment(const CommentRules &rules);
    Match match_prologue();
    Match match_section2();
    void offer_rule_line_forms(Match &best, int blanks);
    void offer_brace_forms(Match &best);
    void offer_action_starts(Match &best, int blanks);
    void offer_class_forms(Match &best);
    Match match_condition_list();
    Match match_count();
    Match match_quote();
    Match match_class_start();
    Match match_class();
    Match match_brace_error();
    Match match_action();
    Match match_action_string();
    Match match_braced_action();

    // One effect function per state or group of states, for the rule
    // matched in the current state; kNoToken means "scan on".
    int apply(LexRule rule);
    int apply_section1(LexRule rule);
    void open_code_block();
    int end_section1();
    void command_line();
    void start_definition();
    int apply_definition(LexRule rule);
    int apply_code_block(LexRule rule);
    int apply_top_code();
    int end_recovery();
    int apply_prologue(LexRule rule);
    int apply_section2(LexRule rule);
    int start_action(LexRule rule);
    int apply_pattern(LexRule rule);
    int apply_scope(LexRule rule);
    bool scope_prefix_due(LexRule rule) const;
    void put_back_scope_prefix(LexRule rule);
    int apply_condition_list(LexRule rule);
    int apply_count(LexRule rule);
    int apply_quote(LexRule rule);
    int apply_class(LexRule rule);
    int apply_brace_error(LexRule rule);
    int apply_action(LexRule rule);
    void end_action_line();
    int apply_copying(LexRule rule);
    int class_text();
    int name_substitution();
    int read_rest();
    void option_line();
    void end_at_input_end();

    void copy_to_output(std::string_view text);
    void copy_to_actions(std::string_view text);
    void count_line();
    void line_directive();
    void back_directive();
    void end_action();
    int name_token();
    int pattern_char(int c);
    int member_char(int c);

    ScannerFiles files_;
    Diagnostics &diag_;
    Settings &settings_; // %option lines set its features
    NameTables &tables_;
    const CharClasses &classes_;

    ScanState state_ = ScanState::Section1;
    bool at_line_start_ = true;
    std::string current_name_; // current-name buffer
    bool definition_seen_ = false;
    int name_column_ = 0; // of the name being defined
    int brace_level_ = 0; // of the action being copied
    bool action_shared_ = false;
    // Start-condition scopes <A,B>{ ... }: the condition list of each open
    // scope, outermost first.  Every rule inside gets their names before its
    // own: the scanner puts "<A,B>" (or "<A,B," before a list of its own)
    // back in front of the rule's first token, once per rule.
    std::vector<std::string> scopes_;
    TopBlock top_block_; // the %top{ } block being read
    bool scope_prefix_written_ = false;
    bool token_at_line_start_ = false; // the token being applied began a line
    int last_token_ = 0;               // the last token handed to the rule parser
    // The columns of the "(" of the current pattern that no ")" has closed.
    std::vector<int> open_groups_;
    int rule_tokens_ = 0; // tokens of the current rule handed over so far
    void follow_groups(int token);
    int token_value_ = 0;

    std::vector<char> buffer_ = std::vector<char>(kScanBufferSize);
    std::vector<int> columns_ = std::vector<int>(kScanBufferSize); // of each byte of buffer_
    int read_column_ = 0; // of the byte read last from the file
    int token_start_ = 0; // first character of the token being matched
    int data_end_ = 0;    // end of the buffered characters
    bool input_ended_ = false;
    std::string token_text_;         // the token whose effect is running
    std::vector<int> token_columns_; // the column of each byte of token_text_
    std::string section1_code_;      // what copy_to_output wrote
    std::string section3_;
};

} // namespace kestrel
