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
// in place: a target that exists and is no regular file (/dev/null,
// /dev/stdout, a pipe), a link that leads nowhere yet, and a writable file in
// a folder where no file can be created beside it.  Such an output is
// composed in memory and written to its target only by commit(), so that a
// run that fails leaves it untouched too.  A link to a file replaces the
// file it leads to and keeps the link.  A new file gets the permissions
// that the user's umask gives; a replaced file keeps its own.
//
// An existing regular file is replaced only when it is the user's own and
// its owner may write it: a file protected with chmod a-w, or one that
// belongs to someone else, makes open() fail with EACCES ("Permission
// denied") and stays as it is, whoever runs the program (root included).
//
// commit_together() puts the outputs of one run in place as one change,
// all or nothing.  Before the first of them moves, the old file under each
// name is kept: as a second name (a hard link "scan.c.AbC123.old") for an
// output renamed into place, where the folder takes no hard link by
// renaming the old file to that name, and as a copy in memory for a
// regular file written in place.  The renamed outputs move first, then the
// files written in place, then the devices and pipes (whose writing cannot
// be taken back).  When any step fails, the outputs already in place are
// taken back in the reverse order: a kept file is renamed back over the new
// one, a file that did not exist is removed, a file written in place gets
// its old bytes again; then the kept names are removed.  All of this
// happens with the signals that clean up held (support/signal_cleanup.h):
// such a signal ends the run before the commit or after it.  What no
// program can hold off (SIGKILL, a power cut) can still fall inside the
// commit, a window of a few system calls per output plus the writing of
// the outputs in place; it can then leave a mix, a temporary file and a
// kept ".old" name beside the outputs.
#pragma once

#include <cstdio>
#include <span>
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
    bool open_in_place(const std::string &target);
    bool open_beside(const std::string &place, unsigned mode);
    // The closed output into its target: the rename, or the writing of the
    // composed text.
    bool put_in_place();
    bool write_in_place();
    void release_text();
    void close_target();
    // Where commit_together() puts the output among the others: 0 renamed,
    // 1 a regular file (or a link's new file) written in place, 2 a device
    // or pipe.
    int commit_rank() const;
    // The old file under the target's name kept until the commit ends;
    // false (error() set) when it cannot be.
    bool keep_old();
    bool keep_old_file();
    bool keep_old_text();
    bool move_old_aside(const std::string &directory);
    // The output put in place by this commit taken back: the old file
    // again, or no file when there was none.
    void take_back();
    // The commit is over: the kept old file is let go.
    void forget_old();
    static OutputFile *place_all(std::span<OutputFile *const> outputs);
    friend OutputFile *commit_together(std::span<OutputFile *const> outputs);

    std::string target_; // as named
    std::string place_;  // what the rename replaces (a link's file)
    TempFile temp_;      // the new content, unless written in place
    std::FILE *file_ = nullptr;
    bool in_place_ = false;
    char *text_ = nullptr; // an output in place: its content, composed in memory
    std::size_t text_size_ = 0;
    int fd_ = -1;          // an existing target written in place
    bool pending_ = false; // closed and not yet in place or discarded
    // During a commit: the target was changed (or, written in place, may
    // have been in part).
    bool touched_ = false;
    std::string kept_;               // a second name of the old file, until the commit ends
    bool kept_moved_ = false;        // the old file itself was renamed to kept_
    bool had_old_ = false;           // an output in place: old_text_ is the old content
    bool made_through_link_ = false; // written in place through a link to no file
    std::string old_text_;
    int error_ = 0;
};

// Ends the writing of every output that is open and puts them all in place
// together; nullptr when all went well, else the first output that failed
// (its error() tells why; the others are then discarded, unless already in
// place).
OutputFile *commit_together(std::span<OutputFile *const> outputs);

// For tests: `fault` is asked before each step of a commit that changes a
// folder or an output in place, named "link" (an old file kept under a
// second name), "aside" (an old file moved aside where no second name can
// be made), "rename" (an output into place) or "write" (an output written
// in place); it returns 0 to let the step proceed, else the errno the step
// fails with.  nullptr (the default) lets every step proceed.
using CommitFault = int (*)(const char *step);
void set_commit_fault_for_tests(CommitFault fault);

} // namespace kit
