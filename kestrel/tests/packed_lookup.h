// packed_lookup: the transition lookup of a generated scanner, done on the
// packer's arrays with the conversions the scanner file makes, for tests.
#pragma once

#include "../limits.h"
#include "compress.h"

#include <gtest/gtest.h>

namespace kestrel {

// The generated scanner's lookup, with the conversions the scanner file makes.
inline int lookup(const PackedTables &p, int s, int c) {
    const int L = p.dfa_states;
    auto base = [&](int x) { return p.base[x] == kJamMarker ? p.jam_base : p.base[x]; };
    auto default_of = [&](int x) {
        if (x > L + 1)
            return p.jam_state; // template states
        int d = p.defaults[x];
        if (d == kJamMarker)
            return p.jam_state;
        return d < 0 ? L - d + 1 : d;
    };
    int guard = 0;
    while (p.check[base(s) + c] != s) {
        s = default_of(s);
        EXPECT_LT(++guard, 100) << "default chain loops";
        if (guard >= 100)
            return -1;
    }
    const int t = p.next[base(s) + c];
    return t == p.jam_state ? 0 : t;
}

} // namespace kestrel
