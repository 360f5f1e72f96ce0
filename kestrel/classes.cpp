// classes: creation and filling of character classes (see classes.h).
//
// The per-class arrays and the shared member table grow by one entry for
// each class and member; members of a class are kept in the order they were
// added (the rule parser sorts a class when it is used).
#include "classes.h"

#include <cstdio>

#include "util.h"

namespace kestrel {

CharClasses::CharClasses() {
    allocate_array(first_member, 1);
    allocate_array(member_count, 1);
    allocate_array(negated, 1);
}

int new_class(CharClasses &classes) {
    const int k = ++classes.count;
    const int first = k == 1 ? 0 : classes.first_member[k - 1] + classes.member_count[k - 1];
    growing([&] {
        classes.first_member.push_back(first);
        classes.member_count.push_back(0);
        classes.negated.push_back(0);
    });
    return k;
}

void add_member(CharClasses &classes, int k, int c) {
    const int *m = classes.begin_members(k);
    for (int i = 0; i < classes.member_count[k]; ++i)
        if (m[i] == c)
            return;
    // k is the newest class: its next member goes at the end of the table.
    growing([&] { classes.members.push_back(c); });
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

const PosixClass kPosixClasses[12] = {
    {"[:alnum:]", "0-9A-Za-z"},         {"[:alpha:]", "A-Za-z"},
    {"[:blank:]", "\\t "},              {"[:cntrl:]", "\\001-\\037\\177"},
    {"[:digit:]", "0-9"},               {"[:graph:]", "!-~"},
    {"[:lower:]", "a-z"},               {"[:print:]", " -~"},
    {"[:punct:]", "!-/:-@\\[-`{-~"},     {"[:space:]", "\\t-\\r "},
    {"[:upper:]", "A-Z"},               {"[:xdigit:]", "0-9A-Fa-f"},
};

const PosixClass *find_posix_class(std::string_view written) {
    for (const PosixClass &c : kPosixClasses)
        if (written == c.written)
            return &c;
    return nullptr;
}

} // namespace kestrel
