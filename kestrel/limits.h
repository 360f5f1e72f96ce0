// limits.h: the thresholds of a kestrel run that users see, each spelled
// once: the limits that end a run with an L-code and the values that shape
// the generated tables.  The generator's own work tables are standard
// vectors that grow as entries arrive; their sizes shape nothing.  A few
// sizes of the description reader's buffers close the file, in a section of
// their own.  A phase that needs a new constant adds it here, in its own
// section.
#pragma once

namespace kestrel {

// ---- Alphabet -----------------------------------------------------------

// Symbols 1..256: every byte is a symbol of its own; rows over byte classes
// (dfa.h, RowSymbols) number the classes from 1 instead.
inline constexpr int kCharsetSize = 256;

// ---- Limits of the automaton ---------------------------------------------

#ifndef KIT_FUZZ_LIMITS
// NFA states: the state after the last of these is refused with L0025,
// which names the limit.  50,000 keyword rules take about 400,000; the
// limit keeps a repetition such as a{99999999} from filling the memory.
inline constexpr int kNfaMaxStates = 2000000;
// The most DFA states a scanner may have.  A description whose automaton
// grows past it (such as (a|b)*a(a|b){17}, whose DFA has 2^18 states) ends
// with L0070 while the construction is still quick, instead of running for
// minutes into a scanner file of hundreds of megabytes; 50,000 keyword
// rules of 3 to 10 letters with an identifier rule take about 195,000.
inline constexpr int kMaxDfaStates = 250000;
// The most NFA states that the sets of all DFA states may hold together.  A
// description whose DFA states each stand for thousands of NFA states (such
// as (a{1,100}){1,100}) ends with L0071 before the sets fill hundreds of
// megabytes; the 16389 states of (a|b)*a(a|b){13} hold about 400000.
inline constexpr int kMaxDfaSetEntries = 8000000;
#else
// The fuzz build (make fuzz) keeps the automaton small: a description whose
// automaton explodes then reaches its limit within milliseconds under the
// sanitizers, so that the targets keep their pace, and the limits' checks
// and messages are fuzzed as often as the rest.
inline constexpr int kNfaMaxStates = 4000;
inline constexpr int kMaxDfaStates = 256;
inline constexpr int kMaxDfaSetEntries = 20000;
#endif

// ---- Table compression ---------------------------------------------------

// The most entries that the packed transition tables (bases, defaults, next
// states and checks) may hold together: 64 MB of the scanner's long
// entries.  Rows over the bytes that pass it (such as those of
// (.|\n)*a(.|\n){15}, whose 65,536 states each need nearly all 256 slots)
// are packed again over byte classes; a description whose class rows do not
// compress either ends with L0072 as soon as they pass it, instead of
// writing a scanner of hundreds of megabytes.
#ifndef KIT_FUZZ_LIMITS
inline constexpr int kMaxTableEntries = 8 * 1024 * 1024;
#else
inline constexpr int kMaxTableEntries = 64 * 1024; // the fuzz build's
#endif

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

// ---- Copiers ---------------------------------------------------------------

// The skeleton and action-file copiers read a line in pieces of at most
// kCopyPiece characters (a longer line is copied in several pieces); only a
// piece that starts a line is taken for a section marker, a conditional
// line or the line-directive mark.
inline constexpr int kCopyPiece = 511;

// ---- Number arrays of the generated scanner ------------------------------

inline constexpr int kArrayNumbersPerLine = 10;
inline constexpr int kArrayLinesPerBlock = 10; // a blank line after every tenth line

// ---- Markers -------------------------------------------------------------

// Line prefix that separates the parts of a skeleton and of the action file.
inline constexpr const char *kSectionMarker = "%%";
// A line of the action file where the output phase writes the line
// directive back into the generated file.
inline constexpr const char *kBackDirectiveMark = "%%line\n";

// ---- Buffers of the description reader --------------------------------------

// The description scanner's input buffer at its start, refilled in reads of
// half its size; it doubles for a token that fills half of it.  Section 3
// is read in pieces of kSection3Piece.  They are work sizes, not limits: a
// longer token or section 3 only takes more reads.
inline constexpr int kScanBufferSize = 1024;
inline constexpr int kSection3Piece = 1022;

} // namespace kestrel
