// reader_fixture.h: runs the grammar reader on a text and collects what it
// wrote (output, header, temporary action file, standard error) and the
// grammar's text dump.
#pragma once

#include "marten/diagnostics.h"
#include "marten/grammar.h"
#include "marten/reader.h"
#include "testing/test_support.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace marten::testing {

struct ReadResult {
    std::string output, header, actions, errors, dump;
    int status = 0; // 0 read, else the RunFailure status
    std::unique_ptr<Grammar> grammar;
};

using kit_test::stream_text;
inline std::string contents(std::FILE *f) {
    return stream_text(f);
}

// The code of the first Y-coded message written to `err`, as "Y50nn"
// ("Y????" when there is none).
inline std::string first_y_code(std::FILE *err) {
    std::fflush(err);
    std::rewind(err);
    char line[200] = {};
    if (!std::fgets(line, sizeof line, err))
        return "Y????";
    const char *code = std::strstr(line, "(Y");
    return "Y" + std::string(code ? code + 2 : "????", 4);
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
