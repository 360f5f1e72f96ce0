// Fuzz target: one whole run of a generator on the input, written as the
// run's input file.  The build compiles this file once per target with
//   FUZZ_ENTRY  the program's main, compiled under this name
//   FUZZ_INPUT  the input file name, as a string
//   FUZZ_ARGS   the options before it, as a list of strings
// for example marten with "-V", "-D", "-T", or with "-S".
#include "scratch.h"

#include <vector>

int FUZZ_ENTRY(int argc, char **argv);

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    kit_fuzz::make_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const char *const words[] = {"program", FUZZ_ARGS, FUZZ_INPUT};
    std::vector<std::string> args(std::begin(words), std::end(words));
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    kit_fuzz::in_scratch_folder([&] {
        kit_fuzz::write_input(FUZZ_INPUT, data, size);
        FUZZ_ENTRY(static_cast<int>(args.size()), argv.data());
    });
    return 0;
}
