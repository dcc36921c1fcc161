// Prototype scanner.
//
// Hand-written longest-match scanner over the prototype input `infd`. Every
// keyword is spelled like an identifier, so a keyword is recognised by
// matching the longest identifier text and comparing it whole: 'int' is INT,
// 'ints' an identifier. Everything else is one character: a blank run or a
// newline is skipped, "/*" starts a comment, any other byte is a character
// token of its own code for the grammar to accept or reject.
//
// Comments follow an old rule rather than C's: a comment runs to its first
// '*' and from there to the first '/' after it, whatever stands between, so
// '/* x * y / z */' ends after 'y'. The skipper does this with one character
// of push-back exactly as it always has; callers' files may depend on it.
//
// `linenum` is advanced in one place only, `newline`, for newlines between
// tokens and inside comments alike.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "parse.h"
#include "tarnvox.h"

YYSTYPE yylval;
char *yytext;
int yyleng;

static unsigned char inbuf[65536]; // block of input read ahead
static size_t inpos, inlen;        // next byte, bytes in inbuf
static bool ineof;                 // end of input seen; read no more
static int pushed = EOF;           // the one character pushed back, or EOF
static std::string match;          // an identifier read across blocks
static char tokbuf[16];            // text of a keyword or character token

// Identifier texts. A prototype's texts are needed until it is dispatched or
// discarded after an error; then lex_release_ids hands their room back, so
// the store stays as large as the largest prototype, not the whole input.
static const size_t ID_BLOCK = 16384;
static std::vector<std::unique_ptr<char[]>> id_blocks; // ID_BLOCK bytes each
static size_t id_block;                                // block being filled
static size_t id_used;                                 // bytes used in it
static std::vector<std::unique_ptr<char[]>> id_large;  // texts too long for a block

// The keyword code of a whole identifier text, or 0. Keywords are told
// apart by length first, so an identifier costs one comparison at most.
static int keyword_code(const char *t, size_t len)
{
    switch (len) {
    case 3:
        return memcmp(t, "int", 3) == 0 ? INT : 0;
    case 4:
        return memcmp(t, "char", 4) == 0 ? CHAR : memcmp(t, "void", 4) == 0 ? VOID : 0;
    case 5:
        return memcmp(t, "float", 5) == 0 ? FLOAT : 0;
    case 6:
        return memcmp(t, "double", 6) == 0 ? DOUBLE : 0;
    case 8:
        return memcmp(t, "F77_REAL", 8) == 0 ? REAL_TOKEN : 0;
    case 10:
        return memcmp(t, "F77_DOUBLE", 10) == 0 ? DOUBLE_TOKEN : 0;
    case 11:
        if (memcmp(t, "F77_", 4) != 0)
            return 0;
        return memcmp(t + 4, "LOGICAL", 7) == 0   ? LOGICAL_TOKEN
               : memcmp(t + 4, "INTEGER", 7) == 0 ? INTEGER_TOKEN
               : memcmp(t + 4, "POINTER", 7) == 0 ? POINTER_TOKEN
                                                  : 0;
    }
    return 0;
}

void lex_reset()
{
    inpos = inlen = 0;
    ineof = false;
    pushed = EOF;
    match.clear();
    yytext = &match[0];
    yyleng = 0;
    yylval.ival = 0;
    id_blocks.clear();
    id_large.clear();
    id_block = id_used = 0;
}

void lex_release_ids()
{
    id_large.clear();
    id_block = id_used = 0;
}

// Refills the block buffer; false at the end of input. A read error ends the
// run with status 2: the rest of the input must not be taken as absent.
static bool fill()
{
    if (ineof)
        return false;
    if (infd == nullptr)
        infd = stdin;
    inpos = 0;
    inlen = fread(inbuf, 1, sizeof inbuf, infd);
    if (inlen == 0) {
        if (ferror(infd)) {
            fprintf(stderr, "tarnvox: unable to read prototype input: %s\n", strerror(errno));
            fatal_exit(2);
        }
        ineof = true;
        return false;
    }
    return true;
}

// Next input character, or EOF at the end of input.
static int input()
{
    if (pushed != EOF) {
        int c = pushed;
        pushed = EOF;
        return c;
    }
    if (inpos == inlen && !fill())
        return EOF;
    return inbuf[inpos++];
}

// Pushes one character back so that it is the next one read.
static void unput(int c)
{
    pushed = c;
}

static int peek()
{
    int c = input();
    if (c != EOF)
        unput(c);
    return c;
}

static void newline()
{
    linenum++;
}

// End-of-input hook: there is never a further input to continue with.
static int yywrap()
{
    return 1;
}

// Character classes: 1 may start an identifier, 2 may only continue one.
struct char_classes {
    unsigned char of[256];
    constexpr char_classes() : of()
    {
        for (int c = 0; c < 256; c++)
            of[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ? 1
                    : c >= '0' && c <= '9'                                                  ? 2
                                                                                            : 0;
    }
};
static constexpr char_classes classes;

static bool is_id_start(int c)
{
    return c >= 0 && classes.of[c] == 1;
}

static bool is_id_char(int c)
{
    return c >= 0 && classes.of[c] != 0;
}

// The end of the run of identifier characters in the block from p on.
static size_t id_run_end(size_t p)
{
    while (p < inlen && is_id_char(inbuf[p]))
        p++;
    return p;
}

// Appends to `match` the identifier characters that follow, reading the
// block directly: an identifier is the longest run of them.
static void take_id_chars()
{
    for (;;) {
        if (pushed != EOF) {
            if (!is_id_char(pushed))
                return;
            match.push_back((char)pushed);
            pushed = EOF;
        }
        size_t p = id_run_end(inpos);
        match.append((const char *)inbuf + inpos, p - inpos);
        inpos = p;
        if (inpos < inlen || !fill())
            return;
    }
}

// Skips the blanks and tabs that follow.
static void skip_blanks()
{
    for (;;) {
        if (pushed != EOF) {
            if (pushed != ' ' && pushed != '\t')
                return;
            pushed = EOF;
        }
        while (inpos < inlen && (inbuf[inpos] == ' ' || inbuf[inpos] == '\t'))
            inpos++;
        if (inpos < inlen || !fill())
            return;
    }
}

// A copy of an identifier, kept until its prototype is finished.
static char *lex_strdup(const char *text, int len)
{
    size_t need = (size_t)len + 1;
    char *s;
    if (need > ID_BLOCK / 4) {
        id_large.emplace_back(new char[need]);
        s = id_large.back().get();
    } else {
        if (id_blocks.empty() || id_used + need > ID_BLOCK) {
            if (!id_blocks.empty())
                id_block++;
            id_used = 0;
            if (id_block == id_blocks.size())
                id_blocks.emplace_back(new char[ID_BLOCK]);
        }
        s = id_blocks[id_block].get() + id_used;
        id_used += need;
    }
    memcpy(s, text, len);
    s[len] = '\0';
    return s;
}

// Skips the rest of a comment after "/*". Returns false when the input ends
// inside it.
static bool skipcmnts()
{
    for (;;) {
        int c;
        for (;;) {
            // Run through the block to the next '*', counting lines.
            if (pushed == EOF)
                while (inpos < inlen && inbuf[inpos] != '*') {
                    if (inbuf[inpos] == '\n')
                        newline();
                    inpos++;
                }
            if ((c = input()) == '*')
                break;
            if (c == EOF)
                return false;
            if (c == '\n')
                newline();
        }
        c = input();
        if (c == '/')
            return true;
        if (c == EOF)
            return false;
        if (c == '\n')
            newline();
        unput('*');
    }
}

// The token of an identifier text: a keyword's code, or IDENTIFIER with a
// copy of the text as its value.
static int id_token(const char *text, size_t len)
{
    yyleng = (int)len;
    if (int code = keyword_code(text, len)) {
        memcpy(tokbuf, text, len); // a keyword is at most 11 characters
        tokbuf[len] = '\0';
        yytext = tokbuf;
        yylval.ival = code;
        return code;
    }
    yylval.id = lex_strdup(text, (int)len);
    yytext = yylval.id;
    return IDENTIFIER;
}

int yylex()
{
    for (;;) {
        // rules 13 and 14 on the block itself: blanks and newlines
        if (pushed == EOF)
            while (inpos < inlen) {
                unsigned char b = inbuf[inpos];
                if (b == '\n')
                    newline();
                else if (b != ' ' && b != '\t')
                    break;
                inpos++;
            }
        bool in_block = pushed == EOF; // c is then inbuf[inpos - 1]
        int c = input();
        if (c == EOF) {
            yywrap();
            return 0;
        }
        // rule 1: a comment
        if (c == '/' && peek() == '*') {
            input();
            memcpy(tokbuf, "/*", 3);
            yytext = tokbuf;
            yyleng = 2;
            if (!skipcmnts()) {
                yyerror("unterminated comment");
                yywrap();
                return 0;
            }
            continue;
        }
        // rules 2-12: keywords and identifiers
        if (is_id_start(c)) {
            // Most identifiers stand whole in the block: take them from there.
            if (in_block) {
                size_t start = inpos - 1, p = id_run_end(inpos);
                if (p < inlen) {
                    inpos = p;
                    return id_token((const char *)inbuf + start, p - start);
                }
            }
            match.clear();
            match.push_back((char)c);
            take_id_chars();
            return id_token(match.data(), match.size());
        }
        // rule 13: blanks
        if (c == ' ' || c == '\t') {
            skip_blanks();
            continue;
        }
        // rule 14: a newline
        if (c == '\n') {
            newline();
            continue;
        }
        // rule 15: any other character is a token of its own code; a NUL
        // gets a code of its own so that it is not taken as end of input
        tokbuf[0] = (char)c;
        tokbuf[1] = '\0';
        yytext = tokbuf;
        yyleng = 1;
        int code = c == 0 ? NUL_TOKEN : c;
        yylval.ival = code;
        return code;
    }
}
