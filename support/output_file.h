// output_file.h: outputs that are replaced, not rewritten.
//
// An output is written to a temporary file beside its target and renamed
// into place by commit(), which a run calls only when it has succeeded.  A
// run that fails (or an object that goes without commit) removes the
// temporary file: the previous file of that name stays as it was and no
// half-written file is ever seen under the target's name.
//
// The temporary file is named after the target with six letters appended
// ("scan.c.AbC123"; "output.AbC123" when the target's name is at the length
// limit).  Where a rename cannot stand for the write, the target is written
// directly: a target that exists and is no regular file (/dev/null,
// /dev/stdout, a pipe), a link that leads nowhere yet, and a writable file in
// a folder where no file can be created beside it.  A link to a file replaces the file
// it leads to and keeps the link.  A new file gets the permissions that the
// user's umask gives; a replaced file keeps its own.
#pragma once

#include <cstdio>
#include <string>

#include "support/temp_file.h"

namespace kit {

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile() { discard(); }

    // Opens the output for writing; false when that cannot be done, with
    // error() telling why.
    bool open(const std::string &target);

    std::FILE *get() const { return file_; }
    bool is_open() const { return file_ != nullptr; }
    const std::string &name() const { return target_; }
    // errno of the last failure of open(), close() or commit().
    int error() const { return error_; }

    // Ends the writing; false when a write failed.  Nothing is in place yet.
    bool close();
    // Ends the writing and puts the output in place; false when a write or
    // the rename failed (the temporary file is then removed).
    bool commit();
    // Ends the writing and removes the temporary file; the target is left
    // as it was.
    void discard();

  private:
    bool open_directly(const std::string &target);
    bool open_beside(const std::string &place, unsigned mode);

    std::string target_; // as named
    std::string place_;  // what the rename replaces (a link's file)
    TempFile temp_;      // the new content, unless written directly
    std::FILE *file_ = nullptr;
    bool direct_ = false;
    int error_ = 0;
};

} // namespace kit
