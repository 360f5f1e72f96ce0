// options: the %option lines of section 1 (see options.h).
#include "options.h"

#include <algorithm>

#include "diagnostics.h"
#include "output.h"
#include "run.h"
#include "user_code.h"

namespace kestrel {
namespace {

// Turns the words of %option lines into changes of the settings, and into text at the place where
// a line stands. A line is split into words, each word is looked up in one table, and the row's
// meaning picks how the settings change; the returned effect tells the caller what else to write
// or report. The same lines pass through here twice: read_section1_settings applies them silently
// ahead of time, then apply_option_line applies them again with output and errors. Applying a word
// again must therefore leave the settings as a single pass would.
constexpr std::string_view kOption = "%option";

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One word from `at` on: the name up to a blank, '=' or the end; then a
// value after '=', quoted or up to the next blank.
OptionWord read_word(std::string_view line, std::size_t &at) {
    OptionWord word;
    std::size_t start = at;
    // The caller stands on a character that is neither blank nor line end, so a call consumes at
    // least one character, even for a stray '=': "=x" gives an empty name with the value x. The
    // loop in split_option_line relies on this to finish.
    while (at < line.size() && !is_blank(line[at]) && !is_line_end(line[at]) && line[at] != '=')
        ++at;
    word.name = line.substr(start, at - start);
    // Without '=' the value stays unset, which differs from the empty string that "prefix=" gives;
    // apply_row tests for presence, not for emptiness.
    if (at >= line.size() || line[at] != '=')
        return word;
    ++at;
    if (at < line.size() && line[at] == '"') {
        std::size_t start_quoted = ++at; // a quote left open ends at the line end
        while (at < line.size() && line[at] != '"' && !is_line_end(line[at]))
            ++at;
        word.value = std::string(line.substr(start_quoted, at - start_quoted));
        // This must be settled before the closing quote is stepped over, since it looks at the
        // character the scan stopped on. For prefix="cfg" that is the second quote, so the value
        // is cfg and the word is closed.
        word.unclosed = at >= line.size() || line[at] != '"';
        // Reading goes on right behind the quote, so a name written against it with no blank
        // becomes a word of its own.
        if (!word.unclosed)
            ++at;
        return word;
    }
    start = at;
    // An '=' or a quote inside an unquoted value is kept: a=b=c gives the name a and the value
    // b=c.
    while (at < line.size() && !is_blank(line[at]) && !is_line_end(line[at]))
        ++at;
    word.value = std::string(line.substr(start, at - start));
    return word;
}

} // namespace

bool is_option_line(std::string_view line) {
    // substr shortens its count to fit, so a line shorter than the keyword compares unequal
    // instead of reading past its end.
    if (line.substr(0, kOption.size()) != kOption)
        return false;
    // The length test comes first because it guards the index. "%optional" fails here: an 'a'
    // follows the keyword.
    return line.size() == kOption.size() || is_blank(line[kOption.size()]) ||
           is_line_end(line[kOption.size()]);
}

std::vector<OptionWord> split_option_line(std::string_view line) {
    std::vector<OptionWord> words;
    // Skips the length of the keyword without checking what stands there; callers test the line
    // with is_option_line first.
    std::size_t at = kOption.size();
    for (;;) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at >= line.size() || is_line_end(line[at]))
            return words;
        words.push_back(read_word(line, at));
    }
}

bool valid_prefix(std::string_view prefix) {
    // The empty test must precede the look at the first character. Letters are the ASCII ones
    // whatever the locale, and the underscore counts as one.
    if (prefix.empty() || !is_letter(prefix[0]))
        return false;
    for (char c : prefix)
        if (!is_letter(c) && !is_digit(c))
            return false;
    return true;
}

namespace {

// How a name of the table acts.
enum class Meaning {
    Flag,        // sets a flag of the settings; with "no" before it, clears it
    Inverse,     // clears the flag; with "no" before it, sets it (noyywrap)
    Text,        // NAME="value": a text of the settings
    Omit,        // with "no" before it, leaves out the API function NAME
    Nothing,     // accepted, changes nothing in this kit (also with "no")
    Unsupported, // known to scanner authors, not built by kestrel
    Special,     // applied by apply_special
};

using FlagField = bool &(*)(Settings &);
using TextField = std::string &(*)(Settings &);

// The accessor must match the meaning: Flag and Inverse rows need flag, Text rows need text, and
// apply_row calls them without a null test. Rows of the other meanings leave both null.
struct OptionRow {
    std::string_view name;
    Meaning meaning;
    FlagField flag = nullptr;
    TextField text = nullptr;
};

// Every %option name, sorted by nothing but kind; lookup is linear (a few
// dozen rows, a few names a description).
const OptionRow kOptionRows[] = {
    {"yylineno", Meaning::Flag, [](Settings &s) -> bool & { return s.features.yylineno; }},
    {"yywrap", Meaning::Inverse, [](Settings &s) -> bool & { return s.features.noyywrap; }},
    {"reentrant", Meaning::Flag, [](Settings &s) -> bool & { return s.features.reentrant; }},
    {"bison-bridge", Meaning::Flag,
     [](Settings &s) -> bool & { return s.features.bison_bridge; }},
    {"bison-locations", Meaning::Flag,
     [](Settings &s) -> bool & { return s.features.bison_locations; }},
    {"stack", Meaning::Flag, [](Settings &s) -> bool & { return s.features.stack; }},
    {"debug", Meaning::Flag, [](Settings &s) -> bool & { return s.features.debug; }},
    {"yyalloc", Meaning::Inverse, [](Settings &s) -> bool & { return s.features.no_yyalloc; }},
    {"yyrealloc", Meaning::Inverse,
     [](Settings &s) -> bool & { return s.features.no_yyrealloc; }},
    {"yyfree", Meaning::Inverse, [](Settings &s) -> bool & { return s.features.no_yyfree; }},
    {"unistd", Meaning::Inverse, [](Settings &s) -> bool & { return s.features.no_unistd; }},
    {"stdinit", Meaning::Inverse, [](Settings &s) -> bool & { return s.features.no_stdinit; }},
    {"input", Meaning::Inverse, [](Settings &s) -> bool & { return s.features.no_input; }},
    {"unput", Meaning::Inverse, [](Settings &s) -> bool & { return s.features.no_unput; }},
    {"line", Meaning::Flag, [](Settings &s) -> bool & { return s.line_directives; }},
    {"extra-type", Meaning::Text, nullptr,
     [](Settings &s) -> std::string & { return s.features.extra_type; }},
    {"header-file", Meaning::Text, nullptr,
     [](Settings &s) -> std::string & { return s.features.header_file; }},
    {"outfile", Meaning::Text, nullptr,
     [](Settings &s) -> std::string & { return s.features.outfile; }},
    {"prefix", Meaning::Special},
    {"caseless", Meaning::Special},
    {"case-insensitive", Meaning::Special},
    {"default", Meaning::Special},
    {"interactive", Meaning::Special},
    {"always-interactive", Meaning::Special},
    {"never-interactive", Meaning::Special},
    {"main", Meaning::Special},
    {"yy_push_state", Meaning::Omit},
    {"yy_pop_state", Meaning::Omit},
    {"yy_top_state", Meaning::Omit},
    {"yy_scan_buffer", Meaning::Omit},
    {"yy_scan_bytes", Meaning::Omit},
    {"yy_scan_string", Meaning::Omit},
    {"yyget_extra", Meaning::Omit},
    {"yyset_extra", Meaning::Omit},
    {"yyget_leng", Meaning::Omit},
    {"yyget_text", Meaning::Omit},
    {"yyget_lineno", Meaning::Omit},
    {"yyset_lineno", Meaning::Omit},
    {"yyget_column", Meaning::Omit},
    {"yyset_column", Meaning::Omit},
    {"yyget_in", Meaning::Omit},
    {"yyset_in", Meaning::Omit},
    {"yyget_out", Meaning::Omit},
    {"yyset_out", Meaning::Omit},
    {"yyget_lval", Meaning::Omit},
    {"yyset_lval", Meaning::Omit},
    {"yyget_lloc", Meaning::Omit},
    {"yyset_lloc", Meaning::Omit},
    {"yyget_debug", Meaning::Omit},
    {"yyset_debug", Meaning::Omit},
    {"7bit", Meaning::Nothing},
    {"8bit", Meaning::Nothing},
    {"full", Meaning::Nothing},
    {"fast", Meaning::Nothing},
    {"ecs", Meaning::Nothing},
    {"meta-ecs", Meaning::Nothing},
    {"align", Meaning::Nothing},
    {"batch", Meaning::Nothing},
    {"warn", Meaning::Nothing},
    {"yymore", Meaning::Nothing},
    {"reject", Meaning::Nothing},
    {"pointer", Meaning::Nothing},
    {"read", Meaning::Nothing},
    {"perf-report", Meaning::Nothing},
    {"verbose", Meaning::Nothing},
    {"backup", Meaning::Nothing},
    {"ansi-definitions", Meaning::Nothing},
    {"ansi-prototypes", Meaning::Nothing},
    {"case-sensitive", Meaning::Nothing},
    {"c++", Meaning::Unsupported},
    {"yyclass", Meaning::Unsupported},
    {"array", Meaning::Unsupported},
    {"tables-file", Meaning::Unsupported},
    {"tables-verify", Meaning::Unsupported},
    {"lex-compat", Meaning::Unsupported},
    {"posix-compat", Meaning::Unsupported},
    {"stdout", Meaning::Unsupported},
};

// The match is exact and includes case. The pointer leads into the static table, so it stays
// valid; null means that no row has the name.
const OptionRow *find_row(std::string_view name) {
    for (const OptionRow &row : kOptionRows)
        if (row.name == name)
            return &row;
    return nullptr;
}

// The rows that take a value; every other row takes none.
bool takes_value(const OptionRow &row) {
    // The meaning alone does not tell for three names: prefix is Special, yyclass and tables-file
    // are Unsupported, and other rows of those meanings take no value.
    return row.meaning == Meaning::Text || row.name == "prefix" || row.name == "yyclass" ||
           row.name == "tables-file";
}

OptionEffect apply_prefix(ScannerFeatures &features, const OptionWord &word) {
    // A bad name is reported even when an earlier prefix already stands, because this test comes
    // before the one for an existing prefix.
    if (!word.value || !valid_prefix(*word.value))
        return OptionEffect::BadPrefix;
    // The first prefix wins. This also covers the second pass over the same line: it finds the
    // prefix set and returns Applied, so NewPrefix is returned once for a settings object.
    if (!features.prefix.empty())
        return OptionEffect::Applied;
    features.prefix = *word.value;
    return OptionEffect::NewPrefix;
}

// The names whose effect is more than one field.  `no` is true for the
// name written with "no" before it.
OptionEffect apply_special(Settings &settings, std::string_view name, bool no) {
    if (name == "caseless" || name == "case-insensitive") {
        // The "no" form leaves the setting as it is, so it does not cancel folding asked for
        // earlier.
        if (!no)
            settings.case_insensitive = true;
        return OptionEffect::Applied;
    }
    // The bridge test sees what has been applied so far. As the whole section is applied in
    // advance, a bison-bridge written after main is noticed when the main line is applied again.
    if (name == "main") {
        // The main calls yylex without a parser's value: not with the bridge.
        if (!no && settings.features.bison_bridge)
            return OptionEffect::MainWithBridge;
        settings.features.main_program = !no;
        // A "nomain" clears main_program but leaves noyywrap alone, since that may have been asked
        // for by itself.
        if (!no)
            settings.features.noyywrap = true;
        return OptionEffect::Applied;
    }
    if (name == "default") {
        if (!no)
            return OptionEffect::Applied;
        // suppress_default is read here but set by apply_option_line. The silent pass therefore
        // leaves it unset, and the define is still written when the line is reached; a repeated
        // nodefault then gives Applied and writes nothing more.
        return settings.suppress_default ? OptionEffect::Applied : OptionEffect::NoDefault;
    }
    // The three interactive names are left at this point. Any of them with "no" goes back to
    // Checked, so "nonever-interactive" and "nointeractive" do the same.
    if (name == "never-interactive" || no) {
        settings.features.interactivity = no ? Interactivity::Checked : Interactivity::Never;
        return OptionEffect::Applied;
    }
    settings.features.interactivity = Interactivity::Always;
    return OptionEffect::OneCharacterReads;
}

// The API function of an Omit row, left out (no) or written.
void apply_omit(ScannerFeatures &features, std::string_view function, bool no) {
    std::vector<std::string> &omitted = features.omitted_functions;
    // The list is kept sorted and free of duplicates, which this binary search needs. The presence
    // test matters because each line is applied twice: "noyyget_text" must still leave one entry.
    auto at = std::lower_bound(omitted.begin(), omitted.end(), function);
    bool present = at != omitted.end() && *at == function;
    if (no && !present)
        omitted.insert(at, std::string(function));
    else if (!no && present)
        omitted.erase(at);
}

OptionEffect apply_row(Settings &settings, const OptionRow &row, const OptionWord &word,
                       bool no) {
    if (row.name == "prefix") // a missing name is the prefix's own error
        return apply_prefix(settings.features, word);
    // Both value tests come before the meaning is looked at, so yyclass without a value gives
    // NeedsValue, and c++ with one gives TakesNoValue, rather than Unsupported.
    if (takes_value(row) && !word.value)
        return OptionEffect::NeedsValue;
    if (!takes_value(row) && word.value)
        return OptionEffect::TakesNoValue;
    switch (row.meaning) {
    case Meaning::Flag:
    case Meaning::Inverse:
        // The comparison with `no` flips the result: yylineno gives true != false, so true;
        // noyywrap, an Inverse row, gives false != true, so true as well; plain yywrap gives
        // false.
        row.flag(settings) = (row.meaning == Meaning::Flag) != no;
        break;
    case Meaning::Text:
        // The value is present, as the NeedsValue test has passed. A later value replaces an
        // earlier one, unlike a prefix.
        row.text(settings) = *word.value;
        break;
    case Meaning::Omit:
        apply_omit(settings.features, row.name, no);
        break;
    case Meaning::Nothing:
        break;
    case Meaning::Unsupported:
        return OptionEffect::Unsupported;
    case Meaning::Special:
        return apply_special(settings, row.name, no);
    }
    return OptionEffect::Applied;
}

} // namespace

OptionEffect apply_option(Settings &settings, const OptionWord &word) {
    const std::string_view name = word.name;
    if (const OptionRow *row = find_row(name))
        return apply_row(settings, *row, word, false);
    // "no" before a name that takes no value is its opposite.
    if (name.substr(0, 2) == "no")
        if (const OptionRow *row = find_row(name.substr(2)); row && !takes_value(*row))
            return apply_row(settings, *row, word, true);
    // Reached also by a bare "no", whose remainder is empty and matches no row, and by "no" before
    // a name that takes a value, such as "noprefix".
    return OptionEffect::Unknown;
}

bool apply_option_line(std::string_view line, Settings &settings, std::FILE *out,
                       Diagnostics &diag) {
    std::vector<OptionWord> words = split_option_line(line);
    // Words act in the order written, and an error in one does not stop those after it.
    for (const OptionWord &word : words) {
        if (word.unclosed) { // the value is not what the user meant: not taken
            diag.syntax_error_naming(msg::kUnclosedOptionValue, word.name);
            continue;
        }
        switch (apply_option(settings, word)) {
        case OptionEffect::Applied:
            break;
        case OptionEffect::NewPrefix:
            write_prefix_names(out, settings.features);
            break;
        case OptionEffect::NoDefault:
            // Set here so that a further nodefault finds it. The #undef lets the macro be defined
            // anew with a different body.
            settings.suppress_default = true;
            std::fputs("#undef YY_DEFAULT_ACTION\n", out);
            write_default_action(out, true);
            break;
        case OptionEffect::OneCharacterReads:
            // This effect comes back for each such name, and the #undef makes repeated output
            // harmless.
            std::fputs("#undef YY_MAX_LINE\n#define YY_MAX_LINE 1\n", out);
            break;
        case OptionEffect::BadPrefix:
            diag.syntax_error(msg::kBadPrefix);
            break;
        case OptionEffect::NeedsValue:
            diag.syntax_error_naming(msg::kOptionNeedsValue, word.name);
            break;
        case OptionEffect::TakesNoValue:
            diag.syntax_error_naming(msg::kOptionTakesNoValue, word.name);
            break;
        case OptionEffect::Unsupported:
            diag.syntax_error_naming(msg::kUnsupportedOption, word.name);
            break;
        case OptionEffect::MainWithBridge:
            diag.syntax_error(msg::kMainWithBridge);
            break;
        case OptionEffect::Unknown:
            diag.syntax_error_naming(msg::kUnknownOption, word.name);
            break;
        }
    }
    // Words that failed count too: false means a bare "%option" with nothing behind it.
    return !words.empty();
}

namespace {

bool starts_with(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

} // namespace

void read_section1_settings(std::string_view description, Settings &settings) {
    bool in_code = false;    // between a %{ line and a %} line
    bool in_comment = false; // a comment begun at a line start
    std::optional<TopBlock> top;
    for (std::size_t at = 0; at < description.size();) {
        std::size_t end = description.find('\n', at);
        // The end lies just past the newline, so lines keep it and `at` moves forward on each
        // turn. For "ab\ncd" the lines are "ab\n" and "cd"; the last one may lack a newline.
        end = end == std::string_view::npos ? description.size() : end + 1;
        std::string_view line = description.substr(at, end - at);
        at = end;
        // An open block, code section or comment gets its line before any other test, so a "%%" or
        // "%option" inside one is not taken for the real thing.
        if (top) {
            if (top->feed(line)) {
                settings.features.top_code += top->code();
                top.reset();
            }
        } else if (in_code) {
            in_code = !starts_with(line, "%}");
        } else if (in_comment || starts_with(line, "/*")) {
            in_comment = line.find("*/", in_comment ? 0 : 2) == std::string_view::npos;
        } else if (starts_with(line, "%{")) {
            in_code = true;
        } else if (starts_with(line, "%%")) {
            // Section 1 ends here; an %option line in the rules or the user's code has no effect.
            return;
        } else if (TopBlock::opens(line)) {
            top.emplace();
            // A block may close on the line that opens it; then its code is taken at once and no
            // state is carried to the next line.
            if (top->feed_first(line)) {
                settings.features.top_code += top->code();
                top.reset();
            }
        } else if (is_option_line(line)) {
            // The effects are dropped on purpose: errors and defines belong to the place where the
            // line stands, which apply_option_line handles.
            for (const OptionWord &word : split_option_line(line))
                if (!word.unclosed) // reported when the line is read
                    apply_option(settings, word);
        }
    }
}

} // namespace kestrel
