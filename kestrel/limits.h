// limits.h: the capacities, initial sizes, growth steps and marker values of
// a kestrel run, each spelled once.
//
// Three kinds of numbers live here, each section saying which it holds:
// thresholds that end a run with an L-code (the NFA state limit), values
// that shape the generated tables (the packed arrays' markers, the
// prototype queue, the array layout), and the initial sizes and growth
// steps of the generator's own work tables, which shape nothing the user
// sees.  A phase that needs a new constant adds it here, in its own section.
#pragma once

namespace kestrel {

// ---- Alphabet -----------------------------------------------------------

// Symbols 1..256: every byte is a symbol of its own (no equivalence classes).
inline constexpr int kCharsetSize = 256;

// ---- Work tables: the NFA's limit, then initial entries and growth steps --

// NFA states: the state after the last of these is refused with L0025,
// which names kNfaReportedLimit.
inline constexpr int kNfaMaxStates = 30999;
inline constexpr int kNfaReportedLimit = 32000;

// Start conditions (ordinary start state, line-start state, exclusive flag,
// active list of the rule being read).
inline constexpr int kStartCondInitial = 40;
inline constexpr int kStartCondGrow = 40;

// Character classes (first member position, member count, negated flag) and
// the shared member table.
inline constexpr int kClassInitial = 100;
inline constexpr int kClassGrow = 100;
inline constexpr int kMemberInitial = 500;
inline constexpr int kMemberGrow = 250;

// NFA set buffer and closure stack of the subset construction.
inline constexpr int kNfaSetInitial = 750;
inline constexpr int kNfaSetGrow = 750;

// Packed transitions (next and check), template rows, DFA states.
inline constexpr int kPackedInitial = 2000;
inline constexpr int kPackedGrow = 2000;
inline constexpr int kTemplateInitial = 2500;
inline constexpr int kTemplateGrow = 2500;
inline constexpr int kDfaInitialStates = 1000;
inline constexpr int kDfaGrowStates = 1000;
// The most DFA states a scanner may have.  A description whose automaton
// grows past it (such as (a|b)*a(a|b){17}, whose DFA has 2^18 states) ends
// with L0070 while the construction is still quick, instead of running for
// minutes into a scanner file of hundreds of megabytes.
inline constexpr int kMaxDfaStates = 100000;
// The most NFA states that the sets of all DFA states may hold together.  A
// description whose DFA states each stand for thousands of NFA states (such
// as (a{1,100}){1,100}) ends with L0071 before the sets fill hundreds of
// megabytes; the 16389 states of (a|b)*a(a|b){13} hold about 400000.
inline constexpr int kMaxDfaSetEntries = 8000000;

// ---- Table compression ---------------------------------------------------

// Markers of the packed arrays: a base or default meaning "no default row,
// every transition not stored leads to the jam state"; the jam state's own
// default (never followed); an entry of a difference row that repeats the
// default row.
inline constexpr int kJamMarker = -32766;
inline constexpr int kJamOwnDefault = -32767;
inline constexpr int kSameAsDefault = -1;
// The prototype queue: at most this many slots, and at most as many rows of
// all symbols as fit into the save area.
inline constexpr int kMaxPrototypeSlots = 49;
inline constexpr int kPrototypeSaveArea = 2000;
// Single-transition rows held back to fill the holes at the end.
inline constexpr int kSingleStackSize = 500;

// ---- Text buffers -------------------------------------------------------

// The skeleton and action-file copiers read a line in pieces of at most
// kCopyPiece characters (a longer line is copied in several pieces).
inline constexpr int kCopyLineBuffer = 514;
inline constexpr int kCopyPiece = 511;

// The description scanner's input buffer at its start, refilled in reads of
// half its size; it doubles for a token that fills half of it.  Section 3
// is read in pieces of kSection3Piece.
inline constexpr int kScanBufferSize = 1024;
inline constexpr int kSection3Piece = 1022;

// ---- Number arrays of the generated scanner ------------------------------

inline constexpr int kArrayNumbersPerLine = 10;
inline constexpr int kArrayLinesPerBlock = 10; // a blank line after every tenth line

// ---- Markers -------------------------------------------------------------

// Line prefix that separates the parts of a skeleton and of the action file.
inline constexpr const char *kSectionMarker = "%%";
// A line of the action file where the output phase writes the line
// directive back into the generated file.
inline constexpr const char *kBackDirectiveMark = "%%line\n";

} // namespace kestrel
