// options: the %option lines of section 1 and the --prefix option, which
// ask the generated scanner for more than its default.
//
// An %option line holds names separated by blanks, each alone or with a
// value (NAME=VALUE or NAME="VALUE"), as scanner authors write them:
//   %option yylineno noyywrap prefix="cfg"
// The names kestrel knows:
//   yylineno          the scanner counts lines in yylineno
//   noyywrap          the scanner needs no yywrap of the user's
//   prefix="P"        the scanner's external names begin with P, not yy
//   caseless, case-insensitive
//                     as -i: upper-case letters of patterns are folded
//   nodefault         as -s: unmatched input is a fatal error of the scanner
//   interactive, always-interactive
//                     the scanner reads one character at a time, so that
//                     it returns a token as soon as the input shows its end
//   nounput, noinput, never-interactive, batch, 8bit, noyymore, noreject,
//   warn              known, and change nothing: the scanner is so already
// Any other name is ignored with a warning that names it.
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
    Unknown,           // not a name kestrel knows: ignored
};

// Applies one word to the settings.  The first prefix given (--prefix
// first) names the scanner; a later one is ignored.
OptionEffect apply_option(Settings &settings, const OptionWord &word);

// Applies every name of an %option line: the defines that a name asks for
// go to `out` where the line stands (they take effect for the code after
// it, the rules' cases among it), a bad prefix is a syntax error, an
// unknown name gets a warning naming it.  False when the line holds no
// name at all.
bool apply_option_line(std::string_view line, Settings &settings, std::FILE *out,
                       Diagnostics &diag);

} // namespace kestrel
