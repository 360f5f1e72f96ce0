// diagnostic.h: the form in which both programs print what they report
// about a description or a command line.
//
// Each program has its own message forms ("gram.y(3):  Error(Y5034): ...",
// "KESTREL: L0044: ..."), which stay its default.  The form that compilers
// print, which editors, IDEs and build tools read, is chosen with
// --diagnostics=gnu (and --posix):
//
//   file:line:column: error: text [Y5034]
//   file:line: error: text [Y5001]     no token of the line is meant
//   file: error: text [L0044]          a report about the file as a whole
//   program: error: text [L0041]       a report about the command line
//
// The column counts bytes from 1 (a tab is one byte, a multi-byte UTF-8
// character as many as it has), as compilers count it; it is the start of
// the token or character the report is about.  A report about no token
// (the end of the file, a whole rule, the grammar as a whole) gives no
// column: a column that is not known is left out rather than made up.  A
// report that
// says the program itself went wrong (a table that cannot be placed, a
// consistency check) reads "internal error <code>, please report: text".
#pragma once

#include <cstdio>
#include <string>

namespace kit {

enum class MessageForm { kProgram, kGnu };
enum class Severity { kError, kWarning, kNote };

// Where a report points: a file (empty: none), a line (0: none) and a
// column in bytes from 1 (0: none; shown only with a line).
struct Position {
    std::string file;
    int line = 0;
    int column = 0;
};

// Reads the value of --diagnostics ("program" or "gnu"); false for another.
bool read_message_form(const std::string &value, MessageForm &form);

// One report in the compilers' form, with its line end.  Trailing blanks of
// the text are dropped; an empty code gives no "[...]".
std::string gnu_message(const char *program, const Position &at, Severity severity,
                        const std::string &text, const std::string &code);

// The text of a report about the program's own fault.
std::string internal_message(const std::string &code, const std::string &text);

// Writes the message and flushes the stream.
void write_message(std::FILE *out, const std::string &message);

} // namespace kit
