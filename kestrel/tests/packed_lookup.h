// packed_lookup: the transition lookup of a generated scanner, done on the
// packer's arrays with the conversions the scanner file makes, for tests.
#pragma once

#include "../limits.h"
#include "compress.h"

#include <gtest/gtest.h>

namespace kestrel {

// The generated scanner's lookup, with the conversions the scanner file makes.
inline int lookup(const PackedTables &tables, int state, int symbol) {
    const int dfa_states = tables.dfa_states;
    auto base = [&](int x) {
        return tables.base[x] == kJamMarker ? tables.jam_base : tables.base[x];
    };
    auto default_of = [&](int x) {
        if (x > dfa_states + 1)
            return tables.jam_state; // template states
        int d = tables.defaults[x];
        if (d == kJamMarker)
            return tables.jam_state;
        return d < 0 ? dfa_states - d + 1 : d;
    };
    int guard = 0;
    while (tables.check[base(state) + symbol] != state) {
        state = default_of(state);
        EXPECT_LT(++guard, 100) << "default chain loops";
        if (guard >= 100)
            return -1;
    }
    const int t = tables.next[base(state) + symbol];
    return t == tables.jam_state ? 0 : t;
}

} // namespace kestrel
