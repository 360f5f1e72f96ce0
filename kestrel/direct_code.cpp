// direct_code.cpp: the direct engine, the DFA written as C code (see
// direct_code.h).  The states are analysed once (rule, stop, mark, self
// loop), the states the scan can enter are found from the start states, and
// each is written as a label with its loop, its mark and its switch.
#include "direct_code.h"

#include <algorithm>
#include <map>
#include <string>

#include "dfa.h"
#include "output.h"

namespace kestrel {
namespace {

constexpr int kBytes = 256;
constexpr int kSetBits = 8; // byte sets that share one byte table
// A group of more bytes than this that lead alike is tested in a byte table
// rather than written as case labels: a short switch compiles to a few
// compares, a long one to a jump through a table, which mispredicts.
constexpr int kMostCaseLabels = 4;

// What the writer knows of one state.
struct StateFacts {
    int rule = 0;         // the first rule it accepts; 0: none
    bool stops = false;   // no byte leads anywhere
    bool marks = false;   // accepting, and a later jam may back up to it
    int loop_bytes = 0;   // bytes that lead back to the state itself
    int loop_set = -1;    // its byte set, when it loops on several bytes
    bool entered = false; // the scan can enter it and it does not stop at once
};

// The state of one writing of the direct code.
struct DirectWriter {
    std::FILE *out;
    const ScannerTables &tables;
    const DirectChoices &choices;
    std::vector<std::vector<int>> rows;
    std::vector<StateFacts> facts;
    std::vector<int> order; // the entered states, in the order they are written
    // The byte sets the code tests in yy_dset, set k as bit k % 8 of table
    // k / 8; the sets of a state's switch by the code of their step.
    std::vector<std::vector<int>> sets;
    std::map<std::pair<int, std::string>, int> switch_sets;
};

int add_byte_set(DirectWriter &w, std::vector<int> bytes) {
    w.sets.push_back(std::move(bytes));
    return static_cast<int>(w.sets.size()) - 1;
}

// The test of byte set k on the byte at yy_cp.
std::string set_test(int k) {
    return "yy_dset[" + std::to_string(k / kSetBits) + "][*yy_cp] & " +
           std::to_string(1 << (k % kSetBits));
}

// A rule as the generated code names it: quiet rules through YY_QUIET_RULE,
// which makes them negative unless the description's YY_BREAK does something.
std::string rule_text(const DirectWriter &w, int rule) {
    const auto &quiet = w.choices.quiet_rules;
    if (std::find(quiet.begin(), quiet.end(), rule) != quiet.end())
        return "YY_QUIET_RULE(" + std::to_string(rule) + ")";
    return std::to_string(rule);
}

bool accept_stops(const StateFacts &f) {
    return f.rule != 0 && f.stops;
}

void analyse_states(DirectWriter &w) {
    const int states = w.tables.dfa.last_state();
    w.facts.assign(states + 1, StateFacts{});
    for (int s = 1; s <= states; ++s) {
        StateFacts &f = w.facts[s];
        // A start state's accept list is never consulted: a token has a character.
        const auto &accepts = w.tables.dfa.states[s].accept_list;
        if (s > w.tables.dfa.start_state_count && !accepts.empty())
            f.rule = accepts.front();
        f.stops = std::all_of(w.rows[s].begin() + 1, w.rows[s].end(), [](int t) { return t == 0; });
        f.loop_bytes = static_cast<int>(std::count(w.rows[s].begin() + 1, w.rows[s].end(), s));
    }
    for (int s = 1; s <= states; ++s) {
        StateFacts &f = w.facts[s];
        if (f.rule == 0)
            continue;
        for (int c = 1; c < kBytes && !f.marks; ++c) {
            const int t = w.rows[s][c];
            f.marks = t != 0 && w.facts[t].rule == 0 && !w.facts[t].stops;
        }
    }
}

// A line-start state is entered only when its condition starts differently
// after a newline.
bool line_start_differs(const DirectWriter &w, int condition) {
    return w.rows[2 * condition - 1] != w.rows[2 * condition];
}

// The states the scan can enter, from the start states on, breadth first;
// the states that stop at once are written where they are reached.
void find_entered_states(DirectWriter &w) {
    const int conditions = w.tables.dfa.start_state_count / 2;
    std::vector<int> queue;
    auto enter = [&w, &queue](int s) {
        if (s == 0 || w.facts[s].stops || w.facts[s].entered)
            return;
        w.facts[s].entered = true;
        queue.push_back(s);
    };
    for (int i = 1; i <= conditions; ++i) {
        enter(2 * i - 1);
        if (line_start_differs(w, i))
            enter(2 * i);
    }
    for (std::size_t next = 0; next < queue.size(); ++next)
        for (int c = 1; c < kBytes; ++c)
            enter(w.rows[queue[next]][c]);
    w.order = queue;
    for (int s : w.order)
        if (w.facts[s].loop_bytes > 1) {
            std::vector<int> bytes;
            for (int c = 1; c < kBytes; ++c)
                if (w.rows[s][c] == s)
                    bytes.push_back(c);
            w.facts[s].loop_set = add_byte_set(w, bytes);
        }
}

// yy_dset: bit k % 8 of table k / 8 is set for the bytes of set k.
void write_byte_sets(const DirectWriter &w) {
    const int tables = (static_cast<int>(w.sets.size()) + kSetBits - 1) / kSetBits;
    if (tables == 0)
        return;
    std::vector<std::vector<int>> bits(tables, std::vector<int>(kBytes, 0));
    for (std::size_t k = 0; k < w.sets.size(); ++k)
        for (int c : w.sets[k])
            bits[k / kSetBits][c] |= 1 << (k % kSetBits);
    std::fputs("/* the byte sets that the states test, one bit per set */\n", w.out);
    std::fprintf(w.out, "static const unsigned char yy_dset[%d][256] = {\n", tables);
    for (int g = 0; g < tables; ++g) {
        std::fputs("    {", w.out);
        for (int c = 0; c < kBytes; ++c)
            std::fprintf(w.out, "%s%d%s", c % 16 == 0 ? "\n     " : " ", bits[g][c],
                         c + 1 < kBytes ? "," : "");
        std::fprintf(w.out, "\n    }%s\n", g + 1 < tables ? "," : "");
    }
    std::fputs("};\n", w.out);
}

// yy_drule: the rule of each state where the input ends (0: none, back up).
void write_end_rules(const DirectWriter &w) {
    const int states = w.tables.dfa.last_state();
    std::fputs("/* the rule of each state where the input ends, 0 for none */\n", w.out);
    std::fprintf(w.out, "static const long yy_drule[%d] = {\n    0", states + 1);
    for (int s = 1; s <= states; ++s) {
        const int rule = w.facts[s].entered ? w.facts[s].rule : 0;
        std::fprintf(w.out, ",%s%s", s % 8 == 0 ? "\n    " : " ",
                     rule == 0 ? "0" : rule_text(w, rule).c_str());
    }
    std::fputs("\n};\n", w.out);
}

// What a jam in state s does: the match ends before the jam byte, at s's
// rule, or backs up to the last remembered match.
std::string jam_code(const DirectWriter &w, int s) {
    if (w.facts[s].rule != 0)
        return "yy_acc_cp = yy_cp - 1; YY_DIRECT_TOKEN(" + rule_text(w, w.facts[s].rule) + ")";
    return "goto yy_back_up;";
}

// What the byte at yy_cp leading from s to t does.
std::string step_code(const DirectWriter &w, int s, int t) {
    if (t == 0 || (w.facts[t].stops && w.facts[t].rule == 0))
        return jam_code(w, s);
    if (accept_stops(w.facts[t]))
        return "yy_acc_cp = yy_cp; YY_DIRECT_TOKEN(" + rule_text(w, w.facts[t].rule) + ")";
    return "++yy_cp; goto yy_s" + std::to_string(t) + ";";
}

// The code of a step, as the switch groups the bytes: by what they do.
std::map<std::string, std::vector<int>> bytes_by_step(const DirectWriter &w, int s) {
    std::map<std::string, std::vector<int>> groups;
    const bool looped = w.facts[s].loop_bytes > 0;
    for (int c = 1; c < kBytes; ++c)
        if (!(looped && w.rows[s][c] == s)) // the loop has passed over these
            groups[step_code(w, s, w.rows[s][c])].push_back(c);
    return groups;
}

void write_case_labels(const DirectWriter &w, const std::vector<int> &bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(w.out, "%scase %d:", i % 8 == 0 ? (i == 0 ? "    " : "\n    ") : " ",
                     bytes[i]);
    std::fputs("\n", w.out);
}

// The code of the group of the most bytes, the switch's default.
std::string largest_group(const std::map<std::string, std::vector<int>> &groups) {
    auto largest = std::max_element(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        return a.second.size() < b.second.size();
    });
    return largest->first;
}

// The groups of more bytes than a switch should list get byte sets.
void plan_switch_sets(DirectWriter &w) {
    for (int s : w.order) {
        const auto groups = bytes_by_step(w, s);
        const std::string largest = largest_group(groups);
        for (const auto &[code, bytes] : groups)
            if (code != largest && static_cast<int>(bytes.size()) > kMostCaseLabels)
                w.switch_sets[{s, code}] = add_byte_set(w, bytes);
    }
}

// The NUL after the valid input asks for more; an input NUL is read as
// byte 1 (its step repeated, so that no case runs into the next).
void write_nul_case(const DirectWriter &w, int s) {
    std::fprintf(w.out,
                 "    case 0:\n        if ( yy_cp == yy_ch_buf + yy_e_buf_p + 1 )\n        {\n"
                 "            yy_state = %d;\n            goto yy_refill;\n        }\n"
                 "        %s\n",
                 s, step_code(w, s, w.rows[s][1]).c_str());
}

// The switch on the byte after the state's loop: each group of bytes, the
// largest as the default, and the NUL.
void write_state_switch(const DirectWriter &w, int s) {
    const auto groups = bytes_by_step(w, s);
    const std::string largest = largest_group(groups);
    std::string tested; // the groups tested in byte sets, before the default's step
    std::fputs("    switch ( *yy_cp )\n    {\n", w.out);
    for (const auto &[code, bytes] : groups) {
        if (code == largest)
            continue;
        const auto set = w.switch_sets.find({s, code});
        if (set != w.switch_sets.end()) {
            tested += "        if ( " + set_test(set->second) + " )\n        {\n            " +
                      code + "\n        }\n";
            continue;
        }
        write_case_labels(w, bytes);
        std::fprintf(w.out, "        %s\n", code.c_str());
    }
    write_nul_case(w, s);
    std::fprintf(w.out, "    default:\n%s        %s\n    }\n", tested.c_str(), largest.c_str());
}

void write_state(const DirectWriter &w, int s) {
    const StateFacts &f = w.facts[s];
    std::fprintf(w.out, "yy_s%d:\n", s);
    if (f.loop_set >= 0)
        std::fprintf(w.out, "    while ( %s )\n        ++yy_cp;\n", set_test(f.loop_set).c_str());
    else if (f.loop_bytes == 1) {
        const auto self = std::find(w.rows[s].begin() + 1, w.rows[s].end(), s);
        std::fprintf(w.out, "    while ( *yy_cp == %d )\n        ++yy_cp;\n",
                     static_cast<int>(self - w.rows[s].begin()));
    }
    if (f.marks)
        std::fprintf(w.out, "    yy_acc = %s;\n    yy_acc_cp = yy_cp - 1;\n",
                     rule_text(w, f.rule).c_str());
    write_state_switch(w, s);
}

// The start of a token in start state s: a state that stops at once jams
// before its first byte.
std::string start_code(const DirectWriter &w, int s) {
    return w.facts[s].entered ? "goto yy_s" + std::to_string(s) + ";" : "goto yy_back_up;";
}

void write_head(const DirectWriter &w) {
    std::fputs("static YY_DIRECT_INLINE int yy_scan_direct(YY_PROTO_ONLY)\n{\n"
               "    YY_REGISTER unsigned char *yy_cp; /* the next character */\n"
               "    unsigned char *yy_bp;     /* the token's first character */\n"
               "    unsigned char *yy_acc_cp; /* the last character of the match */\n"
               "    long yy_acc_off;          /* yy_acc_cp from yy_bp, across a refill */\n"
               "    int yy_acc;               /* the last remembered rule, 0 for none */\n"
               "    int yy_act, yy_state, yy_n_chars;\n\n"
               "    YY_DO_BEFORE_SCAN;\n"
               "    yy_cp = yy_ch_buf + yy_c_buf_p;\n\n"
               "yy_scan_on:\n",
               w.out);
    if (w.choices.yymore)
        std::fputs("    yy_more_len = yy_more_flag ? yyleng : 0;\n    yy_more_flag = 0;\n", w.out);
    std::fputs("    /* yy_cp is the character before the token */\n"
               "    yy_bp = ++yy_cp;\n    yy_acc = 0;\n    yy_acc_cp = yy_bp;\n"
               "    switch ( yy_start )\n    {\n",
               w.out);
    // yy_start is always a condition's start state: the last one is the
    // default, so that a scanner of one condition goes to it at once.
    const int conditions = w.tables.dfa.start_state_count / 2;
    for (int i = 1; i <= conditions; ++i) {
        if (i < conditions)
            std::fprintf(w.out, "    case %d:\n", 2 * i - 1);
        else
            std::fputs("    default:\n", w.out);
        if (line_start_differs(w, i))
            std::fprintf(w.out, "        if ( yy_cp[-1] == '\\n' )\n            %s\n",
                         start_code(w, 2 * i).c_str());
        std::fprintf(w.out, "        %s\n", start_code(w, 2 * i - 1).c_str());
    }
    std::fputs("    }\n\n", w.out);
}

// The buffer's end: more input, then the state resumes; at the end of the
// input the state's own rule or the last remembered one ends the token.
void write_refill(const DirectWriter &w) {
    std::fputs("yy_refill:\n"
               "    yy_b_buf_p = (int) (yy_bp - yy_ch_buf);\n"
               "    yy_c_buf_p = yy_e_buf_p;\n"
               "    yy_acc_off = (long) (yy_acc_cp - yy_bp);\n"
               "    yy_n_chars = yy_read_more(YY_CALL_ONLY);\n"
               "    /* the token may have moved */\n"
               "    yy_bp = yy_ch_buf + yy_b_buf_p;\n"
               "    yy_acc_cp = yy_bp + yy_acc_off;\n"
               "    yy_cp = yy_ch_buf + yy_c_buf_p + 1;\n"
               "    if ( yy_n_chars == 0 )\n    {\n"
               "        if ( yy_b_buf_p > yy_e_buf_p )\n        {\n"
               "            /* nothing left of the input */\n"
               "            yy_act = yy_end_of_input(YY_CALL_ONLY);\n"
               "            YY_DO_BEFORE_ACTION;\n"
               "            return ( yy_act );\n        }\n"
               "        yy_act = (int) yy_drule[yy_state];\n"
               "        if ( yy_act != 0 )\n            goto yy_matched_here;\n"
               "        goto yy_back_up;\n    }\n"
               "    switch ( yy_state )\n    {\n",
               w.out);
    for (std::size_t i = 0; i + 1 < w.order.size(); ++i)
        std::fprintf(w.out, "    case %d: goto yy_s%d;\n", w.order[i], w.order[i]);
    std::fprintf(w.out, "    default: goto yy_s%d;\n    }\n\n", w.order.back());
}

// YY_DIRECT_TOKEN(r): the token of rule r, whose last character is at
// yy_acc_cp, set up as the fast engine sets it up and returned; a quiet
// rule's token is passed over.  Where the rule is a constant, the compiler
// folds the test, and the return of a constant leads yylex straight to the
// rule's action.
void write_token_macro(const DirectWriter &w) {
    std::fputs("#define YY_DIRECT_TOKEN(r) \\\n    { \\\n    yy_act = (r); \\\n"
               "    if ( yy_act < 0 ) \\\n    { \\\n        yy_cp = yy_acc_cp; \\\n"
               "        goto yy_scan_on; \\\n    } \\\n"
               "    yy_b_buf_p = (int) (yy_bp - yy_ch_buf); \\\n"
               "    yy_c_buf_p = (int) (yy_acc_cp - yy_ch_buf); \\\n"
               "    yytext = (char *) yy_bp; \\\n"
               "    yyleng = (int) (yy_acc_cp - yy_bp) + 1; \\\n",
               w.out);
    if (w.choices.yymore)
        std::fputs("    yytext -= yy_more_len; /* the kept text comes first */ \\\n"
                   "    yyleng += yy_more_len; \\\n",
                   w.out);
    std::fputs("    yy_hold_char = yy_acc_cp[1]; \\\n    yy_acc_cp[1] = '\\0'; \\\n"
               "    return ( yy_act ); \\\n    }\n",
               w.out);
}

// The end of a token whose rule is not known where the scan stops: at the
// end of the input, the state's rule or the last remembered one.
void write_tail(const DirectWriter &w) {
    std::fputs("yy_matched_here:\n"
               "    yy_acc_cp = yy_cp - 1;\n"
               "    YY_DIRECT_TOKEN(yy_act)\n\n"
               "yy_back_up:\n"
               "    if ( yy_acc == 0 )\n    {\n"
               "        /* no rule matched at all: never with an automaton made by kestrel */\n"
               "        yy_b_buf_p = yy_c_buf_p = (int) (yy_bp - yy_ch_buf);\n"
               "        YY_DO_BEFORE_ACTION;\n"
               "        return ( YY_DO_DEFAULT );\n    }\n"
               "    YY_DIRECT_TOKEN(yy_acc)\n}\n"
               "#undef YY_DIRECT_TOKEN\n#undef YY_QUIET_RULE\n",
               w.out);
}

} // namespace

std::vector<std::vector<int>> unpacked_transitions(const ScannerTables &tables) {
    const int states = tables.dfa.last_state();
    const int jam = states + 1;
    std::vector<int> base, default_of;
    converted_bases_and_defaults(tables, base, default_of);
    const std::vector<int> &check = tables.packed.check;
    std::vector<std::vector<int>> rows(states + 1, std::vector<int>(kBytes, 0));
    // Rows over byte classes hold one entry per class.
    const std::vector<int> &byte_class = tables.dfa.byte_class;
    for (int s = 1; s <= states; ++s)
        for (int c = 1; c < kBytes; ++c) {
            const int sym = byte_class.empty() ? c : byte_class[c];
            int at = s;
            while (check[base[at] + sym] != at)
                at = default_of[at];
            const int t = slot_target(tables, base[at] + sym);
            rows[s][c] = t == jam ? 0 : t;
        }
    return rows;
}

void write_direct_scanner(std::FILE *out, const ScannerTables &tables,
                          const DirectChoices &choices) {
    DirectWriter w{out, tables, choices, unpacked_transitions(tables), {}, {}, {}, {}};
    analyse_states(w);
    find_entered_states(w);
    std::fputs("\n/*\n * The direct engine: each state of the automaton is a label of\n"
               " * yy_scan_direct with a switch on the next byte (kestrel --direct).\n */\n"
               "#ifdef YY_QUIET_RULES\n#define YY_QUIET_RULE(r) (-(r))\n#else\n"
               "#define YY_QUIET_RULE(r) (r)\n#endif\n",
               out);
    write_token_macro(w);
    plan_switch_sets(w);
    write_byte_sets(w);
    write_end_rules(w);
    write_head(w);
    for (int s : w.order)
        write_state(w, s);
    std::fputs("\n", out);
    write_refill(w);
    write_tail(w);
}

} // namespace kestrel
