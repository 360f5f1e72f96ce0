// first_fit.h: the index of a packing area that answers the question of
// first-fit row placement, "which is the next word at or after i that a
// row's entry of value v can take", without looking at the words between.
//
// A word takes an entry when it is free or already holds the same value.
// The free words are kept as a disjoint-set forest whose roots are the free
// words (a filled word points to the word after it, with path halving), and
// the filled words of each value as a sorted set.  Words past the area's
// end are free.  Both packers (the construction's goto rows and the parser
// tables) try bases in increasing order and take the first that fits; with
// the index they try only the bases at which the row's first entry can go,
// which are the same bases that a try of every base would accept first, so
// the placement is the same at a cost that does not grow with the area.
#pragma once

#include <map>
#include <set>
#include <vector>

namespace marten {

class FirstFitIndex {
  public:
    // Every word free.
    void clear();
    // A free word gets its value; it is never freed again.
    void fill(int index, int value);
    // The first word at or after `from` (>= 0) that is free.
    int next_free(int from) const;

    // The words at or after `from` (>= 0) that are free or hold `value`, in
    // increasing order, while the index does not change.
    class Taking {
      public:
        Taking(const FirstFitIndex &index, int from, int value);
        int word() const { return word_; }
        void next();

      private:
        void settle();
        const FirstFitIndex &index_;
        const std::set<int> *held_ = nullptr;
        std::set<int>::const_iterator at_;
        int free_ = 0;
        int word_ = 0;
    };

  private:
    mutable std::vector<int> next_; // disjoint-set parent per word, next_[i] == i when free
    std::map<int, std::set<int>> holding_;
};

} // namespace marten
