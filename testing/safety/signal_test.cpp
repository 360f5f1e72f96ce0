// Runs of both programs ended by a signal at a random moment: SIGINT,
// SIGTERM, SIGHUP and SIGXFSZ must leave no temporary file (neither beside
// the outputs nor in TMPDIR) and a set of outputs that is all old or all
// new, never a partial file or a new parser with an old header.  A run
// that a file-size limit stops (a real SIGXFSZ from the system) leaves the
// old outputs.  make check makes a few runs per program and signal;
// KIT_SIGNAL_RUNS (make stress) asks for more.
#include "run_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace safety_test {
namespace {

// A grammar and a description big enough that a run lasts some
// milliseconds, so that the signals fall all over it.
std::string big_grammar() {
    const int terminals = 300;
    std::string text = "%token";
    for (int i = 0; i < terminals; ++i)
        text += " T" + std::to_string(i);
    text += "\n%%\ns : s e | e ;\ne : T0 x0";
    for (int i = 1; i < terminals; ++i)
        text += "\n  | T" + std::to_string(i) + " x" + std::to_string(i % 30) +
                " { $$ = " + std::to_string(i) + "; }";
    text += " ;\n";
    for (int j = 0; j < 30; ++j)
        text += "x" + std::to_string(j) + " : T" + std::to_string(j) + " T" +
                std::to_string(j + 1) + " | x" + std::to_string(j) + " T" + std::to_string(j + 2) +
                " ;\n";
    return text;
}

std::string big_description() {
    std::string text = "%%\n";
    for (int i = 0; i < 300; ++i)
        text += "kw" + std::to_string(i) + "x[a-z]*" + std::to_string(i % 7) + "  { return " +
                std::to_string(i + 1) + "; }\n";
    return text + "[a-z]+  { return 1000; }\n.|\\n  ;\n";
}

struct Subject {
    const char *label;
    std::string input;                // the file the program reads
    std::string text;                 // its content
    std::vector<std::string> argv;    // the command, run in the directory
    std::vector<std::string> outputs; // the files a run writes
};

std::vector<Subject> subjects() {
    return {
        {"marten",
         "g.y",
         big_grammar(),
         {program("marten"), "-d", "-v", "--graph", "g.y"},
         {"g.c", "yytab.h", "yy.lrt", "g.dot"}},
        {"kestrel", "s.l", big_description(), {program("kestrel"), "s.l"}, {"s.c"}},
    };
}

using Contents = std::map<std::string, std::string>; // output -> content, "" when absent

Contents read_outputs(const WorkDir &dir, const Subject &subject) {
    Contents contents;
    for (const std::string &name : subject.outputs)
        contents[name] =
            std::filesystem::exists(dir.file(name)) ? "=" + read_file(dir.file(name)) : "";
    return contents;
}

void write_outputs(const WorkDir &dir, const Contents &contents) {
    for (const auto &[name, content] : contents) {
        std::filesystem::remove(dir.file(name));
        if (!content.empty())
            write_file(dir.file(name), content.substr(1));
    }
}

// Starts the program in the directory with TMPDIR set, and the size of the
// files it may write limited when `size_limit` is not 0; its pid.
pid_t start(const WorkDir &dir, const Subject &subject, const std::string &tmpdir,
            rlim_t size_limit = 0) {
    pid_t child = fork();
    if (child == 0) {
        struct rlimit limit = {size_limit, size_limit};
        if (size_limit && setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(126);
        if (chdir(dir.path().c_str()) != 0)
            _exit(127);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("TMPDIR", tmpdir.c_str(), 1);
        std::vector<char *> args;
        for (const std::string &a : subject.argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

int runs_per_signal() {
    const char *asked = std::getenv("KIT_SIGNAL_RUNS");
    int runs = asked ? std::atoi(asked) : 0;
    return runs > 0 ? runs : 12;
}

class SignalledRuns : public ::testing::TestWithParam<int> {};

TEST_P(SignalledRuns, LeaveNoTemporaryAndAllOldOrAllNewOutputs) {
    const int signal_number = GetParam();
    std::mt19937 random(20270104u + static_cast<unsigned>(signal_number));
    for (const Subject &subject : subjects()) {
        WorkDir dir;
        const std::string tmpdir = dir.file("tmp");
        std::filesystem::create_directory(tmpdir);
        write_file(dir.file(subject.input), subject.text);

        // The new outputs, and how long an undisturbed run takes.
        auto began = std::chrono::steady_clock::now();
        int status = 0;
        waitpid(start(dir, subject, tmpdir), &status, 0);
        auto lasted = std::chrono::steady_clock::now() - began;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << subject.label;
        const Contents fresh = read_outputs(dir, subject);
        Contents old;
        for (const std::string &name : subject.outputs)
            old[name] = "=old " + name + "\n";
        const long window = std::chrono::duration_cast<std::chrono::microseconds>(lasted).count();
        std::uniform_int_distribution<long> moment(0, window + window / 4);

        int ended_by_signal = 0;
        for (int run = 0; run < runs_per_signal(); ++run) {
            // Every other run replaces old outputs, the others make new ones.
            Contents before = old;
            if (run % 2)
                for (auto &entry : before)
                    entry.second = "";
            write_outputs(dir, before);
            pid_t child = start(dir, subject, tmpdir);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            kill(child, signal_number);
            waitpid(child, &status, 0);
            if (WIFSIGNALED(status)) {
                ASSERT_EQ(WTERMSIG(status), signal_number) << subject.label;
                ++ended_by_signal;
            } else {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << subject.label;
            }
            Contents after = read_outputs(dir, subject);
            EXPECT_TRUE(after == before || after == fresh)
                << subject.label << " run " << run << ": a mixed or partial set of outputs";
            std::vector<std::string> expected = {"tmp", subject.input};
            for (const auto &[name, content] : after)
                if (!content.empty())
                    expected.push_back(name);
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(dir.names(), expected) << subject.label << " run " << run;
            ASSERT_TRUE(std::filesystem::is_empty(tmpdir)) << subject.label << " run " << run;
        }
        // The moments are spread over the whole run, so that many runs are
        // cut short and some end first.
        std::printf("%s: %d of %d runs ended by %s\n", subject.label, ended_by_signal,
                    runs_per_signal(), sigabbrev_np(signal_number));
        EXPECT_GT(ended_by_signal, 0) << subject.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRuns,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGXFSZ),
                         [](const ::testing::TestParamInfo<int> &signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

// A file-size limit smaller than the outputs: the system stops the run
// with SIGXFSZ while it writes, and nothing of that run is left.
TEST(FileSizeLimit, StopsTheRunAndLeavesTheOldOutputs) {
    for (const Subject &subject : subjects()) {
        WorkDir dir;
        const std::string tmpdir = dir.file("tmp");
        std::filesystem::create_directory(tmpdir);
        write_file(dir.file(subject.input), subject.text);
        Contents old;
        for (const std::string &name : subject.outputs)
            old[name] = "=old " + name + "\n";
        write_outputs(dir, old);
        int status = 0;
        waitpid(start(dir, subject, tmpdir, 16384), &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << subject.label;
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ) << subject.label;
        EXPECT_TRUE(read_outputs(dir, subject) == old) << subject.label;
        std::vector<std::string> expected = {"tmp", subject.input};
        expected.insert(expected.end(), subject.outputs.begin(), subject.outputs.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.names(), expected) << subject.label;
        EXPECT_TRUE(std::filesystem::is_empty(tmpdir)) << subject.label;
    }
}

} // namespace
} // namespace safety_test
