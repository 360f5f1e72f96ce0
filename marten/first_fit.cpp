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

FirstFitIndex::Taking::Taking(const FirstFitIndex &index, int from, int value) : index_(index) {
    auto found = index.holding_.find(value);
    if (found != index.holding_.end()) {
        held_ = &found->second;
        at_ = held_->lower_bound(from);
    }
    free_ = index.next_free(from);
    settle();
}

void FirstFitIndex::Taking::settle() {
    word_ = held_ && at_ != held_->end() ? std::min(free_, *at_) : free_;
}

// A word is free or held, never both: the stream it came from moves on.
void FirstFitIndex::Taking::next() {
    if (word_ == free_)
        free_ = index_.next_free(free_ + 1);
    else
        ++at_;
    settle();
}

} // namespace marten
