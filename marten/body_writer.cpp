// body_writer.cpp: the pieces of the grammar's model written in grammar
// order, with the interface declarations of parser_interface.h between
// them.
#include "body_writer.h"

#include "parser_interface.h"
#include "prefix.h"
#include "support/escape.h"

namespace marten {

namespace {

// Writes the body of the parser file and, when a header stream is given, the matching token
// defines and value type there. The prologue list is walked twice, first for pieces outside the
// rules section and then for those inside it, with the value declarations between the two. Each
// piece is dispatched on its kind to a small writer. The struct holds only references, so it must
// not outlive the call that builds it, and it tests the header and both mark sinks for null before
// using them.
struct BodyWriter {
    const ReaderStreams &io;
    const ReaderOptions &options;
    const std::string &input_name;
    const Grammar &grammar;

    // The leading newline puts the directive on a line of its own even when the text before it did
    // not end one. The name is escaped because it stands inside a C string, where a backslash or
    // quote would change it.
    void line_directive(int line) const {
        if (!options.no_lines)
            std::fprintf(io.output, "\n# line %d \"%s\"\n", line,
                         kit::c_string_body(input_name).c_str());
    }
    void return_directive() const {
        if (!options.no_lines && io.returns)
            io.returns->write();
    }
    // Written by length rather than as a format, so a % in the user's code comes out unchanged.
    void copied(const CodeText &code) const {
        line_directive(code.line);
        std::fwrite(code.text.data(), 1, code.text.size(), io.output);
        return_directive();
    }
    void token_defines(const std::vector<TokenDefine> &defines) const {
        for (const TokenDefine &d : defines) {
            if (io.header)
                std::fprintf(io.header, "#define %s %d\n", d.name.c_str(), d.value);
            std::fprintf(io.output, "#define %s %d\n", d.name.c_str(), d.value);
        }
    }
    void value_union(const CodeText &code) const;
    void piece(const PrologueItem &item) const {
        switch (item.kind) {
        case PrologueKind::code_block:
            copied(item.code);
            break;
        case PrologueKind::token_defines:
            token_defines(item.defines);
            break;
        case PrologueKind::value_union:
            value_union(item.code);
            break;
        }
    }
};

// The value type's text is marked in both bodies: the writers of the files
// guard it so that a parser file may include its own header.
void BodyWriter::value_union(const CodeText &code) const {
    // The begin mark precedes the line directive and the end mark precedes the return, so the
    // guarded region holds the directive together with the type.
    if (io.returns)
        io.returns->mark(BodyMark::value_type_begin);
    if (io.header && io.header_marks)
        io.header_marks->mark(BodyMark::value_type_begin);
    line_directive(code.line);
    std::fputs("typedef union ", io.output);
    std::fwrite(code.text.data(), 1, code.text.size(), io.output);
    std::fputs(" YYSTYPE;\n", io.output);
    if (io.returns)
        io.returns->mark(BodyMark::value_type_end);
    return_directive();
    if (!io.header)
        return;
    std::fputs("\ntypedef union ", io.header);
    std::fwrite(code.text.data(), 1, code.text.size(), io.header);
    // With marks, the name and the variable are left to be filled in later; without them both must
    // be written here, under the names that the prefix gives.
    if (io.header_marks) {
        // The writer of the header names the type (which a prefix
        // directive may rename) and adds yylval's declaration unless the
        // parser is pure.
        std::fputc(' ', io.header);
        io.header_marks->mark(BodyMark::value_type_name);
        std::fputs(";\n", io.header);
        io.header_marks->mark(BodyMark::value_type_end);
        io.header_marks->mark(BodyMark::value_variable);
    } else {
        const std::string type = header_value_type(options.prefix);
        std::fprintf(io.header, " %s;\n", type.c_str());
        std::fprintf(io.header, "extern %s %s;\n", type.c_str(),
                     prefixed_name(options.prefix, "yylval").c_str());
    }
}

} // namespace

void write_bodies(const ReaderStreams &streams, const ReaderOptions &options,
                  const std::string &input_name, const Grammar &grammar) {
    const BodyWriter writer{streams, options, input_name, grammar};
    const Declarations &d = grammar.declarations;
    // Pieces keep their grammar order within each pass. A %union from the declarations section
    // thus comes out before the value declarations.
    for (const PrologueItem &item : d.prologue)
        if (!item.in_rules)
            writer.piece(item);
    write_value_declarations(streams.output, grammar,
                             {options.short_arrays, options.trace, options.prefix});
    for (const PrologueItem &item : d.prologue)
        if (item.in_rules)
            writer.piece(item);
    std::fprintf(streams.output, "#define YYERRCODE %d\n", grammar.token_value[kErrorSymbol]);
    write_parser_declarations(streams.output, grammar, {options.prefix, options.guard_yyerror},
                              streams.returns);
    // Without user code, not even a line directive is written.
    if (d.user_code.present())
        writer.copied(d.user_code);
}

} // namespace marten
