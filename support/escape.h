// escape.h: the pieces of escape decoding that both description languages
// share.
//
// Both read a backslash and a letter as a control character (\b \f \n \r
// \t) and a backslash and octal digits as a character code; what a
// language does with other letters, and how many digits it takes, is the
// caller's.
//
// The other way, c_string_body() writes any text (a file name, above all)
// as the inside of a C string literal, for the "# line" directives and the
// string constants that generated C holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// 8, 12, 10, 13, 9 for b, f, n, r, t; -1 for any other character.
int control_escape(char letter);

bool is_octal_digit(char c);

// The octal number of the digits at the start of `text`, read up to the
// first character that is no octal digit; `digits` receives their count (0
// when the text starts with none, and the value is then 0).
int read_octal(std::string_view text, std::size_t &digits);

// `text` as the characters between the double quotes of a C string literal
// that stands for it: a backslash and a double quote get a backslash, a
// newline, a carriage return and a tab are written \n, \r and \t, every
// other control character as three octal digits, and the second of two
// question marks as \? so that no trigraph forms.  No text can then end the
// literal or the line early, whatever a file is named.
std::string c_string_body(std::string_view text);

} // namespace kit
