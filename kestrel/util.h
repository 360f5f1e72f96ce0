// util.h: the small services that every phase of kestrel uses.
//
// - allocation and growth of the work tables (failure is the internal error
//   L0031 or L0035; nothing is retried);
// - the escape decoder and the decimal reader of the description scanner;
// - the "# line" directive writer;
// - the two copiers that move skeleton text and temporary-action-file text
//   into the scanner output, section by section up to a "%%" line;
// - the writer of the number arrays of the generated C file.
//
// Everything here passes bytes through unchanged: text with the high bit set
// is copied as it is.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "support/memory.h"

namespace kestrel {

class OutputLines;

struct Settings;

// ---- Work tables ----------------------------------------------------------

// The work tables are standard vectors that grow as entries arrive; these two
// are the one place where running out of memory for them is reported.

// A new table of `count` entries, all zero.  No memory: internal error L0031.
template <class T> void allocate_array(std::vector<T> &table, std::size_t count) {
    kit::with_memory([&] { std::vector<T>(count).swap(table); },
                     [] { fatal_internal(msg::kIntArrayMemory); });
}

// Runs `grow`, which enlarges work tables (push_back, resize).  No memory:
// internal error L0035.
template <class Grow> void growing(Grow &&grow) {
    kit::with_memory(std::forward<Grow>(grow), [] { fatal_internal(msg::kArrayReallocMemory); });
}

// An owned copy of a text.  A null text is the internal error "char pointer
// pointer adrress 0 in strdup"; no memory for the copy is internal L0032.
std::string copy_text(const char *text);

// ---- Description text -------------------------------------------------------

// Value of an escape token: a backslash and what follows it.  \a \b \f \n
// \r \t \v give 7 8 12 10 13 9 11; \0 followed by digits reads them as an
// octal number (stopping at an 8 or 9); \0 with no octal digit is the syntax
// error L0033 and gives 1; a digit 1-7 and up to two more octal digits are
// an octal number, x and one or two hexadecimal digits a hexadecimal one;
// any other character stands for itself (its byte value, 0..255), \\ and
// \^ included.
int decode_escape(std::string_view text, Diagnostics &diag);

// The decimal number at the start of the text; 0 when the text starts with
// no digit, the largest int for a number that does not fit in one.
int read_decimal(std::string_view text);

// True when the text holds the word as a C identifier of its own (not as
// a part of a longer name).
bool mentions_word(std::string_view text, std::string_view word);

// "# line %d \"%s\"\n" with the line and the input file name, only when an
// input file was named and line directives are on.
void write_line_directive(std::FILE *out, int line, const Settings &settings);

// ---- Copiers --------------------------------------------------------------

// The skeleton: the built-in line table, or with -p the skeleton file.  The
// cursor persists, so each copy continues where the previous one stopped.
//
// Lines between "%if NAME" and "%endif" (or "%else") are the code of a
// feature (yylineno, <<EOF>> rules ...) and are written only when the
// feature is on; lines between "%else" and "%endif" only when it is off.
// The conditional lines themselves are never written; conditions nest.
struct Skeleton {
    std::span<const char *const> lines; // built-in lines, each with its line end
    std::size_t cursor = 0;
    std::FILE *file = nullptr;         // -p: read from here instead of `lines`
    std::vector<std::string> features; // the features that are on
    std::vector<char> open_conditions; // per open %if: its lines are written
    bool skipping = false;             // inside the lines of a feature that is off
};

// Copies skeleton lines to `out` up to the next line that begins with "%%"
// (read and not written) or the end of the skeleton, leaving out the lines
// of the features that are off.
void copy_skeleton_section(Skeleton &skeleton, std::FILE *out);

// The same over the temporary action file, opened for reading; its lines
// that mark the end of copied code (kBackDirectiveMark) become the line
// directive back into the generated file when `lines` counts the output,
// and are left out otherwise.
void copy_action_section(std::FILE *actions, std::FILE *out, OutputLines *lines = nullptr);

// ---- Number arrays ----------------------------------------------------------

// Writes the numbers of a generated C array after its opening line: up to
// ten "%6d" numbers a line, separated by commas, each line indented by four
// blanks, a full line ends with a comma only when more numbers follow, an
// empty line after every tenth line; end() closes the array with "    } ;"
// and an empty line.
class ArrayWriter {
  public:
    explicit ArrayWriter(std::FILE *out) : out_(out) {}
    void entry(int value);
    void end();

  private:
    void end_line();

    std::FILE *out_;
    int on_line_ = 0; // numbers on the current line, 0..10
    int lines_ = 0;   // lines since the last empty line, 0..9
};

} // namespace kestrel
