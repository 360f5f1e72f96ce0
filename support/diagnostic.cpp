// diagnostic.cpp: the compilers' message form shared by both programs.
#include "support/diagnostic.h"

namespace kit {

// Builds and prints reports in the form that compilers use. read_message_form turns an option
// value into a MessageForm and leaves `form` untouched when it returns false; gnu_message
// assembles one complete line, and write_message sends it out.
bool read_message_form(const std::string &value, MessageForm &form) {
    if (value == "gnu")
        form = MessageForm::kGnu;
    else if (value == "program")
        form = MessageForm::kProgram;
    else
        return false;
    return true;
}

namespace {

const char *severity_word(Severity severity) {
    switch (severity) {
    case Severity::kWarning:
        return "warning";
    case Severity::kNote:
        return "note";
    case Severity::kError:
        // Leaves the switch for the return below, which also gives any value outside the
        // enumeration a word.
        break;
    }
    return "error";
}

} // namespace

std::string gnu_message(const char *program, const Position &at, Severity severity,
                        const std::string &text, const std::string &code) {
    std::string message = at.file.empty() ? std::string(program) : at.file;
    // A line counts only with a file, and a column only with a line: "gram.y", 3, 0 gives
    // "gram.y:3: error: ".
    if (!at.file.empty() && at.line > 0) {
        message += ":" + std::to_string(at.line);
        if (at.column > 0)
            message += ":" + std::to_string(at.column);
    }
    message += ": ";
    message += severity_word(severity);
    message += ": ";
    // Only spaces are trimmed; a text that is empty or all spaces gives npos and adds nothing.
    std::size_t end = text.find_last_not_of(' ');
    message += text.substr(0, end == std::string::npos ? 0 : end + 1);
    if (!code.empty())
        message += " [" + code + "]";
    message += '\n';
    return message;
}

std::string internal_message(const std::string &code, const std::string &text) {
    return "internal error " + code + ", please report: " + text;
}

void write_message(std::FILE *out, const std::string &message) {
    // Written with fputs, so a percent sign in the message is plain text.
    std::fputs(message.c_str(), out);
    std::fflush(out);
}

} // namespace kit
