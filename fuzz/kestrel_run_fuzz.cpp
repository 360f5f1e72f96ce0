// Fuzz target: one whole kestrel run (description scanner, rule parser,
// NFA, DFA, compression, scanner file) on the input as a description.
#include "scratch.h"

int kestrel_program_main(int argc, char **argv);

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    kit_fuzz::enter_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    kit_fuzz::write_input("d.l", data, size);
    char program[] = "kestrel", output[] = "-Cd.c", input[] = "d.l";
    char *argv[] = {program, output, input, nullptr};
    kestrel_program_main(3, argv);
    return 0;
}
