// Prototype grammar: a table-driven shift-reduce parser.
//
//   prototypes : prototype | prototypes prototype
//   prototype  : type IDENTIFIER '(' arglist ')' ';'
//              | IDENTIFIER '(' arglist ')' ';'
//              | error ';'
//   type       : INT | FLOAT | DOUBLE | CHAR | VOID | LOGICAL_TOKEN
//              | REAL_TOKEN | DOUBLE_TOKEN | INTEGER_TOKEN | POINTER_TOKEN
//   arglist    : /* empty */ | VOID | arglist1
//   arglist1   : arg | arglist1 ',' arg
//   arg        : type '*' IDENTIFIER | type IDENTIFIER
//
// The automaton's states and rule numbers are fixed: the YYDEBUG trace prints
// them, and users compare traces across versions. The tables below are the
// whole automaton, made into their indexed form when the program is
// compiled; the driver only interprets them.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "parse.h"
#include "tarnvox.h"

#define YYERRCODE 268 // the `error` token; no scanner code is this value
#define NTOKENS (YYERRCODE + 1)
#define YYFINAL 13    // the state after `prototypes`
#define YYSTACKSIZE 500
#define NSTATES 36    // states of the automaton

// Nonterminals.
enum { NT_PROTOTYPES, NT_PROTOTYPE, NT_TYPE, NT_ARGLIST, NT_ARGLIST1, NT_ARG, NNONTERMINALS };

// Rules: left side, length of the right side, text. ORDER RULES: the index is
// the rule number the trace prints.
static const struct {
    int lhs;
    int len;
    const char *text;
} rules[] = {
    {-1, 1, "$accept : prototypes"},
    {NT_PROTOTYPES, 1, "prototypes : prototype"},
    {NT_PROTOTYPES, 2, "prototypes : prototypes prototype"},
    {NT_PROTOTYPE, 6, "prototype : type IDENTIFIER '(' arglist ')' ';'"},
    {NT_PROTOTYPE, 5, "prototype : IDENTIFIER '(' arglist ')' ';'"},
    {NT_PROTOTYPE, 2, "prototype : error ';'"},
    {NT_TYPE, 1, "type : INT"},
    {NT_TYPE, 1, "type : FLOAT"},
    {NT_TYPE, 1, "type : DOUBLE"},
    {NT_TYPE, 1, "type : CHAR"},
    {NT_TYPE, 1, "type : VOID"},
    {NT_TYPE, 1, "type : LOGICAL_TOKEN"},
    {NT_TYPE, 1, "type : REAL_TOKEN"},
    {NT_TYPE, 1, "type : DOUBLE_TOKEN"},
    {NT_TYPE, 1, "type : INTEGER_TOKEN"},
    {NT_TYPE, 1, "type : POINTER_TOKEN"},
    {NT_ARGLIST, 0, "arglist :"},
    {NT_ARGLIST, 1, "arglist : VOID"},
    {NT_ARGLIST, 1, "arglist : arglist1"},
    {NT_ARGLIST1, 1, "arglist1 : arg"},
    {NT_ARGLIST1, 3, "arglist1 : arglist1 ',' arg"},
    {NT_ARG, 3, "arg : type '*' IDENTIFIER"},
    {NT_ARG, 2, "arg : type IDENTIFIER"},
};

// Rule that a state reduces by at once, without reading a token; 0 for none.
// ORDER STATES.
static const int yydefred[NSTATES] = {
    0, 0, 6, 7, 8, 9, 10, 11, 12, 13, //  0- 9
    14, 15, 0, 0, 0, 1, 5, 0, 2, 0,   // 10-19
    0, 0, 0, 0, 19, 0, 22, 0, 0, 0,   // 20-29
    0, 21, 4, 20, 0, 3,               // 30-35
};

// The token classes that index the action table: one for each token some
// state takes, class 0 for every other token. ORDER TOKENS for the keywords.
enum {
    TC_NONE,
    TC_KEYWORD, // TC_KEYWORD + k for the keyword of code INT + k
    TC_IDENTIFIER = TC_KEYWORD + NKEYWORDS,
    TC_LPAREN,
    TC_RPAREN,
    TC_STAR,
    TC_COMMA,
    TC_SEMICOLON,
    TC_ERROR,
    NCLASSES
};

static constexpr int class_of(int token)
{
    if (token >= INT && token <= POINTER_TOKEN)
        return TC_KEYWORD + (token - INT);
    switch (token) {
    case IDENTIFIER: return TC_IDENTIFIER;
    case '(': return TC_LPAREN;
    case ')': return TC_RPAREN;
    case '*': return TC_STAR;
    case ',': return TC_COMMA;
    case ';': return TC_SEMICOLON;
    case YYERRCODE: return TC_ERROR;
    }
    return TC_NONE;
}

// An action: a state number shifts the token to that state, REDUCE(r)
// reduces by rule r; 0 is a syntax error.
#define REDUCE(rule) (-(rule))

// The states in which a type keyword may stand. Each shifts the keyword of
// code INT + k to state 2 + k, where it is reduced to `type`, except where
// the rows below say otherwise.
static constexpr int type_states[] = {0, 13, 17, 25, 29};

// Every other action of the automaton.
static constexpr struct {
    int state;
    int token;
    int action;
} action_rows[] = {
    {0, YYERRCODE, 1}, {0, IDENTIFIER, 12},
    {1, ';', 16},
    {12, '(', 17},
    {13, YYERRCODE, 1}, {13, IDENTIFIER, 12},
    {14, IDENTIFIER, 19},
    {17, VOID, 20}, {17, ')', REDUCE(16)},
    {19, '(', 25},
    {20, ')', REDUCE(17)}, {20, '*', REDUCE(10)}, {20, IDENTIFIER, REDUCE(10)},
    {21, '*', 27}, {21, IDENTIFIER, 26},
    {22, ')', 28},
    {23, ',', 29}, {23, ')', REDUCE(18)},
    {25, VOID, 20}, {25, ')', REDUCE(16)},
    {27, IDENTIFIER, 31},
    {28, ';', 32},
    {30, ')', 34},
    {34, ';', 35},
};

// The state reached from a state after a reduction to a nonterminal.
static constexpr struct {
    int state;
    int nonterminal;
    int target;
} goto_rows[] = {
    {0, NT_PROTOTYPES, 13}, {0, NT_TYPE, 14}, {0, NT_PROTOTYPE, 15},
    {13, NT_TYPE, 14}, {13, NT_PROTOTYPE, 18},
    {17, NT_TYPE, 21}, {17, NT_ARGLIST, 22}, {17, NT_ARGLIST1, 23}, {17, NT_ARG, 24},
    {25, NT_TYPE, 21}, {25, NT_ARGLIST, 30}, {25, NT_ARGLIST1, 23}, {25, NT_ARG, 24},
    {29, NT_TYPE, 21}, {29, NT_ARG, 33},
};

// The tables above indexed by state and token class or nonterminal, made
// when the program is compiled: every token is looked up in every state it
// meets, so a lookup is two loads.
struct parse_tables {
    unsigned char token_class[NTOKENS];
    signed char action[NSTATES][NCLASSES];
    signed char go[NSTATES][NNONTERMINALS]; // 0: no input reaches it
    constexpr parse_tables() : token_class(), action(), go()
    {
        for (int t = 0; t < NTOKENS; t++)
            token_class[t] = (unsigned char)class_of(t);
        for (int s : type_states)
            for (int k = 0; k < NKEYWORDS; k++)
                action[s][TC_KEYWORD + k] = (signed char)(2 + k);
        for (const auto &a : action_rows)
            action[a.state][class_of(a.token)] = (signed char)a.action;
        for (const auto &g : goto_rows)
            go[g.state][g.nonterminal] = (signed char)g.target;
    }
};
static constexpr parse_tables tables;

// The class of a token code; every code outside the table is class 0.
static int class_of_token(int token)
{
    return token >= 0 && token < NTOKENS ? tables.token_class[token] : (int)TC_NONE;
}

static int action_of(int state, int token)
{
    return tables.action[state][class_of_token(token)];
}

// Names of the token codes for the trace; every other code is illegal-symbol.
static const char *yyname(int code)
{
    switch (code) {
    case 0: return "end-of-file";
    case '(': return "'('";
    case ')': return "')'";
    case '*': return "'*'";
    case ',': return "','";
    case ';': return "';'";
    case IDENTIFIER: return "IDENTIFIER";
    }
    if (code >= INT && code <= POINTER_TOKEN)
        return keywords[code - INT].name;
    return "illegal-symbol";
}

// Writes one trace line to standard output, where it falls among the
// generated text written there.
__attribute__((format(printf, 1, 2))) static void trace(const char *fmt, ...)
{
    char line[160];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    out(std_out, text(line));
}

// The driver's state. yyparse keeps it in a record of its own that the
// routines below take by reference: once they are compiled into yyparse,
// the record lives in registers across the calls of the scanner and of the
// actions, and a shift is a table load and a store.
struct DRIVER {
    int sp;        // index of the top entry of yyss and yyvs
    int token;     // token in hand, -1 for none
    int cls;       // its class, looked up once however many states it meets
    YYSTYPE value; // its value
    bool tracing;  // the trace is on (YYDEBUG)
};

// Trace lines, one fixed sentence per event.
static void trace_read(const DRIVER &d, int state, int token)
{
    if (d.tracing)
        trace("yydebug: state %d, reading %d (%s)\n", state, token, yyname(token));
}

static void trace_shift(const DRIVER &d, int state, int target)
{
    if (d.tracing)
        trace("yydebug: state %d, shifting to state %d\n", state, target);
}

static void trace_reduce(const DRIVER &d, int state, int rule)
{
    if (d.tracing)
        trace("yydebug: state %d, reducing by rule %d (%s)\n", state, rule, rules[rule].text);
}

static void trace_goto(const DRIVER &d, int from, int to)
{
    if (d.tracing)
        trace("yydebug: after reduction, shifting from state %d to state %d\n", from, to);
}

static void trace_error_shift(const DRIVER &d, int state, int target)
{
    if (d.tracing)
        trace("yydebug: state %d, error recovery shifting to state %d\n", state, target);
}

static void trace_error_pop(const DRIVER &d, int state)
{
    if (d.tracing)
        trace("yydebug: error recovery discarding state %d\n", state);
}

static void trace_error_discard(const DRIVER &d, int state, int token)
{
    if (d.tracing)
        trace("yydebug: state %d, error recovery discards token %d (%s)\n", state, token,
              yyname(token));
}

void yyerror(const char *s)
{
    fprintf(stderr, "tarnvox error: %s on line %d\n", s, linenum);
    wrap_err = 1;
}

static int yyss[YYSTACKSIZE];     // state stack
static YYSTYPE yyvs[YYSTACKSIZE]; // value stack, in step with yyss
static bool recovering;           // between a syntax error and its closing ';'

static bool push(DRIVER &d, int state, YYSTYPE value)
{
    if (d.sp + 1 >= YYSTACKSIZE) {
        yyerror("parser stack overflow");
        return false;
    }
    d.sp++;
    yyss[d.sp] = state;
    yyvs[d.sp] = value;
    return true;
}

// Takes the next token in hand, read in `state`; a negative code counts as
// the end of input.
static void read_token(DRIVER &d, int state)
{
    d.token = yylex();
    if (d.token < 0)
        d.token = 0;
    d.cls = class_of_token(d.token);
    d.value = yylval;
    trace_read(d, state, d.token);
}

// Runs the action of a rule over the values of its right side, v[1]..v[len].
// A prototype ends in ';' and is reduced without a token in hand, so once
// it is reduced no identifier text of it is referred to any longer.
static void reduce_action(int rule, const YYSTYPE *v)
{
    switch (rule) {
    case 3: // prototype : type IDENTIFIER '(' arglist ')' ';'
        write_wrapper(v[1].ival, v[2].id);
        lex_release_ids();
        break;
    case 4: // prototype : IDENTIFIER '(' arglist ')' ';'
        write_wrapper(VOID, v[1].id);
        lex_release_ids();
        break;
    case 5: // prototype : error ';'
        recovering = false;
        parse_init();
        lex_release_ids();
        break;
    case 21: // arg : type '*' IDENTIFIER
        add_arg(v[1].ival, '*', v[3].id);
        break;
    case 22: // arg : type IDENTIFIER
        add_arg(v[1].ival, ' ', v[2].id);
        break;
    }
}

int yyparse()
{
    const char *env = getenv("YYDEBUG");
    if (env && *env >= '0' && *env <= '9')
        yydebug = *env - '0';

    DRIVER d = {0, -1, TC_NONE, YYSTYPE{0}, yydebug != 0};
    recovering = false;
    yyss[0] = 0;
    yyvs[0].ival = 0;

    for (;;) {
        int state = yyss[d.sp];
        int rule = yydefred[state];
        if (rule == 0) {
            if (d.token < 0)
                read_token(d, state);
            const int action = tables.action[state][d.cls];
            if (action > 0) {
                trace_shift(d, state, action);
                if (!push(d, action, d.value))
                    return 1;
                d.token = -1;
                continue;
            }
            if (action < 0) {
                rule = -action;
            } else if (!recovering) {
                // A syntax error: drop the states of the current prototype
                // down to one that takes `error`; the token stays in hand.
                yyerror("syntax error");
                recovering = true;
                for (;;) {
                    int top = yyss[d.sp];
                    int to = action_of(top, YYERRCODE);
                    if (to > 0) {
                        trace_error_shift(d, top, to);
                        if (!push(d, to, d.value))
                            return 1;
                        break;
                    }
                    trace_error_pop(d, top);
                    if (d.sp == 0)
                        return 1;
                    d.sp--;
                }
                continue;
            } else {
                // Still skipping a faulty prototype: throw the token away.
                if (d.token == 0)
                    return 1;
                trace_error_discard(d, state, d.token);
                d.token = -1;
                continue;
            }
        }

        trace_reduce(d, state, rule);
        int len = rules[rule].len;
        reduce_action(rule, &yyvs[d.sp - len]);
        YYSTYPE value = len > 0 ? yyvs[d.sp - len + 1] : YYSTYPE{0};
        d.sp -= len;
        int uncovered = yyss[d.sp];
        int lhs = rules[rule].lhs;
        if (uncovered == 0 && lhs == NT_PROTOTYPES) {
            trace_goto(d, 0, YYFINAL);
            if (!push(d, YYFINAL, value))
                return 1;
            if (d.token < 0)
                read_token(d, YYFINAL);
            if (d.token == 0)
                return 0;
            continue;
        }
        int to = tables.go[uncovered][lhs];
        trace_goto(d, uncovered, to);
        if (!push(d, to, value))
            return 1;
    }
}
