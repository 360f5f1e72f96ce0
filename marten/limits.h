// limits.h: the capacities of a marten run and the marker values shared by
// its phases, each spelled once.  Every table of the run is sized from these
// before the grammar is read; a table that would outgrow its capacity is
// reported with the Y-code of the phase that fills it.
#pragma once

#include <cstdint>

namespace marten {

// ---- Symbols --------------------------------------------------------------

// Terminals are numbered from 1, nonterminals from this base.
inline constexpr int kNonterminalBase = 4096;
inline constexpr int kEndSymbol = 1;         // "$end"
inline constexpr int kErrorSymbol = 2;       // "error"
inline constexpr int kAcceptSymbol = 4096;   // "$accept"
inline constexpr int kFirstUserTerminal = 3; // first terminal that may get a #define
inline constexpr int kErrorTokenValue = 256; // token value of "error"
// Token values go into yychk and yyexca, whose entries are shorts under -s:
// a larger token number is Y5061, a character literal above 255 Y5062.
inline constexpr int kMaxTokenNumber = 32767;
inline constexpr int kMaxCharacterCode = 255;
// A number of the description grows no further than this while it is read,
// so that its digits never overflow; any such number is over every limit.
inline constexpr int kNumberCeiling = 1000000000;

inline constexpr int kMaxTerminals = 800;    // terminal table entries (entry 0 unused)
inline constexpr int kMaxNonterminals = 600; // nonterminal table entries
inline constexpr int kMaxTypes = 32;         // type-name table entries (numbered 1..32)
inline constexpr int kPoolBytes = 8000;      // symbol pool
inline constexpr int kStdioWatchChars = 20;  // characters after '<' compared with "stdio.h"
// Local headers followed for the grammar's own declarations (local_headers.h):
// how deep their #include lines are followed, and how many files are read.
inline constexpr int kLocalHeaderDepth = 8;
inline constexpr int kLocalHeaderFiles = 64;

// Precedence word of a terminal or rule: associativity in bits 0-1, level in
// bits 2-7, type index in bits 10-15.
inline constexpr std::uint16_t kAssocMask = 0x0003;
inline constexpr int kLevelShift = 2;
inline constexpr std::uint16_t kLevelMask = 0x00FC;
inline constexpr int kMaxLevel = 63;
inline constexpr int kTypeShift = 10;
inline constexpr std::uint16_t kTypeMask = 0xFC00;
inline constexpr int kAssocNone = 0;
inline constexpr int kAssocLeft = 1;
inline constexpr int kAssocRight = 2;
inline constexpr int kAssocNonassoc = 3;
// The reader's mark for a %precedence line: a level, no associativity bits.
inline constexpr int kAssocPrecedenceOnly = 4;

// ---- Rules and states -----------------------------------------------------

inline constexpr int kStoreWords = 16000;  // rule and state store ("memory for rules & stats")
inline constexpr int kActionWords = 16000; // action work area ("memory for actions")
inline constexpr int kMaxRules = 1000;     // rule start and rule information tables
inline constexpr int kMaxStates = 1200;    // per-state tables
inline constexpr int kItemStarts = 1202;   // item start pointers
inline constexpr int kTerminalHeads = 800; // accessing-symbol chains
inline constexpr int kNonterminalHeads = 600;
inline constexpr int kChainLinks = 1200;
inline constexpr int kLookaheadSets = 1000; // interned lookahead sets
inline constexpr int kSetWords = 13;        // 64-bit words per set (832 bits)
inline constexpr int kWorkingSet = 600;     // working-set items

// ---- Full tables (--full-tables) -------------------------------------------

// Entries of the full action and goto tables at most: a grammar whose tables
// would hold more gets none written, and its parser walks the packed ones.
// About 5 bytes of parser file an entry: a million entries compile in about
// a second and a half with gcc -O2, four million make a file of some 20 MB.
inline constexpr long long kFullTablesMaxEntries = 1LL << 22;

// ---- Capacities of a run ----------------------------------------------------

// A capacity that nothing but memory bounds.
inline constexpr int kUnbounded = 0x7FFFFFFF;
// Under --large the symbol numbering still bounds the terminals: they are
// numbered below kNonterminalBase; and the value types: a precedence word
// holds the type's index in six bits.
inline constexpr int kLargeMaxTerminals = kNonterminalBase;
inline constexpr int kLargeMaxNonterminals = kUnbounded;
inline constexpr int kLargeMaxTypes = kTypeMask >> kTypeShift;

// The capacities that a run checks its tables against.  The classic ones
// are the default and give every grammar its classic messages; a grammar
// that outgrows one of them is told that --large lifts it.  Under --large
// every table grows with the grammar, and only the bounds that the numbering
// or the output needs remain, each reported with its real limit.
struct Capacities {
    bool large = false; // the limits of --large: a report tells no way to lift them
    int terminals = kMaxTerminals;
    int nonterminals = kMaxNonterminals;
    int types = kMaxTypes;
    int pool_bytes = kPoolBytes;
    int store_words = kStoreWords;
    int action_words = kActionWords;
    int rules = kMaxRules;
    int states = kMaxStates;
    int lookahead_sets = kLookaheadSets;
    int working_set = kWorkingSet;

    static constexpr Capacities classic() { return Capacities{}; }
    static constexpr Capacities lifted() {
        return Capacities{true,           kLargeMaxTerminals, kLargeMaxNonterminals,
                          kLargeMaxTypes, kUnbounded,         kUnbounded,
                          kUnbounded,     kUnbounded,         kUnbounded,
                          kUnbounded,     kUnbounded};
    }
};

} // namespace marten
