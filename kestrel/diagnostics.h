// diagnostics.h: the numbered messages of kestrel (L-codes), the three report
// forms and the one exception type that ends a run.
//
// - A fatal report writes "KESTREL: <text>\n" on standard error, an internal
//   report "KESTREL: fatal internal error <text>\n"; both then throw RunExit
//   with status 1.  main catches RunExit once: the destructors of the run's
//   files close the skeleton and close and remove the temporary action file
//   on the way, so no way out of a run leaves it behind.  Nothing else throws.
// - A syntax error report writes "Syntax error at line %d:  %s\n" with the
//   current description line, sets the syntax-error flag and returns: reading
//   goes on so that later errors are reported too; the flag makes the run
//   skip the automaton and the rest of the output.
// - The description scanner's own fatal conditions ("wisp scanner jammed" and
//   the like) print their plain text with scanner_fatal, which ends the run
//   through RunExit as well.
//
// Every message text lives in the table below, spelled exactly as the
// generator prints it and opening with its L-code; each constant is named by
// what the message reports, and callers pass the constant (a format for the
// texts with a %d, %c or %s).
#pragma once

#include <cstdio>
#include <string>

#include "support/diagnostic.h"

namespace kestrel {

// ---- Message texts -------------------------------------------------------

namespace msg {
// Description scanner (lexical level).
inline constexpr const char *kIllegalCharacter = "L001: illegal character";
inline constexpr const char *kIncompleteNameDefinition = "L0002: incomplete name definition";
inline constexpr const char *kIndentedCodeOutsideAction =
    "L0003: indented code found outside of action";
inline constexpr const char *kUndefinedName = "L0004: undefined {name}";
inline constexpr const char *kBadStartConditionName = "L0005: bad start condition name";
inline constexpr const char *kMissingQuote = "L0006: missing quote";
inline constexpr const char *kBadCharacterInBraces = "L0007: bad character inside {}'s";
inline constexpr const char *kMissingBrace = "L0008: missing }";
inline constexpr const char *kBadNameInBraces = "L0009: bad name in {}'s";
inline constexpr const char *kDescriptionReadFailed = "fread() in kestrel scanner failed";
inline constexpr const char *kSection3ReadError =
    "L0010: fatal read error in section 3 of the scanner description file";
// Rule grammar.
inline constexpr const char *kSection1Error =
    "L0011: unknown error processing section 1 of the scanner description file";
inline constexpr const char *kSection1BadConditionList =
    "L0012: bad start condition list in section 1 of the scanner description file";
inline constexpr const char *kUnrecognizedRule =
    "L0013: unrecognized rule in section 2 of the scanner description file";
inline constexpr const char *kUndeclaredCondition = "L0014: undeclared start condition";
inline constexpr const char *kSection2BadConditionList =
    "L0015: bad start condition list in section 2 of the scanner description file";
inline constexpr const char *kTrailingContextTwice = "L0016: trailing context used twice";
inline constexpr const char *kIllegalTrailingContext =
    "L0017: illegal trailing context: neither its head nor its context has a fixed length";
inline constexpr const char *kBadIterationValues = "L0018: bad iteration values";
inline constexpr const char *kIterationNotPositive = "L0019: iteration value must be positive";
inline constexpr const char *kNullInRule = "L0020: null in rule";
inline constexpr const char *kNegativeRange = "L0021: negative range in character class";
// Names and start conditions.
inline constexpr const char *kSymbolTableMemory = "L0022: symbol table memory allocation failed";
inline constexpr const char *kNameDefinedTwice = "L0023: name defined twice";
inline constexpr const char *kConditionDeclaredTwice = "L0024: start condition %s declared twice";
// NFA.
inline constexpr const char *kTooManyNfaStates =
    "L0025: input rules are too complicated (more than %d NFA states)";
inline constexpr const char *kTooManyTransitions = "L0026: found too many transitions";
// Utilities.
inline constexpr const char *kIntArrayMemory =
    "L0031: memory allocation of an internal integer array failed";
inline constexpr const char *kStringCopyMemory =
    "L0032: dynamic memory failure in copying a string";
inline constexpr const char *kNullEscapeWithout8Bit =
    "L0033: escape sequence for null not allowed without -8 switch";
inline constexpr const char *kArrayReallocMemory =
    "L0035: memory reallocation of a dynamic array failed";
// Subset construction.
inline constexpr const char *kClosureCheckFailed =
    "L0036: consistency check failed in the epsilon closure";
inline constexpr const char *kDfaStateMemory =
    "L0037: dynamic memory failure in converting a set of NFA states into DFA state";
inline constexpr const char *kTransitionCheckFailed =
    "L0038: consistency check failed in symbol transitions";
inline constexpr const char *kBadTransitionCharacter = "L0039: bad transition character detected";
inline constexpr const char *kTooManyDfaStates =
    "L0070: input rules are too complicated (> %d DFA states)";
inline constexpr const char *kTooManySetEntries =
    "L0071: input rules are too complicated (> %d NFA states in all DFA states together)";
inline constexpr const char *kTablesTooLarge =
    "L0072: the scanner's tables would hold more than %d entries (64 MB of long entries)";
// The run.
inline constexpr const char *kSeparateFlagC = "L0040: -C flag must be given separately";
inline constexpr const char *kSeparateFlagP = "L0040: -p flag must be given separately";
inline constexpr const char *kUnknownFlag = "L0041: unknown flag %c";
inline constexpr const char *kUnknownLongOption = "L0041: unknown flag %s";
inline constexpr const char *kCannotCreateOutput = "L0042: could not create scanner output file";
inline constexpr const char *kExtraArguments = "L0043: extraneous argument(s) given";
inline constexpr const char *kCannotOpenInput = "L0044: can't open input file %s";
inline constexpr const char *kCannotOpenSkeleton = "L0045: can't open skeleton file %s";
inline constexpr const char *kCannotOpenActionFile = "L0046: can't open temporary action file %s";
inline constexpr const char *kFatalParseError = "L0047: fatal parse error at line %d";
// Rules for the end of the input and %option lines.
inline constexpr const char *kEofRuleWithPattern = "L0049: <<EOF>> takes no pattern";
inline constexpr const char *kSecondEofRule = "L0050: second <<EOF>> rule for a start condition";
inline constexpr const char *kBadPrefix =
    "L0051: prefix needs a name of letters, digits and underscores";
inline constexpr const char *kUnknownOption = "L0080: unknown %%option name \"%s\"";
inline constexpr const char *kUnsupportedOption = "L0081: %%option %s is not supported by kestrel";
inline constexpr const char *kOptionNeedsValue = "L0082: %%option %s needs a value";
inline constexpr const char *kOptionTakesNoValue = "L0083: %%option %s takes no value";
inline constexpr const char *kMissingScopeEnd = "L0084: missing } of a start condition scope";
inline constexpr const char *kMissingTopEnd = "L0085: missing } of a %top block";
inline constexpr const char *kUnclosedOptionValue =
    "L0090: the quoted value of %%option %s has no closing quote";
inline constexpr const char *kEmptyHeadContext =
    "L0092: the head of this trailing context can match the empty text; where it does, the token "
    "is the first character of the context";
inline constexpr const char *kDirectReject =
    "L0095: --direct cannot write a scanner whose code names REJECT: REJECT needs the state of "
    "every character, which only the general engine keeps";
inline constexpr const char *kDirectGeneral =
    "L0096: --direct and --general-runtime ask for two different engines";
inline constexpr const char *kEmptyDescription =
    "L0091: the description is empty: a scanner needs at least the %% line before its rules";
inline constexpr const char *kUnsupportedClassOperator =
    "L0086: the character class operator %s is not supported by kestrel";
inline constexpr const char *kUnsupportedPatternOptions =
    "L0087: pattern options (?...) are not supported by kestrel";
inline constexpr const char *kUnsupportedArray =
    "L0088: %array is not supported by kestrel: yytext is a pointer";
inline constexpr const char *kMainWithBridge =
    "L0089: %option main is not supported with bison-bridge: its yylex needs a parser's value";
// Description errors found beyond the rule tables.
inline constexpr const char *kMissingClassEnd = "L0052: missing ] of a character class";
inline constexpr const char *kMissingConditionListEnd =
    "L0053: missing > of a start condition list";
inline constexpr const char *kMissingCommentEnd = "L0055: missing */ of a comment";
inline constexpr const char *kNestedTooDeeply =
    "L0054: rule nested too deeply at line %d (the rule parser's stack holds %d entries)";

// Texts without a code.
inline constexpr const char *kStrdupNull = "char pointer pointer adrress 0 in strdup";
// A scanner output or temporary action file that could not be written
// completely (a full disk, -C/dev/full).
inline constexpr const char *kOutputWriteFailed = "could not write scanner output file %s";
inline constexpr const char *kStdoutWriteFailed = "could not write standard output";
inline constexpr const char *kActionWriteFailed = "could not write temporary action file %s";
} // namespace msg

// ---- The end of a run ----------------------------------------------------

// Thrown by every fatal report after it has printed; caught once in main,
// which returns the status.
struct RunExit {
    int status = 1;
    std::string message; // what was printed, without its line end (for tests)
};

// Report fatal: "KESTREL: %s\n" on standard error, then RunExit{1}.
[[noreturn]] void fatal(const char *text);
// Report fatal with number / with text: the format is filled in, then as
// fatal().
[[noreturn]] void fatal_number(const char *format, int value);
[[noreturn]] void fatal_text(const char *format, const char *text);
[[noreturn]] void fatal_numbers(const char *format, int first, int second);
// Report fatal with the text that the compilers' form prints in place of
// the stored one (the code is still taken from the stored text), where the
// report can name more (the file and the reason).
[[noreturn]] void fatal_told(const char *text, const std::string &told);
// Report internal: "KESTREL: fatal internal error %s\n", then RunExit{1}.
[[noreturn]] void fatal_internal(const char *text);
// The description scanner's own fatal conditions: the text and a line end on
// standard error, then RunExit{1}.
[[noreturn]] void scanner_fatal(const char *text);

// ---- The form of the reports ---------------------------------------------
//
// The reports are free functions that any phase may call, so their form is
// one setting of the process, made once by the start-up: the program's own
// forms above (the default), or the compilers' form, "file:line: error:
// text [L0013]" (--diagnostics=gnu, --posix), where the code is taken from
// the head of the text, the file is the description once it is opened, and
// the line is the description line while it is being read.
void use_message_form(kit::MessageForm form);
kit::MessageForm message_form();
void point_messages_at(const std::string &file);
// The line and column of the description being read (nullptr: none).
struct Diagnostics;
void point_messages_at_line(const Diagnostics *description);

// ---- Syntax errors -------------------------------------------------------

// The current description line (counted by the description scanner, printed
// by every report and line directive) and the syntax-error flag.
struct Diagnostics {
    int line = 1;

    // The column of the token that a report is about, for the compilers'
    // form: the description scanner marks each token's first column, and
    // the mark holds only while `line` is the line it was made on, so that
    // a report whose line has moved on shows no column rather than another
    // line's.  0: none.
    void mark_column(int column) {
        column_ = column;
        column_line_ = line;
    }
    int column() const { return column_line_ == line ? column_ : 0; }
    bool syntax_errors = false; // set by every syntax error report, never cleared
    std::FILE *err = stderr;

    // "Syntax error at line %d:  %s\n" (two blanks after the colon); returns.
    void syntax_error(const char *text);
    // The same; the compilers' form prints `told` in place of the stored
    // text, with the stored text's code.
    void syntax_error(const char *text, const std::string &told);
    // The same with a format whose %s is `name` (a word of the description).
    void syntax_error_naming(const char *format, const std::string &name);
    // "Warning at line %d:  %s\n", or the compilers' form of a warning;
    // the run goes on and its status stays.
    void warning(const char *text);

  private:
    kit::Position at() const;

    int column_ = 0;
    int column_line_ = 0;
};

} // namespace kestrel
