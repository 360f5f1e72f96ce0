// declarations.cpp: the text dump of a grammar's Declarations.
//
// One line per directive that the grammar used, in a fixed order (the
// order of the fields), texts quoted with their newlines, tabs, quotes and
// backslashes escaped, symbols by their stored names: the form the tests
// compare.
#include "declarations.h"

#include "grammar.h"

#include <cstdio>

namespace marten {

namespace {

// Builds one string from the Declarations inside a Grammar and changes neither. dump_declarations
// joins three groups: the parser's interface, the copied code, then messages, files, aliases and
// uses. Each group's entries end in their own newline, so the groups join without separators and
// an empty one leaves no trace. Copied code and file names pass through quoted, which keeps an
// entry on one line; the grammar serves the helpers only to turn symbol numbers into names.
std::string quoted(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += '\\', out += c;
        else
            out += c;
    }
    // Other characters, a carriage return for example, go out as they are. A text of a, newline, b
    // gives "a\nb" with a visible backslash and n.
    return out + "\"";
}

std::string code_line(const char *what, const CodeText &code) {
    return std::string(what) + " " + std::to_string(code.line) + " " + quoted(code.text) + "\n";
}

const char *place_name(CodePlace place) {
    switch (place) {
    case CodePlace::top:
        return "code top";
    case CodePlace::required:
        return "code requires";
    case CodePlace::provided:
        return "code provides";
    case CodePlace::plain:
        break;
    }
    // Plain blocks leave the switch and end here, as would a value outside the enum.
    return "code";
}

std::string interface_lines(const Declarations &d) {
    static const char *const kPure[] = {"", "pure true\n", "pure full\n"};
    // The enum's value is the index, so the texts must keep the order of PureMode; none picks the
    // empty string.
    std::string out = kPure[static_cast<int>(d.pure)];
    for (const Parameter &p : d.parse_params)
        out += "parse-param " + quoted(p.declaration) + " " + p.name + "\n";
    for (const Parameter &p : d.lex_params)
        out += "lex-param " + quoted(p.declaration) + " " + p.name + "\n";
    if (d.locations)
        out += "locations\n";
    if (!d.api_prefix.empty())
        out += "api.prefix " + quoted(d.api_prefix) + "\n";
    if (!d.name_prefix.empty())
        out += "name-prefix " + quoted(d.name_prefix) + "\n";
    if (!d.value_type.empty())
        out += "value-type " + quoted(d.value_type) + "\n";
    if (!d.location_type.empty())
        out += "location-type " + quoted(d.location_type) + "\n";
    return out;
}

std::string code_lines(const Declarations &d, const Grammar &grammar) {
    std::string out;
    for (const PlacedCode &placed : d.code)
        out += code_line(place_name(placed.place), placed.code);
    // Presence rests on the line number, so an empty action with a nonzero line still gets its
    // entry.
    if (d.initial_action.present())
        out += code_line("initial-action", d.initial_action);
    // The joined string is a temporary that lives until the full expression ends, so its c_str()
    // stays valid during the call.
    for (const SymbolCode &s : d.destructors)
        out += code_line(("destructor " + std::string(grammar.name(s.symbol))).c_str(), s.code);
    for (const SymbolCode &s : d.printers)
        out += code_line(("printer " + std::string(grammar.name(s.symbol))).c_str(), s.code);
    return out;
}

std::string other_lines(const Declarations &d, const Grammar &grammar) {
    // Indexed like kPure: the order must follow ErrorReport, with classic giving no line.
    static const char *const kReport[] = {"", "error simple\n", "error verbose\n",
                                          "error detailed\n"};
    std::string out = kReport[static_cast<int>(d.error_report)];
    if (d.trace)
        out += "trace\n";
    if (d.token_table)
        out += "token-table\n";
    if (d.verbose)
        out += "verbose\n";
    // The flag decides, not the name: a header without a file name prints as header "".
    if (d.header)
        out += "header " + quoted(d.header_file) + "\n";
    if (!d.output_file.empty())
        out += "output " + quoted(d.output_file) + "\n";
    if (!d.file_prefix.empty())
        out += "file-prefix " + quoted(d.file_prefix) + "\n";
    if (!d.required_version.empty())
        out += "require " + quoted(d.required_version) + "\n";
    // Terminals count from 1. The vector may have gaps, for which alias_of returns null: with size
    // 4 and only entry 3 filled, 1 and 2 are skipped and one line is written.
    for (int t = 1; t < static_cast<int>(d.alias.size()); ++t)
        if (const std::string *alias = d.alias_of(t))
            out += "alias " + std::string(grammar.name(t)) + " " + quoted(*alias) + "\n";
    for (const Declarations::Use &use : d.uses)
        out += "use " + quoted(use.name) + " " + std::to_string(use.line) + "\n";
    return out;
}

} // namespace

std::string dump_declarations(const Grammar &grammar) {
    const Declarations &d = grammar.declarations;
    return interface_lines(d) + code_lines(d, grammar) + other_lines(d, grammar);
}

} // namespace marten
