// escape.cpp: control-character escapes and octal character codes, read
// and written.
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

namespace {

// The escape written for a character that cannot stand as itself inside a
// C string literal, or "" for one that can.
std::string written_escape(unsigned char c) {
    switch (c) {
    case '\\':
        return "\\\\";
    case '"':
        return "\\\"";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (c >= 0x20 && c != 0x7f)
        return "";
    // Always three digits, so that a digit after it is never read as part
    // of the code.
    const char octal[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)),
                          char('0' + (c & 7)), '\0'};
    return octal;
}

} // namespace

std::string c_string_body(std::string_view text) {
    std::string body;
    body.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::string escape = written_escape(c);
        if (!escape.empty())
            body += escape;
        else if (c == '?' && i > 0 && text[i - 1] == '?')
            body += "\\?";
        else
            body += static_cast<char>(c);
    }
    return body;
}

} // namespace kit
