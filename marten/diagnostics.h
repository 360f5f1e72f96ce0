// diagnostics.h: the numbered messages of marten (Y5000-Y5069), the four
// report forms, the one warning, and the single exception type that ends a
// run.
//
// A report writes "<input>(<line>): " and " Error(Y<code>): " and the text to
// standard error and counts the error.  While the stop-on-error switch is set
// (always, except while grammar preparation lists every undefined or useless
// nonterminal) the report then writes the summary through the hook that the
// run installed and throws RunFailure; main catches it once, removes the
// files the run created and returns the status.  Nothing else throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "support/diagnostic.h"

namespace marten {

// The Y-codes, named by what they report; the value is the number that the
// messages show, and the message index is the value - 5000.  Y5048 and
// Y5049 name no report: the numbers stay free so that every other code keeps
// its number.
enum class YCode : int {
    kOversizedRule = 5000,
    kNotRewritten = 5001,
    kPyieldError = 5002,
    kStateWithoutLookahead = 5003,
    kStateSpaceOverflow = 5004,
    kUselessNonterminal = 5005,
    kItemStoreOverflow = 5006,
    kWorkingSetOverflow = 5007,
    kLookaheadSetOverflow = 5008,
    kBadStart = 5009,
    kBadType = 5010,
    kTerminalTypeRedeclared = 5011,
    kNonterminalTypeRedeclared = 5012,
    kPrecRedeclared = 5013,
    kSymbolTypeRedeclared = 5014,
    kMisplacedType = 5015,
    kSyntaxError = 5016,
    kEofBeforeMark = 5017,
    kBadFirstRule = 5018,
    kTokenOnLeftSide = 5019,
    kMissingRuleEnd = 5020,
    kBadPrec = 5021,
    kNonterminalAfterPrec = 5022,
    kTooManyRules = 5023,
    kLeftSideNeedsValue = 5024,
    kTypeClash = 5025,
    kTooManyNonterminals = 5026,
    kTooManyTerminals = 5027,
    kBadEscape = 5028,
    kBadOctalEscape = 5029,
    kNullCharacter = 5030,
    kPoolOverflow = 5031,
    kBadTypeTag = 5032,
    kMissingQuote = 5033,
    kBadReservedWord = 5034,
    kNeedsType = 5035,
    kMisplacedDefinition = 5036,
    kEofInUnion = 5037,
    kEofBeforeCodeEnd = 5038,
    kBadComment = 5039,
    kEofInComment = 5040,
    kBadValueTag = 5041,
    kBadValueUsage = 5042,
    kValueNeedsType = 5043,
    kNewlineInLiteral = 5044,
    kEofInLiteral = 5045,
    kUnterminatedAction = 5046,
    kActionTableOverflow = 5047,
    kInternalArrayOverflow = 5050,
    kGotoNotPlaced = 5051,
    kArrayClobbered = 5052,
    kStateNotPlaced = 5053,
    kInternalSpaceOverflow = 5054,
    kCannotReopenTemp = 5055,
    kEofInActionCode = 5056,
    kQuickCheckMessage = 5057,
    kOptimizerOutOfSpace = 5058,
    kTooManyTypes = 5059,
    kUnexpectedConflictCount = 5060,
    kTokenNumberTooLarge = 5061,
    kCharacterCodeTooLarge = 5062,
    kNotSupported = 5063,
    kBadDirectiveValue = 5064,
    kUnknownReference = 5065,
    kAmbiguousReference = 5066,
    kAliasClash = 5067,
    kUnexpectedRrConflictCount = 5068,
    kShortTableEntry = 5069,
    kReferenceNumberTooLarge = 5070,
};
inline constexpr int kFirstYCode = 5000;
inline constexpr int kMessageCount = 71;

// The text of a message as stored (a format for the forms with arguments).
const char *message_text(YCode code);
// The text of the compilers' form: one that says what is wrong or expected
// where the stored one does not, else the stored one.
const char *compiler_text(YCode code);

// Ends the run: thrown after a fatal report has been written, caught once in
// main.  None of the run's outputs is put in place then, so the previous
// files stay as they were; only a listing that holds the whole summary
// (keep_listing) replaces its target.
struct RunFailure {
    int status = 1;
    bool keep_listing = false;
};

// Throws RunFailure after writing "MARTEN: <text>\n" style messages that are
// not Y-coded; the caller has already printed.
[[noreturn]] void end_run(int status);

// No memory for a table: "Insufficent Dynamic Memory" on standard output,
// then the run ends with status 1.
[[noreturn]] void out_of_memory();

class Diagnostics {
  public:
    explicit Diagnostics(std::string input_name, std::FILE *err = stderr)
        : input_name_(std::move(input_name)), err_(err) {}

    // Position of a message: the grammar lexer keeps this line number.
    int line = 1;

    // The column of the token that a report is about, for the compilers'
    // form: the lexer marks each token's first column on its line, and the
    // mark holds only while `line` is the line it was made on, so that a
    // report whose line has moved on (an action's later lines, a count
    // after the grammar has been read) shows no column rather than another
    // line's.  0: none.
    void mark_column(int column) {
        column_ = column;
        column_line_ = line;
    }
    int column() const { return column_line_ == line ? column_ : 0; }
    // A line and its column, kept while the lexer reads on and put back for
    // a report about an earlier token.
    struct Place {
        int line;
        int column;
    };
    Place place() const { return {line, column()}; }
    void set_place(Place at) {
        line = at.line;
        mark_column(at.column);
    }
    // The program's own forms, or the compilers' (--diagnostics=gnu).
    kit::MessageForm form = kit::MessageForm::kProgram;

    int error_count() const { return error_count_; }
    bool stop_on_error = true;

    // Written before a fatal report ends the run (the summary, which also
    // closes the header).  Installed by main.
    std::function<void()> summary;

    // The four forms.  Each returns only when the stop-on-error switch is
    // clear.
    void report(YCode code);                                // plain
    void report_number(YCode code, int number);             // with a number
    void report_name(YCode code, const char *name);         // with a name
    void report_numbers(YCode code, int first, int second); // with two numbers

    // The same, for callers that cannot go on: they end the run even when
    // the switch is clear.
    [[noreturn]] void fatal(YCode code);
    [[noreturn]] void fatal_number(YCode code, int number);
    [[noreturn]] void fatal_name(YCode code, const char *name);

    // A table that reached its capacity: the plain form or the form with the
    // limit, and, when --large lifts the capacity (`liftable`), a second
    // line that says so.
    [[noreturn]] void fatal_capacity(YCode code, bool liftable);
    [[noreturn]] void fatal_capacity_number(YCode code, int limit, bool liftable);

    // The same, with the text that the compilers' form prints in place of the
    // stored one, where the report can name more (the rule, the types).
    [[noreturn]] void fatal_told(YCode code, const std::string &told);
    [[noreturn]] void fatal_name_told(YCode code, const char *name, const std::string &told);
    [[noreturn]] void fatal_number_told(YCode code, int number, const std::string &told);

    // "Multiple Type Definintion" for a name; never counts, never stops.
    void warn_multiple_type(const char *name);

    const std::string &input_name() const { return input_name_; }

    // A report about the grammar in the compilers' form: "file:line:
    // warning: text"; counts nothing, never stops.
    void warn(const std::string &text);
    // The same about the grammar as a whole: "file: warning: text".
    void warn_file(const std::string &text);
    // The same about a given line (0: the grammar as a whole), without a
    // column: "file:line: warning: text".
    void warn_line(int at_line, const std::string &text);

  private:
    void position(YCode code, bool blank_after_colon);
    const char *shown_text(YCode code) const; // the format of the form in use
    void write(YCode code, const std::string &text, bool blank_after_colon);
    void tell_large_lifts(bool liftable); // the second line of a capacity report
    void after_report();                  // stop when the switch is set

    std::string input_name_;
    kit::Position at() const { return {input_name_, line, column()}; }

    std::FILE *err_;
    int column_ = 0;
    int column_line_ = 0;
    int error_count_ = 0;
    bool summary_running_ = false;
};

} // namespace marten
