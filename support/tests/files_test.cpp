// Tests of the file services: identity, temporary files and outputs
// replaced into place, each in a scratch directory of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/file_identity.h"
#include "support/output_file.h"
#include "support/temp_file.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;
using kit_test::read_file;
using kit_test::write_file;

namespace {

// A fresh directory that is also the working directory while it lives.
class ScratchDir {
  public:
    // previous_ is taken in the initializer list, before the working directory moves. mkdtemp
    // replaces the X letters in the buffer it is given, hence the writable local string.
    ScratchDir() : previous_(fs::current_path()) {
        std::string templ = (fs::temp_directory_path() / "kit-support-XXXXXX").string();
        path_ = mkdtemp(templ.data());
        fs::current_path(path_);
    }
    // The order matters: the process has to leave the directory before it is deleted, or it would
    // be left in a working directory that no longer exists and the next ScratchDir could not read
    // its current path.
    ~ScratchDir() {
        fs::current_path(previous_);
        fs::remove_all(path_);
    }
    const std::string &path() const { return path_; }
    // The names in the directory, sorted, separated by blanks.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order; sorting makes expected texts such as "real
        // scan.c" stable. Only the top level is listed, so a subdirectory shows up as a single
        // name.
        std::sort(names.begin(), names.end());
        std::string text;
        for (const auto &n : names)
            text += (text.empty() ? "" : " ") + n;
        return text;
    }

  private:
    fs::path previous_;
    std::string path_;
};

} // namespace

// ---- identity ---------------------------------------------------------------

TEST(SameFile, EverySpellingOfAnExistingFileIsThatFile) {
    ScratchDir dir;
    write_file("scan.l", "%%\n");
    fs::create_directory("sub");
    fs::create_symlink("scan.l", "link.l");
    fs::create_hard_link("scan.l", "hard.l");
    // The same bytes as scan.l, so that a comparison by content would fail the row that expects
    // two different files.
    write_file("other.l", "%%\n");
    struct Row {
        const char *a, *b;
        bool same;
    } rows[] = {
        {"scan.l", "scan.l", true}, {"scan.l", "./scan.l", true}, {"scan.l", "sub/../scan.l", true},
        {"scan.l", "link.l", true}, {"scan.l", "hard.l", true},   {"scan.l", "other.l", false},
        {"scan.l", "new.c", false}, {"scan.l", "", false},
    };
    // The last two rows pair an existing file with a name that has no file and with an empty name;
    // neither may match.
    for (const Row &r : rows)
        EXPECT_EQ(kit::same_file(r.a, r.b), r.same) << r.a << " ~ " << r.b;
    EXPECT_TRUE(kit::same_file(dir.path() + "/scan.l", "scan.l"));
}

// Without a file there is no identity to ask the system for, so the answer has to come from the
// names. "alias/new.c" and "sub/new.c" match only if the link in the directory part is resolved,
// although new.c itself does not exist.
TEST(SameFile, NamesOfNoFileCompareByResolvedPath) {
    ScratchDir dir;
    fs::create_directory("sub");
    fs::create_directory_symlink("sub", "alias");
    EXPECT_TRUE(kit::same_file("new.c", "./new.c"));
    EXPECT_TRUE(kit::same_file("new.c", dir.path() + "/sub/../new.c"));
    EXPECT_TRUE(kit::same_file("alias/new.c", "sub/new.c"));
    EXPECT_FALSE(kit::same_file("new.c", "sub/new.c"));
    // Two empty names are equal as strings and still do not count as the same file.
    EXPECT_FALSE(kit::same_file("", ""));
}

// ---- temporary files ----------------------------------------------------------

TEST(TempFile, UniqueNamesInTheDirectoryRemovedByTheirOwners) {
    ScratchDir dir;
    std::string first;
    {
        // Both objects use the same directory and prefix, so only the generated letters can tell
        // their files apart. The inner block ends their lives before the directory is checked.
        kit::TempFile a, b;
        ASSERT_TRUE(a.create_unique(dir.path(), "wisp"));
        ASSERT_TRUE(b.create_unique(dir.path() + "/", "wisp")); // no doubled slash
        // This has to be a copy: name() returns a reference into the object, which is gone when
        // the name is looked up after the block.
        first = a.name();
        EXPECT_NE(a.name(), b.name());
        EXPECT_EQ(fs::path(a.name()).parent_path(), fs::path(dir.path()));
        EXPECT_EQ(b.name().find("//"), std::string::npos);
        EXPECT_EQ(fs::path(b.name()).filename().string().rfind("wisp", 0), 0u);
        std::fputs("case 1:\n", a.get());
        // A stream open for both writing and reading needs a flush or a repositioning between the
        // two; this call does that, so fgets below starts at the first byte written.
        ASSERT_TRUE(a.rewind_for_reading());
        char line[16];
        ASSERT_NE(std::fgets(line, sizeof line, a.get()), nullptr);
        EXPECT_STREQ(line, "case 1:\n");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(dir.listing(), "");
}

TEST(TempFile, DirectoryComesFromTmpdirElseSlashTmp) {
    const char *saved = std::getenv("TMPDIR");
    // Copied because the pointer from getenv may no longer be valid once setenv or unsetenv has
    // changed the variable.
    std::string keep = saved ? saved : "";
    setenv("TMPDIR", "/some/where", 1);
    EXPECT_EQ(kit::temp_directory(), "/some/where");
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(kit::temp_directory(), "/tmp");
    unsetenv("TMPDIR");
    EXPECT_EQ(kit::temp_directory(), "/tmp");
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved)
        setenv("TMPDIR", keep.c_str(), 1);
}

// The folder "none" does not exist, so creation fails. The name still ends in the six literal X
// letters, which lets a caller say in its message what was tried.
TEST(TempFile, AFailedCreationNamesThePatternTried) {
    ScratchDir dir;
    kit::TempFile t;
    EXPECT_FALSE(t.create_unique(dir.path() + "/none", "mrtact"));
    EXPECT_EQ(t.name(), dir.path() + "/none/mrtactXXXXXX");
    EXPECT_FALSE(t.exists());
}

TEST(TempFile, AFixedNameIsNeverFollowedNorOverwritten) {
    ScratchDir dir;
    write_file("marten.act", "keep");
    // The link dangles on purpose: an ordinary creating open would follow it and make "target",
    // which the check for that file below would catch.
    fs::create_symlink("target", "marten.tmp");
    kit::TempFile existing, link;
    EXPECT_FALSE(existing.create_exclusive("marten.act"));
    EXPECT_FALSE(link.create_exclusive("marten.tmp"));
    EXPECT_EQ(read_file("marten.act"), "keep");
    EXPECT_FALSE(fs::exists("target"));
    {
        kit::TempFile fresh;
        ASSERT_TRUE(fresh.create_exclusive("fresh.act"));
        ASSERT_TRUE(fresh.close());
        EXPECT_TRUE(fs::exists("fresh.act")); // closing keeps the file
    }
    // close() ended only the stream; the object still owned the file, so its destructor removed it
    // at the end of the block.
    EXPECT_FALSE(fs::exists("fresh.act"));
}

// ---- outputs ------------------------------------------------------------------

TEST(OutputFile, ACommitReplacesTheTargetAndLeavesNothingElse) {
    ScratchDir dir;
    write_file("scan.c", "old");
    kit::OutputFile out;
    ASSERT_TRUE(out.open("scan.c"));
    std::fputs("new", out.get());
    // Without the flush the bytes might still sit in the stream's buffer, and the next check would
    // pass even if the output were written straight into scan.c.
    std::fflush(out.get());
    EXPECT_EQ(read_file("scan.c"), "old"); // not in place before the commit
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(read_file("scan.c"), "new");
    EXPECT_EQ(dir.listing(), "scan.c");
}

TEST(OutputFile, WithoutACommitThePreviousFileStaysAndNoPartialFileIsLeft) {
    ScratchDir dir;
    write_file("scan.c", "old");
    {
        // One output has an old file and the other has none. Both go out of scope uncommitted, so
        // the destructors have to clean up: scan.c keeps "old" and new.c never appears.
        kit::OutputFile replaced, fresh;
        ASSERT_TRUE(replaced.open("scan.c"));
        ASSERT_TRUE(fresh.open("new.c"));
        std::fputs("half", replaced.get());
        std::fputs("half", fresh.get());
    }
    EXPECT_EQ(read_file("scan.c"), "old");
    EXPECT_EQ(dir.listing(), "scan.c");
}

TEST(OutputFile, PermissionsOfAReplacedFileAreKeptANewFileFollowsTheUmask) {
    ScratchDir dir;
    write_file("kept.c", "old");
    ::chmod("kept.c", 0640);
    // The umask belongs to the whole process, so the previous value is kept and put back after the
    // commits. It is set before the outputs are opened, so that it holds for every step that
    // creates a file.
    mode_t mask = ::umask(022);
    kit::OutputFile kept, fresh;
    ASSERT_TRUE(kept.open("kept.c"));
    ASSERT_TRUE(fresh.open("fresh.c"));
    ASSERT_TRUE(kept.commit());
    ASSERT_TRUE(fresh.commit());
    ::umask(mask);
    EXPECT_EQ(fs::status("kept.c").permissions(), fs::perms(0640));
    // A new file gets 0666 without the bits of the mask: 0666 & ~022 = 0644. The replaced file
    // above takes its 0640 from the old file instead.
    EXPECT_EQ(fs::status("fresh.c").permissions(), fs::perms(0644));
}

TEST(OutputFile, ANameAtTheLengthLimitIsReplacedToo) {
    ScratchDir dir;
    // 255 bytes is the usual limit for one name in a directory. A temporary name built by adding
    // letters to the target's name would be too long here, so the output must be opened without
    // one.
    const std::string name(255, 'n');
    write_file(name, "old");
    kit::OutputFile out;
    ASSERT_TRUE(out.open(name));
    std::fputs("new", out.get());
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(read_file(name), "new");
    EXPECT_EQ(dir.listing(), name);
}

// Renaming a finished file onto "scan.c" would replace the link itself. The commit therefore has
// to work on the file the link leads to, and the link has to be still there afterwards.
TEST(OutputFile, ALinkKeepsLeadingToTheReplacedFile) {
    ScratchDir dir;
    fs::create_directory("real");
    write_file("real/scan.c", "old");
    fs::create_symlink("real/scan.c", "scan.c");
    kit::OutputFile out;
    ASSERT_TRUE(out.open("scan.c"));
    std::fputs("new", out.get());
    ASSERT_TRUE(out.commit());
    EXPECT_TRUE(fs::is_symlink("scan.c"));
    EXPECT_EQ(read_file("real/scan.c"), "new");
    EXPECT_EQ(dir.listing(), "real scan.c");
}

// A device cannot be replaced by a rename, so the bytes go to it directly. The short text for
// /dev/full fits into the stream's buffer, so the error appears only when the commit flushes it,
// and it is commit() that has to report ENOSPC.
TEST(OutputFile, DevicesAreWrittenDirectlyAndAFullOneFailsTheCommit) {
    kit::OutputFile null, full;
    ASSERT_TRUE(null.open("/dev/null"));
    std::fputs("gone", null.get());
    EXPECT_TRUE(null.commit());
    ASSERT_TRUE(full.open("/dev/full"));
    std::fputs("lost", full.get());
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(full.error(), ENOSPC);
}

// Both failures come from open(), before anything is written, and error() holds the matching errno
// value. The final listing shows that neither attempt left a temporary file.
TEST(OutputFile, AFolderOrAMissingFolderCannotBeOpened) {
    ScratchDir dir;
    fs::create_directory("sub");
    kit::OutputFile folder, missing;
    EXPECT_FALSE(folder.open("sub"));
    EXPECT_EQ(folder.error(), EISDIR);
    EXPECT_FALSE(missing.open("none/scan.c"));
    EXPECT_EQ(missing.error(), ENOENT);
    EXPECT_EQ(dir.listing(), "sub");
}

namespace {

// Runs `work` as a user without the powers of root, which writes wherever
// it likes: in a child process that gives them up when the test runs as
// root.  The result is what `work` returned.
template <class Work> bool as_plain_user(Work work) {
    if (::geteuid() != 0)
        return work();
    pid_t child = ::fork();
    if (child == 0) {
        // The group has to be changed first: after setuid the process no longer has the right to
        // change it. If either call fails, `work` is not run and the result is false.
        bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && work();
        // _Exit ends the child without running exit handlers or flushing stream buffers inherited
        // from the parent. Only the exit status gets back, which is why `work` reports by its
        // return value: a failed EXPECT inside the child would not be counted in the parent.
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    // A failed fork (-1), a failed wait and a child ended by a signal all count as false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The folder "locked", where no new file can be made, holding scan.c
// with "old" that the plain user may write (given to that user when the
// tests run as root).
void make_locked_output() {
    fs::create_directory("locked");
    write_file("locked/scan.c", "old");
    if (::geteuid() == 0) {
        // A failed ASSERT returns from this function only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(::chown("locked/scan.c", 65534, 65534), 0);
    }
    ::chmod("locked/scan.c", 0644);
    ::chmod("locked", 0555);
}

} // namespace

TEST(OutputFile, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
    // mkdtemp creates the directory for its owner alone; the mode 0755 set next lets the plain
    // user reach "locked" when the test runs as root.
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_NO_FATAL_FAILURE(make_locked_output());
    const std::string target = dir.path() + "/locked/scan.c";
    EXPECT_TRUE(as_plain_user([&] {
        kit::OutputFile out, fresh;
        // The two opens must end differently: the existing file can be written although its folder
        // refuses new entries, while new.c would need a new entry and has to be refused.
        if (!out.open(target) || fresh.open(dir.path() + "/locked/new.c"))
            return false;
        std::fputs("new", out.get());
        return out.commit();
    }));
    ::chmod("locked", 0755);
    // The folder was made writable again just before this, so that ScratchDir can delete its
    // contents when the tests do not run as root.
    EXPECT_EQ(read_file("locked/scan.c"), "new");
    EXPECT_FALSE(fs::exists("locked/new.c"));
    // Exactly one entry, scan.c itself: writing in place left no helper file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator()), 1);
}

TEST(OutputFile, AnOutputInPlaceIsWrittenOnlyByItsCommit) {
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_NO_FATAL_FAILURE(make_locked_output());
    const std::string target = dir.path() + "/locked/scan.c";
    EXPECT_TRUE(as_plain_user([&] {
        kit::OutputFile dropped, kept;
        if (!dropped.open(target))
            return false;
        std::fputs("lost", dropped.get());
        // The flush forces the bytes out of the stream, so the next line proves that they went
        // somewhere other than the target.
        std::fflush(dropped.get());
        bool untouched = read_file(target) == "old";
        dropped.discard();
        untouched = untouched && read_file(target) == "old";
        if (!kept.open(target))
            return false;
        std::fputs("new", kept.get());
        // The && chain runs from left to right, so the order is part of the test: close() ends the
        // stream but leaves the target old, and commit() still works after it and is the step that
        // changes the file.
        return untouched && kept.close() && read_file(target) == "old" && kept.commit();
    }));
    ::chmod("locked", 0755);
    EXPECT_EQ(read_file("locked/scan.c"), "new");
}

// The refusal must not rest on the system alone: root could write a file of mode 0444, and the
// test expects EACCES for root too. Likewise foreign.c is writable by everyone (0666) and is
// refused because of its owner.
TEST(OutputFile, AProtectedOrForeignFileIsRefusedWithPermissionDenied) {
    ScratchDir dir;
    write_file("protected.c", "old");
    ::chmod("protected.c", 0444);
    kit::OutputFile out;
    EXPECT_FALSE(out.open("protected.c"));
    EXPECT_EQ(out.error(), EACCES);
    if (::geteuid() == 0) { // only root can give a file away
        write_file("foreign.c", "old");
        ::chmod("foreign.c", 0666);
        ASSERT_EQ(::chown("foreign.c", 65534, 65534), 0);
        kit::OutputFile foreign;
        EXPECT_FALSE(foreign.open("foreign.c"));
        EXPECT_EQ(foreign.error(), EACCES);
        EXPECT_EQ(read_file("foreign.c"), "old");
    }
    EXPECT_EQ(read_file("protected.c"), "old");
    EXPECT_EQ(dir.listing(), ::geteuid() == 0 ? "foreign.c protected.c" : "protected.c");
}

TEST(OutputFile, OutputsCommittedTogetherAreLeftAllOldWhenOneFails) {
    ScratchDir dir;
    write_file("scan.c", "old");
    kit::OutputFile full, scan, fresh;
    ASSERT_TRUE(full.open("/dev/full"));
    ASSERT_TRUE(scan.open("scan.c"));
    ASSERT_TRUE(fresh.open("fresh.c"));
    std::fputs("lost", full.get());
    std::fputs("new", scan.get());
    // The output that fails stands first in the array, with two good ones after it; neither of
    // those may be put into place.
    kit::OutputFile *const outputs[] = {&full, &scan, &fresh};
    // commit_together returns the output that failed, whose error() tells why, or a null pointer
    // when all were committed.
    EXPECT_EQ(kit::commit_together(outputs), &full);
    EXPECT_EQ(full.error(), ENOSPC);
    EXPECT_EQ(read_file("scan.c"), "old");
    EXPECT_EQ(dir.listing(), "scan.c");

    // The counterpart with no failing output, using new objects: one replaces an old file, the
    // other creates a new one, and both appear.
    kit::OutputFile one, two;
    ASSERT_TRUE(one.open("scan.c"));
    ASSERT_TRUE(two.open("fresh.c"));
    std::fputs("new", one.get());
    std::fputs("two", two.get());
    kit::OutputFile *const both[] = {&one, &two};
    EXPECT_EQ(kit::commit_together(both), nullptr);
    EXPECT_EQ(read_file("scan.c"), "new");
    EXPECT_EQ(read_file("fresh.c"), "two");
    EXPECT_EQ(dir.listing(), "fresh.c scan.c");
}

// ---- a commit that fails at any step -----------------------------------------

namespace {

// The fault hook of the commit tests: the step numbered `fail_at` (counted
// from 1 over every step asked about) fails with EIO; a "link" fails with
// EPERM as well when `refuse_links` holds, as in a folder without hard
// links.
struct CommitFaults {
    // The hook is handed over as a plain function pointer, which can carry no data of its own, so
    // its settings are static. They outlast a test and have to be set again by whoever uses them.
    static inline int asked = 0;
    static inline int fail_at = 0;
    static inline bool refuse_links = false;
    static int fault(const char *step) {
        // A refused link returns before the counter moves, so it takes no step number. That keeps
        // the count the same with and without hard links.
        if (refuse_links && std::string(step) == "link")
            return EPERM;
        // With fail_at 3 the first two calls return 0, the third returns EIO and later ones return
        // 0 again, so steps that undo the commit are not failed by this line.
        return ++asked == fail_at ? EIO : 0;
    }
};

// Commits the three outputs a.c, a.h (both with an old file) and fresh.c
// (new) with the `fail_at`-th step failing; true when the commit failed.
bool commit_three(int fail_at) {
    kit::OutputFile c, h, fresh;
    EXPECT_TRUE(c.open("a.c") && h.open("a.h") && fresh.open("fresh.c"));
    std::fputs("new c", c.get());
    std::fputs("new h", h.get());
    std::fputs("new fresh", fresh.get());
    // The counter is reset after the opens and just before the hook is installed, so step 1 is the
    // first step of the commit itself.
    CommitFaults::asked = 0;
    CommitFaults::fail_at = fail_at;
    kit::set_commit_fault_for_tests(&CommitFaults::fault);
    kit::OutputFile *const outputs[] = {&c, &h, &fresh};
    kit::OutputFile *failed = kit::commit_together(outputs);
    // The hook is removed before the outputs are destroyed, so their clean-up runs without it and
    // no later test inherits it.
    kit::set_commit_fault_for_tests(nullptr);
    if (failed) {
        EXPECT_EQ(failed->error(), EIO);
    }
    return failed != nullptr;
}

// Every step of the commit fails in turn: each failure leaves the old set
// and nothing else; the run with no failing step leaves the new set.
// Returns how many steps there were.
int fail_each_step_of_three(const ScratchDir &dir) {
    int fail_at = 1;
    // The bound only stops a commit that would fail for ever; normally the loop ends at the break
    // below.
    for (; fail_at < 100; ++fail_at) {
        // The starting state is rebuilt each time round, so every failure is judged from the same
        // two old files and no fresh.c.
        write_file("a.c", "old c");
        write_file("a.h", "old h");
        fs::remove("fresh.c");
        // The first commit that succeeds shows that fail_at has gone past the last step. With five
        // steps, turns 1 to 5 fail and turn 6 succeeds, so 5 is returned.
        if (!commit_three(fail_at))
            break;
        EXPECT_EQ(read_file("a.c"), "old c") << "step " << fail_at;
        EXPECT_EQ(read_file("a.h"), "old h") << "step " << fail_at;
        EXPECT_EQ(dir.listing(), "a.c a.h") << "step " << fail_at;
    }
    EXPECT_EQ(read_file("a.c"), "new c");
    EXPECT_EQ(read_file("a.h"), "new h");
    EXPECT_EQ(read_file("fresh.c"), "new fresh");
    EXPECT_EQ(dir.listing(), "a.c a.h fresh.c");
    return fail_at - 1;
}

} // namespace

// A failure at step 5 is the furthest one: two renames are already done by then, and both have to
// be taken back.
TEST(OutputFile, ACommitThatFailsAtAnyStepLeavesEveryOldFileAndNoOtherFile) {
    ScratchDir dir;
    // Two old files kept under a second name, then three renames.
    EXPECT_EQ(fail_each_step_of_three(dir), 5);
}

TEST(OutputFile, WithoutHardLinksTheOldFilesMoveAsideAndComeBackOnAFailure) {
    ScratchDir dir;
    CommitFaults::refuse_links = true;
    // Two old files moved aside, then three renames.
    EXPECT_EQ(fail_each_step_of_three(dir), 5);
    // The flag is static, so leaving it set would make links fail in later tests that install the
    // hook.
    CommitFaults::refuse_links = false;
}

TEST(OutputFile, AFailedCommitGivesAnOutputInPlaceItsOldBytesBack) {
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_NO_FATAL_FAILURE(make_locked_output());
    write_file("a.c", "old c");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown("a.c", 65534, 65534), 0);
        // The plain user needs to own the scratch directory to make the second name for a.c and to
        // rename there; "locked" inside it keeps refusing new files.
        ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    }
    const std::string folder = dir.path();
    // The steps: a.c kept under a second name, renamed, scan.c written in
    // place (renamed outputs go first whatever the order given).
    for (int fail_at = 1; fail_at <= 4; ++fail_at) {
        EXPECT_TRUE(as_plain_user([&] {
            kit::OutputFile scan, c;
            if (!scan.open(folder + "/locked/scan.c") || !c.open(folder + "/a.c"))
                return false;
            // Longer than the three bytes of "old", so giving the old bytes back also means
            // cutting the file to its former length.
            std::fputs("new scan, longer than the old", scan.get());
            std::fputs("new c", c.get());
            // Set inside the lambda, next to the commit they apply to. When the tests run as root
            // this happens in the child, and the parent's copies do not change.
            CommitFaults::asked = 0;
            CommitFaults::fail_at = fail_at;
            kit::set_commit_fault_for_tests(&CommitFaults::fault);
            kit::OutputFile *const outputs[] = {&scan, &c};
            bool failed = kit::commit_together(outputs) != nullptr;
            kit::set_commit_fault_for_tests(nullptr);
            // The commit has three steps, so turns 1 to 3 must fail and turn 4, which no step
            // reaches, must succeed. The files need no rebuilding between turns, because each
            // failure has to restore them.
            return failed == (fail_at < 4);
        })) << "step "
            << fail_at;
        const bool all_new = fail_at == 4;
        EXPECT_EQ(read_file("locked/scan.c"), all_new ? "new scan, longer than the old" : "old");
        EXPECT_EQ(read_file("a.c"), all_new ? "new c" : "old c");
        EXPECT_EQ(dir.listing(), "a.c locked");
    }
    ::chmod("locked", 0755);
}
