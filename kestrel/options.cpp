// options: the %option lines of section 1 (see options.h).
#include "options.h"

#include "diagnostics.h"
#include "output.h"
#include "run.h"

namespace kestrel {
namespace {

// Serves twice: is_option_line compares against this text, and split_option_line takes its length,
// 7, as the offset where the words begin.
constexpr std::string_view kOption = "%option";

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
// '\r' counts as a line end so that a line ending in "\r\n" doesn't carry the '\r' into its last
// name or value.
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
    // The caller has already skipped blanks and checked that `at` is not at a line end, so each
    // call moves `at` forward, even for "=x", whose name is empty. The loop in split_option_line
    // relies on that to finish.
    OptionWord word;
    std::size_t start = at;
    while (at < line.size() && !is_blank(line[at]) && !is_line_end(line[at]) && line[at] != '=')
        ++at;
    word.name = line.substr(start, at - start);
    if (at >= line.size() || line[at] != '=')
        return word;
    // From here on word.value is set, even if to an empty string: "prefix=" differs from a bare
    // "prefix", which returned above without a value.
    ++at;
    if (at < line.size() && line[at] == '"') {
        std::size_t start_quoted = ++at; // a quote left open ends at the line end
        while (at < line.size() && line[at] != '"' && !is_line_end(line[at]))
            ++at;
        word.value = std::string(line.substr(start_quoted, at - start_quoted));
        // Stepping over the closing quote keeps it out of the next word. No blank is needed after
        // it: prefix="a"b gives prefix with value a, then the name b.
        if (at < line.size() && line[at] == '"')
            ++at;
        return word;
    }
    start = at;
    while (at < line.size() && !is_blank(line[at]) && !is_line_end(line[at]))
        ++at;
    word.value = std::string(line.substr(start, at - start));
    return word;
}

} // namespace

bool is_option_line(std::string_view line) {
    if (line.substr(0, kOption.size()) != kOption)
        return false;
    // The character after the keyword decides: "%option" and "%option yylineno" pass, "%options"
    // does not. The size test comes first so that the index stays inside the line.
    return line.size() == kOption.size() || is_blank(line[kOption.size()]) ||
           is_line_end(line[kOption.size()]);
}

// Expects a line that is_option_line accepted, since the first seven characters are skipped
// unread. `%option yylineno prefix="cfg"` yields yylineno without a value and prefix with cfg.
std::vector<OptionWord> split_option_line(std::string_view line) {
    std::vector<OptionWord> words;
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
    if (prefix.empty() || !is_letter(prefix[0]))
        return false;
    for (char c : prefix)
        if (!is_letter(c) && !is_digit(c))
            return false;
    return true;
}

namespace {

// The names that ask for nothing this scanner does not do already: it
// reads its input in blocks, handles every byte, keeps input and unput
// static, and writes yymore, REJECT and the start-condition stack only when
// code names them.
bool changes_nothing(std::string_view name) {
    static const char *const names[] = {"nounput",  "noinput", "never-interactive",
                                        "batch",    "8bit",    "noyymore",
                                        "noreject", "warn",    "stack"};
    for (const char *known : names)
        if (name == known)
            return true;
    return false;
}

OptionEffect apply_prefix(ScannerFeatures &features, const OptionWord &word) {
    // Validity is tested before the check for an earlier prefix, so a malformed later prefix is
    // still reported, not silently ignored.
    if (!word.value || !valid_prefix(*word.value))
        return OptionEffect::BadPrefix;
    // Empty means no prefix yet, which is unambiguous because valid_prefix refuses an empty one.
    if (!features.prefix.empty())
        return OptionEffect::Applied;
    features.prefix = *word.value;
    return OptionEffect::NewPrefix;
}

} // namespace

OptionEffect apply_option(Settings &settings, const OptionWord &word) {
    ScannerFeatures &features = settings.features;
    const std::string_view name = word.name;
    if (name == "prefix")
        return apply_prefix(features, word);
    // Past this point no name takes a value: "yylineno=1" is Unknown and leaves the yylineno
    // feature as it was.
    if (word.value)
        return OptionEffect::Unknown;
    if (name == "yylineno")
        features.yylineno = true;
    else if (name == "noyywrap")
        features.noyywrap = true;
    else if (name == "caseless" || name == "case-insensitive")
        settings.case_insensitive = true;
    else if (name == "nodefault")
        return settings.suppress_default ? OptionEffect::Applied : OptionEffect::NoDefault;
    else if (name == "interactive" || name == "always-interactive")
        return OptionEffect::OneCharacterReads;
    else if (!changes_nothing(name))
        return OptionEffect::Unknown;
    return OptionEffect::Applied;
}

bool apply_option_line(std::string_view line, Settings &settings, std::FILE *out,
                       Diagnostics &diag) {
    std::vector<OptionWord> words = split_option_line(line);
    for (const OptionWord &word : words) {
        switch (apply_option(settings, word)) {
        case OptionEffect::Applied:
            break;
        case OptionEffect::NewPrefix:
            write_prefix_names(out, settings.features);
            break;
        case OptionEffect::NoDefault:
            // Set here, not in apply_option, which reads the old flag to tell whether the
            // redefinition is still due; a repeated nodefault then comes back as Applied and
            // writes nothing.
            settings.suppress_default = true;
            // begin_output has already defined this macro at the top of the output, so it must be
            // undefined before it gets a different body.
            std::fputs("#undef YY_DEFAULT_ACTION\n", out);
            write_default_action(out, true);
            break;
        case OptionEffect::OneCharacterReads:
            std::fputs("#undef YY_MAX_LINE\n#define YY_MAX_LINE 1\n", out);
            break;
        case OptionEffect::BadPrefix:
            diag.syntax_error(msg::kBadPrefix);
            break;
        case OptionEffect::Unknown:
            std::fprintf(diag.err, "unknown %%option name \"%s\" at line %d ignored\n",
                         word.name.c_str(), diag.line);
            break;
        }
    }
    return !words.empty();
}

} // namespace kestrel
