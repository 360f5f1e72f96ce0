// driver_check_main.cpp: the build's check of the built-in drivers.
//
//   marten_check_driver STAMP MARKS FILE [MARKS FILE]...
//
// checks each FILE with the "$" markers MARKS it must hold, writes the
// problems to standard error and exits with 1 when there are any, else
// writes the STAMP file that the build depends on.
#include "driver_check.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fputs("usage: marten_check_driver STAMP MARKS FILE [MARKS FILE]...\n", stderr);
        return 2;
    }
    std::string problems;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::ifstream in(argv[i + 1], std::ios::binary);
        if (!in) {
            problems += std::string(argv[i + 1]) + ": cannot be read\n";
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        problems += marten::check_driver_text(argv[i + 1], text.str(), argv[i]);
    }
    if (!problems.empty()) {
        std::fputs(problems.c_str(), stderr);
        return 1;
    }
    std::ofstream stamp(argv[1]);
    stamp << "checked\n";
    return stamp ? 0 : 1;
}
