// body_writer.h: the bodies of the parser file and the header, written in
// one pass from the grammar as the reader leaves it.
//
// The parser file's body is, in order: the declarations section's pieces
// (its %{ %} blocks, the token defines, the %union), the value
// declarations, the %{ %} blocks before the first rule, YYERRCODE, the
// declarations of the parser's routines and the user code.  The header's
// body holds the token defines and the %union.  Copied code is preceded by
// a line directive to its line in the grammar and followed by the mark of
// one back into the generated file (none with -n).
#pragma once

#include "grammar.h"
#include "reader.h"

#include <string>

namespace marten {

void write_bodies(const ReaderStreams &streams, const ReaderOptions &options,
                  const std::string &input_name, const Grammar &grammar);

} // namespace marten
