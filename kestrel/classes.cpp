// classes: creation and filling of character classes (see classes.h).
//
// The per-class arrays and the shared member table grow in fixed steps
// when full; members of a class are kept in the order they were added (the
// rule parser sorts a class when it is used).
#include "classes.h"

#include <cstdio>

#include "util.h"

namespace kestrel {

CharClasses::CharClasses() {
    allocate_array(first_member, kClassInitial);
    allocate_array(member_count, kClassInitial);
    allocate_array(negated, kClassInitial);
    allocate_array(members, kMemberInitial);
}

int new_class(CharClasses &classes) {
    int k = ++classes.count;
    if (k >= classes.capacity) {
        classes.capacity += kClassGrow;
        const auto size = static_cast<std::size_t>(classes.capacity);
        grow_array(classes.first_member, size);
        grow_array(classes.member_count, size);
        grow_array(classes.negated, size);
    }
    classes.first_member[k] =
        k == 1 ? 0 : classes.first_member[k - 1] + classes.member_count[k - 1];
    classes.member_count[k] = 0;
    classes.negated[k] = 0;
    return k;
}

void add_member(CharClasses &classes, int k, int c) {
    const int *m = classes.begin_members(k);
    for (int i = 0; i < classes.member_count[k]; ++i)
        if (m[i] == c)
            return;
    const int position = classes.first_member[k] + classes.member_count[k];
    if (position >= classes.member_capacity) {
        classes.member_capacity += kMemberGrow;
        grow_array(classes.members, static_cast<std::size_t>(classes.member_capacity));
    }
    classes.members[static_cast<std::size_t>(position)] = c;
    ++classes.member_count[k];
}

void negate_class(CharClasses &classes, int k) {
    classes.negated[k] = 1;
}

static std::string member_text(int c) {
    char buf[16];
    if (c == '\n')
        return "\\n";
    if (c == '\t')
        return "\\t";
    if (c > ' ' && c < 127 && c != '\\') {
        buf[0] = static_cast<char>(c);
        buf[1] = '\0';
    } else {
        std::snprintf(buf, sizeof buf, "\\%03o", c);
    }
    return buf;
}

std::string dump(const CharClasses &classes) {
    std::string out;
    for (int k = 1; k <= classes.count; ++k) {
        out += std::to_string(k) + ":";
        if (classes.negated[k])
            out += " ^";
        const int *m = classes.begin_members(k);
        for (int i = 0; i < classes.member_count[k]; ++i)
            out += " " + member_text(m[i]);
        out += '\n';
    }
    return out;
}

} // namespace kestrel
