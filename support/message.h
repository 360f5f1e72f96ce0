// message.h: message texts formatted at their full length.
//
// The message tables of both programs hold printf formats ("L0044: can't
// open input file %s", "fail to place goto \"%d\" "); format() fills one in
// without a fixed buffer, so a long file name appears whole.  describe_error
// gives the system's text for an errno value, for the second line that says
// why a file could not be opened or written.
#pragma once

#include <string>

namespace kit {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
format(const char *format, ...);

// strerror's text for the errno value.
std::string describe_error(int error);

} // namespace kit
