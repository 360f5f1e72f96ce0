// Helpers of the safety tests: a scratch directory, the two generators and
// the C compilers run with argument vectors (so that a file name reaches
// them byte for byte, newlines and quotes included), and reading back what
// a run left.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testing/test_support.h"

namespace safety_test {

using kit_test::read_file;
using kit_test::write_file;

inline std::string program(const std::string &name) {
    return std::string(KIT_BIN_DIR) + "/" + name;
}

struct Result {
    int status = -1;    // exit status, or -1 when the program did not exit
    int signal = 0;     // the signal that ended it, if one did
    std::string output; // standard output and standard error together
};

// A fresh directory, removed with everything in it at the end of the test.
class WorkDir {
  public:
    WorkDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kit-safety-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~WorkDir() {
        std::error_code ignored;
        // Folders a test made read-only get their permissions back first.
        for (auto &entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    WorkDir(const WorkDir &) = delete;
    WorkDir &operator=(const WorkDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

    // Runs argv[0] (looked up on PATH when it has no slash) in the
    // directory with `input` as standard input and `environment` added.
    Result run(const std::vector<std::string> &argv, const std::string &input = "",
               const std::vector<std::string> &environment = {}) const {
        write_file(file(".stdin"), input);
        pid_t child = fork();
        if (child == 0) {
            exec_child(argv, environment);
            _exit(127);
        }
        int raw = 0;
        waitpid(child, &raw, 0);
        Result result;
        if (WIFEXITED(raw))
            result.status = WEXITSTATUS(raw);
        else if (WIFSIGNALED(raw))
            result.signal = WTERMSIG(raw);
        result.output = read_file(file(".out"));
        std::filesystem::remove(file(".stdin"));
        std::filesystem::remove(file(".out"));
        return result;
    }

    // The names in the directory, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (auto &entry : std::filesystem::directory_iterator(path_))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }

  private:
    void exec_child(const std::vector<std::string> &argv,
                    const std::vector<std::string> &environment) const {
        if (chdir(path_.c_str()) != 0)
            return;
        int in = open(".stdin", O_RDONLY);
        int out = open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0)
            return;
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        for (const std::string &setting : environment)
            putenv(const_cast<char *>(setting.c_str()));
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
    }

    std::filesystem::path path_;
};

// Whether a program of that name is on PATH.
inline bool on_path(const std::string &name) {
    std::string command = "command -v " + name + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace safety_test
