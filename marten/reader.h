// reader.h: the grammar reader, the "Reading source file" phase.
//
// One pass over the description: declarations (tokens, precedences, types,
// %start, %union, code blocks), rules (stored in the rule store, each action
// translated into a "case" of the action switch in the temporary action
// file, embedded actions turned into $$n rules), and the user code.  The
// copied text (code blocks, token defines, the %union, the user code) is
// kept in the grammar's Declarations; read_grammar then has body_writer.h
// write the bodies of the output and the header from it.
#pragma once

#include "diagnostics.h"
#include "grammar.h"
#include "output.h"
#include "run.h"

#include <cstdio>
#include <string>
#include <vector>

namespace marten {

struct ReaderStreams {
    std::FILE *input = nullptr;   // the grammar description
    std::FILE *output = nullptr;  // the parser output
    std::FILE *header = nullptr;  // the header, or nullptr
    std::FILE *actions = nullptr; // the temporary action file
    // Writes the directives back into the parser file after copied code;
    // nullptr for none.  The action file's places for them are recorded in
    // Grammar::action_returns.
    ReturnDirectives *returns = nullptr;
    // Marks the value type's text in the header's body; nullptr for none.
    ReturnDirectives *header_marks = nullptr;
};

struct ReaderOptions {
    bool no_lines = false;     // -n
    bool short_arrays = false; // -s
    bool trace = false;        // -t / -T
    std::string prefix;        // --prefix: the header's names
    // --posix -p: names the parser as a %name-prefix on the command line
    // would; it overrides the grammar's prefix directives, and the types
    // keep YYSTYPE and YYLTYPE, as the code written for that option expects.
    std::string symbol_prefix = {};
    // The kit's yyerror declaration stands only where the parser file is
    // compiled as the main file (--posix; the extended driver always).
    bool guard_yyerror = false;
    // The local headers that the grammar's code includes are read for its
    // declarations (local_headers.h), from the grammar's directory (empty:
    // the current one); the run's output files are never read.
    bool read_headers = false;
    std::string grammar_file = {};
    std::vector<std::string> outputs = {};
};

// The whole phase on explicit streams; the streams stay open.  Errors are
// reported through `diag` and end the run.
void read_grammar(const ReaderStreams &streams, const ReaderOptions &options, Diagnostics &diag,
                  Grammar &grammar);

// How much of the grammar a reading with nothing written covers.
enum class ReadExtent { whole, declarations };

// The reader on `in` with everything it would write thrown away (to the
// null device; nothing is created): the whole grammar for the quick check,
// or the declarations section alone (up to the first mark) for the
// grammar's choice of its files before the run opens them.  Returns false
// when the null device cannot be opened.
bool read_without_output(std::FILE *in, ReadExtent extent, Diagnostics &diag, Grammar &grammar);

// Ends the run with a report naming the first directive of the grammar
// that the writers do not put into the outputs yet.
// The file directives (%defines, %output, %file-prefix, %verbose) are
// refused only when `files_applied` is false.
void refuse_unwritten(const Grammar &grammar, Diagnostics &diag, bool files_applied);

// The phase on the run's files: afterwards the temporary action file is
// closed (checked) and the input is closed.
void read_grammar(const Settings &settings, RunFiles &files, ReturnDirectives &returns,
                  Diagnostics &diag, Grammar &grammar);

} // namespace marten
