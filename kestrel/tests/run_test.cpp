// Tests of the run state: the temporary action file and the output name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "run.h"

using namespace kestrel;
namespace fs = std::filesystem;

namespace {

// A fresh directory under the system temporary directory, removed at the end.
class ScratchDir {
  public:
    ScratchDir() {
        // mkdtemp overwrites the six X's in the buffer it is given, so the template must be a
        // writable string; path_ takes its own copy of the result before templ goes away.
        std::string templ = (fs::temp_directory_path() / "kestrel-run-XXXXXX").string();
        path_ = mkdtemp(templ.data());
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const std::string &path() const { return path_; }
    // Counts direct entries only, without "." and "..", so 0 means that no file is left behind.
    int entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto &e : fs::directory_iterator(path_))
            ++n;
        return n;
    }

  private:
    std::string path_;
};

} // namespace

TEST(TempActionFile, UniqueWispFilesRemovedByTheirOwners) {
    ScratchDir dir;
    // Declared outside the block because the name is still needed after its owner has been
    // destroyed.
    std::string first_name;
    {
        TempActionFile a;
        TempActionFile b;
        a.create_in(dir.path());
        b.create_in(dir.path() + "/"); // a trailing slash is not doubled
        first_name = a.name();
        EXPECT_NE(a.name(), b.name());
        EXPECT_EQ(fs::path(a.name()).parent_path(), fs::path(dir.path()));
        EXPECT_EQ(fs::path(b.name()).filename().string().rfind("wisp", 0), 0u);
        EXPECT_EQ(b.name().find("//"), std::string::npos);
        EXPECT_EQ(dir.entries(), 2);

        std::fputs("%% end of prolog\ncase 1:\n", a.file());
        // The stream is fetched again through file() after this call, not kept from before it.
        // fgets then stops after the first newline, so the "case 1:" line stays unread.
        a.reopen_for_reading();
        char line[64];
        ASSERT_NE(std::fgets(line, sizeof line, a.file()), nullptr);
        EXPECT_STREQ(line, "%% end of prolog\n");
    }
    EXPECT_FALSE(fs::exists(first_name));
    EXPECT_EQ(dir.entries(), 0);
}

TEST(TempActionFile, RemovedWhenTheRunEndsInAFatalReport) {
    ScratchDir dir;
    ::testing::internal::CaptureStderr();
    try {
        TempActionFile actions;
        actions.create_in(dir.path());
        EXPECT_EQ(dir.entries(), 1);
        // Throws RunExit; unwinding destroys actions before the handler body runs, which is why
        // the directory is already empty at the last check.
        fatal(msg::kExtraArguments);
    } catch (const RunExit &e) {
        EXPECT_EQ(e.status, 1);
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dir.entries(), 0);
}

TEST(TempActionFile, AMissingDirectoryIsL0046NamingTheFileTried) {
    ScratchDir dir;
    std::string missing = dir.path() + "/none";
    ::testing::internal::CaptureStderr();
    TempActionFile actions;
    // The expected message still shows the literal X's, as no unique name was made.
    EXPECT_THROW(actions.create_in(missing), RunExit);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "KESTREL: L0046: can't open temporary action file " + missing + "/wispXXXXXX\n");
    EXPECT_FALSE(actions.created());
}

TEST(OutputName, DerivedUpToTheLastDotOfTheWholeName) {
    EXPECT_EQ(derive_output_name("scan.l"), "scan.c");
    EXPECT_EQ(derive_output_name("scan.tok.l"), "scan.tok.c");
    EXPECT_EQ(derive_output_name("scan"), "scan.c");
    // The last dot is at index 3, inside the directory part, so ".x/scan" is cut off as the suffix
    // and "dir" gets ".c".
    EXPECT_EQ(derive_output_name("dir.x/scan"), "dir.c");
    EXPECT_EQ(derive_output_name("dir\\scan.lex"), "dir\\scan.c");
    EXPECT_EQ(derive_output_name("scan.c"), "scan.c"); // refused by the run (L0042)
    // The suffix may be empty: the final dot is replaced, not doubled.
    EXPECT_EQ(derive_output_name("scan."), "scan.c");
}
