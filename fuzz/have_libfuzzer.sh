#!/bin/sh
# have_libfuzzer.sh: exits 0 when clang can build a libFuzzer target with
# the sanitizers here, else says why and exits 1.
command -v clang++ > /dev/null 2>&1 || { echo "clang++ not found"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kit_fuzz_probe.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *, std::size_t) { return 0; }' \
    > "$work/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$work/probe.cpp" -o "$work/probe" > "$work/log" 2>&1 ||
    { echo "clang++ cannot link -fsanitize=fuzzer,address,undefined"; exit 1; }
