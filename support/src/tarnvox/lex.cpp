// Prototype scanner.
//
// Hand-written longest-match scanner over the prototype input `infd`, read
// in blocks of 64 KiB. Every keyword is spelled like an identifier, so a
// keyword is recognised by matching the longest identifier text and
// comparing it whole: 'int' is INT, 'ints' an identifier. Everything else is
// one character: a blank run or a newline is skipped, "/*" starts a comment,
// any other byte is a character token of its own code for the grammar to
// accept or reject. Each kind of token has one path in yylex, and each path
// works on the block itself, refilling it through `fill` as it runs out.
//
// Comments follow an old rule rather than C's: a comment runs to its first
// '*' and from there to the first '/' after it, whatever stands between, so
// '/* x * y / z */' ends after 'y'. The skipper does this with one character
// of push-back exactly as it always has; callers' files may depend on it.
// The push-back lives in the skipper's three character routines alone.
//
// `linenum` is advanced in one place only, `newline`, for newlines between
// tokens and inside comments alike.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lex.h"
#include "run.h"

YYSTYPE yylval;
char *yytext;
int yyleng;

// Block of input read ahead, with a NUL after its last byte: the loops over
// blanks and identifier characters stop at that byte without comparing the
// position with the end, and look at the position once they have stopped.
static unsigned char inbuf[65536 + 1];
static size_t inpos, inlen;        // next byte, bytes in inbuf
static bool ineof;                 // end of input seen; read no more
static int pushed = EOF;           // the comment skipper's pushed-back character
static std::string match;          // an identifier read across blocks

// Identifier texts. A prototype's texts are needed until it is dispatched or
// discarded after an error; then lex_release_ids hands their room back, so
// the store stays as large as the largest prototype, not the whole input.
static const size_t ID_BLOCK = 16384;
static std::vector<std::unique_ptr<char[]>> id_blocks; // ID_BLOCK bytes each
static size_t id_block;                                // block being filled
static size_t id_used;                                 // bytes used in it
static std::vector<std::unique_ptr<char[]>> id_large;  // texts too long for a block

// The keywords of each length, as 1 + their index in `keywords`, 0 for
// none: an identifier is compared only with the keywords of its length. A
// keyword list that outgrows these bounds does not compile.
#define MAX_KEYWORD_LEN 11
struct keywords_by_length {
    unsigned char of[MAX_KEYWORD_LEN + 1][3];
    // Files each keyword under its length.
    constexpr keywords_by_length() : of()
    {
        for (int k = 0; k < NKEYWORDS; k++) {
            unsigned char *row = of[keywords[k].len];
            int i = 0;
            while (row[i] != 0)
                i++;
            row[i] = (unsigned char)(k + 1);
        }
    }
};
static constexpr keywords_by_length by_length;

// The keyword code of an identifier text of length N, or 0. N is known when
// the code is compiled, so every comparison is a few word compares in line.
template <size_t N>
static int keyword_of_length(const char *t)
{
    for (unsigned char k : by_length.of[N]) {
        if (k == 0)
            break;
        if (memcmp(t, keywords[k - 1].spelling, N) == 0)
            return INT + k - 1;
    }
    return 0;
}

// The keyword code of a whole identifier text, or 0.
static int keyword_code(const char *t, size_t len)
{
    static_assert(MAX_KEYWORD_LEN == 11, "a case for every keyword length");
    switch (len) {
    case 3: return keyword_of_length<3>(t);
    case 4: return keyword_of_length<4>(t);
    case 5: return keyword_of_length<5>(t);
    case 6: return keyword_of_length<6>(t);
    case 7: return keyword_of_length<7>(t);
    case 8: return keyword_of_length<8>(t);
    case 9: return keyword_of_length<9>(t);
    case 10: return keyword_of_length<10>(t);
    case 11: return keyword_of_length<11>(t);
    }
    return 0;
}

// Refills the block; false at the end of input. A read error ends the run
// with status 2: the rest of the input must not be taken as absent.
static bool fill()
{
    if (ineof)
        return false;
    inpos = 0;
    inlen = fread(inbuf, 1, sizeof inbuf - 1, infd->f);
    inbuf[inlen] = '\0';
    if (inlen == 0) {
        if (ferror(infd->f)) {
            fprintf(stderr, "tarnvox: unable to read prototype input: %s\n", strerror(errno));
            fatal_exit(2);
        }
        ineof = true;
        return false;
    }
    return true;
}

// The one place where the line count advances.
static void newline()
{
    linenum++;
}

// The texts yytext shows for keywords and character tokens, made when the
// program is compiled: a token's text is found, not copied.
struct token_texts {
    char keyword[NKEYWORDS][MAX_KEYWORD_LEN + 1];
    char character[256][2];
    // Copies the keywords' spellings and makes each byte a text of its own.
    constexpr token_texts() : keyword(), character()
    {
        for (int k = 0; k < NKEYWORDS; k++)
            for (size_t i = 0; i < keywords[k].len; i++)
                keyword[k][i] = keywords[k].spelling[i];
        for (int c = 0; c < 256; c++)
            character[c][0] = (char)c;
    }
};
static token_texts texts; // not const: yytext is a char *
static char comment_opener[] = "/*";

// Sets yytext and yyleng.
static void set_match(char *text, size_t len)
{
    yytext = text;
    yyleng = (int)len;
}

// Forgets the input and every identifier text, for a new run.
void lex_reset()
{
    inpos = inlen = 0;
    inbuf[0] = '\0';
    ineof = false;
    pushed = EOF;
    match.clear();
    set_match(texts.character[0], 0); // NUL's row: the empty text
    yylval.ival = 0;
    id_blocks.clear();
    id_large.clear();
    id_block = id_used = 0;
}

// Hands the finished prototype's identifier room back: the blocks are
// kept for the next prototype, the large texts freed.
void lex_release_ids()
{
    id_large.clear();
    id_block = id_used = 0;
}

// Character classes. ORDER CLASSES: the identifier classes first, then the
// classes the blank skipper steps over.
enum { CH_OTHER, CH_ID_START, CH_ID_DIGIT, CH_BLANK, CH_NEWLINE };
struct char_classes {
    unsigned char of[256];
    // Classes every byte.
    constexpr char_classes() : of()
    {
        for (int c = 0; c < 256; c++)
            of[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'
                        ? CH_ID_START
                    : c >= '0' && c <= '9' ? CH_ID_DIGIT
                    : c == ' ' || c == '\t' ? CH_BLANK
                    : c == '\n'            ? CH_NEWLINE
                                           : CH_OTHER;
    }
};
static constexpr char_classes classes;

// A character that continues an identifier.
static bool is_id_char(unsigned char c)
{
    return classes.of[c] == CH_ID_START || classes.of[c] == CH_ID_DIGIT;
}

// The end of the run of identifier characters in the block from p on; the
// NUL after the block ends every run.
static size_t id_run_end(size_t p)
{
    while (is_id_char(inbuf[p]))
        p++;
    return p;
}

// A copy of an identifier, kept until its prototype is finished.
static char *lex_strdup(const char *text, size_t len)
{
    size_t need = len + 1;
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
    copy_text(s, text, len);
    s[len] = '\0';
    return s;
}

// The comment skipper's three character routines: the next character, EOF
// at the end of the input; one character of push-back; and a run over the
// block to the next '*'. The skipper always reads back what it pushed
// before it returns, so no other path of the scanner ever finds a character
// pushed back.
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

// Pushes one character back for input to return next.
static void unput(int c)
{
    pushed = c;
}

// Steps over the rest of the block up to its next '*', counting lines; not
// while a character is pushed back, since that one comes first.
static void skip_to_star()
{
    if (pushed != EOF)
        return;
    while (inpos < inlen && inbuf[inpos] != '*') {
        if (inbuf[inpos] == '\n')
            newline();
        inpos++;
    }
}

// Skips the rest of a comment after "/*". Returns false when the input ends
// inside it.
static bool skipcmnts()
{
    for (;;) {
        int c;
        for (;;) {
            skip_to_star();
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

// Takes the next byte if it is `c`, refilling the block for it.
static bool next_is(int c)
{
    if (inpos == inlen && !fill())
        return false;
    if (inbuf[inpos] != c)
        return false;
    inpos++;
    return true;
}

// Rules 2 to 12, after the first character of the identifier: the longest
// run of identifier characters, a keyword when it is spelled like one. Most
// identifiers stand whole in the block; one that reaches the block's end is
// gathered across refills in `match`.
static int identifier()
{
    const size_t start = inpos - 1;
    inpos = id_run_end(inpos);
    const char *text = (const char *)inbuf + start;
    size_t len = inpos - start;
    if (inpos == inlen) {
        match.assign(text, len);
        while (inpos == inlen && fill()) {
            inpos = id_run_end(0);
            match.append((const char *)inbuf, inpos);
        }
        text = match.data();
        len = match.size();
    }
    if (int code = keyword_code(text, len)) {
        set_match(texts.keyword[code - INT], len);
        yylval.ival = code;
        return code;
    }
    yylval.id = lex_strdup(text, len);
    set_match(yylval.id, len);
    return IDENTIFIER;
}

// One path per kind of token, each on the block itself: blanks and
// newlines are skipped, then a comment, an identifier or keyword, or any
// other character is taken.
int yylex()
{
    for (;;) {
        // rules 13 and 14: blanks and newlines, up to the NUL after the
        // block, where the next block is read
        for (;;) {
            for (int k; (k = classes.of[inbuf[inpos]]) >= CH_BLANK; inpos++) // ORDER CLASSES
                if (k == CH_NEWLINE)
                    newline();
            if (inpos < inlen || !fill())
                break;
        }
        if (inpos == inlen)
            return 0; // there is never a further input to go on with
        const int c = inbuf[inpos++];
        // rule 1: a comment
        if (c == '/' && next_is('*')) {
            set_match(comment_opener, 2);
            if (!skipcmnts()) {
                yyerror("unterminated comment");
                return 0;
            }
            continue;
        }
        // rules 2-12: keywords and identifiers
        if (classes.of[c] == CH_ID_START)
            return identifier();
        // rule 15: any other character is a token of its own code; a NUL
        // gets a code of its own so that it is not taken as end of input
        set_match(texts.character[c], 1);
        const int code = c == 0 ? NUL_TOKEN : c;
        yylval.ival = code;
        return code;
    }
}
