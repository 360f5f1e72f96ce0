// output.cpp: the last pieces of the parser output file.
//
// Tables are written straight from memory in the array text form; the
// actions are streamed from the temporary action file into the driver,
// never held in memory.  The built-in driver is driver.c of the source
// tree, compiled into marten line by line; its line that holds only the
// action mark splits it into the part that ends by opening the action
// switch and the part that closes it.
#include "output.h"

#include "driver_check.h"
#include "full_tables.h"
#include "limits.h"
#include "pack.h"
#include "parser_interface.h"
#include "prefix.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "support/memory.h"

extern const char *const marten_driver_text[];
extern const std::size_t marten_driver_text_count;
extern const char *const marten_extended_driver_text[];
extern const std::size_t marten_extended_driver_text_count;

namespace marten {

namespace {

constexpr const char *kActionMarkLine = "$A\n";
constexpr const char *kInitialMarkLine = "$I\n";
constexpr const char *kRulePopsMarkLine = "$R\n";
constexpr const char *kEndOfProduction = "$EOP";
constexpr const char *kActionIndent = "      "; // six blanks
constexpr int kNamesPerLine = 10;

// A stored name inside double quotes: a double quote that is not already
// escaped gets a backslash, so that a literal '"' still forms a C string.
void write_quoted_name(std::FILE *out, const char *name) {
    std::fputc('"', out);
    for (const char *p = name; *p; ++p) {
        if (*p == '\\' && p[1]) {
            std::fputc(*p++, out);
        } else if (*p == '"') {
            std::fputc('\\', out);
        }
        std::fputc(*p, out);
    }
    std::fputs("\", ", out);
}

} // namespace

// ---- directives back into the parser file ------------------------------------

void CountingWriter::text(std::string_view text) {
    for (char c : text)
        newlines_ += c == '\n';
    std::fwrite(text.data(), 1, text.size(), out_);
}

void CountingWriter::return_directive() {
    // The directive's own newline ends the current line, the directive
    // stands on the next one, and the line after it is the one it names.
    text("\n# line " + std::to_string(newlines_ + 3) + " \"" + name_ + "\"\n");
}

void CountingWriter::source_directive(int line, const std::string &source) {
    text("\n# line " + std::to_string(line) + " \"" + kit::c_string_body(source) + "\"\n");
}

void write_code_blocks(CountingWriter &writer, const Declarations &declarations, CodePlace place,
                       const CopiedCode &how) {
    static const char *const kPlaceNames[] = {"CODE", "TOP", "REQUIRES", "PROVIDES"};
    int count = 0;
    for (const PlacedCode &block : declarations.code) {
        if (block.place != place)
            continue;
        // In a parser file that includes its own header the header's
        // blocks come twice: the first one is kept.
        const std::string guard =
            how.guard.empty() || place == CodePlace::top || place == CodePlace::plain
                ? std::string()
                : how.guard + "_" + kPlaceNames[static_cast<int>(place)] + "_" +
                      std::to_string(++count);
        if (!guard.empty())
            writer.text("#ifndef " + guard + "\n#define " + guard + " 1");
        if (!how.no_lines)
            writer.source_directive(block.code.line, how.source);
        writer.text(block.code.text);
        if (!how.no_lines)
            writer.return_directive();
        writer.text(guard.empty() ? "\n" : "\n#endif\n");
    }
}

void write_body(CountingWriter &writer, TextBuffer &body, const Grammar &grammar,
                const CopiedCode &how) {
    const bool extended = uses_extended_driver(grammar.declarations);
    const std::string_view text = body.text();
    std::size_t written = 0;
    for (const TextBuffer::Mark &mark : body.marks()) {
        const std::size_t end = static_cast<std::size_t>(mark.offset);
        writer.text(text.substr(written, end - written));
        written = end;
        switch (mark.kind) {
        case BodyMark::return_directive:
            writer.return_directive();
            break;
        case BodyMark::value_type_begin:
            if (extended)
                writer.text("#ifndef " + how.value_type + "_IS_DECLARED\n#define " +
                            how.value_type + "_IS_DECLARED 1\n");
            break;
        case BodyMark::value_type_end:
            if (extended)
                writer.text("#endif\n");
            break;
        case BodyMark::value_type_name:
            writer.text(how.value_type);
            break;
        case BodyMark::value_variable:
            writer.text(how.value_variable);
            break;
        case BodyMark::code_after_values:
            write_code_blocks(writer, grammar.declarations, CodePlace::provided, how);
            write_code_blocks(writer, grammar.declarations, CodePlace::plain, how);
            break;
        }
    }
    writer.text(text.substr(written));
    body.close_checked();
}

// ---- header ------------------------------------------------------------------

namespace {

// The include guard's macro: MARTEN_ followed by the header's file name
// (without folders) in upper case, every character that cannot stand in a
// name written as '_' ("yytab.h" gives MARTEN_YYTAB_H).
std::string header_guard(const std::string &header_name) {
    std::size_t folder = header_name.find_last_of("/\\");
    std::string file = folder == std::string::npos ? header_name : header_name.substr(folder + 1);
    std::string guard = "MARTEN_";
    for (char c : file) {
        if (c >= 'a' && c <= 'z')
            guard += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            guard += c;
        else
            guard += '_';
    }
    return guard;
}

} // namespace

void write_header_file(RunFiles &files, const Settings &settings, const Grammar &grammar) {
    if (!files.header.is_open())
        return;
    const std::string guard = header_guard(files.header.name());
    const Naming naming = parser_naming(settings.prefix, grammar.declarations);
    CountingWriter writer(files.header.get(), files.header.name());
    CopiedCode how{settings.input_name, settings.no_lines, guard};
    how.value_type = naming.value_type();
    if (grammar.declarations.pure == PureMode::none)
        how.value_variable = "extern " + how.value_type + " " + naming.name("yylval") + ";\n";
    writer.text("#ifndef " + guard + "\n#define " + guard + "\n");
    write_code_blocks(writer, grammar.declarations, CodePlace::required, how);
    write_body(writer, files.header_body, grammar, how);
    writer.text(header_interface(grammar, naming));
    write_code_blocks(writer, grammar.declarations, CodePlace::provided, how);
    const UserDeclarations &code = grammar.user_declarations;
    if (uses_extended_driver(grammar.declarations))
        writer.text("#if YYDEBUG\nextern int " + naming.name("yydebug") + ";\n#endif\n");
    else if (code.used.yydebug && code.wanted().yydebug)
        writer.text("extern int " + naming.name("yydebug") + ";\n");
    writer.text(yyparse_prototype(grammar, naming) + ";\n#endif\n");
}

// ---- trace tables ------------------------------------------------------------

void write_trace_tables(const Grammar &grammar, std::FILE *out) {
    std::vector<int> position;
    kit::with_memory([&] { position.resize(grammar.rule_count); }, out_of_memory);
    std::fputs("\nconst char *svdnams[] = {", out);
    int names = 0;
    auto name = [&](const char *text) {
        if (names++ % kNamesPerLine == 0)
            std::fputs("\n  ", out);
        write_quoted_name(out, text);
    };
    for (int r = 0; r < grammar.rule_count; ++r) {
        position[r] = names;
        int p = grammar.rule_start[r];
        name(grammar.name(grammar.store[p]));
        for (++p; grammar.store[p] > 0; ++p)
            name(grammar.name(grammar.store[p]));
        name(kEndOfProduction);
    }
    std::fputs("\n};\n\n", out);
    std::fputs("int svdprd[] = {", out);
    for (int r = 0; r < grammar.rule_count; ++r)
        std::fprintf(out, r % kNamesPerLine == 0 ? "\n  %d, " : "%d, ", position[r]);
    std::fputs("\n};\n\n", out);
}

// ---- arrays and driver -----------------------------------------------------------

namespace {

void write_rule_state_arrays(std::FILE *out, bool short_arrays, const RuleStateArrays &arrays) {
    write_array(out, short_arrays, "yyr1", arrays.yyr1);
    write_array(out, short_arrays, "yyr2", arrays.yyr2);
    write_array(out, short_arrays, "yychk", arrays.yychk);
    write_array(out, short_arrays, "yydef", arrays.yydef);
}

} // namespace

// ---- the driver's optional parts -----------------------------------------------

DriverParts driver_parts(const UserDeclarations &code) {
    const DriverNames wanted = code.wanted();
    return {code.error_verbose, wanted.yyaccept, wanted.yyerror, code.used.yydebug};
}

void write_driver_names(std::FILE *out, const UserDeclarations &code, const std::string &prefix) {
    const DriverNames wanted = code.wanted();
    if (wanted.yyaccept)
        std::fputs("#define YYACCEPT goto mtyyaccept\n", out);
    if (wanted.yyabort)
        std::fputs("#define YYABORT goto yyabort\n", out);
    if (wanted.yyerror)
        std::fputs("#define YYERROR goto mtyyerrlab\n", out);
    if (wanted.yyrecovering)
        std::fputs("extern int mtyyerrfl;\n#define YYRECOVERING() (mtyyerrfl > 0)\n", out);
    // The classic driver keeps the look-ahead and the error count under
    // names of its own.
    if (wanted.yychar)
        std::fputs("extern int mtyytoken;\n#define yychar mtyytoken\n", out);
    if (wanted.yychar && !prefix.empty())
        std::fprintf(out, "#define %s mtyytoken\n", prefixed_name(prefix, "yychar").c_str());
    if (wanted.yynerrs)
        std::fputs("extern int mtyyerrct;\n#define yynerrs mtyyerrct\n", out);
    if (wanted.yynerrs && !prefix.empty())
        std::fprintf(out, "#define %s mtyyerrct\n", prefixed_name(prefix, "yynerrs").c_str());
    if (!code.used.yydebug)
        return;
    if (wanted.yydebug && !prefix.empty())
        std::fprintf(out, "#define yydebug %s\n", prefixed_name(prefix, "yydebug").c_str());
    if (wanted.yydebug)
        std::fputs("int yydebug = 0;\n", out);
    std::fputs("#define MTYYDEBUGFLAG 1\n", out);
}

namespace {

struct DriverPart {
    std::string_view name;
    bool DriverParts::*wanted;
};
// The names are those that the build's check knows (driver_check.h).
const DriverPart kDriverParts[] = {
    {kDriverPartNames[0], &DriverParts::error_verbose},
    {kDriverPartNames[1], &DriverParts::yyaccept},
    {kDriverPartNames[2], &DriverParts::yyerror},
    {kDriverPartNames[3], &DriverParts::yydebug},
    {kDriverPartNames[4], &DriverParts::full_tables},
};
static_assert(std::size(kDriverParts) == std::size(kDriverPartNames));

// The part that a line "<opening>NAME<closing>" opens, else-s or ends, or
// nullptr.
const DriverPart *part_line(std::string_view line, std::string_view opening,
                            std::string_view closing) {
    if (!line.starts_with(opening) || !line.ends_with(closing))
        return nullptr;
    line.remove_prefix(opening.size());
    line.remove_suffix(closing.size());
    for (const DriverPart &part : kDriverParts)
        if (line == part.name)
            return &part;
    return nullptr;
}

// A part left out loses its lines up to its "#else", and its three
// conditional lines; a part kept keeps everything, the conditional lines
// included (the macro is defined in the parser file then).  Parts may
// nest in one another.
std::vector<const char *> driver_lines(std::span<const char *const> lines,
                                       const DriverParts &parts) {
    struct Open {
        const DriverPart *part;
        bool kept;
        bool in_else;
    };
    std::vector<Open> open;
    auto shown = [&open] {
        for (const Open &o : open)
            if (!o.kept && !o.in_else)
                return false;
        return true;
    };
    std::vector<const char *> kept;
    for (const char *line : lines) {
        const std::string_view text(line);
        bool keep;
        if (const DriverPart *part = part_line(text, "#ifdef ", "\n")) {
            keep = shown() && parts.*part->wanted;
            open.push_back({part, parts.*part->wanted, false});
        } else if (!open.empty() && part_line(text, "#else /* ", " */\n") == open.back().part) {
            open.back().in_else = true;
            keep = shown() && open.back().kept;
        } else if (!open.empty() && part_line(text, "#endif /* ", " */\n") == open.back().part) {
            keep = open.back().kept;
            open.pop_back();
            keep = keep && shown();
        } else {
            keep = shown();
        }
        if (keep)
            kept.push_back(line);
    }
    return kept;
}

} // namespace

DriverText builtin_driver(const DriverParts &parts) {
    std::span<const char *const> lines(marten_driver_text, marten_driver_text_count);
    std::size_t mark = 0;
    while (mark < lines.size() && std::string_view(lines[mark]) != kActionMarkLine)
        ++mark;
    if (mark == lines.size())
        return {driver_lines(lines, parts), {}}; // cannot happen: the build checks driver.c
    return {driver_lines(lines.first(mark), parts), driver_lines(lines.subspan(mark + 1), parts)};
}

namespace {

std::FILE *reopen_actions(TempFile &actions, Diagnostics &diag) {
    std::FILE *in = actions.reopen_read();
    if (!in)
        diag.fatal(YCode::kCannotReopenTemp);
    return in;
}

// Counts the characters of the action file as they are copied and writes
// the directive back into the parser file at each recorded place.
class ActionReturnWriter {
  public:
    explicit ActionReturnWriter(const ActionReturns &returns) : returns_(returns) {}
    void copied_one() {
        ++offset_;
        if (returns_.directives && next_ < returns_.points.size() &&
            returns_.points[next_] == offset_) {
            returns_.directives->write();
            ++next_;
        }
    }

  private:
    const ActionReturns &returns_;
    long offset_ = 0;
    std::size_t next_ = 0;
};

// The action file inside the built-in switch: every line that is not a
// "# line" directive is indented by six blanks.
void copy_actions_indented(std::FILE *in, std::FILE *out, const ActionReturns &returns) {
    ActionReturnWriter writer(returns);
    std::fputs(kActionIndent, out);
    int previous = 0;
    for (int c; (c = std::fgetc(in)) != EOF; previous = c) {
        if (previous == '\n' && c != '#')
            std::fputs(kActionIndent, out);
        std::fputc(c, out);
        writer.copied_one();
    }
}

void copy_actions(std::FILE *in, std::FILE *out, const ActionReturns &returns) {
    ActionReturnWriter writer(returns);
    for (int c; (c = std::fgetc(in)) != EOF;) {
        std::fputc(c, out);
        writer.copied_one();
    }
}

// A driver line, or at the mark of the rules' pops those of the grammar.
void write_driver_line(std::FILE *out, const char *line, const RuleStateArrays *rules) {
    if (std::string_view(line) != kRulePopsMarkLine)
        std::fputs(line, out);
    else if (rules)
        write_rule_pops(out, rules->yyr1, rules->yyr2);
}

void write_builtin_driver(std::FILE *out, TempFile &actions, const ActionReturns &returns,
                          Diagnostics &diag, const DriverParts &parts,
                          const RuleStateArrays *rules) {
    DriverText text = builtin_driver(parts);
    for (const char *line : text.first)
        write_driver_line(out, line, rules);
    std::FILE *in = reopen_actions(actions, diag);
    copy_actions_indented(in, out, returns);
    std::fclose(in);
    actions.remove();
    for (const char *line : text.second)
        write_driver_line(out, line, rules);
}

// The extended driver: the initial action at its mark, the actions at
// theirs.
// Of its parts only the full tables are left out when not asked for.
void write_extended_driver(std::FILE *out, const Grammar &grammar, const std::string &input_name,
                           TempFile &actions, const ActionReturns &returns, Diagnostics &diag,
                           const RuleStateArrays *rules) {
    const std::span<const char *const> all(marten_extended_driver_text,
                                           marten_extended_driver_text_count);
    const DriverParts parts{true, true, true, true, rules != nullptr};
    const CodeText &initial = grammar.declarations.initial_action;
    for (const char *line : driver_lines(all, parts)) {
        const std::string_view text(line);
        if (text == kInitialMarkLine) {
            if (!initial.present())
                continue;
            if (returns.directives)
                std::fprintf(out, "\n# line %d \"%s\"\n", initial.line,
                             kit::c_string_body(input_name).c_str());
            std::fprintf(out, "        %s", initial.text.c_str());
            if (returns.directives)
                returns.directives->write();
            std::fputc('\n', out);
        } else if (text == kActionMarkLine) {
            std::FILE *in = reopen_actions(actions, diag);
            copy_actions_indented(in, out, returns);
            std::fclose(in);
            actions.remove();
        } else {
            write_driver_line(out, line, rules);
        }
    }
}

void write_skeleton_driver(std::FILE *out, std::FILE *skeleton, TempFile &actions,
                           const ActionReturns &returns, Diagnostics &diag,
                           const RuleStateArrays *rules) {
    for (int c; (c = std::fgetc(skeleton)) != EOF;) {
        if (c != '$') {
            std::fputc(c, out);
            continue;
        }
        int next = std::fgetc(skeleton);
        if (next == 'A') {
            std::FILE *in = reopen_actions(actions, diag);
            copy_actions(in, out, returns);
            std::fclose(in);
            actions.remove();
            continue;
        }
        if (next == 'R' && rules) { // the cases take the mark's line
            write_rule_pops(out, rules->yyr1, rules->yyr2);
            if ((next = std::fgetc(skeleton)) != '\n' && next != EOF)
                std::ungetc(next, skeleton);
            continue;
        }
        std::fputc('$', out);
        if (next == EOF)
            break;
        std::fputc(next, out);
    }
}

} // namespace

void write_driver(std::FILE *out, std::FILE *skeleton, TempFile &actions, Diagnostics &diag,
                  const ActionReturns &returns, const DriverParts &parts,
                  const RuleStateArrays *rules) {
    if (skeleton)
        write_skeleton_driver(out, skeleton, actions, returns, diag, rules);
    else
        write_builtin_driver(out, actions, returns, diag, parts, rules);
}

namespace {

// --full-tables: the full tables before the driver, when they are not too
// large; the rules' pops then go in at the driver's mark.  Without them
// (or when they are too large) nullptr: the parser walks the packed tables.
const RuleStateArrays *write_full_tables_of(std::FILE *out, const RuleStateArrays &arrays,
                                            const Settings &settings) {
    if (!settings.full_tables)
        return nullptr;
    const FullTables full =
        expand_full_tables({arrays.yyexca, arrays.yyact, arrays.yypact, arrays.yypgo, arrays.yyr1,
                            arrays.yyr2, arrays.yychk, arrays.yydef, arrays.error_code},
                           kFullTablesMaxEntries);
    if (full.size > kFullTablesMaxEntries) {
        std::fprintf(out, "/* the full tables would hold %lld entries: the packed ones serve */\n",
                     full.size);
        return nullptr;
    }
    write_full_tables(out, full);
    return &arrays;
}

// The parser file: the prefix macros, then the body that the phases wrote,
// with the directives back into the parser file at their places.
void write_parser_file(RunFiles &files, const Settings &settings, const Grammar &grammar) {
    CountingWriter writer(files.output.get(), files.output.name());
    const std::string guard = settings.header_wanted() ? header_guard(settings.header_name) : "";
    CopiedCode how{settings.input_name, settings.no_lines, guard};
    const Naming naming = parser_naming(settings.prefix, grammar.declarations);
    how.value_type = parser_value_type(naming, grammar);
    write_code_blocks(writer, grammar.declarations, CodePlace::top, how);
    if (!naming.prefix.empty())
        writer.text(prefix_macros(naming.prefix));
    if (!naming.prefix.empty() && uses_extended_driver(grammar.declarations))
        writer.text(extended_prefix_macros(naming.prefix));
    if (renames_types(naming, grammar))
        writer.text("#define YYSTYPE " + naming.value_type() + "\n#define YYLTYPE " +
                    naming.location_type() + "\n");
    write_code_blocks(writer, grammar.declarations, CodePlace::required, how);
    write_body(writer, files.parser_body, grammar, how);
}

} // namespace

void write_parser(const RuleStateArrays &arrays, const Grammar &grammar, const Settings &settings,
                  RunFiles &files, const ActionReturns &returns, Diagnostics &diag) {
    std::FILE *out = files.parser_body.stream();
    write_rule_state_arrays(out, settings.short_arrays, arrays);
    if (uses_extended_driver(grammar.declarations) && settings.use_skeleton)
        // A skeleton is written for the classic driver's names and globals.
        diag.fatal_name(YCode::kNotSupported,
                        "-p with a pure parser, parameters, locations, %destructor, %printer, "
                        "parse.error, the trace or %initial-action");
    if (uses_extended_driver(grammar.declarations)) {
        write_driver_interface(out, grammar, settings.input_name, returns.directives);
        const RuleStateArrays *rules = write_full_tables_of(out, arrays, settings);
        write_extended_driver(out, grammar, settings.input_name, files.actions, returns, diag,
                              rules);
        write_parser_file(files, settings, grammar);
        files.output.close_checked();
        return;
    }
    DriverParts parts = driver_parts(grammar.user_declarations);
    if (parts.error_verbose) {
        write_token_names(out, grammar, "#ifdef YYERROR_VERBOSE");
        std::fputc('\n', out);
    }
    const RuleStateArrays *rules = write_full_tables_of(out, arrays, settings);
    parts.full_tables = rules != nullptr;
    write_driver(out, settings.use_skeleton ? files.skeleton : nullptr, files.actions, diag,
                 returns, parts, rules);
    write_parser_file(files, settings, grammar);
    files.output.close_checked();
}

} // namespace marten
