// Outputs that must not be half-written or replaced: a run that fails
// leaves an output written in place (in a folder where no file can be made
// beside it) as it was, byte for byte and with its old time; an output
// protected against writing, or owned by someone else, makes the run fail
// with "Permission denied" and stays as it was.  Both programs, run for
// real.
#include "run_support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace safety_test {
namespace {

struct Program {
    const char *name;
    const char *input;  // the file it reads
    const char *output; // the file it writes by default
    const char *good;   // a text it turns into output
    const char *bad;    // a text with a syntax error
};

const Program kPrograms[] = {
    {"marten", "g.y", "g.c", "%token A\n%%\ns : A ;\n", "%token A\n%%\ns A ;\n"},
    {"kestrel", "s.l", "s.c", "%%\na  ;\n", "%%\n[z-a]  ;\n"},
};

constexpr uid_t kNobody = 65534;

// Runs the program on its input in `folder` as a user without the powers
// of root: a child that gives them up when the test runs as root (who may
// write into any folder).
// The plain user runs a copy of the program in the work folder, which it
// can reach wherever the build tree lies (a clone in a private folder).
Result run_as_plain_user(const WorkDir &dir, const Program &p, const std::string &folder) {
    if (geteuid() != 0)
        return dir.run({"sh", "-c", "cd \"$0\" && exec \"$@\"", folder, program(p.name), p.input});
    const std::string copy = dir.file(std::string("plain-") + p.name);
    std::filesystem::copy_file(program(p.name), copy,
                               std::filesystem::copy_options::overwrite_existing);
    chmod(copy.c_str(), 0755);
    return dir.run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c",
                    "cd \"$0\" && exec \"$@\"", folder, copy, p.input});
}

struct stat status_of(const std::string &name) {
    struct stat st {};
    stat(name.c_str(), &st);
    return st;
}

class Outputs : public ::testing::TestWithParam<Program> {};

TEST_P(Outputs, AFailedRunLeavesAnOutputWrittenInPlaceAsItWas) {
    const Program &p = GetParam();
    if (geteuid() == 0 && !on_path("setpriv"))
        GTEST_SKIP() << "setpriv is missing: root cannot be made a plain user for this test";
    WorkDir dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    const std::string input = folder + "/" + p.input;
    const std::string output = folder + "/" + p.output;
    write_file(input, p.bad);
    write_file(output, "old output\n");
    chmod(dir.path().c_str(), 0755);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(input.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(output.c_str(), kNobody, kNobody), 0);
    }
    chmod(folder.c_str(), 0555); // no new file can be made in it
    struct timespec old_time[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, output.c_str(), old_time, 0);

    Result failed = run_as_plain_user(dir, p, folder);
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_EQ(read_file(output), "old output\n");
    EXPECT_EQ(status_of(output).st_mtim.tv_sec, 1000000000);

    // A run that succeeds writes it in place, whole.
    chmod(folder.c_str(), 0755);
    write_file(input, p.good);
    chmod(folder.c_str(), 0555);
    Result made = run_as_plain_user(dir, p, folder);
    EXPECT_EQ(made.status, 0) << made.output;
    chmod(folder.c_str(), 0755);
    WorkDir reference;
    write_file(reference.file(p.input), p.good);
    ASSERT_EQ(reference.run({program(p.name), p.input}).status, 0);
    EXPECT_EQ(read_file(output), read_file(reference.file(p.output)));
    std::vector<std::string> left;
    for (auto &entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{p.output, p.input}));
}

// What a refused run must show: status 1, the reason, and the output as it
// was, content and permissions.
void expect_refused(const WorkDir &dir, const Program &p, const std::string &output, mode_t mode) {
    Result r = dir.run({program(p.name), p.input});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(": Permission denied\n"), std::string::npos) << r.output;
    EXPECT_EQ(read_file(output), "protected\n");
    EXPECT_EQ(status_of(output).st_mode & 07777, mode);
    EXPECT_EQ(dir.names().size(), 2u + (output != dir.file(p.output))) << r.output;
}

TEST_P(Outputs, AWriteProtectedOutputIsNotReplaced) {
    const Program &p = GetParam();
    WorkDir dir;
    write_file(dir.file(p.input), p.good);
    write_file(dir.file(p.output), "protected\n");
    chmod(dir.file(p.output).c_str(), 0444);
    expect_refused(dir, p, dir.file(p.output), 0444);
}

TEST_P(Outputs, ALinkToAWriteProtectedFileDoesNotReplaceIt) {
    const Program &p = GetParam();
    WorkDir dir;
    write_file(dir.file(p.input), p.good);
    write_file(dir.file("kept"), "protected\n");
    chmod(dir.file("kept").c_str(), 0440);
    std::filesystem::create_symlink("kept", dir.file(p.output));
    expect_refused(dir, p, dir.file("kept"), 0440);
}

TEST_P(Outputs, AnOutputOwnedBySomeoneElseIsNotReplaced) {
    const Program &p = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user for this test";
    WorkDir dir;
    write_file(dir.file(p.input), p.good);
    write_file(dir.file(p.output), "protected\n");
    chmod(dir.file(p.output).c_str(), 0666);
    ASSERT_EQ(chown(dir.file(p.output).c_str(), kNobody, kNobody), 0);
    expect_refused(dir, p, dir.file(p.output), 0666);
}

void PrintTo(const Program &p, std::ostream *out) {
    *out << p.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, Outputs, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program> &program_info) {
                             return std::string(program_info.param.name);
                         });

} // namespace
} // namespace safety_test
