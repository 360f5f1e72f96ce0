// local_headers.h: the project's headers that the grammar's code includes,
// read for its declarations of yylex and yyerror.
//
// A program often declares yyerror (or yylex) in a header of its own that
// the grammar's code includes with #include "name"; the kit must then not
// declare the routine itself, or the two forms may clash.  The headers are
// found as the C preprocessor finds a quoted include first: relative to the
// directory of the file that includes them (an absolute name as it is).
// Their own quoted includes are followed depth-first, each file once, at
// most kLocalHeaderDepth deep and kLocalHeaderFiles files in all.  A header
// that cannot be opened is passed over without a word: it may be one that
// the build makes later.  A file that is one of the run's own outputs (the
// grammar's header above all) is passed over by identity, so that what an
// earlier run left there never changes what this run writes.
#pragma once

#include "declaration_watch.h"

#include <string>
#include <vector>

namespace marten {

// Follows found.local_headers, included from the file `including_file`
// (empty for standard input: the names are then relative to the current
// directory), and marks yylex and yyerror as the code's own when a header
// declares them.  `outputs` are the run's output files (empty names are
// none).
void read_local_headers(UserDeclarations &found, const std::string &including_file,
                        const std::vector<std::string> &outputs);

} // namespace marten
