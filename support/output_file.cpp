// output_file.cpp: outputs written beside their target and renamed into
// place, or composed in memory and written in place where a rename cannot
// stand for the write; several outputs committed together as one change,
// undone step by step when a step fails.
#include "support/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

CommitFault commit_fault = nullptr;

// Asked before each step of a commit that changes a folder or an output in
// place; false (errno set) when the test hook makes this step fail.
bool step_may_proceed(const char *step) {
    int error = commit_fault ? commit_fault(step) : 0;
    if (error == 0)
        return true;
    errno = error;
    return false;
}

// A folder that refuses a second name for a file (no hard links there, or
// too many), as opposed to one that cannot be changed at all.
bool takes_no_second_name(int error) {
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP;
}

// Reads the whole regular file `name` into `text`; false when it cannot.
bool read_whole(const std::string &name, std::string &text) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[8192];
    ssize_t n;
    text.clear();
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return n == 0;
}

// Writes `size` bytes of `text` over the whole of the open file `fd` (a
// regular file is cut to them first).
bool rewrite(int fd, const char *text, std::size_t size) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        return false;
    return write_all(fd, text, size);
}

} // namespace

void set_commit_fault_for_tests(CommitFault fault) {
    commit_fault = fault;
}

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
    bool written = fd_ >= 0 && step_may_proceed("write") && rewrite(fd_, text_, text_size_);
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
    if (step_may_proceed("rename") && ::rename(temp_.name().c_str(), place_.c_str()) == 0) {
        temp_.release();
        return true;
    }
    error_ = errno;
    temp_.remove();
    return false;
}

bool OutputFile::commit() {
    OutputFile *const self[] = {this};
    return commit_together(self) == nullptr;
}

int OutputFile::commit_rank() const {
    if (!in_place_)
        return 0;
    struct stat st;
    return fd_ < 0 || (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) ? 1 : 2;
}

bool OutputFile::keep_old() {
    if (!in_place_)
        return keep_old_file();
    return commit_rank() != 1 || keep_old_text();
}

bool OutputFile::keep_old_text() {
    // A link that leads nowhere has no old content: taking back removes the
    // file it was given.  A file the user may write but not read cannot be
    // given its old bytes back.
    made_through_link_ = fd_ < 0;
    had_old_ = !made_through_link_ && read_whole(target_, old_text_);
    return true;
}

bool OutputFile::keep_old_file() {
    struct stat st;
    if (::lstat(place_.c_str(), &st) != 0) // a new file: nothing to keep
        return errno == ENOENT || (error_ = errno, false);
    const std::string name = temp_.name();
    const std::string directory = directory_of(place_);
    const std::string letters = name.substr(name.size() - 6);
    const std::string candidates[] = {name + ".old", directory + "/output." + letters + ".old"};
    for (const std::string &candidate : candidates) {
        if (step_may_proceed("link") && ::link(place_.c_str(), candidate.c_str()) == 0) {
            kept_ = candidate;
            return true;
        }
        if (takes_no_second_name(errno))
            return move_old_aside(directory);
        if (errno != ENAMETOOLONG && errno != EEXIST)
            break;
    }
    error_ = errno;
    return false;
}

// The old file itself moves aside until the new one takes its name.
bool OutputFile::move_old_aside(const std::string &directory) {
    TempFile aside;
    if (!aside.create_unique(directory, "output.") || !step_may_proceed("aside") ||
        ::rename(place_.c_str(), aside.name().c_str()) != 0) {
        error_ = errno;
        return false;
    }
    aside.release();
    kept_ = aside.name();
    kept_moved_ = true;
    return true;
}

void OutputFile::take_back() {
    if (in_place_) {
        if (touched_ && had_old_) {
            int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                (void)rewrite(fd, old_text_.data(), old_text_.size());
                ::close(fd);
            }
        } else if (touched_ && made_through_link_) {
            std::string made = link_target(target_);
            if (!made.empty())
                ::unlink(made.c_str());
        }
    } else if (!kept_.empty() && (touched_ || kept_moved_)) {
        if (::rename(kept_.c_str(), place_.c_str()) == 0)
            kept_.clear();
    } else if (touched_) {
        ::unlink(place_.c_str());
    }
    touched_ = false;
}

void OutputFile::forget_old() {
    if (!kept_.empty())
        ::unlink(kept_.c_str());
    kept_.clear();
    kept_moved_ = false;
    touched_ = false;
    had_old_ = false;
    made_through_link_ = false;
    old_text_.clear();
    old_text_.shrink_to_fit();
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

// Keeps every old file, then puts the outputs in place one by one,
// renamed ones first and devices and pipes last; on the first failure takes
// back, newest first, what was done.
OutputFile *OutputFile::place_all(std::span<OutputFile *const> outputs) {
    std::vector<OutputFile *> order;
    for (int rank = 0; rank <= 2; ++rank)
        for (OutputFile *output : outputs)
            if (output->pending_ && output->commit_rank() == rank)
                order.push_back(output);
    OutputFile *failed = nullptr;
    std::size_t done = 0; // order[0, done) may need taking back
    while (!failed && done < order.size())
        if (order[done]->keep_old())
            ++done;
        else
            failed = order[done]; // a keeping that fails changes nothing
    // Once every old file is kept, each output may need taking back (an
    // old file moved aside comes back even when its output never moved).
    for (std::size_t i = 0; !failed && i < order.size(); ++i) {
        OutputFile *output = order[i];
        bool placed = output->put_in_place();
        // A write in place that fails may have written part of it.
        output->touched_ = placed || output->in_place_;
        if (!placed)
            failed = output;
    }
    if (failed)
        for (std::size_t i = done; i-- > 0;)
            order[i]->take_back();
    for (OutputFile *output : order)
        output->forget_old();
    return failed;
}

OutputFile *commit_together(std::span<OutputFile *const> outputs) {
    OutputFile *failed = nullptr;
    for (OutputFile *output : outputs)
        if (!failed && output->file_ && !output->close())
            failed = output;
    if (!failed) {
        HeldSignals held;
        failed = OutputFile::place_all(outputs);
    }
    if (failed)
        for (OutputFile *output : outputs)
            output->discard();
    return failed;
}

} // namespace kit
