// Tests of the check that the build runs on the drivers' markers: the
// built-in drivers pass it, and each kind of broken marker is found.
#include "marten/driver_check.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_support.h"

namespace marten {
namespace {

// KIT_SOURCE_DIR must be a string macro set by the build; name is taken relative to marten/ below
// it.
std::string source(const char *name) {
    return kit_test::read_file(std::string(KIT_SOURCE_DIR) + "/marten/" + name);
}

TEST(DriverCheck, TheBuiltInDriversPass) {
    // The last argument holds the letters of the markers the text must contain, so "AR" asks for
    // $A and $R; an empty result means no problem.
    EXPECT_EQ(check_driver_text("driver.c", source("driver.c"), "AR"), "");
    EXPECT_EQ(check_driver_text("driver_extended.c", source("driver_extended.c"), "AIR"), "");
}

// A replacement of one piece of the classic driver, and the problem it
// must show.
struct Break {
    const char *from;
    const char *to;
    // Matched as a substring, since the full report also carries a file name.
    const char *problem;
};

const Break kBreaks[] = {
    {"#endif /* YYERROR_VERBOSE */", "#endif",
     "#endif of part YYERROR_VERBOSE must be \"#endif /* YYERROR_VERBOSE */\""},
    {"#else /* YYERROR_VERBOSE */", "#else",
     "#else of part YYERROR_VERBOSE must be \"#else /* YYERROR_VERBOSE */\""},
    {"#endif /* YYACCEPT */", "#endif /* YYERROR */",
     "#endif of part YYACCEPT must be \"#endif /* YYACCEPT */\""},
    {"$A\n", "$B\n", "unknown marker \"$B\""},
    {"$A\n", "", "no marker \"$A\""},
    {"$R\n", "", "no marker \"$R\""},
    {"#ifdef YYACCEPT\n", "  #ifdef YYACCEPT\n", "a part's #ifdef must stand at the start"},
};

TEST(DriverCheck, EachBrokenMarkerIsFound) {
    const std::string driver = source("driver.c");
    for (const Break &b : kBreaks) {
        SCOPED_TRACE(b.from);
        // A fresh copy each round keeps one break from adding to the next.
        std::string text = driver;
        const std::size_t at = text.find(b.from);
        // A piece no longer in driver.c stops the test here; replace at npos would throw.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(b.from).size(), b.to);
        const std::string problems = check_driver_text("driver.c", text, "AR");
        EXPECT_NE(problems.find(b.problem), std::string::npos) << problems;
        // Searching backwards from position 0 can match only there, so this checks that the report
        // starts with the file name.
        EXPECT_EQ(problems.rfind("driver.c:", 0), 0u) << problems;
    }
}

TEST(DriverCheck, OpenAndStrayConditionalsAreFound) {
    EXPECT_EQ(check_driver_text("d.c", "#if X\n$A\n", "A"), "d.c:1: conditional not closed\n");
    EXPECT_EQ(check_driver_text("d.c", "$A\n#endif\n", "A"), "d.c:2: #endif without #if\n");
    EXPECT_EQ(check_driver_text("d.c", "#if X\n#endif /* YYERROR */\n$A\n", "A"),
              "d.c:2: #endif /* YYERROR */ closes no part\n");
    EXPECT_EQ(check_driver_text("d.c", "$A\n$A\n", "A"), "d.c:2: marker \"$A\" more than once\n");
}

} // namespace
} // namespace marten
