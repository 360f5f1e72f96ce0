// options: the %option lines of section 1 (see options.h).
#include "options.h"

#include "run.h"

namespace kestrel {
namespace {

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
    while (at < line.size() && !is_blank(line[at]) && !is_line_end(line[at]) && line[at] != '=')
        ++at;
    word.name = line.substr(start, at - start);
    if (at >= line.size() || line[at] != '=')
        return word;
    ++at;
    if (at < line.size() && line[at] == '"') {
        std::size_t start_quoted = ++at; // a quote left open ends at the line end
        while (at < line.size() && line[at] != '"' && !is_line_end(line[at]))
            ++at;
        word.value = std::string(line.substr(start_quoted, at - start_quoted));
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
    return line.size() == kOption.size() || is_blank(line[kOption.size()]) ||
           is_line_end(line[kOption.size()]);
}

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

OptionEffect apply_option(ScannerFeatures &features, const OptionWord &word) {
    if (word.name == "yylineno" && !word.value) {
        features.yylineno = true;
        return OptionEffect::Applied;
    }
    if (word.name == "noyywrap" && !word.value) {
        features.noyywrap = true;
        return OptionEffect::Applied;
    }
    if (word.name != "prefix")
        return OptionEffect::Unknown;
    if (!word.value || !valid_prefix(*word.value))
        return OptionEffect::BadPrefix;
    if (!features.prefix.empty())
        return OptionEffect::Applied;
    features.prefix = *word.value;
    return OptionEffect::NewPrefix;
}

} // namespace kestrel
