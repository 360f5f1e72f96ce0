// options: the %option lines of section 1 and the --prefix option, which
// ask the generated scanner for more than its default.
//
// An %option line holds names separated by blanks, each alone or with a
// value (NAME=VALUE or NAME="VALUE"), as scanner authors write them:
//   %option yylineno noyywrap prefix="cfg"
// kestrel knows three: yylineno (the scanner counts lines in yylineno),
// noyywrap (the scanner needs no yywrap of the user's) and prefix (the
// scanner's external names begin with the prefix instead of yy).  Any
// other name is ignored with the warning of an unknown section 1 command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct ScannerFeatures;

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
    Applied,   // a known name, set in the features
    NewPrefix, // prefix: the features have it; its defines are to be written
    BadPrefix, // prefix without a name, or not a C name
    Unknown,   // not a name kestrel knows: ignored
};

// Applies one word to the features.  The first prefix given (--prefix
// first) names the scanner; a later one is ignored.
OptionEffect apply_option(ScannerFeatures &features, const OptionWord &word);

} // namespace kestrel
