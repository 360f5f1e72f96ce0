// Tests of the run state: splitting the input name, derived names, the
// command line, checked output files and exclusive temporary files.
#include "marten/diagnostics.h"
#include "marten/run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace marten {
namespace {

namespace fs = std::filesystem;

// A fresh directory of its own, so that test runs of several builds at once
// never share one.
fs::path fresh_directory() {
    // mkdtemp overwrites the six X characters in place, so the template has to sit in a modifiable
    // string, which then holds the real name.
    std::string pattern = (fs::temp_directory_path() / "marten_test_XXXXXX").string();
    // An empty path reports the failure; callers assert on it before building names from the
    // result.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// Both slash and backslash end a directory, a colon does not. The extension starts after the last
// dot of what remains: x.tar.y splits into x.tar and y, while the dot in a.b/gram belongs to the
// directory and leaves the extension empty.
TEST(Run, SplitInputName) {
    struct Row {
        const char *input, *base, *extension;
    } rows[] = {
        {"src\\gram.y", "gram", "y"}, {"gram", "gram", ""},         {"a.b\\gram", "gram", ""},
        {"x.tar.y", "x.tar", "y"},    {"a.b/gram", "gram", ""},     {"src/calc.y", "calc", "y"},
        {"c:gram.y", "c:gram", "y"},  {"d/e\\f.long", "f", "long"}, {".y", "", "y"},
    };
    for (const Row &row : rows) {
        std::string base, extension;
        split_input_name(row.input, base, extension);
        EXPECT_EQ(base, row.base) << row.input;
        EXPECT_EQ(extension, row.extension) << row.input;
    }
}

Settings parse(std::vector<const char *> args) {
    // The program name takes slot 0 as in main, so the tests list only what follows it.
    args.insert(args.begin(), "marten");
    return read_command_line(static_cast<int>(args.size()), args.data());
}

TEST(Run, DerivedNames) {
    Settings s = parse({"-D", "-V", "-T", "src\\calc.y"});
    derive_names(s);
    EXPECT_EQ(s.header_name, "calc.h");
    EXPECT_EQ(s.listing_name, "calc.lrt");
    EXPECT_EQ(s.trace_name, "calc.ast");
    EXPECT_EQ(s.output_name, "calc.c");

    // The lower-case options select fixed names, so nothing of g.y shows in them; the upper-case
    // ones above build on the base name without its directory.
    Settings fixed = parse({"-c", "-d", "-v", "-t", "g.y"});
    derive_names(fixed);
    EXPECT_EQ(fixed.output_name, "yytab.c");
    EXPECT_EQ(fixed.header_name, "yytab.h");
    EXPECT_EQ(fixed.listing_name, "yy.lrt");
    EXPECT_EQ(fixed.trace_name, "yy.ast");
}

TEST(Run, CommandLine) {
    Settings s = parse({"-d", "-Dx.h", "-Cout.c", "-c", "-rx", "-N", "-s", "-Pskel", "a.y", "b.y"});
    EXPECT_EQ(s.header_mode, kNameGiven);
    EXPECT_EQ(s.header_name, "x.h");
    EXPECT_EQ(s.output_mode, kNameFixed); // the later -c wins
    EXPECT_TRUE(s.progress && s.no_lines && s.short_arrays && !s.quick_check && !s.help);
    EXPECT_TRUE(s.use_skeleton);
    EXPECT_EQ(s.skeleton_name, "skel");
    // Of two input names the last one counts, and its base name is set without a call of
    // derive_names.
    EXPECT_EQ(s.input_name, "b.y");
    EXPECT_EQ(s.base_name, "b");

    Settings p = parse({"-p", "-S", "-h", "g.y"});
    EXPECT_FALSE(p.use_skeleton);
    EXPECT_TRUE(p.quick_check && p.help);
    EXPECT_FALSE(p.header_wanted() || p.listing_wanted() || p.trace_wanted());
}

TEST(Run, OutputThatCannotBeWrittenEndsTheRun) {
    OutputFile out;
    // /dev/full can be opened but refuses written data as if the disk were full, so the error has
    // to surface at the close or the commit.
    ASSERT_TRUE(out.open("/dev/full"));
    std::fputs("more than nothing\n", out.get());
    try {
        // A device is written when the run succeeded, at the commit.
        out.close_checked();
        out.commit_checked();
        FAIL() << "a failed write went unnoticed";
    } catch (const RunFailure &failure) {
        EXPECT_EQ(failure.status, 1);
    }
    EXPECT_FALSE(out.is_open());
    EXPECT_TRUE(fs::exists("/dev/full")); // a device is written, never replaced
}

TEST(Run, AnOutputIsInPlaceOnlyWhenCommitted) {
    fs::path dir = fresh_directory();
    ASSERT_FALSE(dir.empty());
    std::string name = (dir / "out.c").string();
    {
        OutputFile out;
        ASSERT_TRUE(out.open(name));
        std::fputs("x", out.get());
        out.close_checked(); // closed, not yet in place
        EXPECT_FALSE(fs::exists(name));
    }
    EXPECT_TRUE(fs::is_empty(dir)); // not committed: nothing is left
    {
        // This one is committed without a close_checked call first, under the name the dropped
        // file had.
        OutputFile kept;
        ASSERT_TRUE(kept.open(name));
        std::fputs("kept\n", kept.get());
        kept.commit_checked();
    }
    // Four letters and the newline: the buffered text must have reached the file by the commit.
    EXPECT_EQ(fs::file_size(name), 5u);
    fs::remove_all(dir);
}

TEST(Run, TemporaryFilesAreUniqueExclusiveAndRemoved) {
    fs::path dir = fresh_directory();
    ASSERT_FALSE(dir.empty());
    const char *old = std::getenv("TMPDIR");
    // setenv may invalidate the string getenv returned, so the value is copied first; afterwards
    // the old pointer only tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("TMPDIR", dir.c_str(), 1);
    std::string first, second;
    {
        TempFile a, b;
        ASSERT_TRUE(a.create("mrtact", "marten.act"));
        ASSERT_TRUE(b.create("mrtact", "marten.act"));
        first = a.name();
        second = b.name();
        EXPECT_NE(first, second);
        EXPECT_EQ(fs::path(first).parent_path(), dir);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(fs::path(first).filename().string().rfind("mrtact", 0), 0u);
        std::fputs("case 1:", a.get());
        a.close_checked();
        std::FILE *in = a.reopen_read();
        ASSERT_NE(in, nullptr);
        char text[16] = {};
        EXPECT_NE(std::fgets(text, sizeof text, in), nullptr);
        EXPECT_STREQ(text, "case 1:");
        std::fclose(in);
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));

    // Without a usable directory the fixed name is used, but never over an
    // existing file.
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    fs::path cwd = fs::current_path();
    // The fallback name is relative, so the test moves into its own directory to keep marten.tmp
    // out of the caller's.
    fs::current_path(dir);
    {
        TempFile fallback;
        ASSERT_TRUE(fallback.create("mrttemp", "marten.tmp"));
        EXPECT_EQ(fallback.name(), "marten.tmp");
        // The first object still holds marten.tmp, so the second create must fail and leave that
        // file alone.
        TempFile again;
        EXPECT_FALSE(again.create("mrttemp", "marten.tmp"));
        EXPECT_TRUE(fs::exists("marten.tmp"));
    }
    EXPECT_FALSE(fs::exists(dir / "marten.tmp"));
    // Leave the directory before it is removed, and give later tests in this process their working
    // directory back.
    fs::current_path(cwd);
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    fs::remove_all(dir);
}

} // namespace
} // namespace marten
