// The token and type codes: what the scanner returns, what the grammar
// reads, and what the argument table and the emitters hold as an argument's
// type. The type keywords' codes double as type codes.
#ifndef TOKENS_H
#define TOKENS_H

#include <cstddef>

#define INT 257
#define FLOAT 258
#define DOUBLE 259
#define CHAR 260
#define VOID 261
#define LOGICAL_TOKEN 262
#define REAL_TOKEN 263
#define DOUBLE_TOKEN 264
#define INTEGER_TOKEN 265
#define POINTER_TOKEN 266
#define IDENTIFIER 267

// Code the scanner gives a NUL byte: a character token no rule accepts, kept
// apart from 0, which is the end of input.
#define NUL_TOKEN 256

// The type keywords in code order, ORDER TOKENS: keywords[i] has the code
// INT + i. Each is spelled alike where the scanner reads it and where the
// emitters write the type; `name` is the token's name in the trace.
struct KEYWORD {
    const char *spelling;
    size_t len;       // length of the spelling
    const char *name;
    // Takes the spelling's length from the literal itself.
    template <size_t N>
    constexpr KEYWORD(const char (&s)[N], const char *token_name)
        : spelling(s), len(N - 1), name(token_name)
    {
    }
};
inline constexpr KEYWORD keywords[] = {
    {"int", "INT"},
    {"float", "FLOAT"},
    {"double", "DOUBLE"},
    {"char", "CHAR"},
    {"void", "VOID"},
    {"F77_LOGICAL", "LOGICAL_TOKEN"},
    {"F77_REAL", "REAL_TOKEN"},
    {"F77_DOUBLE", "DOUBLE_TOKEN"},
    {"F77_INTEGER", "INTEGER_TOKEN"},
    {"F77_POINTER", "POINTER_TOKEN"},
}; // ORDER TOKENS
#define NKEYWORDS (POINTER_TOKEN - INT + 1)
static_assert(sizeof keywords / sizeof keywords[0] == NKEYWORDS, "one keyword per type code");

#endif
