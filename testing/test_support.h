// Small helpers shared by the unit tests of the three programs: scratch
// streams whose content can be read back, and whole-file reads and writes.
#ifndef KIT_TESTING_TEST_SUPPORT_H
#define KIT_TESTING_TEST_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kit_test {

// Everything written to `f` so far; the position is left at the end, so
// that writing can go on after the look.
inline std::string stream_text(std::FILE *f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// An anonymous temporary stream, closed (and so removed) however the test
// ends.
class Scratch {
  public:
    Scratch() : f_(std::tmpfile()) {}
    ~Scratch() { std::fclose(f_); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    std::FILE *get() const { return f_; }
    std::string text() const { return stream_text(f_); }
    // Fills the stream with `s` and rewinds it, to serve as an input.
    void put(std::string_view s) {
        std::fwrite(s.data(), 1, s.size(), f_);
        std::rewind(f_);
    }

  private:
    std::FILE *f_;
};

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string &path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The expected text of a golden file, `path` relative to the source tree.
// Run the tests with KIT_REGENERATE_GOLDEN=1 in the environment to write
// `actual` into the file instead: after a deliberate change of output, one
// run regenerates every golden file and the version-control diff shows
// what changed.  A golden file that is missing reads as empty, so that its
// test fails until it is generated.
inline std::string golden(const std::string &path, std::string_view actual) {
#ifdef KIT_SOURCE_DIR
    const std::string full = std::string(KIT_SOURCE_DIR) + "/" + path;
#else
    const std::string full = path;
#endif
    const char *regenerate = std::getenv("KIT_REGENERATE_GOLDEN");
    if (regenerate && std::string_view(regenerate) == "1")
        write_file(full, actual);
    return read_file(full);
}

// The text with every line end written as CRLF, as a file saved on Windows.
inline std::string with_crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The pieces of `text` between the separators; a separator at the end
// ends the last piece ("a\nb\n" gives "a" and "b").
inline std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(separator, at);
        if (end == std::string_view::npos)
            end = text.size();
        pieces.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

} // namespace kit_test

#endif
