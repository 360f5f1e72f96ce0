// message.cpp: formatting into a string of the needed length.
#include "support/message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kit {

// Formats in two passes, one that measures and one that writes, and returns the bare format when
// measuring fails.
std::string format(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The first pass uses up args, so the second needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length < 0) {
        text = format;
    } else {
        // Room for the terminating null, which pop_back then drops.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
    }
    va_end(again);
    return text;
}

std::string describe_error(int error) {
    return std::strerror(error);
}

} // namespace kit
