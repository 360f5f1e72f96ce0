// The words of %option lines and what each does to the scanner's features.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"
#include "run.h"

using namespace kestrel;

namespace {

// Words as "name" or "name=value", joined by blanks.
std::string words_text(const std::string &line) {
    // Quotes are gone by the time the words are joined, so a value with a blank in it looks like
    // two words here.
    std::string text;
    for (const OptionWord &w : split_option_line(line)) {
        if (!text.empty())
            text += ' ';
        text += w.name;
        // Tests for the presence of a value, not its length: "prefix=" with nothing after it keeps
        // its equals sign and so differs from a bare "prefix".
        if (w.value)
            text += "=" + *w.value;
    }
    return text;
}

// The character after the word decides: a blank, a tab or the line end makes an option line, while
// the s of "%options" does not. A carriage return before the newline does no harm.
TEST(OptionsTest, AnOptionLineIsTheWordAndABlankOrItsEnd) {
    EXPECT_TRUE(is_option_line("%option yylineno\n"));
    EXPECT_TRUE(is_option_line("%option\tnoyywrap\r\n"));
    EXPECT_TRUE(is_option_line("%option\n"));
    EXPECT_FALSE(is_option_line("%options yylineno\n"));
    EXPECT_FALSE(is_option_line("%k 1000\n"));
}

TEST(OptionsTest, WordsAreSplitAtBlanksWithQuotedOrBareValues) {
    struct Case {
        const char *line, *words;
    };
    // A bare value runs to the next blank, so "prefix= x" is an empty value followed by a separate
    // word x. The line end, with or without a carriage return, never becomes part of a value.
    const Case cases[] = {
        {"%option yylineno noyywrap\n", "yylineno noyywrap"},
        {"%option \t prefix=\"cfg\"  yylineno\t\n", "prefix=cfg yylineno"},
        {"%option prefix=cfg\r\n", "prefix=cfg"},
        {"%option prefix=\"a b\" x\n", "prefix=a b x"}, // the quotes hold the blank
        {"%option prefix=\"open\n", "prefix=open"},     // an open quote ends at the line end
        {"%option prefix= x\n", "prefix= x"},
        {"%option\n", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words_text(c.line), c.words) << c.line;
}

// The steps share one Settings, so their order counts. The refused prefixes come before the good
// one and must leave f.prefix empty, or "_cfg2" would no longer be the first prefix and would not
// answer NewPrefix.
TEST(OptionsTest, EachKnownNameSetsItsFeature) {
    Settings s;
    ScannerFeatures &f = s.features;
    EXPECT_EQ(apply_option(s, {"yylineno", std::nullopt}), OptionEffect::Applied);
    EXPECT_EQ(apply_option(s, {"noyywrap", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(f.yylineno);
    EXPECT_TRUE(f.noyywrap);
    EXPECT_EQ(apply_option(s, {"caseless", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(s.case_insensitive);
    // A second Settings, because the first already has case_insensitive set and could not show
    // that this spelling works.
    Settings other;
    EXPECT_EQ(apply_option(other, {"case-insensitive", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(other.case_insensitive);
    EXPECT_EQ(apply_option(s, {"nodefault", std::nullopt}), OptionEffect::NoDefault);
    EXPECT_EQ(apply_option(s, {"interactive", std::nullopt}), OptionEffect::OneCharacterReads);
    EXPECT_EQ(apply_option(s, {"always-interactive", std::nullopt}),
              OptionEffect::OneCharacterReads);
    for (const char *nothing : {"batch", "8bit", "noyymore", "noreject", "warn"})
        EXPECT_EQ(apply_option(s, {nothing, std::nullopt}), OptionEffect::Applied) << nothing;
    // A value is refused even though the flag is already on.
    EXPECT_EQ(apply_option(s, {"yylineno", std::string("1")}), OptionEffect::TakesNoValue);
    EXPECT_EQ(apply_option(s, {"reentrant", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(f.reentrant);
    // A missing, an empty and a malformed prefix share the answer BadPrefix; a missing value for
    // outfile, by contrast, answers NeedsValue.
    EXPECT_EQ(apply_option(s, {"prefix", std::nullopt}), OptionEffect::BadPrefix);
    EXPECT_EQ(apply_option(s, {"prefix", std::string("")}), OptionEffect::BadPrefix);
    EXPECT_EQ(apply_option(s, {"prefix", std::string("a b")}), OptionEffect::BadPrefix);
    EXPECT_EQ(f.prefix, "");
    EXPECT_EQ(apply_option(s, {"prefix", std::string("_cfg2")}), OptionEffect::NewPrefix);
    // The first prefix names the scanner.
    EXPECT_EQ(apply_option(s, {"prefix", std::string("other")}), OptionEffect::Applied);
    EXPECT_EQ(f.prefix, "_cfg2");
}

// -s given already: nodefault has nothing left to do.
TEST(OptionsTest, NodefaultAfterSuppressChangesNothing) {
    // With suppress_default still unset the same word answers NoDefault, as
    // EachKnownNameSetsItsFeature shows.
    Settings s;
    s.suppress_default = true;
    EXPECT_EQ(apply_option(s, {"nodefault", std::nullopt}), OptionEffect::Applied);
}

// Digits are allowed after the first character only. The last bad name has bytes above 127, which
// are negative where char is signed, so the check must cope with them and still refuse them.
TEST(OptionsTest, APrefixIsACName) {
    for (const char *good : {"cfg", "_x", "L9_"})
        EXPECT_TRUE(valid_prefix(good)) << good;
    for (const char *bad : {"", "9lives", "a-b", "a.b", "\xe9t\xe9"})
        EXPECT_FALSE(valid_prefix(bad)) << bad;
}

// Every flag of the runtime's names, set by its name and cleared by the
// name with "no" before it (or the other way round for the no... names).
TEST(OptionsTest, EachRuntimeNameStoresItsField) {
    // The pointer to member lets one loop read a different flag for each row. The no_ fields are
    // true when the feature is left out, so "noinput" stores true as "stack" does.
    struct Case {
        const char *name;
        bool ScannerFeatures::*field;
        bool value; // what the name as written stores
    };
    const Case cases[] = {
        {"reentrant", &ScannerFeatures::reentrant, true},
        {"bison-bridge", &ScannerFeatures::bison_bridge, true},
        {"bison-locations", &ScannerFeatures::bison_locations, true},
        {"noyyalloc", &ScannerFeatures::no_yyalloc, true},
        {"noyyrealloc", &ScannerFeatures::no_yyrealloc, true},
        {"noyyfree", &ScannerFeatures::no_yyfree, true},
        {"nounistd", &ScannerFeatures::no_unistd, true},
        {"nostdinit", &ScannerFeatures::no_stdinit, true},
        {"noinput", &ScannerFeatures::no_input, true},
        {"nounput", &ScannerFeatures::no_unput, true},
        {"stack", &ScannerFeatures::stack, true},
        {"debug", &ScannerFeatures::debug, true},
        {"yylineno", &ScannerFeatures::yylineno, true},
        {"noyywrap", &ScannerFeatures::noyywrap, true},
    };
    for (const Case &c : cases) {
        // Fresh for each row, so the value read below comes from this word alone.
        Settings s;
        EXPECT_EQ(apply_option(s, {c.name, std::nullopt}), OptionEffect::Applied) << c.name;
        EXPECT_EQ(s.features.*c.field, c.value) << c.name;
        // The opposite spelling undoes it.
        std::string name = c.name;
        // Gives "yyalloc" for "noyyalloc" and "nostack" for "stack". A new row whose plain name
        // happens to begin with "no" would be cut wrongly here.
        std::string opposite = name.substr(0, 2) == "no" ? name.substr(2) : "no" + name;
        EXPECT_EQ(apply_option(s, {opposite, std::nullopt}), OptionEffect::Applied) << opposite;
        // Read from the same Settings that just held the opposite value, so a word that is
        // accepted but stores nothing fails here.
        EXPECT_EQ(s.features.*c.field, !c.value) << opposite;
    }
}

// The text is stored as it comes, blanks and star of "struct cfg *" included. A missing value and
// an unwanted one have answers of their own, NeedsValue and TakesNoValue.
TEST(OptionsTest, NamesWithValuesStoreTheirText) {
    Settings s;
    EXPECT_EQ(apply_option(s, {"extra-type", std::string("struct cfg *")}), OptionEffect::Applied);
    EXPECT_EQ(apply_option(s, {"header-file", std::string("tokens.h")}), OptionEffect::Applied);
    EXPECT_EQ(apply_option(s, {"outfile", std::string("tokens.c")}), OptionEffect::Applied);
    EXPECT_EQ(s.features.extra_type, "struct cfg *");
    EXPECT_EQ(s.features.header_file, "tokens.h");
    EXPECT_EQ(s.features.outfile, "tokens.c");
    for (const char *name : {"extra-type", "header-file", "outfile"})
        EXPECT_EQ(apply_option(s, {name, std::nullopt}), OptionEffect::NeedsValue) << name;
    // A name that takes a value has no "no" form.
    EXPECT_EQ(apply_option(s, {"nooutfile", std::nullopt}), OptionEffect::Unknown);
    EXPECT_EQ(apply_option(s, {"debug", std::string("1")}), OptionEffect::TakesNoValue);
}

// main writes a main and needs no yywrap; with the parser bridge it cannot.
TEST(OptionsTest, MainImpliesNoyywrapAndRefusesTheBridge) {
    Settings s;
    EXPECT_EQ(apply_option(s, {"main", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(s.features.main_program);
    EXPECT_TRUE(s.features.noyywrap);
    EXPECT_EQ(apply_option(s, {"nomain", std::nullopt}), OptionEffect::Applied);
    EXPECT_FALSE(s.features.main_program);
    // The bridge has to be set before main for the refusal to show. The refused word must leave
    // main_program as it was.
    Settings bridged;
    EXPECT_EQ(apply_option(bridged, {"bison-bridge", std::nullopt}), OptionEffect::Applied);
    EXPECT_EQ(apply_option(bridged, {"main", std::nullopt}), OptionEffect::MainWithBridge);
    EXPECT_FALSE(bridged.features.main_program);
}

// The three states share one field, so a later name replaces an earlier one. "nointeractive" goes
// back to the default, Checked, and not to Never.
TEST(OptionsTest, InteractivityIsTheLastNameThatSetsIt) {
    Settings s;
    EXPECT_EQ(s.features.interactivity, Interactivity::Checked);
    EXPECT_EQ(apply_option(s, {"never-interactive", std::nullopt}), OptionEffect::Applied);
    EXPECT_EQ(s.features.interactivity, Interactivity::Never);
    EXPECT_EQ(apply_option(s, {"always-interactive", std::nullopt}),
              OptionEffect::OneCharacterReads);
    EXPECT_EQ(s.features.interactivity, Interactivity::Always);
    EXPECT_EQ(apply_option(s, {"nointeractive", std::nullopt}), OptionEffect::Applied);
    EXPECT_EQ(s.features.interactivity, Interactivity::Checked);
}

// The names come unsorted and with noyyget_text twice: five words must leave four entries, stored
// without their "no". The name without "no" takes its entry out again, and a function that is not
// known answers Unknown instead of being listed.
TEST(OptionsTest, NoBeforeAnApiFunctionLeavesItOutSorted) {
    Settings s;
    for (const char *name :
         {"noyyget_text", "noyy_top_state", "noyyset_lineno", "noyyget_text", "noyy_push_state"})
        EXPECT_EQ(apply_option(s, {name, std::nullopt}), OptionEffect::Applied) << name;
    // In ASCII the underscore sorts before the small letters, which puts the yy_ names ahead of
    // yyget_text.
    const std::vector<std::string> omitted = {"yy_push_state", "yy_top_state", "yyget_text",
                                              "yyset_lineno"};
    EXPECT_EQ(s.features.omitted_functions, omitted);
    EXPECT_EQ(apply_option(s, {"yyget_text", std::nullopt}), OptionEffect::Applied);
    EXPECT_EQ(s.features.omitted_functions,
              (std::vector<std::string>{"yy_push_state", "yy_top_state", "yyset_lineno"}));
    EXPECT_EQ(apply_option(s, {"noyyget_nothing", std::nullopt}), OptionEffect::Unknown);
}

// The names of table compression, reports and the like leave the settings
// as they were; unsupported and unknown names are told apart.
TEST(OptionsTest, AcceptedNamesChangeNoSetting) {
    for (const char *name :
         {"7bit", "8bit", "full", "fast", "ecs", "align", "batch", "warn", "nowarn", "nodebug",
          "noyymore", "noreject", "pointer", "verbose", "perf-report", "default", "noecs"}) {
        // A new Settings for each name, so a change made by one word cannot be hidden or undone by
        // the next.
        Settings s;
        EXPECT_EQ(apply_option(s, {name, std::nullopt}), OptionEffect::Applied) << name;
        // The defaults are taken from an untouched Settings rather than written out, so the test
        // still holds if a default changes.
        Settings fresh;
        EXPECT_EQ(s.features.interactivity, fresh.features.interactivity) << name;
        EXPECT_EQ(s.suppress_default, fresh.suppress_default) << name;
        EXPECT_EQ(s.features.debug, fresh.features.debug) << name;
        EXPECT_TRUE(s.features.omitted_functions.empty()) << name;
    }
    Settings s;
    for (const char *name : {"c++", "array", "lex-compat", "stdout"})
        EXPECT_EQ(apply_option(s, {name, std::nullopt}), OptionEffect::Unsupported) << name;
    // The value makes no difference: the name is turned down as Unsupported, not as TakesNoValue.
    EXPECT_EQ(apply_option(s, {"yyclass", std::string("Lexer")}), OptionEffect::Unsupported);
    // Edge cases of cutting off "no": the bare word leaves an empty name, and "nonever" a name
    // that means nothing. In the last one the equals sign is part of the name, since splitting is
    // the work of split_option_line. Any answer but Applied will do.
    for (const char *name : {"reentrantt", "no", "", "nonever", "yy_push_state=1x"})
        EXPECT_NE(apply_option(s, {name, std::nullopt}), OptionEffect::Applied) << name;
}

// The option lines of a whole description, read before it is scanned:
// section 1 only, not inside code blocks or comments.
TEST(OptionsTest, OptionLinesAreReadOutOfSectionOne) {
    // The words debug, stack and reentrant stand in a code block, in a comment and after the %%
    // line, so their flags must stay false. The line with the unknown word bogus does not undo
    // what the line before it set.
    Settings s;
    read_section1_settings("%{\n%option debug\n%}\n"
                      "/* a comment\n%option stack\n*/\n"
                      "digit [0-9]\n"
                      "%option yylineno prefix=\"cfg\"\n"
                      "%option bogus\n"
                      "%%\n"
                      "%option reentrant\n",
                      s);
    EXPECT_TRUE(s.features.yylineno);
    EXPECT_EQ(s.features.prefix, "cfg");
    EXPECT_FALSE(s.features.debug);
    EXPECT_FALSE(s.features.stack);
    EXPECT_FALSE(s.features.reentrant);
}

// The code of %top blocks, in order; an %option line inside one is code.
TEST(OptionsTest, TopBlocksAreReadOutOfSectionOne) {
    // The code is what stands between the braces, so the first block begins with the newline after
    // its brace, and the second is appended with nothing put between them. The stack option after
    // the first block takes effect, which shows that the block's end was found; the block after %%
    // is not collected.
    Settings s;
    read_section1_settings("%top{\n#include <a.h>\n%option debug\n}\n"
                           "%option stack\n"
                           "%top{ int b; }\n"
                           "%%\n"
                           "%top{ int c; }\n",
                           s);
    EXPECT_EQ(s.features.top_code, "\n#include <a.h>\n%option debug\n int b; ");
    EXPECT_FALSE(s.features.debug);
    EXPECT_TRUE(s.features.stack);
}

} // namespace
