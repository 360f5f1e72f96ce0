// output_file.cpp: outputs written beside their target and renamed into
// place, or written directly where a rename cannot stand for the write.
#include "support/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

bool OutputFile::open_directly(const std::string &target) {
    direct_ = true;
    file_ = std::fopen(target.c_str(), "wb");
    if (!file_)
        error_ = errno;
    return file_ != nullptr;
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
        return open_directly(target);
    if (S_ISDIR(st.st_mode))
        return error_ = EISDIR, false;
    if (!S_ISREG(st.st_mode))
        return open_directly(target);
    std::string place = S_ISLNK(link.st_mode) ? link_target(target) : target;
    if (place.empty())
        return open_directly(target);
    if (open_beside(place, st.st_mode & 07777u))
        return true;
    // No file can be made beside it (a folder the user may not write to):
    // a file that can be written is then written in place.
    if (::access(place.c_str(), W_OK) != 0)
        return false;
    return open_directly(target);
}

bool OutputFile::close() {
    if (!file_)
        return true;
    errno = 0;
    bool written;
    if (direct_) {
        written = !std::ferror(file_);
        written = std::fclose(file_) == 0 && written;
    } else {
        written = temp_.close();
    }
    if (!written)
        error_ = errno ? errno : EIO;
    file_ = nullptr;
    return written;
}

bool OutputFile::commit() {
    bool written = close();
    if (direct_ || !temp_.exists())
        return written;
    if (written && ::rename(temp_.name().c_str(), place_.c_str()) == 0) {
        temp_.release();
        return true;
    }
    if (written)
        error_ = errno;
    temp_.remove();
    return false;
}

void OutputFile::discard() {
    close();
    temp_.remove();
}

} // namespace kit
