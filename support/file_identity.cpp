// file_identity.cpp: file identity by device and inode, else by resolved
// path.
#include "support/file_identity.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace kit {

namespace {

// Decides whether two names mean one file by comparing what the file system reports for each.
// same_file passes both names to identify, which fills in device and inode when stat succeeds and
// otherwise the path from resolved_path. Identities of different kinds are unequal.
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path; // resolved, when the file does not exist
};

std::string resolved_path(const std::string &name) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path absolute = fs::absolute(name, error);
    if (error)
        return name;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).string();
}

Identity identify(const std::string &name) {
    Identity id;
    struct stat st;
    // Any failure of stat counts as "does not exist", a folder that may not be searched included.
    if (::stat(name.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    } else {
        id.path = resolved_path(name);
    }
    return id;
}

} // namespace

bool same_file(const std::string &name, const std::string &other) {
    if (name.empty() || other.empty())
        return false;
    // Equal names need no look at the file system.
    if (name == other)
        return true;
    Identity a = identify(name);
    Identity b = identify(other);
    if (a.exists != b.exists)
        return false;
    if (a.exists)
        return a.device == b.device && a.inode == b.inode;
    return a.path == b.path;
}

} // namespace kit
