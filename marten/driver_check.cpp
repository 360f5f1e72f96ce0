// driver_check.cpp: the markers of a driver template, checked line by line
// with a stack of the open conditionals (plain ones and parts).
#include "driver_check.h"

#include <vector>

namespace marten {

namespace {

// The part that `text` names after `opening`, as "NAME" or "/* NAME */",
// or an empty view.
std::string_view named_part(std::string_view text, std::string_view opening, bool commented) {
    if (!text.starts_with(opening))
        return {};
    text.remove_prefix(opening.size());
    if (commented) {
        if (!text.starts_with("/* ") || !text.ends_with(" */"))
            return {};
        text = text.substr(3, text.size() - 6);
    }
    for (std::string_view part : kDriverPartNames)
        if (text == part)
            return part;
    return {};
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// A preprocessor line's directive: "if", "ifdef", "else", ... or empty.
std::string_view directive(std::string_view line) {
    if (!line.starts_with("#"))
        return {};
    // Blanks after the "#" are dropped, so "#  endif" gives "endif"; the word ends at the first
    // character outside a to z.
    line = trimmed(line.substr(1));
    std::size_t end = 0;
    while (end < line.size() && line[end] >= 'a' && line[end] <= 'z')
        ++end;
    return line.substr(0, end);
}

// Takes a template's lines in order through line(), then finish() once. It keeps views of the name
// and the marks, which must outlive it.
class Checker {
  public:
    Checker(std::string_view name, std::string_view marks) : name_(name), marks_(marks) {
        seen_.assign(marks.size(), 0);
    }
    void line(std::string_view raw);
    std::string finish();

  private:
    void problem(const std::string &text) {
        problems_ += std::string(name_) + ":" + std::to_string(number_) + ": " + text + "\n";
    }
    void conditional(std::string_view raw, std::string_view word);

    std::string_view name_, marks_;
    // Counts per letter, at the same index as in marks_.
    std::vector<int> seen_;
    std::vector<std::string_view> open_; // part names, empty for a plain #if
    // The line each entry of open_ began on; the two are pushed and popped together.
    std::vector<int> open_line_;
    std::string problems_;
    // The line that problem() reports; finish() overwrites it, so no line may follow.
    int number_ = 0;
};

void Checker::line(std::string_view raw) {
    ++number_;
    // The line is compared untrimmed: an indented "$A" is no marker here, and finish() then
    // reports it as absent.
    if (raw.size() == 2 && raw[0] == '$') {
        std::size_t at = marks_.find(raw[1]);
        if (at == std::string_view::npos)
            problem("unknown marker \"" + std::string(raw) + "\"");
        else if (++seen_[at] > 1)
            problem("marker \"" + std::string(raw) + "\" more than once");
        return;
    }
    const std::string_view word = directive(trimmed(raw));
    if (!word.empty())
        conditional(raw, word);
}

void Checker::conditional(std::string_view raw, std::string_view word) {
    const std::string_view line = trimmed(raw);
    if (word == "if" || word == "ifdef" || word == "ifndef") {
        // Only an unindented #ifdef opens a part. With "  #ifdef YYERROR" the raw line names none
        // and the trimmed one does, so it is reported and pushed as a plain conditional.
        std::string_view part = named_part(raw, "#ifdef ", false);
        if (part.empty() && !named_part(line, "#ifdef ", false).empty())
            problem("a part's #ifdef must stand at the start of its line");
        open_.push_back(part);
        open_line_.push_back(number_);
        return;
    }
    if (word != "else" && word != "elif" && word != "endif")
        return;
    if (open_.empty()) {
        problem("#" + std::string(word) + " without #if");
        return;
    }
    const std::string_view part = open_.back();
    const std::string opening = "#" + std::string(word) + " ";
    const std::string_view named = named_part(raw, opening, true);
    if (!part.empty() && word == "elif")
        problem("#elif in part " + std::string(part));
    else if (!part.empty() && named != part)
        problem(opening + "of part " + std::string(part) + " must be \"" + opening + "/* " +
                std::string(part) + " */\"");
    else if (part.empty() && !named_part(line, opening, true).empty())
        problem(std::string(line) + " closes no part");
    // The entry is popped even after a mismatch, so one bad closing line does not shift the
    // pairing of those that follow. An #else leaves it open.
    if (word == "endif") {
        open_.pop_back();
        open_line_.pop_back();
    }
}

std::string Checker::finish() {
    // Each one left open is reported at the line that opened it, outermost first.
    for (std::size_t i = 0; i < open_.size(); ++i) {
        number_ = open_line_[i];
        problem("conditional not closed");
    }
    for (std::size_t i = 0; i < marks_.size(); ++i)
        if (seen_[i] == 0) {
            number_ = 0;
            problem(std::string("no marker \"$") + marks_[i] + "\"");
        }
    return problems_;
}

} // namespace

std::string check_driver_text(std::string_view name, std::string_view text,
                              std::string_view marks) {
    Checker checker(name, marks);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // Without a final newline, end is npos and substr takes the rest.
        checker.line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return checker.finish();
}

} // namespace marten
