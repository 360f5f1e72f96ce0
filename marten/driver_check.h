// driver_check.h: the check of a driver template's markers, run on the
// built-in drivers when the kit is built.
//
// A driver template is C text with two kinds of markers that marten reads
// as it writes a parser: a line that holds only "$" and a letter (the
// action cases, "$A"; the initial action, "$I") and the optional parts,
// each between "#ifdef NAME" and "#endif /* NAME */" with an optional
// "#else /* NAME */", which marten keeps or leaves out by what the grammar
// asks for.  A marker that marten does not know, a part whose closing line
// lost its comment, or a conditional left open would give a parser file
// that does not compile, or a wrong one: the check finds each of them and
// the build stops.
#pragma once

#include <string>
#include <string_view>

namespace marten {

// The optional parts of the classic driver, by the macro that names them.
inline constexpr std::string_view kDriverPartNames[] = {"YYERROR_VERBOSE", "YYACCEPT", "YYERROR",
                                                        "MTYYDEBUGFLAG", "MTYYFULLTABLES"};

// The problems of a template, one line each ("driver.c:12: ..."), empty
// when there are none.  `marks` holds the letters of the "$" lines the
// template must hold, each once (e.g. "A" or "AI").
std::string check_driver_text(std::string_view name, std::string_view text, std::string_view marks);

} // namespace marten
