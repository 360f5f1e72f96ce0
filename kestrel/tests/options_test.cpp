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
    std::string text;
    for (const OptionWord &w : split_option_line(line)) {
        // Blanks go only between words, so a line without words gives an empty text.
        if (!text.empty())
            text += ' ';
        // The equals sign follows whenever a value is present, even an empty one, which keeps
        // "prefix=" distinct from "prefix".
        text += w.name;
        if (w.value)
            text += "=" + *w.value;
    }
    return text;
}

TEST(OptionsTest, AnOptionLineIsTheWordAndABlankOrItsEnd) {
    EXPECT_TRUE(is_option_line("%option yylineno\n"));
    EXPECT_TRUE(is_option_line("%option\tnoyywrap\r\n"));
    EXPECT_TRUE(is_option_line("%option\n"));
    // The word must end right after "%option"; a longer word that merely begins with it does not
    // count.
    EXPECT_FALSE(is_option_line("%options yylineno\n"));
    EXPECT_FALSE(is_option_line("%k 1000\n"));
}

TEST(OptionsTest, WordsAreSplitAtBlanksWithQuotedOrBareValues) {
    struct Case {
        const char *line, *words;
    };
    // Lines are passed with their line ends, and neither "\n" nor "\r\n" may stick to the last
    // word or value.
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

TEST(OptionsTest, EachKnownNameSetsItsFeature) {
    // The same settings serve most of the calls below, so effects build up and the order of the
    // calls matters, above all for the prefix.
    Settings s;
    // A reference, so the checks see what apply_option changes in s.
    ScannerFeatures &f = s.features;
    EXPECT_EQ(apply_option(s, {"yylineno", std::nullopt}), OptionEffect::Applied);
    EXPECT_EQ(apply_option(s, {"noyywrap", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(f.yylineno);
    EXPECT_TRUE(f.noyywrap);
    EXPECT_EQ(apply_option(s, {"caseless", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(s.case_insensitive);
    // Fresh settings are needed because "caseless" has already turned the flag on in s.
    Settings other;
    EXPECT_EQ(apply_option(other, {"case-insensitive", std::nullopt}), OptionEffect::Applied);
    EXPECT_TRUE(other.case_insensitive);
    // The separate results tell the caller that more is to be done than setting a feature.
    EXPECT_EQ(apply_option(s, {"nodefault", std::nullopt}), OptionEffect::NoDefault);
    EXPECT_EQ(apply_option(s, {"interactive", std::nullopt}), OptionEffect::OneCharacterReads);
    EXPECT_EQ(apply_option(s, {"always-interactive", std::nullopt}),
              OptionEffect::OneCharacterReads);
    for (const char *nothing : {"nounput", "noinput", "never-interactive", "batch", "8bit",
                                "noyymore", "noreject", "warn", "stack"})
        EXPECT_EQ(apply_option(s, {nothing, std::nullopt}), OptionEffect::Applied) << nothing;
    // A known flag given a value is treated like an unknown name.
    EXPECT_EQ(apply_option(s, {"yylineno", std::string("1")}), OptionEffect::Unknown);
    EXPECT_EQ(apply_option(s, {"reentrant", std::nullopt}), OptionEffect::Unknown);
    EXPECT_EQ(apply_option(s, {"prefix", std::nullopt}), OptionEffect::BadPrefix);
    EXPECT_EQ(apply_option(s, {"prefix", std::string("")}), OptionEffect::BadPrefix);
    EXPECT_EQ(apply_option(s, {"prefix", std::string("a b")}), OptionEffect::BadPrefix);
    // None of the three rejected prefixes may leave a trace; otherwise the next one would not be
    // the first.
    EXPECT_EQ(f.prefix, "");
    // An underscore may lead, and digits may follow.
    EXPECT_EQ(apply_option(s, {"prefix", std::string("_cfg2")}), OptionEffect::NewPrefix);
    // The first prefix names the scanner.
    EXPECT_EQ(apply_option(s, {"prefix", std::string("other")}), OptionEffect::Applied);
    // The later prefix was reported as applied, yet the stored name stays.
    EXPECT_EQ(f.prefix, "_cfg2");
}

// -s given already: nodefault has nothing left to do.
TEST(OptionsTest, NodefaultAfterSuppressChangesNothing) {
    Settings s;
    // With this flag unset, the same word returns OptionEffect::NoDefault.
    s.suppress_default = true;
    EXPECT_EQ(apply_option(s, {"nodefault", std::nullopt}), OptionEffect::Applied);
}

TEST(OptionsTest, APrefixIsACName) {
    for (const char *good : {"cfg", "_x", "L9_"})
        EXPECT_TRUE(valid_prefix(good)) << good;
    // The last entry holds bytes above 127, which are negative where char is signed; they must be
    // refused either way.
    for (const char *bad : {"", "9lives", "a-b", "a.b", "\xe9t\xe9"})
        EXPECT_FALSE(valid_prefix(bad)) << bad;
}

} // namespace
