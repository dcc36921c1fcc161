// Prototype grammar: a table-driven shift-reduce parser. The grammar is the
// rule table below, written once: each rule with its text as the trace
// prints it; the actions stand in reduce_action, each under its rule's name.
//
// The automaton's states and rule numbers are fixed: the YYDEBUG trace prints
// them, and users compare traces across versions. The tables below are the
// whole automaton, made into their indexed form when the program is
// compiled; the driver only interprets them.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "argtable.h"
#include "dispatch.h"
#include "lex.h"
#include "parse.h"
#include "run.h"

#define YYERRCODE 268 // the `error` token; no scanner code is this value
#define NTOKENS (YYERRCODE + 1)
#define YYFINAL 13    // the state after `prototypes`
#define YYSTACKSIZE 500
#define NSTATES 36    // states of the automaton

// Nonterminals.
enum { NT_PROTOTYPES, NT_PROTOTYPE, NT_TYPE, NT_ARGLIST, NT_ARGLIST1, NT_ARG, NNONTERMINALS };

// The rules by name. ORDER RULES: the value is the rule number the trace
// prints and the index of the rule table. The type rules stand in keyword
// order (ORDER TOKENS): R_TYPE_INT + k reduces the keyword of code INT + k.
enum RULE {
    R_ACCEPT,
    R_PROTOTYPES_FIRST, R_PROTOTYPES_NEXT,
    R_PROTOTYPE_TYPED, R_PROTOTYPE_UNTYPED, R_PROTOTYPE_ERROR,
    R_TYPE_INT, R_TYPE_FLOAT, R_TYPE_DOUBLE, R_TYPE_CHAR, R_TYPE_VOID, R_TYPE_LOGICAL,
    R_TYPE_REAL, R_TYPE_DOUBLE_PRECISION, R_TYPE_INTEGER, R_TYPE_POINTER,
    R_ARGLIST_EMPTY, R_ARGLIST_VOID, R_ARGLIST_LIST,
    R_ARGLIST1_FIRST, R_ARGLIST1_NEXT,
    R_ARG_POINTER, R_ARG_VALUE,
    NRULES
};

// Rules: left side, length of the right side, text. ORDER RULES.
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
}; // ORDER RULES
static_assert(sizeof rules / sizeof rules[0] == NRULES, "one row per rule");
static_assert(R_TYPE_POINTER - R_TYPE_INT == POINTER_TOKEN - INT, "one type rule per keyword");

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

// The tokens other than the keywords: code, class and name in the trace. The
// keywords take theirs from `keywords` (ORDER TOKENS). Every other code is of
// class 0 and is named illegal-symbol, `error` too, which is never read.
static constexpr struct {
    int code;
    int cls;
    const char *name;
} token_rows[] = {
    {0, TC_NONE, "end-of-file"},
    {IDENTIFIER, TC_IDENTIFIER, "IDENTIFIER"},
    {'(', TC_LPAREN, "'('"},
    {')', TC_RPAREN, "')'"},
    {'*', TC_STAR, "'*'"},
    {',', TC_COMMA, "','"},
    {';', TC_SEMICOLON, "';'"},
    {YYERRCODE, TC_ERROR, nullptr},
};

// An action: a state number shifts the token to that state, REDUCE(r)
// reduces by rule r; 0 is a syntax error.
#define REDUCE(rule) (-(rule))

// The states in which a type keyword may stand. Each shifts the keyword of
// code INT + k to state 2 + k (ORDER TOKENS), which reduces it to `type` by
// rule R_TYPE_INT + k at once, except where the rows below say otherwise.
static constexpr int type_states[] = {0, 13, 17, 25, 29};

// Every other action of the automaton, in state order.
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
    {17, VOID, 20}, {17, ')', REDUCE(R_ARGLIST_EMPTY)},
    {19, '(', 25},
    {20, ')', REDUCE(R_ARGLIST_VOID)}, {20, '*', REDUCE(R_TYPE_VOID)},
    {20, IDENTIFIER, REDUCE(R_TYPE_VOID)},
    {21, '*', 27}, {21, IDENTIFIER, 26},
    {22, ')', 28},
    {23, ',', 29}, {23, ')', REDUCE(R_ARGLIST_LIST)},
    {25, VOID, 20}, {25, ')', REDUCE(R_ARGLIST_EMPTY)},
    {27, IDENTIFIER, 31},
    {28, ';', 32},
    {30, ')', 34},
    {34, ';', 35},
};

// The other states that reduce by a rule at once, without reading a token.
static constexpr struct {
    int state;
    int rule;
} default_rows[] = {
    {15, R_PROTOTYPES_FIRST}, {16, R_PROTOTYPE_ERROR}, {18, R_PROTOTYPES_NEXT},
    {24, R_ARGLIST1_FIRST}, {26, R_ARG_VALUE}, {31, R_ARG_POINTER},
    {32, R_PROTOTYPE_UNTYPED}, {33, R_ARGLIST1_NEXT}, {35, R_PROTOTYPE_TYPED},
};

// The state reached from a state after a reduction to a nonterminal; from
// state 0 by `prototypes` it is YYFINAL, where the parse may end.
static constexpr struct {
    int state;
    int nonterminal;
    int target;
} goto_rows[] = {
    {0, NT_PROTOTYPES, YYFINAL}, {0, NT_TYPE, 14}, {0, NT_PROTOTYPE, 15},
    {13, NT_TYPE, 14}, {13, NT_PROTOTYPE, 18},
    {17, NT_TYPE, 21}, {17, NT_ARGLIST, 22}, {17, NT_ARGLIST1, 23}, {17, NT_ARG, 24},
    {25, NT_TYPE, 21}, {25, NT_ARGLIST, 30}, {25, NT_ARGLIST1, 23}, {25, NT_ARG, 24},
    {29, NT_TYPE, 21}, {29, NT_ARG, 33},
};

// The tables above indexed by token code, by state and token class or
// nonterminal, made when the program is compiled: every token is looked up
// in every state it meets, so a lookup is two loads.
struct parse_tables {
    unsigned char token_class[NTOKENS];
    const char *token_name[NTOKENS]; // null: illegal-symbol
    unsigned char defred[NSTATES];   // rule a state reduces by at once; 0 for none
    signed char action[NSTATES][NCLASSES];
    signed char go[NSTATES][NNONTERMINALS]; // 0: no input reaches it
    // Fills the indexed tables from the rows.
    constexpr parse_tables() : token_class(), token_name(), defred(), action(), go()
    {
        for (const auto &t : token_rows) {
            token_class[t.code] = (unsigned char)t.cls;
            token_name[t.code] = t.name;
        }
        for (int k = 0; k < NKEYWORDS; k++) {
            token_class[INT + k] = (unsigned char)(TC_KEYWORD + k);
            token_name[INT + k] = keywords[k].name;
            defred[2 + k] = (unsigned char)(R_TYPE_INT + k);
        }
        for (const auto &r : default_rows)
            defred[r.state] = (unsigned char)r.rule;
        for (int s : type_states)
            for (int k = 0; k < NKEYWORDS; k++)
                action[s][TC_KEYWORD + k] = (signed char)(2 + k);
        for (const auto &a : action_rows)
            action[a.state][token_class[a.token]] = (signed char)a.action;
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

// The action of `state` on `token`.
static int action_of(int state, int token)
{
    return tables.action[state][class_of_token(token)];
}

// The name of a token code in the trace.
static const char *yyname(int code)
{
    const char *name = code >= 0 && code < NTOKENS ? tables.token_name[code] : nullptr;
    return name ? name : "illegal-symbol";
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
    int sp;          // index of the top entry of yyss and yyvs
    int token;       // token in hand, -1 for none
    int cls;         // its class, looked up once however many states it meets
    YYSTYPE value;   // its value
    bool tracing;    // the trace is on (YYDEBUG)
    bool recovering; // between a syntax error and its closing ';'
};

// Trace lines, one fixed sentence per event. A token read.
static void trace_read(const DRIVER &d, int state, int token)
{
    if (d.tracing)
        trace("yydebug: state %d, reading %d (%s)\n", state, token, yyname(token));
}

// A token shifted.
static void trace_shift(const DRIVER &d, int state, int target)
{
    if (d.tracing)
        trace("yydebug: state %d, shifting to state %d\n", state, target);
}

// A reduction begun.
static void trace_reduce(const DRIVER &d, int state, int rule)
{
    if (d.tracing)
        trace("yydebug: state %d, reducing by rule %d (%s)\n", state, rule, rules[rule].text);
}

// The state a reduction goes to.
static void trace_goto(const DRIVER &d, int from, int to)
{
    if (d.tracing)
        trace("yydebug: after reduction, shifting from state %d to state %d\n", from, to);
}

// The `error` token shifted.
static void trace_error_shift(const DRIVER &d, int state, int target)
{
    if (d.tracing)
        trace("yydebug: state %d, error recovery shifting to state %d\n", state, target);
}

// A state dropped in search of one that takes `error`.
static void trace_error_pop(const DRIVER &d, int state)
{
    if (d.tracing)
        trace("yydebug: error recovery discarding state %d\n", state);
}

// A token thrown away while recovering.
static void trace_error_discard(const DRIVER &d, int state, int token)
{
    if (d.tracing)
        trace("yydebug: state %d, error recovery discards token %d (%s)\n", state, token,
              yyname(token));
}

static int yyss[YYSTACKSIZE];     // state stack
static YYSTYPE yyvs[YYSTACKSIZE]; // value stack, in step with yyss

// Pushes a state with its value; false, reported, on a full stack.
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
static void reduce_action(DRIVER &d, int rule, const YYSTYPE *v)
{
    switch (rule) {
    case R_PROTOTYPE_TYPED:
        write_wrapper(v[1].ival, v[2].id);
        lex_release_ids();
        break;
    case R_PROTOTYPE_UNTYPED:
        write_wrapper(VOID, v[1].id);
        lex_release_ids();
        break;
    case R_PROTOTYPE_ERROR:
        d.recovering = false;
        parse_init();
        lex_release_ids();
        break;
    case R_ARG_POINTER:
        add_arg(v[1].ival, '*', v[3].id);
        break;
    case R_ARG_VALUE:
        add_arg(v[1].ival, ' ', v[2].id);
        break;
    }
}

// What a step of the driver returns when the parse goes on; any other value
// is yyparse's result.
#define GO_ON (-1)

// A token no action takes. The first error of a prototype is reported and
// drops the states of the current prototype down to one that takes
// `error`, the token staying in hand; while recovering, the token is thrown
// away, and the end of input abandons the parse.
static int syntax_error(DRIVER &d, int state)
{
    if (d.recovering) {
        if (d.token == 0)
            return 1;
        trace_error_discard(d, state, d.token);
        d.token = -1;
        return GO_ON;
    }
    yyerror("syntax error");
    d.recovering = true;
    for (;;) {
        const int top = yyss[d.sp];
        const int to = action_of(top, YYERRCODE);
        if (to > 0) {
            trace_error_shift(d, top, to);
            return push(d, to, d.value) ? GO_ON : 1;
        }
        trace_error_pop(d, top);
        if (d.sp == 0)
            return 1;
        d.sp--;
    }
}

// Reduces by `rule` in `state`: its action first, then its right side popped
// and the state after its left side pushed. In YYFINAL the parse ends when
// the input does.
static int reduce(DRIVER &d, int state, int rule)
{
    trace_reduce(d, state, rule);
    const int len = rules[rule].len;
    reduce_action(d, rule, &yyvs[d.sp - len]);
    const YYSTYPE value = len > 0 ? yyvs[d.sp - len + 1] : YYSTYPE{0};
    d.sp -= len;
    const int uncovered = yyss[d.sp];
    const int to = tables.go[uncovered][rules[rule].lhs];
    trace_goto(d, uncovered, to);
    if (!push(d, to, value))
        return 1;
    if (to == YYFINAL) {
        if (d.token < 0)
            read_token(d, YYFINAL);
        if (d.token == 0)
            return 0;
    }
    return GO_ON;
}

// The driver: the trace switch from YYDEBUG, then one step per shift,
// reduction or error until a step ends the parse.
int yyparse()
{
    const char *env = getenv("YYDEBUG");
    if (env && *env >= '0' && *env <= '9')
        yydebug = *env - '0';

    DRIVER d = {0, -1, TC_NONE, YYSTYPE{0}, yydebug != 0, false};
    yyss[0] = 0;
    yyvs[0].ival = 0;

    for (;;) {
        const int state = yyss[d.sp];
        int rule = tables.defred[state];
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
            if (action == 0) {
                const int result = syntax_error(d, state);
                if (result != GO_ON)
                    return result;
                continue;
            }
            rule = -action;
        }
        const int result = reduce(d, state, rule);
        if (result != GO_ON)
            return result;
    }
}
