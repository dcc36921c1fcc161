// Token codes and the semantic value shared by the scanner and the grammar.
// The type keywords' codes double as type codes in the argument table.
#ifndef PARSE_H
#define PARSE_H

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

typedef union {
    int ival;   // token code, for keywords and character tokens
    char *id;   // identifier text, a heap string
} YYSTYPE;

extern YYSTYPE yylval;
extern char *yytext;
extern int yyleng;

#endif
