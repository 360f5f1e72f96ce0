// escape.cpp: control-character escapes and octal character codes.
#include "support/escape.h"

#include <climits>

namespace kit {

int control_escape(char letter) {
    switch (letter) {
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    default:
        return -1;
    }
}

bool is_octal_digit(char c) {
    return c >= '0' && c <= '7';
}

int read_octal(std::string_view text, std::size_t &digits) {
    int value = 0;
    digits = 0;
    for (; digits < text.size() && is_octal_digit(text[digits]); ++digits)
        if (value <= (INT_MAX - 7) / 8) // a longer run keeps the largest value read
            value = value * 8 + (text[digits] - '0');
    return value;
}

} // namespace kit
