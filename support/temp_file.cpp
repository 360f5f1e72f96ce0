// temp_file.cpp: exclusive creation, checked closing and removal of
// temporary files.
#include "support/temp_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kit {

// Creates temporary files and tracks each by its stream and an exists_ flag. Both create methods
// pass their descriptor to adopt, which wraps it in a stream. After that, remove unlinks the file
// while exists_ is set, and release clears the flag so that the file stays.
std::string temp_directory() {
    const char *dir = std::getenv("TMPDIR");
    if (dir && *dir)
        return dir;
    return "/tmp";
}

bool TempFile::adopt(int fd, const std::string &name) {
    name_ = name;
    if (fd < 0)
        return false;
    // Set before fdopen, so that remove() unlinks the file when no stream can be made.
    exists_ = true;
    file_ = fdopen(fd, "w+b");
    if (!file_) {
        ::close(fd);
        remove();
        return false;
    }
    return true;
}

bool TempFile::create_unique(const std::string &directory, const std::string &prefix) {
    std::string pattern = directory;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    // mkstemp overwrites the X letters, so the pattern is kept apart for a failure.
    std::string name = pattern;
    int fd = mkstemp(name.data());
    return adopt(fd, fd >= 0 ? name : pattern);
}

bool TempFile::create_exclusive(const std::string &name) {
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    return adopt(fd, name);
}

bool TempFile::rewind_for_reading() {
    bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    std::rewind(file_);
    return written;
}

bool TempFile::close() {
    if (!file_)
        return true;
    bool written = !std::ferror(file_);
    // fclose stands first so that the stream is closed even after an earlier write error.
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    return written;
}

void TempFile::remove() {
    close();
    if (exists_)
        ::unlink(name_.c_str());
    exists_ = false;
}

void TempFile::release() {
    close();
    exists_ = false;
}

} // namespace kit
