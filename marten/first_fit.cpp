// first_fit.cpp: the free words of a packing area as a disjoint-set forest
// with path halving, and the filled words of every value as sorted sets.
#include "first_fit.h"

#include <algorithm>

namespace marten {

void FirstFitIndex::clear() {
    next_.clear();
    holding_.clear();
}

void FirstFitIndex::fill(int index, int value) {
    const int size = int(next_.size());
    if (index + 2 > size) {
        next_.resize(std::max(std::size_t(index) + 2, 2 * next_.size()));
        for (int i = size; i < int(next_.size()); ++i)
            next_[i] = i;
    }
    next_[index] = index + 1;
    holding_[value].insert(index);
}

int FirstFitIndex::next_free(int from) const {
    int i = from;
    while (i < int(next_.size()) && next_[i] != i) {
        const int up = next_[i];
        if (up < int(next_.size()))
            next_[i] = next_[up]; // path halving
        i = up;
    }
    return i;
}

int FirstFitIndex::next_taking(int from, int value) const {
    const int free = next_free(from);
    auto found = holding_.find(value);
    if (found == holding_.end())
        return free;
    auto at = found->second.lower_bound(from);
    return at == found->second.end() ? free : std::min(free, *at);
}

} // namespace marten
