// classes: creation and filling of character classes (see classes.h).
//
// The per-class arrays and the shared member table grow by one entry for
// each class and member; members of a class are kept in the order they were
// added (the rule parser sorts a class when it is used).
#include "classes.h"

#include <bitset>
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

namespace {

bool is_upper_letter(int c) {
    return c >= 'A' && c <= 'Z';
}

// Numbers the classes 1.. in the order of their smallest symbol; symbols of
// class 0 keep 0.  `highest` is the largest number in use.
void renumber_by_first_symbol(std::vector<int> &class_of, int highest, int &count) {
    std::vector<int> renumbered(highest + 1, 0);
    count = 0;
    for (std::size_t c = 1; c < class_of.size(); ++c) {
        if (class_of[c] == 0)
            continue;
        int &number = renumbered[class_of[c]];
        if (number == 0)
            number = ++count;
        class_of[c] = number;
    }
}

// Splits every class by the set: the members of a class that lie in the set
// move to a class of their own.  Renumbering by first symbol after each set
// keeps the numbers below symbols + 1.
void split_by_set(std::vector<int> &class_of, const std::vector<char> &in_set, int &count) {
    const int symbols = static_cast<int>(class_of.size()) - 1;
    std::vector<int> moved(count + 1, 0);
    int next = count;
    for (int c = 1; c <= symbols; ++c) {
        if (!in_set[c])
            continue;
        int &to = moved[class_of[c]];
        if (to == 0)
            to = ++next;
        class_of[c] = to;
    }
    renumber_by_first_symbol(class_of, next, count);
}

} // namespace

ByteClasses byte_classes(const std::vector<std::vector<int>> &sets, int symbols, bool fold_upper) {
    ByteClasses result;
    std::vector<int> &class_of = result.of_symbol;
    class_of.assign(symbols + 1, 1);
    class_of[0] = 0;
    int count = 1;
    std::vector<char> in_set(symbols + 1, 0);
    for (const std::vector<int> &set : sets) {
        for (int m : set)
            if (m >= 1 && m <= symbols && !(fold_upper && is_upper_letter(m)))
                in_set[m] = 1;
        split_by_set(class_of, in_set, count);
        for (int m : set)
            if (m >= 1 && m <= symbols)
                in_set[m] = 0;
    }
    if (fold_upper) {
        // The upper-case letters leave the classes they sat in untested.
        for (int c = 'A'; c <= 'Z' && c + ('a' - 'A') <= symbols; ++c)
            class_of[c] = 0;
        renumber_by_first_symbol(class_of, count, count);
        for (int c = 'A'; c <= 'Z' && c + ('a' - 'A') <= symbols; ++c)
            class_of[c] = class_of[c + ('a' - 'A')];
    }
    result.count = count;
    return result;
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

namespace {

// One member of a table text: a character or an escape (\t, \r, octal
// digits, or a backslash and the character itself).
int table_member(std::string_view text, std::size_t &at) {
    char c = text[at++];
    if (c != '\\')
        return static_cast<unsigned char>(c);
    c = text[at++];
    if (c == 't')
        return '\t';
    if (c == 'r')
        return '\r';
    if (c < '0' || c > '7')
        return static_cast<unsigned char>(c);
    int value = c - '0';
    for (int k = 0; k < 2 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++k)
        value = value * 8 + (text[at++] - '0');
    return value;
}

// The characters of a table text of members and ranges.
std::bitset<256> table_members(std::string_view text) {
    std::bitset<256> set;
    for (std::size_t at = 0; at < text.size();) {
        int first = table_member(text, at);
        int last = first;
        if (at + 1 < text.size() && text[at] == '-') {
            ++at;
            last = table_member(text, at);
        }
        for (int c = first; c <= last; ++c)
            set.set(c);
    }
    return set;
}

void append_octal(std::string &out, int c) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "\\%03o", c);
    out += digits;
}

} // namespace

std::string posix_class_members(std::string_view written) {
    const bool complement = written.size() > 2 && written[2] == '^';
    std::string plain(written);
    if (complement)
        plain.erase(2, 1);
    const PosixClass *found = find_posix_class(plain);
    if (!found)
        return "";
    if (!complement)
        return found->members;
    const std::bitset<256> in = table_members(found->members);
    std::string out;
    for (int c = 1; c < 256;) {
        if (in.test(c)) {
            ++c;
            continue;
        }
        int last = c;
        while (last + 1 < 256 && !in.test(last + 1))
            ++last;
        append_octal(out, c);
        if (last > c) {
            out += '-';
            append_octal(out, last);
        }
        c = last + 1;
    }
    return out;
}

} // namespace kestrel
