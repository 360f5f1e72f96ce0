// Fuzz target: marten -S, the quick syntax check, on the input as a grammar.
#include "scratch.h"

int marten_program_main(int argc, char **argv);

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    kit_fuzz::enter_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    kit_fuzz::write_input("g.y", data, size);
    char program[] = "marten", check[] = "-S", input[] = "g.y";
    char *argv[] = {program, check, input, nullptr};
    marten_program_main(3, argv);
    return 0;
}
