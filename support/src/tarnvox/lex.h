// The prototype scanner's face: the tokens it hands the grammar (codes in
// tokens.h), the value and text of the last one, and the resets of a run.
#ifndef LEX_H
#define LEX_H

#include "tokens.h"

// The value that travels with a token.
typedef union {
    int ival;   // token code, for keywords and character tokens
    char *id;   // identifier text, a heap string
} YYSTYPE;

extern YYSTYPE yylval; // value of the token yylex returned last
extern char *yytext;   // its text, yyleng bytes
extern int yyleng;

// The next token of the input `infd`: its code, 0 at the end of input.
int yylex();
// Forgets all input read and every identifier text: a new run begins.
void lex_reset();
// The finished prototype's identifier texts are dead: their room is reused.
void lex_release_ids();

#endif
