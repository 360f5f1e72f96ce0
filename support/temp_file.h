// temp_file.h: temporary files of a run.
//
// A temporary file is created exclusively: under a unique name made from a
// directory and a prefix, or under a fixed name that must not exist yet (a
// file or link of that name is never followed, truncated or overwritten).
// It is opened for writing and reading ("w+b") and removed by its
// destructor, so that no way out of a run leaves one behind; while it
// exists it is listed for removal by a signal that ends the run
// (support/signal_cleanup.h).
#pragma once

#include <cstdio>
#include <string>

namespace kit {

// $TMPDIR when set and not empty, else "/tmp".
std::string temp_directory();

class TempFile {
  public:
    TempFile() = default;
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    ~TempFile() { remove(); }

    // Creates "<directory>/<prefix>XXXXXX" with the X letters made unique.
    // On failure name() is that pattern, as it was tried.
    bool create_unique(const std::string &directory, const std::string &prefix);
    // Creates the file `name`, which must not exist (not even as a link).
    bool create_exclusive(const std::string &name);

    std::FILE *get() const { return file_; }
    const std::string &name() const { return name_; }
    bool exists() const { return exists_; }

    // Ends the writing and moves to the start for reading; false when a
    // write failed on the way.
    bool rewind_for_reading();
    // Closes the stream, keeping the file; false when a write failed.
    bool close();
    // Closes the stream and removes the file (once).
    void remove();
    // The file is no longer this object's: it stays when the object goes
    // (used when the file is renamed into place).
    void release();

  private:
    bool adopt(int fd, const std::string &name);

    std::FILE *file_ = nullptr;
    std::string name_;
    bool exists_ = false;
    int slot_ = -1; // in the signal handler's table
};

} // namespace kit
