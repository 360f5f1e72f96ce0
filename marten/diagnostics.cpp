// diagnostics.cpp: the Y-code message table and the report forms.
//
// The texts are kept exactly as the messages read, trailing blanks and
// spellings included.  The plain form writes its text unchanged (so a
// doubled percent sign shows doubled); the forms with arguments use the text
// as a printf format.
#include "diagnostics.h"

namespace marten {

namespace {

const char *const kMessages[kMessageCount] = {
    "oversized production rule",                    // Y5000
    "nonterminal \"%s\" not rewritten",             // Y5001
    "\"pyield\" %d error",                          // Y5002
    "state/nolook error",                           // Y5003
    "state space overflow",                         // Y5004
    "useless nonterminal \"%s\" ",                  // Y5005
    "state space overflow",                         // Y5006
    "working set overflow",                         // Y5007
    "lookahead set overflow",                       // Y5008
    "bad \"%%start\" declaration",                  // Y5009
    "bad \"%%type\" declaration",                   // Y5010
    "type redeclaration of terminal \"%s\" ",       // Y5011
    "type redeclaration of nonterminal \"%s\" ",    // Y5012
    "prec redeclaration of symbol \"%s\" ",         // Y5013
    "type redeclaration of symbol \"%s\" ",         // Y5014
    "misplaced type declaration of symbol \"%s\" ", // Y5015
    "syntax error",                                 // Y5016
    "EOF before \"%%\" ",                           // Y5017
    "bad first rule",                               // Y5018
    "token on LHS of grammar rule",                 // Y5019
    "missing \";\" or \"|\" ",                      // Y5020
    "bad \"%%prec\" declaration",                   // Y5021
    "nonterminal \"%s\" after \"%%prec\" ",         // Y5022
    "too many grammar rules, limit %d",             // Y5023
    "LHS expects a value",                          // Y5024
    "potential type clash",                         // Y5025
    "too many nonterminals, limit %d",              // Y5026
    "too many terminals, limit %d",                 // Y5027
    "bad escape",                                   // Y5028
    "bad \"\\nnn\" ",                               // Y5029
    "\"\\000\" is illegal",                         // Y5030
    "symbol pool overflow",                         // Y5031
    "bad \"< ... >\" ",                             // Y5032
    "missing \"'\" or \"\"\" ",                     // Y5033
    "bad reserved word \"%s\" ",                    // Y5034
    "\"%s\" needs a type",                          // Y5035
    "misplaced definition of \"%s\" ",              // Y5036
    "EOF in \"%%union\" definition",                // Y5037
    "EOF before \"%%}\" ",                          // Y5038
    "bad comment syntax",                           // Y5039
    "EOF in comment",                               // Y5040
    "bad \"$<...>\" ",                              // Y5041
    "bad usage of \"$%d\" ",                        // Y5042
    "\"$%d\" needs a type",                         // Y5043
    "\"\\n\" in string or character",               // Y5044
    "EOF in string or character",                   // Y5045
    "non-terminating action",                       // Y5046
    "action table overflow",                        // Y5047
    "cannot open tempfile",                         // Y5048
    "bad tempfile",                                 // Y5049
    "internal array overflow",                      // Y5050
    "fail to place goto \"%d\" ",                   // Y5051
    "clobber of internal array (%d, %d)",           // Y5052
    "fail to place state \"%d\" ",                  // Y5053
    "internal space overflow",                      // Y5054
    "cannot reopen tempfile",                       // Y5055
    "EOF inside action code",                       // Y5056
    "%s",                                           // Y5057
    "optimizer out of space",                       // Y5058
    "number of <types> exceeded",                   // Y5059
};

const char *const kMultipleType = "Multiple Type Definintion";

} // namespace

const char *message_text(YCode code) {
    return kMessages[code - kFirstYCode];
}

void end_run(int status, bool discard_outputs) {
    throw RunFailure{status, discard_outputs};
}

void Diagnostics::position(YCode code, bool blank_after_colon) {
    ++error_count_;
    std::fprintf(err_, "%s(%d): ", input_name_.c_str(), line);
    std::fprintf(err_,
                 blank_after_colon ? " Error(Y%d): " : " Error(Y%d):", static_cast<int>(code));
}

void Diagnostics::after_report() {
    std::fflush(err_);
    if (!stop_on_error)
        return;
    // The summary reports nothing of its own; guard anyway so that a fault
    // inside it cannot recurse.
    if (summary && !summary_running_) {
        summary_running_ = true;
        summary();
    }
    end_run(1, true);
}

void Diagnostics::report(YCode code) {
    position(code, true);
    std::fputs(message_text(code), err_);
    std::fputc('\n', err_);
    after_report();
}

void Diagnostics::report_number(YCode code, int number) {
    position(code, true);
    std::fprintf(err_, message_text(code), number);
    std::fputc('\n', err_);
    after_report();
}

void Diagnostics::report_name(YCode code, const char *name) {
    position(code, true);
    std::fprintf(err_, message_text(code), name);
    std::fputc('\n', err_);
    after_report();
}

void Diagnostics::report_numbers(YCode code, int first, int second) {
    position(code, false);
    std::fprintf(err_, message_text(code), first, second);
    std::fputc('\n', err_);
    after_report();
}

void Diagnostics::fatal(YCode code) {
    report(code);
    end_run(1, true);
}

void Diagnostics::fatal_number(YCode code, int number) {
    report_number(code, number);
    end_run(1, true);
}

void Diagnostics::fatal_name(YCode code, const char *name) {
    report_name(code, name);
    end_run(1, true);
}

void Diagnostics::warn_multiple_type(const char *name) {
    std::fprintf(err_, "%s(%d): Warning: %s [%s]\n", input_name_.c_str(), line, kMultipleType,
                 name);
    std::fflush(err_);
}

} // namespace marten
