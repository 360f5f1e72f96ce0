// options: the %option lines of section 1 and the --prefix option, which
// ask the generated scanner for more than its default.
//
// An %option line holds names separated by blanks, each alone or with a
// value (NAME=VALUE or NAME="VALUE"), as scanner authors write them:
//   %option yylineno noyywrap prefix="cfg"
// A name that takes no value may be written with "no" before it for the
// opposite (yywrap / noyywrap); the table in options.cpp holds every name.
//
// Applied here (they change what kestrel writes or how it reads):
//   yylineno          the scanner counts lines in yylineno
//   noyywrap          the scanner needs no yywrap of the user's
//   prefix="P"        the scanner's external names begin with P, not yy,
//                     in the whole file whichever line sets it
//   caseless, case-insensitive
//                     as -i: upper-case letters of patterns are folded
//   nodefault         as -s: unmatched input is a fatal error of the scanner
//   interactive, always-interactive
//                     the scanner reads one character at a time, so that
//                     it returns a token as soon as the input shows its end
//   noline            as -n: no line directives
//   main              a main that scans its standard input to the end is
//                     written after section 3 (and noyywrap); not with
//                     bison-bridge, whose yylex needs a parser's value
// Stored in the settings for the runtime (ScannerFeatures in run.h):
//   reentrant, bison-bridge, bison-locations, extra-type="T",
//   header-file="f", outfile="f", noyyalloc, noyyrealloc, noyyfree,
//   nounistd, debug, never-interactive, and nostdinit, noinput, nounput
//   and stack (stored; the runtime is so already), noyy_push_state,
//   noyy_pop_state, noyy_top_state,
//   noyy_scan_buffer, noyy_scan_bytes, noyy_scan_string, noyyget_* and
//   noyyset_* (the API functions left out)
// Accepted, and change nothing in this kit (it reads every byte, packs its
// tables one way, writes yymore, REJECT and the start-condition stack when
// the code names them, and writes no reports of these kinds):
//   7bit, 8bit, full, fast, ecs, meta-ecs, align, batch, warn, yymore,
//   reject, pointer, read, perf-report, verbose, backup, default,
//   ansi-definitions, ansi-prototypes, case-sensitive
// Known to scanner authors but not built: c++, yyclass, array, the table
// files, the two -compat modes and stdout (the table in options.cpp);
// each is a syntax error naming it.  Any other name is a syntax error naming it.
//
// Everything is written and applied before the scanner's first line: the
// %option lines are read out of the whole description first
// (read_section1_settings); where a line stands, apply_option_line applies it
// again, writes what must stand there and reports its errors.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct Diagnostics;
struct Settings;

struct OptionWord {
    std::string name;
    std::optional<std::string> value; // after '=', without its quotes
    bool unclosed = false;            // a quoted value that the line ends
};

// True for a section 1 line "%option" followed by blanks or its end.
bool is_option_line(std::string_view line);
// The words of an %option line after "%option", up to its line end.
std::vector<OptionWord> split_option_line(std::string_view line);

// A prefix must be a C name: a letter or underscore, then letters, digits
// and underscores.
bool valid_prefix(std::string_view prefix);

enum class OptionEffect {
    Applied,           // a known name, now in the settings
    NewPrefix,         // prefix: the features have it; its defines are to be written
    BadPrefix,         // prefix without a name, or not a C name
    NoDefault,         // nodefault: the default rule's action is to be redefined
    OneCharacterReads, // interactive: the read size is to be redefined
    NeedsValue,        // a name that takes a value, without one
    TakesNoValue,      // a name that takes no value, with one
    Unsupported,       // a name scanner authors know that kestrel does not build
    MainWithBridge,    // main together with bison-bridge
    Unknown,           // not a name of a scanner option
};

// Applies one word to the settings.  The first prefix given (--prefix
// first) names the scanner; a later one is ignored.
OptionEffect apply_option(Settings &settings, const OptionWord &word);

// Applies every name of an %option line: the defines that a name asks for
// go to `out` where the line stands, a bad prefix, an unknown or
// unsupported name and a missing or extra value are syntax errors naming
// the word.  False when the line holds no name at all.
bool apply_option_line(std::string_view line, Settings &settings, std::FILE *out,
                       Diagnostics &diag);

// Reads what section 1 settles for the whole scanner out of a whole
// description, before anything is written: its %option lines (outside
// %{ %} and %top{ } code and comments) are applied to the settings,
// reporting nothing (the reading reports their errors where they stand),
// and the code of its %top{ } blocks is appended to features.top_code.
void read_section1_settings(std::string_view description, Settings &settings);

} // namespace kestrel
