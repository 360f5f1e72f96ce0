// output_lines: a counting stream made with the C library's custom streams.
#include "output_lines.h"

#include <algorithm>

#include "support/escape.h"

namespace kestrel {

OutputLines::~OutputLines() {
    close();
}

std::FILE *OutputLines::wrap(std::FILE *target, const std::string &name) {
    cookie_io_functions_t io{};
    io.write = &OutputLines::pass_on;
    target_ = target;
    name_ = kit::c_string_body(name);
    stream_ = fopencookie(this, "w", io);
    return stream_;
}

ssize_t OutputLines::pass_on(void *cookie, const char *data, std::size_t size) {
    auto *self = static_cast<OutputLines *>(cookie);
    self->lines_ += std::count(data, data + size, '\n');
    std::size_t written = std::fwrite(data, 1, size, self->target_);
    // Kept in a flag so that a short write in the middle still shows in the result of close().
    if (written < size)
        self->failed_ = true;
    return static_cast<ssize_t>(written);
}

void OutputLines::write_back_directive() {
    // Newlines are counted in pass_on, which sees text only when the stream's buffer drains, so
    // lines_ is current only after a flush.
    std::fflush(stream_);
    std::fprintf(stream_, "# line %ld \"%s\"\n", lines_ + 2, name_.c_str());
}

bool OutputLines::close() {
    if (!stream_)
        return !failed_;
    // fclose sends the last buffered text through pass_on, which may still set failed_, so the
    // flag is read afterwards.
    bool flushed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return flushed && !failed_;
}

} // namespace kestrel
