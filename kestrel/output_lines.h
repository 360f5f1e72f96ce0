// output_lines: the scanner output with its lines counted.
//
// Code copied from the description comes with a line directive that names
// the description, so that compiler messages point into it.  After such a
// piece, a directive naming the generated file and its true next line
// leads the compiler back, so that messages about the kit's own code point
// at real lines of the generated file.  OutputLines puts a stream in front
// of the scanner output that counts the lines written through it; it is
// used only when line directives are written at all.
#pragma once

#include <cstdio>
#include <string>

namespace kestrel {

class OutputLines {
  public:
    OutputLines() = default;
    OutputLines(const OutputLines &) = delete;
    OutputLines &operator=(const OutputLines &) = delete;
    ~OutputLines(); // closes the counting stream, the target stays open

    // The counting stream in front of `target`, known to directives as
    // `name`; nullptr when none could be made.
    std::FILE *wrap(std::FILE *target, const std::string &name);
    bool active() const { return stream_ != nullptr; }

    // "# line N \"name\"" with N the number of the line after it.
    void write_back_directive();

    // Everything written has been passed on to the target (false when the
    // target took less); the counting stream is closed.
    bool close();

  private:
    static ssize_t pass_on(void *cookie, const char *data, std::size_t size);

    std::FILE *target_ = nullptr;
    std::FILE *stream_ = nullptr;
    long lines_ = 0;
    bool failed_ = false;
    std::string name_;
};

} // namespace kestrel
