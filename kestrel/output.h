// output: the scanner output file after section 1.
//
// The file is assembled from four sources in a fixed order: lines written
// here (the jam defines and the six tables), the skeleton (built in, or the
// -p file), the temporary action file (the user's declarations, then one
// case per rule), and section 3 of the description, which the description
// scanner copies last.  The skeleton's four parts are separated by marker
// lines; a -p skeleton with fewer parts simply runs out, and every later
// copy writes nothing from it.
//
// The tables are the accept list yy_acclist, its index yy_accidx, and the
// packed transition arrays yy_base, yy_def (default), yy_target (next) and
// yy_chk (check).  Each is declared
// with the smallest element type its values need (char, short int or long
// int), and the packer's markers are turned into the state numbers the
// scanner follows: a jam-marker base becomes the jam base, a jam-marker
// default the jam state, a template default the template's state number.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel {

struct DfaTable;
struct EofRules;
struct PackedTables;
struct Run;
struct ScannerFeatures;

// What the tables are made of: the DFA's accept lists and the packed rows.
// rule_count counts every rule, the default rule included.
struct ScannerTables {
    const DfaTable &dfa;
    const PackedTables &packed;
    int rule_count;
    const EofRules *eof = nullptr; // the <<EOF>> rules, if any
};

// ---- Pieces written while the description is read ----------------------

// "#define <name> <value>" on the scanner output for a start condition.
void write_start_condition_define(std::FILE *out, std::string_view name, int value);

// The case label of each rule in the temporary action file, with the code
// that moves the scan position back to the end of the head of a rule with
// trailing context.  A rule whose action is "|" shares the next rule's
// action: its case has no break line and runs on into the next one, whose
// trailing-context code then runs for its own rule only; a run-on after
// trailing-context code is marked for the compiler, since it is meant.
class RuleCaseWriter {
  public:
    // user_action: every case (once for a group that shares an action, in
    // its last case, after the trailing-context code and the line count)
    // runs the description's YY_USER_ACTION before the action.
    explicit RuleCaseWriter(bool user_action = false) : user_action_(user_action) {}
    // count_lines: the case adds the newlines of the token to yylineno
    // (YY_COUNT_LINES after the trailing-context code has set yytext), once
    // for a group of cases that share an action, in its last case.
    // never_empty: the head can match the empty text, and a token moved
    // back to nothing keeps the context's first character.
    void write_case(std::FILE *actions, int rule, int head_count, int trail_count,
                    bool shares_next_action, bool count_lines = false, bool never_empty = false);
    // The case of the k-th <<EOF>> rule, "case YY_EOF_RULE(k):".
    void write_eof_case(std::FILE *actions, int rule, bool shares_next_action, bool count_lines);

  private:
    bool user_action_ = false;
    bool case_runs_on_ = false;               // the last case runs on into the next
    bool case_runs_on_after_context_ = false; // ... after trailing-context code
};

// The action of the default rule, which echoes a character no rule matches.
void write_default_rule_action(std::FILE *actions);

// ---- After section 2 -----------------------------------------------------

// The built-in skeleton's lines (skeleton.c, embedded by the build).
std::span<const char *const> builtin_skeleton_lines();

// The skeleton features that the description's rules and options switch
// on: "yylineno", "noyywrap", "eof" (it has <<EOF>> rules), "YY_DECL" and
// "YY_USER_ACTION" (the description names them), "stack" with "YY_START"
// (%option stack), and those of runtime_features.  write_scanner adds the
// engine and the features that the code names (yymore, yyterminate,
// yyrestart, YY_START or YYSTATE, YY_USER_INIT).
std::vector<std::string> skeleton_features(const ScannerFeatures &features, const EofRules &eof);
// The features that the %option lines alone switch on, which skeleton part
// 1 already reads: "reentrant" (also for the parser bridge),
// "bison-bridge" (also for bison-locations), "bison-locations",
// "noyyalloc", "noyyrealloc", "noyyfree", "no" and the name of each API
// function left out ("noyyget_text"), "noinput", "nounput", "nostdinit",
// and "YY_DECL" when the description names it.
std::vector<std::string> runtime_features(const ScannerFeatures &features);

// "#define YY_DEFAULT_ACTION ...": the default rule echoes the character
// no rule matches, or with `suppress` (-s, %option nodefault) ends the run
// of the scanner with " KESTREL scanner jammed".
void write_default_action(std::FILE *out, bool suppress);

// The defines that rename the scanner's external names (yylex, yytext,
// yyleng, yyin, yyout, yylineno, and yyrestart when the description names
// it) to begin with the features' prefix; a yywrap
// function of the user's code gets its define with the scanner's choice of
// yywrap, after section 1.
void write_prefix_names(std::FILE *out, const ScannerFeatures &features);

// The same renames as pairs of the yy name and the prefixed one, in the
// order of the defines.
using PrefixRenames = std::vector<std::pair<std::string, std::string>>;
PrefixRenames prefix_renames(const ScannerFeatures &features);

// The packed arrays' bases and defaults as the scanner file holds them: the
// packer's markers turned into state numbers (the jam state L + 1, template
// t the state L + t + 1), indexed 0..L + templates.
void converted_bases_and_defaults(const ScannerTables &tables, std::vector<int> &base,
                                  std::vector<int> &default_of);
// The target that slot `slot` of the packed arrays holds in the scanner
// file: a free slot or a slot without a transition leads to the jam state.
int slot_target(const ScannerTables &tables, int slot);
// The rules whose action does nothing (a ";" alone), from the temporary
// action file's text: after their tokens the scan goes on at once.
std::vector<int> quiet_rules(std::string_view actions);

// "#define YY_JAM %d", "#define YY_JAM_BASE %d", then the six arrays; with <<EOF>> rules the array
// yy_eof_rule after them.
void write_tables(std::FILE *out, const ScannerTables &tables);

// Everything after section 1: the tables, the user's yywrap define (see
// user_code.h) for the code the description copies, skeleton part 2, the
// action file up to its end-of-prolog line, skeleton part 3, the rest of the action
// file, skeleton part 4, a line directive for `line`, then section 3 through
// copy_section3.  The skeleton's engine feature is "fast" when no code
// names REJECT and no --general-runtime asks for the general engine, else
// "general" (see skeleton.c).
void write_scanner(Run &run, const ScannerTables &tables, int line, std::string_view user_code,
                   const std::function<void()> &copy_section3);

} // namespace kestrel
