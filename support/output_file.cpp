// output_file.cpp: outputs written beside their target and renamed into
// place, or composed in memory and written in place where a rename cannot
// stand for the write; several outputs committed together.
#include "support/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/signal_cleanup.h"

namespace kit {

namespace {

// The directory part of a name ("." when it has none) and the rest.
std::string directory_of(const std::string &name) {
    std::string::size_type slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string base_of(const std::string &name) {
    std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

unsigned new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

// The file a link leads to, or "" when it leads nowhere.
std::string link_target(const std::string &name) {
    char *resolved = ::realpath(name.c_str(), nullptr);
    if (!resolved)
        return "";
    std::string path = resolved;
    std::free(resolved);
    return path;
}

// An existing file the run may replace: the user's own, with its owner's
// write permission.  The bits are read rather than asked of access(),
// which grants root everything.
bool may_replace(const struct stat &st) {
    return st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) != 0;
}

// Writes all `size` bytes of `text` to `fd`; false (errno set) on failure.
bool write_all(int fd, const char *text, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        text += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool OutputFile::open_in_place(const std::string &target) {
    in_place_ = true;
    // An existing target is opened now (not truncated), so that a target
    // that cannot be written fails the run before any work, and a pipe
    // sees one writer from the start to the end of the run.  A link that
    // leads nowhere gets its file only when the output is committed.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return error_ = errno, false;
    }
    file_ = open_memstream(&text_, &text_size_);
    if (!file_) {
        error_ = errno;
        close_target();
        return false;
    }
    return true;
}

bool OutputFile::open_beside(const std::string &place, unsigned mode) {
    place_ = place;
    const std::string directory = directory_of(place);
    bool created = temp_.create_unique(directory, base_of(place) + ".");
    if (!created && errno == ENAMETOOLONG) // a name at the length limit
        created = temp_.create_unique(directory, "output.");
    if (!created) {
        error_ = errno;
        return false;
    }
    if (::fchmod(fileno(temp_.get()), static_cast<mode_t>(mode)) != 0) {
        error_ = errno;
        temp_.remove();
        return false;
    }
    file_ = temp_.get();
    return true;
}

bool OutputFile::open(const std::string &target) {
    target_ = target;
    error_ = 0;
    struct stat link, st;
    if (::lstat(target.c_str(), &link) != 0) {
        if (errno != ENOENT)
            return error_ = errno, false;
        return open_beside(target, new_file_mode());
    }
    if (::stat(target.c_str(), &st) != 0) // a link that leads nowhere
        return open_in_place(target);
    if (S_ISDIR(st.st_mode))
        return error_ = EISDIR, false;
    if (!S_ISREG(st.st_mode))
        return open_in_place(target);
    if (!may_replace(st))
        return error_ = EACCES, false;
    std::string place = S_ISLNK(link.st_mode) ? link_target(target) : target;
    if (place.empty())
        return open_in_place(target);
    if (open_beside(place, st.st_mode & 07777u))
        return true;
    // No file can be made beside it (a folder the user may not write to):
    // a file that can be written is then written in place.
    error_ = 0;
    return open_in_place(target);
}

bool OutputFile::close() {
    if (!file_)
        return true;
    errno = 0;
    bool written;
    if (in_place_) {
        written = !std::ferror(file_);
        written = std::fclose(file_) == 0 && written;
    } else {
        written = temp_.close();
    }
    file_ = nullptr;
    if (!written)
        error_ = errno ? errno : EIO;
    pending_ = written;
    return written;
}

bool OutputFile::write_in_place() {
    if (fd_ < 0) // a link that leads nowhere: its file is made now
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    struct stat st;
    bool written = fd_ >= 0;
    if (written && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
        written = ::ftruncate(fd_, 0) == 0;
    written = written && write_all(fd_, text_, text_size_);
    if (!written)
        error_ = errno ? errno : EIO;
    if (fd_ >= 0 && ::close(fd_) != 0 && written) {
        error_ = errno;
        written = false;
    }
    fd_ = -1;
    return written;
}

bool OutputFile::put_in_place() {
    pending_ = false;
    if (in_place_) {
        bool written = write_in_place();
        release_text();
        return written;
    }
    if (::rename(temp_.name().c_str(), place_.c_str()) == 0) {
        temp_.release();
        return true;
    }
    error_ = errno;
    temp_.remove();
    return false;
}

bool OutputFile::commit() {
    if (!close()) {
        discard();
        return false;
    }
    if (!pending_)
        return true; // never opened: nothing to put in place
    HeldSignals held;
    return put_in_place();
}

void OutputFile::discard() {
    if (file_) {
        if (in_place_)
            std::fclose(file_);
        else
            temp_.close();
        file_ = nullptr;
    }
    pending_ = false;
    release_text();
    close_target();
    temp_.remove();
}

void OutputFile::release_text() {
    std::free(text_);
    text_ = nullptr;
    text_size_ = 0;
}

void OutputFile::close_target() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

OutputFile *commit_together(std::span<OutputFile *const> outputs) {
    OutputFile *failed = nullptr;
    for (OutputFile *output : outputs)
        if (!failed && output->file_ && !output->close())
            failed = output;
    if (!failed) {
        HeldSignals held;
        for (OutputFile *output : outputs)
            if (!failed && output->pending_ && !output->put_in_place())
                failed = output;
    }
    if (failed)
        for (OutputFile *output : outputs)
            output->discard();
    return failed;
}

} // namespace kit
