// user_code: what the generated scanner needs to know about the code the
// description copies into it (section 1 code and section 3).
//
// The scanner calls yywrap() at every end of its input.  A description
// whose code declares or defines a yywrap function of its own gets that
// function declared before the scanner's first call; otherwise the
// scanner's built-in yywrap (or a yywrap macro of the description) stands.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

enum class UserYywrap {
    None,   // no yywrap function in the code
    Extern, // a yywrap function with external linkage
    Static, // a static yywrap function
};

// Looks for a declaration or definition of a function yywrap at file scope
// in C or C++ text: the name followed by "(" outside comments, strings,
// character constants, preprocessor lines and braces.  "static" before it
// in the same declaration makes it Static.
UserYywrap find_user_yywrap(std::string_view code);

// True when the code holds a preprocessor line "#define NAME" (blanks
// allowed after the '#' and around the directive) and no "#undef NAME":
// the code defines a macro of the scanner's as its own, not as a
// replacement for the scanner's definition.
bool defines_own_macro(std::string_view code, std::string_view name);

// The line that tells the skeleton about the user's yywrap, or "" for None.
const char *user_yywrap_define(UserYywrap kind);

// A %top{ ... } block of section 1, read a line at a time from its "{":
// C text whose braces are counted outside comments, strings and character
// constants, up to the brace that closes the first.  The description
// reader and the early reading of section 1 both read blocks with it, so
// that they agree on where a block ends.
class TopBlock {
  public:
    // True for a section 1 line "%top" followed by blanks and "{".
    static bool opens(std::string_view line);
    // The first line (the whole "%top{" line), then each next line; true
    // once the closing brace has been read.  code() holds the text between
    // the braces read so far.
    bool feed_first(std::string_view line);
    bool feed(std::string_view line);
    const std::string &code() const { return code_; }

  private:
    std::string code_;
    int depth_ = 0;
    bool in_comment_ = false;
};

} // namespace kestrel
