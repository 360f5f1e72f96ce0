// header: the scanner's header file (%option header-file="f").
//
// The header declares the interface of the scanner under the active
// prefix, so that the parser and the rest of a program can call it: the
// types (yyscan_t of the reentrant scanner, YY_BUFFER_STATE, yy_size_t,
// YY_EXTRA_TYPE), each under the guard macro that the scanner file and a
// parser's own header use as well, so that any of them may come first,
// and every public function and variable.  The description's %top code
// comes first, as in the scanner file.  The header holds no macro on the
// scanner's state: it can be included beside the parser's header and into
// the scanner file itself.  Under a prefix the declarations name the
// prefixed functions and variables, and no macro renames a yy name.
#pragma once

#include <cstdio>
#include <string>

namespace kestrel {

struct ScannerFeatures;

// The include guard of a header file: "KESTREL_" and the file's base name,
// upper-cased, every other character than a letter or digit an underscore.
std::string header_guard(const std::string &file_name);

// Writes the whole header for the features (the prefix, reentrant, the
// parser bridge, the extra type, the functions left out, %top).
void write_header(std::FILE *out, const ScannerFeatures &features, const std::string &file_name);

} // namespace kestrel
