// util.cpp: escape decoding, decimal reading, line directives, the section
// copiers and the number-array writer of kestrel.
#include "util.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "limits.h"
#include "output_lines.h"
#include "run.h"
#include "support/escape.h"

namespace kestrel {

std::string copy_text(const char *text) {
    if (!text)
        fatal_internal(msg::kStrdupNull);
    return kit::with_memory([text] { return std::string(text); },
                            [] { fatal_internal(msg::kStringCopyMemory); });
}

// ---- Description text -------------------------------------------------------

namespace {

// \0 and the digit run after it, read as octal; the run stops at 8 or 9.
int decode_octal(std::string_view digits, Diagnostics &diag) {
    std::size_t read = 0;
    int value = kit::read_octal(digits, read);
    if (read == 0) { // "\0" alone, or a run starting with 8 or 9: no octal digit
        diag.syntax_error(msg::kNullEscapeWithout8Bit,
                          "the escape \\0 stands for the null character, which no pattern holds");
        return 1;
    }
    return value;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int kAlert = 7;        // \a
constexpr int kVerticalTab = 11; // \v

// The hexadecimal digits of an escape token after its x (one or two).
int read_hex(std::string_view digits) {
    int value = 0;
    for (char d : digits) {
        int digit = is_digit(d) ? d - '0' : (d | 0x20) - 'a' + 10;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

int decode_escape(std::string_view text, Diagnostics &diag) {
    if (text.size() < 2)
        return '\\';
    const char c = text[1];
    std::string_view rest = text.substr(2);
    if (c == '0') {
        std::size_t n = 0;
        while (n < rest.size() && is_digit(rest[n]))
            ++n;
        return decode_octal(rest.substr(0, n), diag);
    }
    if (c >= '1' && c <= '7') {
        std::size_t read = 0;
        return kit::read_octal(text.substr(1), read); // the token holds at most three digits
    }
    if (c == 'x' && !rest.empty())
        return read_hex(rest);
    int control = kit::control_escape(c);
    if (control >= 0)
        return control;
    if (c == 'a')
        return kAlert;
    if (c == 'v')
        return kVerticalTab;
    return static_cast<unsigned char>(c);
}

int read_decimal(std::string_view text) {
    constexpr int kMost = std::numeric_limits<int>::max();
    int value = 0;
    for (std::size_t i = 0; i < text.size() && is_digit(text[i]); ++i) {
        int digit = text[i] - '0';
        value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
    }
    return value;
}

namespace {
bool is_identifier_char(char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

bool mentions_word(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        const std::size_t after = at + word.size();
        if ((at == 0 || !is_identifier_char(text[at - 1])) &&
            (after == text.size() || !is_identifier_char(text[after])))
            return true;
    }
    return false;
}

void write_line_directive(std::FILE *out, int line, const Settings &settings) {
    if (!settings.input_named || !settings.line_directives)
        return;
    std::fprintf(out, "# line %d \"%s\"\n", line, kit::c_string_body(settings.input_name).c_str());
}

// ---- Copiers --------------------------------------------------------------

namespace {

// Reads one piece of a line: up to kCopyPiece bytes, ending after a line end
// if one comes first.  Bytes are kept as they are (a zero byte included).
bool read_piece(std::FILE *in, std::string &piece) {
    piece.clear();
    int c;
    while (piece.size() < static_cast<std::size_t>(kCopyPiece) && (c = std::getc(in)) != EOF) {
        piece.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !piece.empty();
}

bool is_marker(const char *line) {
    return std::strncmp(line, kSectionMarker, 2) == 0;
}

// A skeleton's conditional line: "%if NAME" starts the lines written only
// when the feature NAME is on, "%else" the lines written only when it is
// off, "%endif" ends them.  Conditions nest: a line is written when every
// open condition lets it through.  Returns false for any other line.
bool take_condition(Skeleton &skeleton, std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    constexpr std::string_view kIf = "%if ";
    std::vector<char> &open = skeleton.open_conditions;
    if (line.substr(0, kIf.size()) == kIf) {
        std::string_view name = line.substr(kIf.size());
        open.push_back(std::find(skeleton.features.begin(), skeleton.features.end(), name) !=
                       skeleton.features.end());
    } else if (line == "%else") {
        if (!open.empty())
            open.back() = !open.back();
    } else if (line == "%endif") {
        if (!open.empty())
            open.pop_back();
    } else {
        return false;
    }
    skeleton.skipping = std::find(open.begin(), open.end(), 0) != open.end();
    return true;
}

// Copies pieces up to a line that begins with "%%".  Only a piece that starts
// a line can be a marker, so a long line that happens to hold "%%" at a piece
// boundary is copied whole.  A skeleton's conditional lines are not written,
// nor the lines they leave out.
void copy_file_section(std::FILE *in, std::FILE *out, Skeleton *conditions,
                       OutputLines *lines = nullptr) {
    std::string piece;
    bool line_start = true;
    while (read_piece(in, piece)) {
        if (lines && line_start && piece == kBackDirectiveMark) {
            lines->write_back_directive();
            continue;
        }
        bool condition = line_start && conditions && take_condition(*conditions, piece);
        if (condition || (line_start && piece.size() >= 2 && is_marker(piece.c_str()))) {
            while (piece.back() != '\n' && read_piece(in, piece)) {
            } // the rest of the line is not written either
            if (condition)
                continue;
            return;
        }
        if (!conditions || !conditions->skipping)
            std::fwrite(piece.data(), 1, piece.size(), out);
        line_start = piece.back() == '\n';
    }
}

} // namespace

void copy_skeleton_section(Skeleton &skeleton, std::FILE *out) {
    if (skeleton.file) {
        copy_file_section(skeleton.file, out, &skeleton);
        return;
    }
    while (skeleton.cursor < skeleton.lines.size()) {
        const char *line = skeleton.lines[skeleton.cursor++];
        if (is_marker(line))
            return;
        if (!take_condition(skeleton, line) && !skeleton.skipping)
            std::fputs(line, out);
    }
}

void copy_action_section(std::FILE *actions, std::FILE *out, OutputLines *lines) {
    copy_file_section(actions, out, nullptr, lines);
}

// ---- Number arrays ----------------------------------------------------------

void ArrayWriter::end_line() {
    std::fputc('\n', out_);
    if (++lines_ == kArrayLinesPerBlock) {
        std::fputc('\n', out_);
        lines_ = 0;
    }
    on_line_ = 0;
}

void ArrayWriter::entry(int value) {
    if (on_line_ == kArrayNumbersPerLine) {
        std::fputc(',', out_);
        end_line();
    }
    if (on_line_ == 0)
        std::fputs("    ", out_);
    else
        std::fputc(',', out_);
    ++on_line_;
    std::fprintf(out_, "%6d", value);
}

void ArrayWriter::end() {
    if (on_line_ > 0)
        end_line();
    std::fputs("    } ;\n", out_);
    std::fputc('\n', out_);
    lines_ = 0;
}

} // namespace kestrel
