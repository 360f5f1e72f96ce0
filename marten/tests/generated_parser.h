// Helpers for tests that run the real marten, compile the parser it writes
// with the machine's C compilers and run the result.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "testing/test_support.h"

namespace marten::testing_support {

inline std::string source_dir() {
    return KIT_SOURCE_DIR;
}
inline std::string grammar_path(const std::string &name) {
    return source_dir() + "/marten/tests/grammars/" + name;
}
inline std::string marten_program() {
    return std::string(KIT_BIN_DIR) + "/marten";
}

using kit_test::read_file;
using kit_test::write_file;

struct Result {
    int status = -1;
    std::string output; // standard output and standard error together
};

// A fresh directory, removed with everything in it at the end of the test.
class WorkDir {
  public:
    WorkDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "marten-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~WorkDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path &path() const { return path_; }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

    // Runs a shell command in the directory; standard input from `input`.
    Result run(const std::string &command, const std::string &input = "") const {
        write_file(path_ / ".stdin", input);
        std::string full = "cd '" + path_.string() + "' && (" + command + ") < .stdin > .out 2>&1";
        int raw = std::system(full.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.output = read_file(path_ / ".out");
        return result;
    }

    // marten with the options on a grammar of the fixtures; fails the test
    // when marten does not succeed.
    void generate(const std::string &options, const std::string &grammar) const {
        Result r = run(marten_program() + " " + options + " " + grammar_path(grammar));
        ASSERT_EQ(r.status, 0) << r.output;
    }

    // Compiles and links; fails the test on any diagnostic.
    void build(const std::string &compiler, const std::string &flags, const std::string &sources,
               const std::string &program) const {
        Result r =
            run(compiler + " " + flags + " -Wall -Wextra -Werror " + sources + " -o " + program);
        ASSERT_EQ(r.status, 0) << compiler << " " << flags << "\n" << r.output;
    }

  private:
    std::filesystem::path path_;
};

// A C file that counts the calls of counted_calloc and counted_free in
// `callocs` and `frees`; build_counted compiles a parser against it.
inline constexpr const char *kCountingAllocator = "#include <stdlib.h>\n"
                                                  "long callocs, frees;\n"
                                                  "void *counted_calloc(size_t n, size_t size) {\n"
                                                  "    ++callocs;\n"
                                                  "    return calloc(n, size);\n"
                                                  "}\n"
                                                  "void counted_free(void *p) {\n"
                                                  "    frees += p != NULL;\n"
                                                  "    free(p);\n"
                                                  "}\n";

// The program `name` from `name`.c with its calloc and free counted: both
// files compiled by `compiler` (its first word links them).
inline void build_counted(const WorkDir &dir, const std::string &compiler, const std::string &flags,
                          const std::string &name) {
    write_file(dir.file("counting.c"), kCountingAllocator);
    dir.build(compiler, flags + " -Dcalloc=counted_calloc -Dfree=counted_free", "-c " + name + ".c",
              name + ".o");
    dir.build(compiler, "", "-c counting.c", "counting.o");
    dir.build(compiler.substr(0, compiler.find(' ')), "", name + ".o counting.o", name);
}

} // namespace marten::testing_support
