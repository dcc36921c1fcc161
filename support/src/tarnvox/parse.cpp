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
// whole automaton; the driver only interprets them.
#include <cstdio>
#include <cstdlib>

#include "parse.h"
#include "tarnvox.h"

#define YYERRCODE 268 // the `error` token; no scanner code is this value
#define YYFINAL 13    // the state after `prototypes`
#define YYSTACKSIZE 500
#define NSTATES 36    // states of the automaton

// Nonterminals.
enum { NT_PROTOTYPES, NT_PROTOTYPE, NT_TYPE, NT_ARGLIST, NT_ARGLIST1, NT_ARG };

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

enum { SHIFT, REDUCE };

// What a state does with a token it reads: shift to a state or reduce by a
// rule. A token a state does not list is a syntax error there.
static constexpr struct {
    int state;
    int token;
    int kind;
    int target;
} actions[] = {
    {0, YYERRCODE, SHIFT, 1},
    {0, INT, SHIFT, 2}, {0, FLOAT, SHIFT, 3}, {0, DOUBLE, SHIFT, 4},
    {0, CHAR, SHIFT, 5}, {0, VOID, SHIFT, 6}, {0, LOGICAL_TOKEN, SHIFT, 7},
    {0, REAL_TOKEN, SHIFT, 8}, {0, DOUBLE_TOKEN, SHIFT, 9},
    {0, INTEGER_TOKEN, SHIFT, 10}, {0, POINTER_TOKEN, SHIFT, 11},
    {0, IDENTIFIER, SHIFT, 12},
    {1, ';', SHIFT, 16},
    {12, '(', SHIFT, 17},
    {13, YYERRCODE, SHIFT, 1},
    {13, INT, SHIFT, 2}, {13, FLOAT, SHIFT, 3}, {13, DOUBLE, SHIFT, 4},
    {13, CHAR, SHIFT, 5}, {13, VOID, SHIFT, 6}, {13, LOGICAL_TOKEN, SHIFT, 7},
    {13, REAL_TOKEN, SHIFT, 8}, {13, DOUBLE_TOKEN, SHIFT, 9},
    {13, INTEGER_TOKEN, SHIFT, 10}, {13, POINTER_TOKEN, SHIFT, 11},
    {13, IDENTIFIER, SHIFT, 12},
    {14, IDENTIFIER, SHIFT, 19},
    {17, INT, SHIFT, 2}, {17, FLOAT, SHIFT, 3}, {17, DOUBLE, SHIFT, 4},
    {17, CHAR, SHIFT, 5}, {17, VOID, SHIFT, 20}, {17, LOGICAL_TOKEN, SHIFT, 7},
    {17, REAL_TOKEN, SHIFT, 8}, {17, DOUBLE_TOKEN, SHIFT, 9},
    {17, INTEGER_TOKEN, SHIFT, 10}, {17, POINTER_TOKEN, SHIFT, 11},
    {17, ')', REDUCE, 16},
    {19, '(', SHIFT, 25},
    {20, ')', REDUCE, 17}, {20, '*', REDUCE, 10}, {20, IDENTIFIER, REDUCE, 10},
    {21, '*', SHIFT, 27}, {21, IDENTIFIER, SHIFT, 26},
    {22, ')', SHIFT, 28},
    {23, ',', SHIFT, 29}, {23, ')', REDUCE, 18},
    {25, INT, SHIFT, 2}, {25, FLOAT, SHIFT, 3}, {25, DOUBLE, SHIFT, 4},
    {25, CHAR, SHIFT, 5}, {25, VOID, SHIFT, 20}, {25, LOGICAL_TOKEN, SHIFT, 7},
    {25, REAL_TOKEN, SHIFT, 8}, {25, DOUBLE_TOKEN, SHIFT, 9},
    {25, INTEGER_TOKEN, SHIFT, 10}, {25, POINTER_TOKEN, SHIFT, 11},
    {25, ')', REDUCE, 16},
    {27, IDENTIFIER, SHIFT, 31},
    {28, ';', SHIFT, 32},
    {29, INT, SHIFT, 2}, {29, FLOAT, SHIFT, 3}, {29, DOUBLE, SHIFT, 4},
    {29, CHAR, SHIFT, 5}, {29, VOID, SHIFT, 6}, {29, LOGICAL_TOKEN, SHIFT, 7},
    {29, REAL_TOKEN, SHIFT, 8}, {29, DOUBLE_TOKEN, SHIFT, 9},
    {29, INTEGER_TOKEN, SHIFT, 10}, {29, POINTER_TOKEN, SHIFT, 11},
    {30, ')', SHIFT, 34},
    {34, ';', SHIFT, 35},
};

// The state reached from a state after a reduction to a nonterminal.
static const struct {
    int state;
    int nonterminal;
    int target;
} gotos[] = {
    {0, NT_PROTOTYPES, 13}, {0, NT_TYPE, 14}, {0, NT_PROTOTYPE, 15},
    {13, NT_TYPE, 14}, {13, NT_PROTOTYPE, 18},
    {17, NT_TYPE, 21}, {17, NT_ARGLIST, 22}, {17, NT_ARGLIST1, 23}, {17, NT_ARG, 24},
    {25, NT_TYPE, 21}, {25, NT_ARGLIST, 30}, {25, NT_ARGLIST1, 23}, {25, NT_ARG, 24},
    {29, NT_TYPE, 21}, {29, NT_ARG, 33},
};

// Names of the token codes for the trace; every other code is illegal-symbol.
static const char *yyname(int code)
{
    static const char *const keyword_names[] = {
        "INT", "FLOAT", "DOUBLE", "CHAR", "VOID", "LOGICAL_TOKEN",
        "REAL_TOKEN", "DOUBLE_TOKEN", "INTEGER_TOKEN", "POINTER_TOKEN",
        "IDENTIFIER",
    };
    switch (code) {
    case 0: return "end-of-file";
    case '(': return "'('";
    case ')': return "')'";
    case '*': return "'*'";
    case ',': return "','";
    case ';': return "';'";
    }
    if (code >= INT && code <= IDENTIFIER)
        return keyword_names[code - INT];
    return "illegal-symbol";
}

// The action and goto tables indexed by state and symbol, made from `actions`
// and `gotos` when the first run parses: every token is looked up in every
// state it meets, and a scan of the lists each time would cost more than all
// the rest of parsing. Tokens are first mapped to the few classes the table
// names (class 0: a token no state takes), which keeps the index small.
#define NTOKENS (YYERRCODE + 1)

// The number of token classes: the tokens the actions name, and class 0.
static constexpr int count_token_classes()
{
    bool named[NTOKENS] = {};
    int n = 1;
    for (const auto &a : actions)
        if (!named[a.token]) {
            named[a.token] = true;
            n++;
        }
    return n;
}
#define NCLASSES count_token_classes()
static unsigned char token_class[NTOKENS];
static short action_index[NSTATES][NCLASSES][2]; // 1 + index into actions, or 0

static signed char goto_index[NSTATES][NT_ARG + 1]; // target + 1, or 0

static void index_tables()
{
    static bool done;
    if (done)
        return;
    int nclasses = 1;
    for (const auto &a : actions)
        if (token_class[a.token] == 0)
            token_class[a.token] = (unsigned char)nclasses++;
    for (size_t i = 0; i < sizeof actions / sizeof actions[0]; i++)
        action_index[actions[i].state][token_class[actions[i].token]][actions[i].kind] =
            (short)(i + 1);
    for (const auto &g : gotos)
        goto_index[g.state][g.nonterminal] = (signed char)(g.target + 1);
    done = true;
}

static const int *find_action(int state, int token, int kind)
{
    if (token < 0 || token >= NTOKENS || token_class[token] == 0)
        return nullptr;
    int i = action_index[state][token_class[token]][kind];
    return i ? &actions[i - 1].target : nullptr;
}

static int find_goto(int state, int nonterminal)
{
    return goto_index[state][nonterminal] - 1; // -1: the tables make it unreachable
}

// Trace lines, one fixed sentence per event.
static void trace(const char *fmt, int a, int b = 0, const char *s = nullptr)
{
    char line[160];
    if (s)
        snprintf(line, sizeof line, fmt, a, b, s);
    else
        snprintf(line, sizeof line, fmt, a, b);
    put(stdout, line);
}

static void trace_read(int state, int token)
{
    if (yydebug)
        trace("yydebug: state %d, reading %d (%s)\n", state, token, yyname(token));
}

static void trace_shift(int state, int target)
{
    if (yydebug)
        trace("yydebug: state %d, shifting to state %d\n", state, target);
}

static void trace_reduce(int state, int rule)
{
    if (yydebug)
        trace("yydebug: state %d, reducing by rule %d (%s)\n", state, rule, rules[rule].text);
}

static void trace_goto(int from, int to)
{
    if (yydebug)
        trace("yydebug: after reduction, shifting from state %d to state %d\n", from, to);
}

static void trace_error_shift(int state, int target)
{
    if (yydebug)
        trace("yydebug: state %d, error recovery shifting to state %d\n", state, target);
}

static void trace_error_pop(int state)
{
    if (yydebug)
        trace("yydebug: error recovery discarding state %d\n", state);
}

static void trace_error_discard(int state, int token)
{
    if (yydebug)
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
static int yysp;                  // index of the top entry

static bool push(int state, YYSTYPE value)
{
    if (yysp + 1 >= YYSTACKSIZE) {
        yyerror("parser stack overflow");
        return false;
    }
    yysp++;
    yyss[yysp] = state;
    yyvs[yysp] = value;
    return true;
}

// Runs the action of a rule over the values of its right side, v[1]..v[len].
static void reduce_action(int rule, const YYSTYPE *v)
{
    switch (rule) {
    case 3: // prototype : type IDENTIFIER '(' arglist ')' ';'
        write_wrapper(v[1].ival, v[2].id);
        break;
    case 4: // prototype : IDENTIFIER '(' arglist ')' ';'
        write_wrapper(VOID, v[1].id);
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

    index_tables();
    int yychar = -1;          // token in hand, -1 for none
    YYSTYPE yychar_val = {0}; // its value
    bool recovering = false;  // between a syntax error and its closing ';'
    yysp = 0;
    yyss[0] = 0;
    yyvs[0].ival = 0;

    for (;;) {
        int state = yyss[yysp];
        int rule = yydefred[state];
        if (rule == 0) {
            if (yychar < 0) {
                yychar = yylex();
                if (yychar < 0)
                    yychar = 0;
                yychar_val = yylval;
                trace_read(state, yychar);
            }
            if (const int *to = find_action(state, yychar, SHIFT)) {
                trace_shift(state, *to);
                if (!push(*to, yychar_val))
                    return 1;
                yychar = -1;
                continue;
            }
            if (const int *r = find_action(state, yychar, REDUCE)) {
                rule = *r;
            } else if (!recovering) {
                // A syntax error: drop the states of the current prototype
                // down to one that takes `error`; the token stays in hand.
                yyerror("syntax error");
                recovering = true;
                for (;;) {
                    int top = yyss[yysp];
                    if (const int *to = find_action(top, YYERRCODE, SHIFT)) {
                        trace_error_shift(top, *to);
                        if (!push(*to, yychar_val))
                            return 1;
                        break;
                    }
                    trace_error_pop(top);
                    if (yysp == 0)
                        return 1;
                    yysp--;
                }
                continue;
            } else {
                // Still skipping a faulty prototype: throw the token away.
                if (yychar == 0)
                    return 1;
                trace_error_discard(state, yychar);
                yychar = -1;
                continue;
            }
        }

        trace_reduce(state, rule);
        int len = rules[rule].len;
        reduce_action(rule, &yyvs[yysp - len]);
        if (rule == 5) { // prototype : error ';'
            recovering = false;
            parse_init();
        }
        // A prototype ends in ';' and is reduced without a token in hand, so
        // no identifier text of it is referred to any longer.
        if (rules[rule].lhs == NT_PROTOTYPE)
            lex_release_ids();
        YYSTYPE value = len > 0 ? yyvs[yysp - len + 1] : YYSTYPE{0};
        yysp -= len;
        int uncovered = yyss[yysp];
        int lhs = rules[rule].lhs;
        if (uncovered == 0 && lhs == NT_PROTOTYPES) {
            trace_goto(0, YYFINAL);
            if (!push(YYFINAL, value))
                return 1;
            if (yychar < 0) {
                yychar = yylex();
                if (yychar < 0)
                    yychar = 0;
                yychar_val = yylval;
                trace_read(YYFINAL, yychar);
            }
            if (yychar == 0)
                return 0;
            continue;
        }
        int to = find_goto(uncovered, lhs);
        trace_goto(uncovered, to);
        if (!push(to, value))
            return 1;
    }
}
