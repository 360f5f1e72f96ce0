// diagnostics.cpp: the Y-code message table and the report forms.
//
// The texts are spelled as the messages read, trailing blanks and
// spellings included.  The plain form writes its text unchanged (so a
// doubled percent sign shows doubled); the forms with arguments use the text
// as a printf format.
#include "diagnostics.h"

#include "support/message.h"

namespace marten {

namespace {

const char *const kMessages[kMessageCount] = {
    "oversized production rule",                     // Y5000 kOversizedRule
    "nonterminal \"%s\" not rewritten",              // Y5001 kNotRewritten
    "\"pyield\" %d error",                           // Y5002 kPyieldError
    "state/nolook error",                            // Y5003 kStateWithoutLookahead
    "state space overflow",                          // Y5004 kStateSpaceOverflow
    "useless nonterminal \"%s\" ",                   // Y5005 kUselessNonterminal
    "state space overflow",                          // Y5006 kItemStoreOverflow
    "working set overflow",                          // Y5007 kWorkingSetOverflow
    "lookahead set overflow",                        // Y5008 kLookaheadSetOverflow
    "bad \"%%start\" declaration",                   // Y5009 kBadStart
    "bad \"%%type\" declaration",                    // Y5010 kBadType
    "type redeclaration of terminal \"%s\" ",        // Y5011 kTerminalTypeRedeclared
    "type redeclaration of nonterminal \"%s\" ",     // Y5012 kNonterminalTypeRedeclared
    "prec redeclaration of symbol \"%s\" ",          // Y5013 kPrecRedeclared
    "type redeclaration of symbol \"%s\" ",          // Y5014 kSymbolTypeRedeclared
    "misplaced type declaration of symbol \"%s\" ",  // Y5015 kMisplacedType
    "syntax error",                                  // Y5016 kSyntaxError
    "EOF before \"%%\" ",                            // Y5017 kEofBeforeMark
    "bad first rule",                                // Y5018 kBadFirstRule
    "token on LHS of grammar rule",                  // Y5019 kTokenOnLeftSide
    "missing \";\" or \"|\" ",                       // Y5020 kMissingRuleEnd
    "bad \"%%prec\" declaration",                    // Y5021 kBadPrec
    "nonterminal \"%s\" after \"%%prec\" ",          // Y5022 kNonterminalAfterPrec
    "too many grammar rules, limit %d",              // Y5023 kTooManyRules
    "LHS expects a value",                           // Y5024 kLeftSideNeedsValue
    "potential type clash",                          // Y5025 kTypeClash
    "too many nonterminals, limit %d",               // Y5026 kTooManyNonterminals
    "too many terminals, limit %d",                  // Y5027 kTooManyTerminals
    "bad escape",                                    // Y5028 kBadEscape
    "bad \"\\nnn\" ",                                // Y5029 kBadOctalEscape
    "\"\\000\" is illegal",                          // Y5030 kNullCharacter
    "symbol pool overflow",                          // Y5031 kPoolOverflow
    "bad \"< ... >\" ",                              // Y5032 kBadTypeTag
    "missing \"'\" or \"\"\" ",                      // Y5033 kMissingQuote
    "bad reserved word \"%s\" ",                     // Y5034 kBadReservedWord
    "\"%s\" needs a type",                           // Y5035 kNeedsType
    "misplaced definition of \"%s\" ",               // Y5036 kMisplacedDefinition
    "EOF in \"%%union\" definition",                 // Y5037 kEofInUnion
    "EOF before \"%%}\" ",                           // Y5038 kEofBeforeCodeEnd
    "bad comment syntax",                            // Y5039 kBadComment
    "EOF in comment",                                // Y5040 kEofInComment
    "bad \"$<...>\" ",                               // Y5041 kBadValueTag
    "bad usage of \"$%d\" ",                         // Y5042 kBadValueUsage
    "\"$%d\" needs a type",                          // Y5043 kValueNeedsType
    "\"\\n\" in string or character",                // Y5044 kNewlineInLiteral
    "EOF in string or character",                    // Y5045 kEofInLiteral
    "non-terminating action",                        // Y5046 kUnterminatedAction
    "action table overflow",                         // Y5047 kActionTableOverflow
    nullptr,                                         // Y5048: no such report
    nullptr,                                         // Y5049: no such report
    "internal array overflow",                       // Y5050 kInternalArrayOverflow
    "fail to place goto \"%d\" ",                    // Y5051 kGotoNotPlaced
    "clobber of internal array (%d, %d)",            // Y5052 kArrayClobbered
    "fail to place state \"%d\" ",                   // Y5053 kStateNotPlaced
    "internal space overflow",                       // Y5054 kInternalSpaceOverflow
    "cannot reopen tempfile",                        // Y5055 kCannotReopenTemp
    "EOF inside action code",                        // Y5056 kEofInActionCode
    "%s",                                            // Y5057 kQuickCheckMessage
    "optimizer out of space",                        // Y5058 kOptimizerOutOfSpace
    "number of <types> exceeded",                    // Y5059 kTooManyTypes
    "expected %d shift/reduce conflicts, found %d",  // Y5060 kUnexpectedConflictCount
    "token number too large, limit %d",              // Y5061 kTokenNumberTooLarge
    "character code too large, limit %d",            // Y5062 kCharacterCodeTooLarge
    "\"%s\" is not supported",                       // Y5063 kNotSupported
    "bad value for \"%s\" ",                         // Y5064 kBadDirectiveValue
    "unknown reference \"%s\" ",                     // Y5065 kUnknownReference
    "ambiguous reference \"%s\" ",                   // Y5066 kAmbiguousReference
    "alias \"%s\" names another token",              // Y5067 kAliasClash
    "expected %d reduce/reduce conflicts, found %d", // Y5068 kUnexpectedRrConflictCount
    "short table entry %d, limits -32768, 32767",    // Y5069 kShortTableEntry
    "number too large in \"%s\" ",                   // Y5070 kReferenceNumberTooLarge
};

const char *const kMultipleType = "Multiple Type Definintion";

// The texts that the compilers' form prints in place of stored ones that
// do not say what is wrong or what is expected; the same arguments fill
// them.  Reports that can name more (the token found, the types) pass
// their own text.
struct CompilerText {
    YCode code;
    const char *text;
};

const CompilerText kCompilerTexts[] = {
    {YCode::kBadStart, "%%start needs the name of a nonterminal"},
    {YCode::kBadType, "%%type needs a <type> tag before the names it gives the type"},
    {YCode::kBadFirstRule, "the rules section begins with a rule: a name and \":\""},
    {YCode::kBadPrec, "%%prec needs a token name after it"},
    {YCode::kLeftSideNeedsValue,
     "the left side has a type, and a rule without symbols or action gives it no value"},
    {YCode::kBadEscape, "unknown escape in a literal"},
    {YCode::kBadOctalEscape, "an octal escape in a literal has three digits, \"\\nnn\""},
    {YCode::kBadTypeTag, "a type tag \"<...>\" needs a type name and its \">\" on the same line"},
    {YCode::kMissingQuote, "a literal needs its closing quote on the same line"},
    {YCode::kBadReservedWord, "unknown directive \"%%%s\""},
    {YCode::kBadComment, "\"/\" begins no comment here (\"/*\" or \"//\")"},
    {YCode::kBadValueTag, "\"$<\" needs a type name and \">\" after it"},
    {YCode::kBadValueUsage,
     "\"$%d\" names no value here: in a rule's action $n counts the symbols before it"},
    {YCode::kUnterminatedAction, "the file ends inside an action: a \"}\" is missing"},
    {YCode::kTooManyTypes, "too many different <type> tags"},
    {YCode::kBadDirectiveValue, "\"%s\" does not take this value"},
};

} // namespace

const char *message_text(YCode code) {
    return kMessages[static_cast<int>(code) - kFirstYCode];
}

const char *compiler_text(YCode code) {
    for (const CompilerText &entry : kCompilerTexts)
        if (entry.code == code)
            return entry.text;
    return message_text(code);
}

void end_run(int status) {
    throw RunFailure{status};
}

void out_of_memory() {
    std::fputs("Insufficent Dynamic Memory\n", stdout);
    std::fflush(stdout);
    end_run(1);
}

void Diagnostics::position(YCode code, bool blank_after_colon) {
    std::fprintf(err_, "%s(%d): ", input_name_.c_str(), line);
    std::fprintf(err_,
                 blank_after_colon ? " Error(Y%d): " : " Error(Y%d):", static_cast<int>(code));
}

namespace {

// The reports that say marten itself went wrong, not the grammar.
bool internal_code(YCode code) {
    switch (code) {
    case YCode::kPyieldError:
    case YCode::kStateWithoutLookahead:
    case YCode::kInternalArrayOverflow:
    case YCode::kGotoNotPlaced:
    case YCode::kArrayClobbered:
    case YCode::kStateNotPlaced:
    case YCode::kInternalSpaceOverflow:
        return true;
    default:
        return false;
    }
}

} // namespace

// Every report form ends here with its filled-in text.
void Diagnostics::write(YCode code, const std::string &text, bool blank_after_colon) {
    ++error_count_;
    if (form == kit::MessageForm::kProgram) {
        position(code, blank_after_colon);
        std::fputs(text.c_str(), err_);
        std::fputc('\n', err_);
        return;
    }
    std::string name = "Y" + std::to_string(static_cast<int>(code));
    std::string shown = internal_code(code) ? kit::internal_message(name, text) : text;
    std::fputs(kit::gnu_message("marten", at(), kit::Severity::kError, shown, name).c_str(), err_);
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
    end_run(1);
}

// The plain form writes its text as stored (a doubled percent sign stays
// doubled in the program's form); the compilers' form shows it as printed.
void Diagnostics::report(YCode code) {
    bool program = form == kit::MessageForm::kProgram;
    write(code, program ? message_text(code) : kit::format(compiler_text(code), 0), true);
    after_report();
}

void Diagnostics::report_number(YCode code, int number) {
    write(code, kit::format(shown_text(code), number), true);
    after_report();
}

void Diagnostics::report_name(YCode code, const char *name) {
    write(code, kit::format(shown_text(code), name), true);
    after_report();
}

void Diagnostics::report_numbers(YCode code, int first, int second) {
    write(code, kit::format(shown_text(code), first, second), false);
    after_report();
}

const char *Diagnostics::shown_text(YCode code) const {
    return form == kit::MessageForm::kGnu ? compiler_text(code) : message_text(code);
}

void Diagnostics::fatal(YCode code) {
    report(code);
    end_run(1);
}

void Diagnostics::fatal_number(YCode code, int number) {
    report_number(code, number);
    end_run(1);
}

void Diagnostics::fatal_name(YCode code, const char *name) {
    report_name(code, name);
    end_run(1);
}

void Diagnostics::fatal_told(YCode code, const std::string &told) {
    if (form == kit::MessageForm::kProgram)
        fatal(code);
    write(code, told, true);
    after_report();
    end_run(1);
}

void Diagnostics::fatal_name_told(YCode code, const char *name, const std::string &told) {
    if (form == kit::MessageForm::kProgram)
        fatal_name(code, name);
    write(code, told, true);
    after_report();
    end_run(1);
}

void Diagnostics::fatal_number_told(YCode code, int number, const std::string &told) {
    if (form == kit::MessageForm::kProgram)
        fatal_number(code, number);
    write(code, told, true);
    after_report();
    end_run(1);
}

void Diagnostics::tell_large_lifts(bool liftable) {
    if (!liftable)
        return;
    if (form == kit::MessageForm::kGnu)
        std::fputs(kit::gnu_message("marten", at(), kit::Severity::kNote,
                                    "this capacity is lifted by --large", "")
                       .c_str(),
                   err_);
    else
        std::fprintf(err_, "%s(%d): this capacity is lifted by --large\n", input_name_.c_str(),
                     line);
}

void Diagnostics::fatal_capacity(YCode code, bool liftable) {
    bool program = form == kit::MessageForm::kProgram;
    write(code, program ? message_text(code) : kit::format(compiler_text(code), 0), true);
    tell_large_lifts(liftable);
    after_report();
    end_run(1);
}

void Diagnostics::fatal_capacity_number(YCode code, int limit, bool liftable) {
    write(code, kit::format(shown_text(code), limit), true);
    tell_large_lifts(liftable);
    after_report();
    end_run(1);
}

void Diagnostics::warn_multiple_type(const char *name) {
    if (form == kit::MessageForm::kGnu) {
        warn(std::string("type of \"") + name + "\" declared more than once");
        return;
    }
    std::fprintf(err_, "%s(%d): Warning: %s [%s]\n", input_name_.c_str(), line, kMultipleType,
                 name);
    std::fflush(err_);
}

void Diagnostics::warn_file(const std::string &text) {
    kit::write_message(
        err_, kit::gnu_message("marten", {input_name_, 0}, kit::Severity::kWarning, text, ""));
}

void Diagnostics::warn_line(int at_line, const std::string &text) {
    kit::write_message(err_, kit::gnu_message("marten", {input_name_, at_line},
                                              kit::Severity::kWarning, text, ""));
}

void Diagnostics::warn(const std::string &text) {
    kit::write_message(err_, kit::gnu_message("marten", at(), kit::Severity::kWarning, text, ""));
}

} // namespace marten
