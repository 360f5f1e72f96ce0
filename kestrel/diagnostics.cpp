// diagnostics.cpp: the report forms of kestrel.  Fatal reports print and
// throw RunExit; the one catch in main turns it into the exit status after
// the run's files have been closed and the temporary action file removed.
#include "diagnostics.h"

#include "support/message.h"

namespace kestrel {

namespace {

struct MessageSetting {
    kit::MessageForm form = kit::MessageForm::kProgram;
    std::string file;
    const Diagnostics *description = nullptr;
};

MessageSetting &message_setting() {
    static MessageSetting setting;
    return setting;
}

// "L0044: can't open ..." is the code "L0044" and the text after ": ".
void split_code(const std::string &text, std::string &code, std::string &rest) {
    std::size_t digits = 1;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    bool coded =
        text.size() > 2 && text[0] == 'L' && digits > 1 && text.compare(digits, 2, ": ") == 0;
    // The lexical message's code has three digits; it is shown with four
    // like every other.
    code = !coded ? std::string() : digits == 4 ? "L0" + text.substr(1, 3) : text.substr(0, digits);
    rest = coded ? text.substr(digits + 2) : text;
}

// The texts that the compilers' form prints in place of stored ones that
// do not say what is wrong or what is expected.  Reports that can name
// more (the name, the character, what a rule ran into) pass their own.
struct CompilerText {
    const char *code;
    const char *text;
};

const CompilerText kCompilerTexts[] = {
    {"L0002", "a name definition needs its text after the name"},
    {"L0005", "a start condition name holds letters, digits and \"_\""},
    {"L0006", "a string needs its closing '\"' on the same line"},
    {"L0007", "a repeat count in braces holds a number, or two separated by \",\""},
    {"L0008", "missing \"}\" of a repeat count or name reference before the line end"},
    {"L0009", "a name reference in braces holds one name: a letter or \"_\", then letters, "
              "digits or \"_\""},
    {"L0011", "a line of the definitions section that is no definition, start condition "
              "declaration, %option line or code"},
    {"L0012", "a start condition declaration needs names separated by blanks"},
    {"L0015", "a rule's start condition list needs names, or \"*\", separated by \",\""},
    {"L0018", "a repeat count's lower bound is greater than its upper bound"},
    {"L0021", "a range in a character class ends below its start"},
};

// The stored text after its code, or the compilers' text for the code.
std::string compiler_text(const std::string &code, const std::string &rest) {
    for (const CompilerText &entry : kCompilerTexts)
        if (code == entry.code)
            return entry.text;
    return rest;
}

// The compilers' form of a report; `told`, when not empty, replaces the
// stored text after its code.
std::string gnu_report(const char *text, bool internal, const std::string &told = "") {
    const MessageSetting &setting = message_setting();
    std::string code, rest;
    split_code(text, code, rest);
    rest = !told.empty() ? told : compiler_text(code, rest);
    if (internal)
        rest = kit::internal_message(code.empty() ? "kestrel" : code, rest);
    const Diagnostics *d = setting.description;
    kit::Position at{setting.file, d ? d->line : 0, d ? d->column() : 0};
    return kit::gnu_message("kestrel", at, kit::Severity::kError, rest, code);
}

[[noreturn]] void end_with(const char *prefix, const char *text, bool internal = false) {
    if (message_setting().form == kit::MessageForm::kGnu)
        kit::write_message(stderr, gnu_report(text, internal));
    else
        std::fprintf(stderr, "%s%s\n", prefix, text);
    std::fflush(stderr);
    throw RunExit{1, std::string(prefix) + text};
}

} // namespace

void use_message_form(kit::MessageForm form) {
    message_setting().form = form;
}

kit::MessageForm message_form() {
    return message_setting().form;
}

void point_messages_at(const std::string &file) {
    message_setting().file = file;
}

void point_messages_at_line(const Diagnostics *description) {
    message_setting().description = description;
}

void fatal(const char *text) {
    end_with("KESTREL: ", text);
}

// The message is formatted at its full length: a long file name in L0044
// is printed whole.
void fatal_number(const char *format, int value) {
    fatal(kit::format(format, value).c_str());
}

void fatal_text(const char *format, const char *text) {
    fatal(kit::format(format, text).c_str());
}

void fatal_numbers(const char *format, int first, int second) {
    fatal(kit::format(format, first, second).c_str());
}

void fatal_told(const char *text, const std::string &told) {
    if (message_setting().form == kit::MessageForm::kProgram)
        fatal(text);
    kit::write_message(stderr, gnu_report(text, false, told));
    throw RunExit{1, told};
}

void fatal_internal(const char *text) {
    end_with("KESTREL: fatal internal error ", text, true);
}

void scanner_fatal(const char *text) {
    end_with("", text);
}

void Diagnostics::syntax_error_naming(const char *format, const std::string &name) {
    syntax_error(kit::format(format, name.c_str()).c_str());
}

void Diagnostics::syntax_error(const char *text) {
    syntax_error(text, "");
}

void Diagnostics::warning(const char *text) {
    if (message_setting().form == kit::MessageForm::kProgram) {
        std::fprintf(err, "Warning at line %d:  %s\n", line, text);
        return;
    }
    std::string code, rest;
    split_code(text, code, rest);
    kit::write_message(err, kit::gnu_message("kestrel", at(), kit::Severity::kWarning, rest, code));
}

kit::Position Diagnostics::at() const {
    const std::string &file = message_setting().file;
    return {file.empty() ? std::string("<stdin>") : file, line, column()};
}

void Diagnostics::syntax_error(const char *text, const std::string &told) {
    syntax_errors = true;
    if (message_setting().form == kit::MessageForm::kProgram) {
        std::fprintf(err, "Syntax error at line %d:  %s\n", line, text);
        return;
    }
    std::string code, rest;
    split_code(text, code, rest);
    rest = !told.empty() ? told : compiler_text(code, rest);
    kit::write_message(err, kit::gnu_message("kestrel", at(), kit::Severity::kError, rest, code));
}

} // namespace kestrel
