// grammar_reader.h: the grammar reader's working state, shared by the
// files of the reading phase: reader.cpp (declarations and rules),
// directives.cpp (the directives of today's dialect) and action_copy.cpp
// (the copying and translation of actions and code).  Nothing outside the
// phase includes it; its entry points are in reader.h.
#pragma once

#include "declaration_watch.h"
#include "declarations.h"
#include "diagnostics.h"
#include "grammar.h"
#include "lexer.h"
#include "reader.h"
#include "symbols.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace marten::reading {

// Watches copied text for "<stdio.h>": after a '<' up to 20 characters
// before the next '>' are compared with "stdio.h".
class StdioWatch {
  public:
    explicit StdioWatch(bool &seen) : seen_(seen) {}
    void feed(int c) {
        if (c == '<') {
            active_ = true, length_ = 0;
        } else if (active_ && c == '>') {
            active_ = false;
            if (length_ == 7 && std::memcmp(name_, "stdio.h", 7) == 0)
                seen_ = true;
        } else if (active_) {
            if (length_ < kStdioWatchChars)
                name_[length_++] = static_cast<char>(c);
            else
                active_ = false;
        }
    }

  private:
    bool &seen_;
    bool active_ = false;
    int length_ = 0;
    char name_[kStdioWatchChars] = {};
};

// What the code being copied is, which decides how $ and @ are read in it.
enum class CodeKind {
    rule_action,    // $$ $n $name @$ @n @name translated for the driver
    symbol_code,    // %destructor, %printer: $$ and @$ name the symbol's value
    initial_action, // $$ and @$ name yylval and yylloc
    plain,          // %code and values in braces: copied as they stand
};

// In symbol code, where the member of the symbol's type goes after $$.
inline constexpr char kMemberMark = '\x01';
// A reference that names nothing (copied as it stands), and the rule's own
// value or location ($$, @$), beside the positions 1.. and $0, $-n.
inline constexpr int kNoReference = -1000000;
inline constexpr int kSelf = -1000001;

class GrammarReader {
  public:
    GrammarReader(const ReaderStreams &streams, const ReaderOptions &options, Diagnostics &diag,
                  Grammar &grammar)
        : io_(streams), options_(options), diag_(diag), grammar_(grammar),
          lex_(streams.input, diag, grammar) {}

    void read();
    void read_declarations_section(); // the predefined symbols and the declarations

  private:
    // declarations
    int read_declarations();
    int declare_tokens(int assoc);
    int token_number(int symbol, bool fresh);
    void rename_end(int symbol);
    void declare_alias(int symbol);
    void apply_token_declaration(int symbol, int assoc, int type);
    int declare_types();
    int declare_nterms();
    int declare_expect();
    void set_type(int symbol, int type);
    void finish_declarations();
    void note_token_defines();
    void copy_code_block(bool in_rules);
    void copy_union();
    std::string read_user_code();
    // directives of today's dialect
    int read_directive();
    int read_named_directive(Directive directive);
    int read_define();
    void define_value(const std::string &name, const std::string &value);
    int read_parameters(Directive directive);
    int read_code();
    int read_symbol_code(Directive directive);
    int read_string_directive(const char *name, std::string &value, bool optional);
    CodeText read_braced(CodeKind kind);
    std::string read_value(int &token);
    bool at_brace(int token);
    void use(const std::string &name) { grammar_.declarations.uses.push_back({name, diag_.line}); }
    void resolve_symbol_codes();
    // rules
    int read_rules();
    int read_alternative(int token);
    int read_right_side(int token, int &k);
    int read_symbol(int &k, bool after_action);
    int read_lhs_alias(int token);
    std::string read_bracketed_name();
    void embed_action(int &k);
    void check_default_value(int rule, int k);
    void push(int word);
    void finish_rule();
    void check_rule_count();
    // actions
    void translate_action(int rule, int k);
    void copy_quoted(int quote);
    void copy_comment(int kind);
    void translate_dollar(int rule, int k);
    void translate_value(int rule, int k, int n, int explicit_type);
    void translate_location(int k);
    int read_reference(char sign, int c, std::string &name);
    int read_position(int sigil, int c, int k);
    int resolve_reference(const std::string &name, int k, bool bracketed);
    const char *member(int type) const { return grammar_.type_name[type]; }
    void emit(const char *text) {
        for (; *text; ++text)
            put(*text);
    }

    void line_directive(std::FILE *out) const;
    void put(int c) {
        if (capture_) {
            capture_->push_back(static_cast<char>(c));
            return;
        }
        std::fputc(c, io_.actions);
        action_names_.feed(c);
    }
    int lookup(DefineMode mode);
    int lookup_text(const char *text, int quote, DefineMode mode);

    ReaderStreams io_;
    ReaderOptions options_;
    Diagnostics &diag_;
    Grammar &grammar_;
    Lexer lex_;
    int level_ = 0;                        // precedence level counter
    int next_define_ = kFirstUserTerminal; // first terminal without its #define
    int previous_lhs_ = 0;
    // The code being translated: a rule's action, written to the action
    // file, or a directive's code, kept in capture_.
    CodeKind kind_ = CodeKind::rule_action;
    std::string *capture_ = nullptr;
    // The names by which the current rule's actions may name its symbols:
    // position 0 the left side, then the right side so far.
    struct Named {
        std::string name, alias;
    };
    std::vector<Named> named_;
    Named previous_named_; // the left side that "|" continues
    Named pending_lhs_;    // a left side "name[alias]" read by the right side before it
    int pending_lhs_symbol_ = 0;
    int action_line_ = 0;    // where the action read last begins
    std::string end_define_; // the name %token NAME 0 gives "$end", for its #define
    // %destructor and %printer as read: the code and what it names.
    struct SymbolCodeDeclaration {
        Directive directive;
        CodeText code;
        std::vector<int> symbols, types;
        bool typed = false, untyped = false; // <*>, <>
    };
    std::vector<SymbolCodeDeclaration> symbol_codes_;
    DeclarationWatch action_names_{grammar_.user_declarations, DeclarationWatch::Scope::function};
};

} // namespace marten::reading
