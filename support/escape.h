// escape.h: the pieces of escape decoding that both description languages
// share.
//
// Both read a backslash and a letter as a control character (\b \f \n \r
// \t) and a backslash and octal digits as a character code; what a
// language does with other letters, and how many digits it takes, is the
// caller's.
#pragma once

#include <cstddef>
#include <string_view>

namespace kit {

// 8, 12, 10, 13, 9 for b, f, n, r, t; -1 for any other character.
int control_escape(char letter);

bool is_octal_digit(char c);

// The octal number of the digits at the start of `text`, read up to the
// first character that is no octal digit; `digits` receives their count (0
// when the text starts with none, and the value is then 0).
int read_octal(std::string_view text, std::size_t &digits);

} // namespace kit
