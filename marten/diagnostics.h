// diagnostics.h: the numbered messages of marten (Y5000-Y5059), the four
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

namespace marten {

// The Y-codes; the message index is code - 5000.
// clang-format off
enum YCode : int {
    Y5000 = 5000, Y5001, Y5002, Y5003, Y5004, Y5005, Y5006, Y5007, Y5008, Y5009,
    Y5010, Y5011, Y5012, Y5013, Y5014, Y5015, Y5016, Y5017, Y5018, Y5019,
    Y5020, Y5021, Y5022, Y5023, Y5024, Y5025, Y5026, Y5027, Y5028, Y5029,
    Y5030, Y5031, Y5032, Y5033, Y5034, Y5035, Y5036, Y5037, Y5038, Y5039,
    Y5040, Y5041, Y5042, Y5043, Y5044, Y5045, Y5046, Y5047, Y5048, Y5049,
    Y5050, Y5051, Y5052, Y5053, Y5054, Y5055, Y5056, Y5057, Y5058, Y5059,
};
// clang-format on
inline constexpr int kFirstYCode = 5000;
inline constexpr int kMessageCount = 60;

// The text of a message as stored (a format for the forms with arguments).
const char *message_text(YCode code);

// Ends the run: thrown after a fatal report has been written, caught once in
// main.  discard_outputs asks main to remove the output, header and listing
// files that the run created (Y-coded errors and failed writes); a file that
// could not be opened leaves the files opened before it in place.
struct RunFailure {
    int status = 1;
    bool discard_outputs = true;
    bool keep_listing = false; // the listing is complete: it holds the summary
};

// Throws RunFailure after writing "MARTEN: <text>\n" style messages that are
// not Y-coded; the caller has already printed.
[[noreturn]] void end_run(int status, bool discard_outputs);

class Diagnostics {
  public:
    explicit Diagnostics(std::string input_name, std::FILE *err = stderr)
        : input_name_(std::move(input_name)), err_(err) {}

    // Position of a message: the grammar lexer keeps this line number.
    std::int16_t line = 1;

    int error_count() const { return error_count_; }
    bool stop_on_error = true;

    // Written before a fatal report ends the run (the summary, which also
    // closes the table temporary file and the header).  Installed by main.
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

    // "Multiple Type Definintion" for a name; never counts, never stops.
    void warn_multiple_type(const char *name);

    const std::string &input_name() const { return input_name_; }

  private:
    void position(YCode code, bool blank_after_colon);
    void after_report(); // stop when the switch is set

    std::string input_name_;
    std::FILE *err_;
    int error_count_ = 0;
    bool summary_running_ = false;
};

} // namespace marten
