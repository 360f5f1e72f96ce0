// reader_fixture.h: runs the grammar reader on a text and collects what it
// wrote (output, header, temporary action file, standard error) and the
// grammar's text dump.
#pragma once

#include "marten/diagnostics.h"
#include "marten/grammar.h"
#include "marten/reader.h"

#include <cstdio>
#include <memory>
#include <string>

namespace marten::testing {

struct ReadResult {
    std::string output, header, actions, errors, dump;
    int status = 0; // 0 read, else the RunFailure status
    std::unique_ptr<Grammar> grammar;
};

inline std::string contents(std::FILE *f) {
    std::string text;
    std::fflush(f);
    std::rewind(f);
    for (int c; (c = std::getc(f)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

inline ReadResult read_text(const std::string &text, ReaderOptions options = {},
                            bool with_header = true, const char *name = "g.y") {
    ReadResult r;
    std::FILE *in = std::tmpfile(), *out = std::tmpfile(), *header = std::tmpfile(),
              *actions = std::tmpfile(), *err = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    r.grammar = std::make_unique<Grammar>();
    Diagnostics diag(name, err);
    try {
        read_grammar(ReaderStreams{in, out, with_header ? header : nullptr, actions}, options, diag,
                     *r.grammar);
    } catch (const RunFailure &failure) {
        r.status = failure.status;
    }
    r.output = contents(out);
    r.header = contents(header);
    r.actions = contents(actions);
    r.errors = contents(err);
    r.dump = dump(*r.grammar);
    for (std::FILE *f : {in, out, header, actions, err})
        std::fclose(f);
    return r;
}

} // namespace marten::testing
