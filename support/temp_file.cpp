// temp_file.cpp: exclusive creation, checked closing and removal of
// temporary files.
#include "support/temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "support/signal_cleanup.h"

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
    exists_ = true;
    slot_ = list_temporary(name);
    if (slot_ < 0) { // a file no signal could remove is not made
        ::close(fd);
        remove();
        errno = EMFILE;
        return false;
    }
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
    std::string name = pattern;
    // Held from the creation to the listing: a signal in between would
    // leave a file that no handler knows.
    HeldSignals held;
    int fd = mkstemp(name.data());
    return adopt(fd, fd >= 0 ? name : pattern);
}

bool TempFile::create_exclusive(const std::string &name) {
    HeldSignals held;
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
    HeldSignals held;
    if (exists_)
        ::unlink(name_.c_str());
    exists_ = false;
    forget_temporary(slot_);
    slot_ = -1;
}

void TempFile::release() {
    close();
    exists_ = false;
    forget_temporary(slot_);
    slot_ = -1;
}

} // namespace kit
