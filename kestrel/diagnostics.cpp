// diagnostics.cpp: the report forms of kestrel.  Fatal reports print and
// throw RunExit; the one catch in main turns it into the exit status after
// the run's files have been closed and the temporary action file removed.
#include "diagnostics.h"

#include "support/message.h"

namespace kestrel {

namespace {

[[noreturn]] void end_with(const char *prefix, const char *text) {
    std::fprintf(stderr, "%s%s\n", prefix, text);
    std::fflush(stderr);
    throw RunExit{1, std::string(prefix) + text};
}

} // namespace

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

void fatal_internal(const char *text) {
    end_with("KESTREL: fatal internal error ", text);
}

void scanner_fatal(const char *text) {
    end_with("", text);
}

void Diagnostics::syntax_error(const char *text) {
    syntax_errors = true;
    std::fprintf(err, "Syntax error at line %d:  %s\n", line, text);
}

} // namespace kestrel
