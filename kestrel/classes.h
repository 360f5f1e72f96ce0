// classes: the character classes of a kestrel run.
//
// Classes are numbered from 1 in order of creation.  Their members lie in
// one shared member table, one class after another, so a class can only
// receive members while it is the newest one: the next class starts right
// after its last member.  A negated class means every character that is not
// among its members.  The rule parser creates and fills classes; the
// description scanner hands out the number the next class will get; the
// subset construction reads the members (ascending once the parser has
// sorted them) and the negated flag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct CharClasses {
    // Indexed by class number 1..count; entry 0 is unused.
    std::vector<int> first_member; // position of the class's first member
    std::vector<int> member_count;
    std::vector<int> negated; // 1: every character but the members
    int count = 0;            // classes created

    std::vector<int> members; // member table: the members of classes 1..count in order

    CharClasses();
    // Members of class k: member_count[k] values from &members[first_member[k]].
    int *begin_members(int k) { return members.data() + first_member[k]; }
    const int *begin_members(int k) const { return members.data() + first_member[k]; }
};

// A new empty class; returns its number.
int new_class(CharClasses &classes);
// Adds character value c to class k (the newest class) unless it is a member.
void add_member(CharClasses &classes, int k, int c);
void negate_class(CharClasses &classes, int k);

// The class names of a character class, "[:alpha:]" and the like, with
// their members in the C locale written as class elements (ranges and
// escapes) that the description scanner reads in the name's place.  The
// character 0, which no scanner matches, is no member of [:cntrl:].
struct PosixClass {
    const char *written; // "[:alpha:]"
    const char *members; // "A-Za-z"
};
extern const PosixClass kPosixClasses[12];

// The class of a written name, or null when the text names none.
const PosixClass *find_posix_class(std::string_view written);

// The members of a class name as written in a class, "[:alpha:]" or its
// complement "[:^alpha:]" (every character from 1 to 255 but the class's,
// as octal ranges), in the class syntax; "" when the text names no class.
std::string posix_class_members(std::string_view written);

// ---- Byte classes of the transition rows --------------------------------------

// The symbols 1..symbols (the bytes) in classes: two symbols share a class when
// every set that a transition tests holds both or neither, so that every
// DFA state sends them to one target and a row needs one entry per class.
// Classes are numbered from 1 in the order of their smallest symbol, so that a
// row over the classes meets its targets in the order a row over the symbols
// does.  With fold_upper (-i) the upper-case letters take no part in the
// sets (patterns hold lower-case letters only) and share the class of their
// lower-case letter, whose transitions the subset construction gives them.
struct ByteClasses {
    std::vector<int> of_symbol; // 0..symbols: the class of each symbol; entry 0 unused
    int count = 0;
};

// `sets` lists the members of each tested set (any order; values outside
// 1..symbols take no part).
ByteClasses byte_classes(const std::vector<std::vector<int>> &sets, int symbols, bool fold_upper);

// Text dump, one line per class: "1: a b c", "2: ^ \n" (negated); members
// printed as characters when printable, else as \n, \t or \ooo.
std::string dump(const CharClasses &classes);

} // namespace kestrel
