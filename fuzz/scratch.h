// scratch.h: what the generator fuzz targets share.  Each target runs a
// whole generator in-process on the fuzz input, written as the input file
// of the run into a private scratch folder that is the working folder
// during the run (and only then: libFuzzer's own paths, such as a corpus
// named relative to where it was started, keep their meaning), so that the
// files the run writes land there and are overwritten by the next input.  The generators' standard output (banner, progress) goes to
// /dev/null; their messages on standard error are left to libFuzzer's
// -close_fd_mask.
#ifndef KIT_FUZZ_SCRATCH_H
#define KIT_FUZZ_SCRATCH_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace kit_fuzz {

inline std::string scratch_parent() {
    if (access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    const char *tmp = std::getenv("TMPDIR");
    return tmp != nullptr ? tmp : "/tmp";
}

inline std::string &scratch_folder() {
    static std::string folder;
    return folder;
}

// Removes the scratch folder with what the last run left in it.
inline void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_folder(), ignored);
}

inline void make_scratch_folder() {
    std::string &templ = scratch_folder();
    templ = scratch_parent() + "/kit_fuzz.XXXXXX";
    if (mkdtemp(templ.data()) == nullptr || setenv("TMPDIR", templ.c_str(), 1) != 0) {
        std::perror("kit_fuzz: scratch folder");
        std::abort();
    }
    std::atexit(remove_scratch_folder);
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
}

// Runs one input with the scratch folder as the working folder.
template <typename Run> void in_scratch_folder(Run run) {
    const int home = open(".", O_RDONLY | O_DIRECTORY);
    if (home < 0 || chdir(scratch_folder().c_str()) != 0) {
        std::perror("kit_fuzz: scratch folder");
        std::abort();
    }
    run();
    if (fchdir(home) != 0)
        std::abort();
    close(home);
}

inline void write_input(const char *name, const std::uint8_t *data, std::size_t size) {
    std::FILE *f = std::fopen(name, "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

} // namespace kit_fuzz

#endif
