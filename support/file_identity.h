// file_identity.h: whether two names stand for one file.
//
// A name that names an existing file is identified by the device and inode
// of that file (symbolic links followed), so "scan.l", "./scan.l", an
// absolute path and a link to it are one file.  A name that names nothing
// yet is identified by its path made absolute and resolved as far as it
// exists ("." and ".." steps, links in its directories).  Both programs ask
// this before they open any output, so that no spelling of an input can be
// written over.
#pragma once

#include <string>

namespace kit {

// True when both names stand for the same file.  An empty name is no file.
bool same_file(const std::string &name, const std::string &other);

} // namespace kit
