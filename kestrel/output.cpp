// output.cpp: the tables and the assembly of the scanner output file.
#include "output.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "compress.h"
#include "dfa.h"
#include "diagnostics.h"
#include "direct_code.h"
#include "limits.h"
#include "run.h"
#include "symtab.h"
#include "user_code.h"
#include "util.h"

// The embedded skeleton.c (see kit_embed_text).
extern const char *const kestrel_skeleton[];
extern const std::size_t kestrel_skeleton_count;

namespace kestrel {
namespace {

// The three declaration lines of a generated array; the first element, 0,
// is written with the declaration.
const char *const kCharArray = "static char %s[%d] =\t\t\n    {   0,\n";
const char *const kShortArray = "static short int %s[%d] =\t\n    {   0,\n";
const char *const kLongArray = "static long int %s[%d] =\t\n    {   0,\n";

// Accept-list rule numbers fit a char below this rule count; so do the list
// indexes when the accept total and the rule count stay within these.
inline constexpr int kCharRuleLimit = 128;
inline constexpr int kCharIndexAccepts = 126;
inline constexpr int kCharIndexRules = 127;
// Class numbers fit a plain char (signed or not) below this.
inline constexpr int kCharClassLimit = 128;
// Above this a slot offset or a state number needs a long.
inline constexpr int kShortLimit = 32766;
// The list index of a start state, which the scanner never consults: it
// consumes a character before it looks at a state's accept list.
inline constexpr int kStartStateIndex = -2;

// The tables' names, which carry the yy prefix as every file-scope name of
// the scanner does: the accept list and its index by state, and the packed
// transitions (base, default, next state, check).
const char *const kAcceptList = "yy_acclist";
const char *const kAcceptIndex = "yy_accidx";
const char *const kBase = "yy_base";
const char *const kDefault = "yy_def";
const char *const kTarget = "yy_target";
const char *const kCheck = "yy_chk";
const char *const kByteClass = "yy_byte_class";

void declare(std::FILE *out, const char *format, const char *name, int size) {
    std::fprintf(out, format, name, size);
}

// The accept list; fills index[1..L+1] with each state's first entry in a.
void write_accepts(std::FILE *out, const ScannerTables &t, std::vector<int> &index) {
    const DfaTable &dfa = t.dfa;
    const int states = dfa.last_state();
    // Rule numbers past a short's range need long entries.
    const char *format = t.rule_count < kCharRuleLimit ? kCharArray
                         : t.rule_count > kShortLimit  ? kLongArray
                                                       : kShortArray;
    declare(out, format, kAcceptList, std::max(dfa.accept_total, 1) + 1);
    ArrayWriter writer(out);
    int written = 0;
    for (int s = 1; s <= states; ++s) {
        index[s] = 1 + written;
        for (int rule : dfa.states[s].accept_list) {
            writer.entry(rule);
            ++written;
        }
    }
    index[states + 1] = 1 + dfa.accept_total;
    writer.end();
}

void write_accept_index(std::FILE *out, const ScannerTables &t, std::vector<int> &index) {
    const int states = t.dfa.last_state();
    const bool small = t.dfa.accept_total <= kCharIndexAccepts && t.rule_count <= kCharIndexRules;
    // An index past the last accept entry must fit: a long accept list
    // needs long entries, or the scanner would read the list at wrapped indexes.
    const bool wide = t.dfa.accept_total > kShortLimit;
    declare(out, small ? kCharArray : wide ? kLongArray : kShortArray, kAcceptIndex, states + 3);
    for (int s = 1; s <= t.dfa.start_state_count; ++s)
        index[s] = kStartStateIndex;
    ArrayWriter writer(out);
    for (int s = 1; s <= states + 1; ++s)
        writer.entry(index[s]);
    writer.entry(index[states + 1]);
    writer.end();
}

} // namespace

void converted_bases_and_defaults(const ScannerTables &t, std::vector<int> &base,
                                  std::vector<int> &default_of) {
    const PackedTables &p = t.packed;
    const int states = t.dfa.last_state();
    const int jam = states + 1;
    const int last = states + p.template_count; // the jam state, then the templates
    base.assign(p.base.begin(), p.base.begin() + last + 1);
    default_of.assign(p.defaults.begin(), p.defaults.begin() + last + 1);
    for (int s = 1; s <= states; ++s) {
        if (base[s] == kJamMarker)
            base[s] = p.jam_base;
        if (default_of[s] == kJamMarker)
            default_of[s] = jam;
        else if (default_of[s] < 0)
            default_of[s] = states - default_of[s] + 1; // template t is state L + t + 1
    }
    base[jam] = p.jam_base;
    for (int s = jam + 1; s <= last; ++s)
        default_of[s] = jam;
}

int slot_target(const ScannerTables &t, int slot) {
    const PackedTables &p = t.packed;
    return p.next[slot] == 0 || p.check[slot] == 0 ? t.dfa.last_state() + 1 : p.next[slot];
}

namespace {

// The bases and defaults, with the packer's markers turned into state numbers.
void write_bases_and_defaults(std::FILE *out, const ScannerTables &t) {
    const PackedTables &p = t.packed;
    const int last = t.dfa.last_state() + p.template_count;
    std::vector<int> base, default_of;
    converted_bases_and_defaults(t, base, default_of);

    const char *format = p.highest_used > kShortLimit ? kLongArray : kShortArray;
    declare(out, format, kBase, last + 1);
    ArrayWriter bases(out);
    for (int s = 1; s <= last; ++s)
        bases.entry(base[s]);
    bases.end();

    declare(out, format, kDefault, last + 1);
    ArrayWriter defaults(out);
    for (int s = 1; s <= last; ++s)
        defaults.entry(default_of[s]);
    defaults.end();
}

// The next states and checks; a free slot or a slot without a transition leads to the
// jam state.
void write_slots(std::FILE *out, const ScannerTables &t) {
    const PackedTables &p = t.packed;
    const int states = t.dfa.last_state();
    const char *format = states > kShortLimit ? kLongArray : kShortArray;

    declare(out, format, kTarget, p.highest_used + 1);
    ArrayWriter next(out);
    for (int i = 1; i <= p.highest_used; ++i)
        next.entry(slot_target(t, i));
    next.end();

    declare(out, format, kCheck, p.highest_used + 1);
    ArrayWriter check(out);
    for (int i = 1; i <= p.highest_used; ++i)
        check.entry(p.check[i]);
    check.end();
}

// yy_byte_class: the row symbol of each symbol 1..256 (a byte, NUL read as
// 1), when the rows are over byte classes.
void write_byte_classes(std::FILE *out, const ScannerTables &t) {
    const std::vector<int> &byte_class = t.dfa.byte_class;
    const int classes = *std::max_element(byte_class.begin(), byte_class.end());
    std::fputs("/* the class of each byte: the rows hold one entry per class */\n", out);
    std::fprintf(out, "#define YY_BYTE_CLASSES %d\n", classes);
    declare(out, classes < kCharClassLimit ? kCharArray : kShortArray, kByteClass,
            static_cast<int>(byte_class.size()));
    ArrayWriter writer(out);
    for (std::size_t c = 1; c < byte_class.size(); ++c)
        writer.entry(byte_class[c]);
    writer.end();
}

// yy_eof_rule: per start condition the number of its <<EOF>> action (an
// unprefixed one for every condition without its own), 0 for none.
void write_eof_rules(std::FILE *out, const ScannerTables &t) {
    const EofRules &eof = *t.eof;
    const int conditions = t.dfa.start_state_count / 2;
    std::fputs("/* the <<EOF>> action of each start condition, 0 for none */\n", out);
    std::fprintf(out, "static short int yy_eof_rule[%d] =\t\n    {   0,\n", conditions + 1);
    ArrayWriter writer(out);
    for (int c = 1; c <= conditions; ++c) {
        auto own = eof.of_condition.find(c);
        writer.entry(own != eof.of_condition.end() ? own->second : eof.for_others);
    }
    writer.end();
}

// The scanner calls the yywrap function of the description's code unless
// %option noyywrap says it needs none; with a prefix that function is named
// by it as well.
void write_yywrap_choice(std::FILE *out, const ScannerFeatures &features,
                         std::string_view user_code) {
    UserYywrap wrap = features.noyywrap ? UserYywrap::None : find_user_yywrap(user_code);
    std::fputs(user_yywrap_define(wrap), out);
    if (wrap == UserYywrap::Extern && !features.prefix.empty())
        std::fprintf(out, "#define yywrap %swrap\n", features.prefix.c_str());
}

// The runtime's choices that options make, for the skeleton's code after
// the description's: a scanner reads a terminal a line at a time, and the
// options that settle the question for every input spare it the look at
// the input; without <unistd.h> it asks no terminal.
void write_runtime_choices(std::FILE *out, const ScannerFeatures &features) {
    if (!features.extra_type.empty())
        std::fprintf(out, "#define YY_EXTRA_TYPE %s\n", features.extra_type.c_str());
    if (features.no_unistd)
        std::fputs("#define YY_NO_UNISTD_H\n", out);
    if (features.interactivity == Interactivity::Always)
        std::fputs("#define YY_ALWAYS_INTERACTIVE\n", out);
    else if (features.interactivity == Interactivity::Never)
        std::fputs("#define YY_NEVER_INTERACTIVE\n", out);
}

// The whole temporary action file, which is then read again from its start.
std::string read_actions(std::FILE *actions) {
    std::string text;
    char piece[4096];
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, actions)) > 0)
        text.append(piece, got);
    std::rewind(actions);
    return text;
}

// A line of the action file without its line end; false at the end.
bool next_line(std::string_view text, std::size_t &at, std::string_view &line) {
    if (at >= text.size())
        return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos)
        end = text.size();
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

// True when the line holds nothing but blanks and semicolons.
bool does_nothing(std::string_view line) {
    return line.find_first_not_of(" \t\r;") == std::string_view::npos;
}

// The action file's mark for the directive back into the scanner file (a
// line of the kit's, like the directives).
bool is_back_directive_mark(std::string_view line) {
    std::string_view mark = kBackDirectiveMark;
    return line == mark.substr(0, mark.size() - 1);
}

} // namespace

// The rules whose case does nothing: between its "case N:" line and the
// break line there are only blanks, semicolons and line directives.  A
// case that runs on into the next one, or holds any code (trailing
// context, line counting, the user's action), does something.

std::vector<int> quiet_rules(std::string_view actions) {
    std::vector<int> quiet;
    std::size_t at = actions.find("%% end of prolog\n");
    if (at == std::string_view::npos)
        return quiet;
    at += std::string_view("%% end of prolog\n").size();
    int open = 0; // the rule whose case is being read and still does nothing
    std::string_view line;
    while (next_line(actions, at, line)) {
        int rule = 0;
        char rest = 0;
        const std::string text(line);
        if (std::sscanf(text.c_str(), "case %d%c", &rule, &rest) == 2 && rest == ':' &&
            text == "case " + std::to_string(rule) + ":") {
            open = rule;
        } else if (line == "\tYY_BREAK") {
            if (open != 0)
                quiet.push_back(open);
            open = 0;
        } else if (!does_nothing(line) && line.substr(0, 7) != "# line " &&
                   !is_back_directive_mark(line)) {
            open = 0;
        }
    }
    return quiet;
}

namespace {

// "#define YY_QUIET_RULES 3, 7," for the fast engine, which scans on at
// once after the tokens of these rules.
void write_quiet_rules(std::FILE *out, const std::vector<int> &rules) {
    if (rules.empty())
        return;
    std::fputs("#define YY_QUIET_RULES", out);
    for (int rule : rules)
        std::fprintf(out, " %d,", rule);
    std::fputs("\n", out);
}

// The skeleton's engine: "fast" when nothing can REJECT, that is when no
// action, no prologue line and none of the copied code (a macro there may
// hide it) names it; "general" when something does or when the general
// engine is asked for.  REJECT needs the state reached after every
// character of the token, which only the general engine keeps.
// True when an action or the copied code names the word.
bool named(std::string_view user_code, std::string_view actions, std::string_view word) {
    return mentions_word(user_code, word) || mentions_word(actions, word);
}

// --direct asks for the direct engine, which serves what the fast one does.
const char *engine_feature(const Run &run, std::string_view user_code, std::string_view actions) {
    const bool rejects = named(user_code, actions, "REJECT");
    if (run.settings.direct && run.settings.general_runtime)
        fatal(msg::kDirectGeneral);
    if (run.settings.direct && rejects)
        fatal(msg::kDirectReject);
    if (run.settings.direct)
        return "direct";
    if (run.settings.general_runtime || rejects)
        return "general";
    return "fast";
}

// The features of the skeleton that the description's code switches on by
// naming them: a word, used in an action or in the copied code, asks for the
// lines of its feature.  YYSTATE is the other name of YY_START; the three
// functions of the start-condition stack come together, and with YY_START,
// which gives the condition a push saves.
void add_named_features(std::vector<std::string> &on, std::string_view user_code,
                        std::string_view actions) {
    static const struct {
        const char *word, *feature;
    } named_features[] = {{"yymore", "yymore"},
                          {"yyterminate", "yyterminate"},
                          {"yyrestart", "yyrestart"},
                          {"YY_START", "YY_START"},
                          {"YY_USER_INIT", "YY_USER_INIT"},
                          {"YYSTATE", "YY_START"},
                          {"yy_push_state", "stack"},
                          {"yy_pop_state", "stack"},
                          {"yy_top_state", "stack"},
                          {"yy_push_state", "YY_START"},
                          {"yy_pop_state", "YY_START"},
                          {"yy_top_state", "YY_START"}};
    for (const auto &entry : named_features)
        if (named(user_code, actions, entry.word) &&
            std::find(on.begin(), on.end(), entry.feature) == on.end())
            on.push_back(entry.feature);
}

// What the direct engine's function needs besides the automaton.
DirectChoices direct_choices(const std::vector<std::string> &features,
                             const std::vector<int> &quiet) {
    DirectChoices choices;
    choices.quiet_rules = quiet;
    choices.yymore = std::find(features.begin(), features.end(), "yymore") != features.end();
    return choices;
}

} // namespace

std::span<const char *const> builtin_skeleton_lines() {
    return {kestrel_skeleton, kestrel_skeleton_count};
}

std::vector<std::string> runtime_features(const ScannerFeatures &features) {
    std::vector<std::string> on;
    const bool locations = features.bison_locations;
    const bool bridge = features.bison_bridge || locations;
    if (features.reentrant || bridge)
        on.push_back("reentrant");
    if (bridge)
        on.push_back("bison-bridge");
    if (locations)
        on.push_back("bison-locations");
    if (features.no_yyalloc)
        on.push_back("noyyalloc");
    if (features.no_yyrealloc)
        on.push_back("noyyrealloc");
    if (features.no_yyfree)
        on.push_back("noyyfree");
    for (const std::string &omitted : features.omitted_functions)
        on.push_back("no" + omitted);
    if (features.user_decl)
        on.push_back("YY_DECL");
    if (features.no_input)
        on.push_back("noinput");
    if (features.no_unput)
        on.push_back("nounput");
    if (features.no_stdinit)
        on.push_back("nostdinit");
    return on;
}

std::vector<std::string> skeleton_features(const ScannerFeatures &features, const EofRules &eof) {
    std::vector<std::string> on = runtime_features(features);
    if (features.yylineno)
        on.push_back("yylineno");
    if (features.noyywrap)
        on.push_back("noyywrap");
    if (eof.count > 0)
        on.push_back("eof");
    if (features.user_restart)
        on.push_back("yyrestart");
    if (features.debug)
        on.push_back("debug");
    if (features.user_action)
        on.push_back("YY_USER_ACTION");
    if (features.stack) { // the stack's functions, and YY_START, which gives what a push saves
        on.push_back("stack");
        on.push_back("YY_START");
    }
    return on;
}

void write_default_action(std::FILE *out, bool suppress) {
    std::fprintf(out, "#define YY_DEFAULT_ACTION %s;\n",
                 suppress ? "YY_FATAL_ERROR(\" KESTREL scanner jammed\")" : "ECHO");
}

namespace {

// The external names of the reentrant scanner besides yylex: the object's
// life and the accessors.  Its yytext, yyin, ... are fields, not renamed.
const char *const kReentrantNames[] = {
    "lex_init",   "lex_init_extra", "lex_destroy", "get_extra", "set_extra", "get_lineno",
    "set_lineno", "get_column",     "set_column",  "get_in",    "set_in",    "get_out",
    "set_out",    "get_leng",       "get_text",    "get_debug", "set_debug"};
const char *const kBridgeNames[] = {"get_lval", "set_lval"};
const char *const kLocationNames[] = {"get_lloc", "set_lloc"};
const char *const kClassicNames[] = {"text", "leng", "in", "out", "lineno"};
// The buffer interface of both scanners; "yy_" becomes the prefix alone.
const char *const kBufferNames[] = {"push_buffer_state", "pop_buffer_state"};
const char *const kUnderscoreBufferNames[] = {"create_buffer", "delete_buffer", "switch_to_buffer",
                                              "flush_buffer",  "scan_string",   "scan_bytes",
                                              "scan_buffer"};

void add_prefixed(PrefixRenames &renames, std::span<const char *const> tails,
                  const std::string &prefix) {
    for (const char *tail : tails)
        renames.push_back({std::string("yy") + tail, prefix + tail});
}

} // namespace

PrefixRenames prefix_renames(const ScannerFeatures &features) {
    const std::string &prefix = features.prefix;
    const bool locations = features.bison_locations;
    const bool bridge = features.bison_bridge || locations;
    const bool reentrant = features.reentrant || bridge;
    PrefixRenames renames = {{"yylex", prefix + "lex"}};
    add_prefixed(renames,
                 reentrant ? std::span<const char *const>(kReentrantNames)
                           : std::span<const char *const>(kClassicNames),
                 prefix);
    add_prefixed(renames, kBufferNames, prefix);
    for (const char *tail : kUnderscoreBufferNames)
        renames.push_back({std::string("yy_") + tail, prefix + "_" + tail});
    if (bridge)
        add_prefixed(renames, kBridgeNames, prefix);
    if (locations)
        add_prefixed(renames, kLocationNames, prefix);
    if (features.user_restart)
        renames.push_back({"yyrestart", prefix + "restart"});
    if (features.user_lval && !bridge)
        renames.push_back({"yylval", prefix + "lval"});
    if (features.no_yyalloc)
        renames.push_back({"yyalloc", prefix + "alloc"});
    if (features.no_yyrealloc)
        renames.push_back({"yyrealloc", prefix + "realloc"});
    if (features.no_yyfree)
        renames.push_back({"yyfree", prefix + "free"});
    return renames;
}

void write_prefix_names(std::FILE *out, const ScannerFeatures &features) {
    std::fprintf(out, "/* The external names of this scanner begin with %s. */\n",
                 features.prefix.c_str());
    for (const auto &[name, renamed] : prefix_renames(features))
        std::fprintf(out, "#define %s %s\n", name.c_str(), renamed.c_str());
}

void write_tables(std::FILE *out, const ScannerTables &tables) {
    const int states = tables.dfa.last_state();
    std::fprintf(out, "#define YY_JAM %d\n", states + 1);
    std::fprintf(out, "#define YY_JAM_BASE %d\n", tables.packed.jam_base);
    std::vector<int> index(states + 2, 0);
    write_accepts(out, tables, index);
    write_accept_index(out, tables, index);
    write_bases_and_defaults(out, tables);
    write_slots(out, tables);
    if (!tables.dfa.byte_class.empty())
        write_byte_classes(out, tables);
    if (tables.eof && tables.eof->count > 0)
        write_eof_rules(out, tables);
}

void write_scanner(Run &run, const ScannerTables &tables, int line, std::string_view user_code,
                   const std::function<void()> &copy_section3) {
    std::FILE *out = run.files.out;
    run.files.actions.reopen_for_reading();
    std::FILE *actions = run.files.actions.file();
    const std::string action_text = read_actions(actions);
    const std::string_view engine = engine_feature(run, user_code, action_text);
    write_runtime_choices(out, run.settings.features);
    // The direct engine holds the automaton in its code: of the tables it
    // reads only the <<EOF>> rules.
    if (engine != "direct")
        write_tables(out, tables);
    else if (tables.eof && tables.eof->count > 0)
        write_eof_rules(out, tables);
    write_yywrap_choice(out, run.settings.features, user_code);
    // The trace shows every token: no rule is passed over as quiet.
    std::vector<int> quiet;
    if (engine != "general" && !run.settings.features.debug)
        quiet = quiet_rules(action_text);
    write_quiet_rules(out, quiet);
    run.skeleton.features.push_back(std::string(engine));
    if (!tables.dfa.byte_class.empty())
        run.skeleton.features.push_back("class-rows");
    add_named_features(run.skeleton.features, user_code, action_text);
    copy_skeleton_section(run.skeleton, out);
    OutputLines *lines = run.files.lines.active() ? &run.files.lines : nullptr;
    copy_action_section(actions, out); // the user's declarations
    copy_skeleton_section(run.skeleton, out);
    copy_action_section(actions, out, lines); // the rules' cases
    if (lines)
        lines->write_back_directive(); // after the default rule's case
    copy_skeleton_section(run.skeleton, out);
    if (engine == "direct")
        write_direct_scanner(out, tables, direct_choices(run.skeleton.features, quiet));
    write_line_directive(out, line, run.settings);
    copy_section3();
    if (!run.settings.features.header_file.empty())
        write_header_file(run);
}

// ---- pieces written while the description is read ---------------------------

void write_start_condition_define(std::FILE *out, std::string_view name, int value) {
    std::fprintf(out, "#define %.*s %d\n", int(name.size()), name.data(), value);
}

namespace {

// A fixed-length head wins: the position is counted from the token's first
// character; otherwise it is moved back over the fixed-length trail.
void write_trailing_context(std::FILE *actions, int head_count, int trail_count, bool never_empty) {
    std::fprintf(actions, "YY_DO_BEFORE_SCAN; /* undo effects of setting up yytext */\n");
    if (head_count > 0) {
        if (head_count - 1 > 0)
            std::fprintf(actions, "yy_c_buf_p = yy_b_buf_p + %d;\n", head_count - 1);
        else
            std::fprintf(actions, "yy_c_buf_p = yy_b_buf_p;\n");
    }
    if (head_count <= 0)
        std::fprintf(actions, "yy_c_buf_p -= %d;\n", trail_count);
    if (head_count <= 0 && never_empty)
        std::fprintf(actions, "if ( yy_c_buf_p < yy_b_buf_p ) /* an empty head: the token is the "
                              "context's first character */\n    yy_c_buf_p = yy_b_buf_p;\n");
    std::fprintf(actions, "YY_DO_BEFORE_ACTION; /* set up yytext again */\n");
}

} // namespace

void RuleCaseWriter::write_case(std::FILE *actions, int rule, int head_count, int trail_count,
                                bool shares_next_action, bool count_lines, bool never_empty) {
    const bool context = head_count > 0 || trail_count > 0;
    if (case_runs_on_after_context_)
        std::fputs("/* FALLTHROUGH */\n", actions);
    std::fprintf(actions, "case %d:\n", rule);
    if (context && case_runs_on_) {
        std::fprintf(actions, "if ( yy_act == %d )\n{\n", rule);
        write_trailing_context(actions, head_count, trail_count, never_empty);
        std::fputs("}\n", actions);
    } else if (context) {
        write_trailing_context(actions, head_count, trail_count, never_empty);
    }
    case_runs_on_ = shares_next_action;
    case_runs_on_after_context_ = shares_next_action && context;
    if (count_lines && !shares_next_action)
        std::fputs("YY_COUNT_LINES\n", actions);
    if (user_action_ && !shares_next_action)
        std::fputs("YY_USER_ACTION\n", actions);
}

// A rule that runs on into an <<EOF>> case has not counted its newlines yet
// (at the end of the input the text is empty: the end adds none).
void RuleCaseWriter::write_eof_case(std::FILE *actions, int rule, bool shares_next_action,
                                    bool count_lines) {
    if (case_runs_on_after_context_)
        std::fputs("/* FALLTHROUGH */\n", actions);
    std::fprintf(actions, "case YY_EOF_RULE(%d):\n", rule);
    if (count_lines && !shares_next_action)
        std::fputs("YY_COUNT_LINES\n", actions);
    case_runs_on_ = shares_next_action;
    case_runs_on_after_context_ = false;
}

void write_default_rule_action(std::FILE *actions) {
    std::fputs("YY_DEFAULT_ACTION;\n\tYY_BREAK\n", actions);
}

} // namespace kestrel
