// description_scanner: cuts a scanner description into tokens for the rule
// parser and does the reader's copying on the way.
//
// It is a longest-match scanner with twenty states, written by hand from
// its rule tables: in the current state every rule is tried at the current
// position, the longest match wins (for a rule X/Y the length of X and Y
// together counts, only X is the token) and equal lengths go to the lower
// rule number.  Rules marked "at line start" take part only when the
// previous character was a newline.  Characters after the winning token are
// read again for the next token.
//
// Besides the tokens it copies section 1 code and comments to the scanner
// output, the section 2 prologue and every rule action to the temporary
// action file (each action followed by a "\tYY_BREAK" line), substitutes
// {name} references by putting "(definition)" back into the input, hands
// out class numbers for class texts, and finally copies section 3 to the
// output.  Beyond the rule tables it knows two forms: in section 2 the text
// <<EOF>> (rule 100, longer than the `<` of a condition list) is the token
// T_EOF_RULE, the pattern of a rule for the end of the input; in section 1
// a line "%option ..." (matched by rule 9 like every other command line)
// sets the scanner's features instead of being ignored (options.h).  Every
// byte passes through as it is; a pattern character with the high bit set
// stands for that byte.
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

enum class ScanState {
    Section1,
    Definition,
    CodeBlock,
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

    int token_value() const { return value_; }
    // The last name, class text or skipped line.
    const std::string &current_name() const { return name_; }
    // True when the rule whose pattern just ended shares the next rule's
    // action (a "|" for its action): its case then runs on into the next.
    bool action_shared() const { return action_shared_; }
    // The description line being read (counted here, printed by reports).
    int line() const;
    ScanState state() const { return state_; }

  private:
    // The tests compare the matchers with the rule tables written as
    // regular expressions.
    friend struct DescriptionScannerProbe;

    struct Match {
        int rule = 0;
        int total = -1; // characters matched, trailing context included
        int token = 0;  // characters of the token itself
    };

    // Input buffer.
    int peek(int offset);
    void refill();
    std::size_t read_text(char *to, std::size_t size);
    bool end_last_line();
    void consume(int length);
    void put_back(std::string_view text);

    // Pattern pieces; each takes an offset from the token start and returns
    // the offset after the piece, or -1 when it does not match there.
    int blanks_end(int at);
    int line_end(int at);     // .*   : up to the newline or the end
    int line_with_nl(int at); // .*\n : past the newline, -1 at the end
    int name_end(int at);     // NAME
    int escape_end(int at);   // ESC
    int class_text_end();     // [ elements ]
    int indented_line_end();  // rule 29 after its blanks
    int char_literal_end();   // 'c' in an action

    static void offer(Match &best, int rule, int total, int token);
    static void offer(Match &best, int rule, int total) { offer(best, rule, total, total); }

    // One matcher per state: the winning rule at the current position.
    Match match();
    Match single(int rule, int total);
    Match match_section1();
    Match match_definition();
    Match match_code_block();
    Match match_comment(int close, int close_line, int run, int star, int newline);
    Match match_prologue();
    Match match_section2();
    Match match_condition_list();
    Match match_count();
    Match match_quote();
    Match match_class_start();
    Match match_class();
    Match match_action();
    Match match_action_string();
    Match match_braced_action();

    // One effect function per group of states; kNoToken means "scan on".
    int apply(int rule);
    int apply_section1(int rule);
    int apply_section1_lines(int rule);
    int apply_section2(int rule);
    int apply_pattern(int rule);
    int apply_class_and_count(int rule);
    int apply_action(int rule);
    int apply_copying(int rule);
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
    int decoded_char();
    int member_char(int c);

    ScannerFiles files_;
    Diagnostics &diag_;
    Settings &settings_; // %option lines set its features
    NameTables &tables_;
    const CharClasses &classes_;

    ScanState state_ = ScanState::Section1;
    bool at_line_start_ = true;
    std::string name_; // current-name buffer
    bool definition_seen_ = false;
    int brace_level_ = 0; // of the action being copied
    bool action_shared_ = false;
    int value_ = 0;

    std::vector<char> buffer_ = std::vector<char>(kScanBufferSize);
    int token_start_ = 0; // first character of the token being matched
    int data_end_ = 0;    // end of the buffered characters
    bool input_ended_ = false;
    std::string text_;          // the token whose effect is running
    std::string section1_code_; // what copy_to_output wrote
    std::string section3_;
};

} // namespace kestrel
