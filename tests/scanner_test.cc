// The scanner alone, in-process: for each input, the tokens it returns with
// their texts and the line counter at each, up to the end of input. The
// scanner reads its input in blocks of 64 KiB; the rows at the end put a
// comment opener or closer, a keyword, an identifier and a newline across
// the edge between two blocks.
#include <gtest/gtest.h>

#include "harness.h"
#include "lex.h"
#include "run.h"

namespace {

// One return of yylex as a test value. The scanner hands its result over through globals (yytext,
// yyleng, linenum) that change as it reads on, so a token keeps its own copy of each.
struct Token {
    // A plain character's code is its byte value, 41 for ')' and 0xe9 for that byte; words and the
    // NUL have named codes. Code 0 means end of input, so it is not found in a scanned list.
    int code;
    std::string text;
    // The counter as it stands once yylex has returned, so newlines skipped on the way to the
    // token are already in it.
    int line;
};

// EXPECT_EQ on two vectors of tokens comes down to this operator, so a field left out here would
// go unchecked in every row.
bool operator==(const Token &a, const Token &b)
{
    return a.code == b.code && a.text == b.text && a.line == b.line;
}

// GoogleTest picks this up by argument-dependent lookup to print the two lists when a row fails;
// it has to stay in the namespace of Token.
std::ostream &operator<<(std::ostream &os, const Token &t)
{
    return os << "{" << t.code << ", \"" << harness::visible(t.text) << "\", line " << t.line << "}";
}

// Every token of `input`, read by yylex from a file as a run reads it.
std::vector<Token> scan(const std::string &input)
{
    harness::TempDir dir;
    std::string path = (dir.path / "in.proto").string();
    harness::write_file(path, input);
    // The stream goes into the global infd, not a local, because that is where this function and
    // the scanner meet.
    open_file(&infd, path.c_str(), "r");
    if (infd == nullptr)
        throw std::runtime_error("cannot open " + path);
    // Scanner state and line counter are global and outlive a call. Without these resets a row
    // would start on the line where the row before it stopped, and its expected lines would depend
    // on the order of the table.
    lex_reset();
    linenum = 1;
    std::vector<Token> tokens;
    // The loop stops at code 0, which is why a NUL byte needs NUL_TOKEN: with its own value as
    // code, "a\0b" would end after "a". The text is built from yyleng, not up to a terminator, so
    // that the NUL's one-byte text survives.
    while (int code = yylex())
        tokens.push_back({code, std::string(yytext, (size_t)yyleng), linenum});
    stream_close(infd);
    // Leaves no pointer to a closed stream in the global between rows.
    infd = nullptr;
    lex_release_ids();
    return tokens;
}

// Must match the scanner's block size. If that changes and this does not, the edge rows still pass
// but no longer put anything across an edge.
const size_t kBlock = 65536;

// `text` placed so that its byte `at` is the first of the second block.
std::string across_edge(const std::string &text, size_t at)
{
    // For "int x" and 2, 65534 blanks put 'i' and 'n' at offsets 65534 and 65535, and 't' at
    // 65536, the second block's first byte. Blanks give no token and no line. `at` must not exceed
    // kBlock, or the unsigned subtraction wraps.
    return std::string(kBlock - at, ' ') + text;
}

struct Row {
    const char *name;
    // A std::string rather than a C string, so that an input can hold a NUL when its length is
    // given.
    std::string input;
    // The whole expected list in order, without the final 0; an empty list means the end of input
    // comes first.
    std::vector<Token> tokens;
};

TEST(Scanner, TokensTextsAndLines)
{
    const Row rows[] = {
        {"empty input", "", {}},
        {"character tokens: every character that is no blank, newline, comment opener "
         "or identifier character",
         ") # [ & - = / ( * , @ ` { ~ \x7f \x0c \x0b 0 \r",
         {{')', ")", 1}, {'#', "#", 1}, {'[', "[", 1}, {'&', "&", 1}, {'-', "-", 1},
          {'=', "=", 1}, {'/', "/", 1}, {'(', "(", 1}, {'*', "*", 1}, {',', ",", 1},
          {'@', "@", 1}, {'`', "`", 1}, {'{', "{", 1}, {'~', "~", 1}, {127, "\x7f", 1},
          {12, "\x0c", 1}, {11, "\x0b", 1}, {'0', "0", 1}, {13, "\r", 1}}},
        {"a NUL is a token of its own code, apart from the end of input; a byte above "
         "127 is one with its value",
         std::string("a\0b\xe9", 4),
         {{IDENTIFIER, "a", 1}, {NUL_TOKEN, std::string(1, '\0'), 1}, {IDENTIFIER, "b", 1},
          {0xe9, "\xe9", 1}}},
        {"the ten keywords",
         "int float double char void F77_LOGICAL F77_REAL F77_DOUBLE F77_INTEGER F77_POINTER",
         {{INT, "int", 1}, {FLOAT, "float", 1}, {DOUBLE, "double", 1}, {CHAR, "char", 1},
          {VOID, "void", 1}, {LOGICAL_TOKEN, "F77_LOGICAL", 1}, {REAL_TOKEN, "F77_REAL", 1},
          {DOUBLE_TOKEN, "F77_DOUBLE", 1}, {INTEGER_TOKEN, "F77_INTEGER", 1},
          {POINTER_TOKEN, "F77_POINTER", 1}}},
        {"keywords are case-sensitive whole words; a longer identifier match wins",
         "intx int_x int2 ints Int INT integer chars character Char floats doubles voids "
         "F77_REALS F77_REAL_ F77_POINTERS F77 F77_ f77_real F77_integer",
         {{IDENTIFIER, "intx", 1}, {IDENTIFIER, "int_x", 1}, {IDENTIFIER, "int2", 1},
          {IDENTIFIER, "ints", 1}, {IDENTIFIER, "Int", 1}, {IDENTIFIER, "INT", 1},
          {IDENTIFIER, "integer", 1}, {IDENTIFIER, "chars", 1}, {IDENTIFIER, "character", 1},
          {IDENTIFIER, "Char", 1}, {IDENTIFIER, "floats", 1}, {IDENTIFIER, "doubles", 1},
          {IDENTIFIER, "voids", 1}, {IDENTIFIER, "F77_REALS", 1}, {IDENTIFIER, "F77_REAL_", 1},
          {IDENTIFIER, "F77_POINTERS", 1}, {IDENTIFIER, "F77", 1}, {IDENTIFIER, "F77_", 1},
          {IDENTIFIER, "f77_real", 1}, {IDENTIFIER, "F77_integer", 1}}},
        {"a keyword that ends the input without a line end", "void\nint",
         {{VOID, "void", 1}, {INT, "int", 2}}},
        {"identifier characters; a digit cannot start one; blanks and tabs separate words",
         "$len a$b _x x9 $ _ 9x 2x int*x int\tx a \t b",
         {{IDENTIFIER, "$len", 1}, {IDENTIFIER, "a$b", 1}, {IDENTIFIER, "_x", 1},
          {IDENTIFIER, "x9", 1}, {IDENTIFIER, "$", 1}, {IDENTIFIER, "_", 1}, {'9', "9", 1},
          {IDENTIFIER, "x", 1}, {'2', "2", 1}, {IDENTIFIER, "x", 1}, {INT, "int", 1},
          {'*', "*", 1}, {IDENTIFIER, "x", 1},
          {INT, "int", 1}, {IDENTIFIER, "x", 1}, {IDENTIFIER, "a", 1}, {IDENTIFIER, "b", 1}}},
        {"lines: 1 plus the newlines before the token, comments included",
         "a\n\n/* x\n */\nb\n",
         {{IDENTIFIER, "a", 1}, {IDENTIFIER, "b", 5}}},
        {"a comment separates words like a blank", "in/**/t",
         {{IDENTIFIER, "in", 1}, {IDENTIFIER, "t", 1}}},
        {"a comment ends at its '**/'", "/* a **/ int", {{INT, "int", 1}}},
        {"a comment ends at the first '/' after its first '*'", "/* x * y / z */",
         {{IDENTIFIER, "z", 1}, {'*', "*", 1}, {'/', "/", 1}}},
        {"comments do not nest", "/* x /* y */ z */",
         {{IDENTIFIER, "z", 1}, {'*', "*", 1}, {'/', "/", 1}}},
        {"a '/' before the comment's first '*' does not end it", "/*/ x */y",
         {{IDENTIFIER, "y", 1}}},
        {"a newline right after a '*' is counted once", "/*\n*\n/a",
         {{IDENTIFIER, "a", 3}}},

        {"block edge: comment opener, '/' last in the first block",
         across_edge("/* c */x", 1), {{IDENTIFIER, "x", 1}}},
        {"block edge: comment closer, '*' last in the first block",
         "/*" + std::string(kBlock - 3, ' ') + "*/x", {{IDENTIFIER, "x", 1}}},
        {"block edge: a '/' last in the first block that opens no comment",
         across_edge("/x", 1), {{'/', "/", 1}, {IDENTIFIER, "x", 1}}},
        {"block edge: a keyword", across_edge("int x", 2),
         {{INT, "int", 1}, {IDENTIFIER, "x", 1}}},
        {"block edge: a keyword that ends the first block", across_edge("int(", 3),
         {{INT, "int", 1}, {'(', "(", 1}}},
        {"block edge: a long word that ends as a keyword's prefix does not become one",
         across_edge("F77_REALLY", 2), {{IDENTIFIER, "F77_REALLY", 1}}},
        {"block edge: an identifier", across_edge("abcdefghij;", 5),
         {{IDENTIFIER, "abcdefghij", 1}, {';', ";", 1}}},
        {"block edge: a newline last in the first block", across_edge("\nx", 1),
         {{IDENTIFIER, "x", 2}}},
        {"block edge: a newline first in the second block", across_edge("\nx", 0),
         {{IDENTIFIER, "x", 2}}},
        {"block edge: a newline inside a comment, last in the first block",
         "/*" + std::string(kBlock - 3, ' ') + "\n*/x", {{IDENTIFIER, "x", 2}}},
        {"block edge: an identifier that is the whole second block",
         across_edge(std::string(kBlock, 'q'), 0), {{IDENTIFIER, std::string(kBlock, 'q'), 1}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A mismatch does not stop the loop, so one run reports all rows that differ, each under
        // its name.
        EXPECT_EQ(row.tokens, scan(row.input));
    }
}

} // namespace
