// tarnvox-protos: the run state and vocabulary that its rooms share, and
// the routines that one room calls in another. See protos.cpp for the
// passes of a run.
#ifndef TARNVOX_PROTOS_STATE_H
#define TARNVOX_PROTOS_STATE_H

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace protos {

// ---------------------------------------------------------------------
// Vocabulary

// Base types that a type statement names.
enum Base { T_NONE, T_INTEGER, T_REAL, T_COMPLEX, T_LOGICAL, T_CHARACTER, T_BYTE, T_OTHER };

// A type as declared: the base, the kind in bytes (0 the default kind, -1
// one that is not a plain number), for CHARACTER the length class, and the
// spelling used in messages and shims.
struct TypeSpec {
    Base base = T_NONE;
    int kind = 0;
    int clen = 1;       // CHARACTER: 1 for length one, -1 for (*), 0 any other
    std::string spell;  // "INTEGER", "REAL*8", "DOUBLE PRECISION", ...
    std::string kexpr;  // a kind selector that is not a plain number: its text,
                        // resolved when the unit ends (kinds.cpp)
    bool c_bool = false;  // LOGICAL(C_BOOL), which C declares as _Bool
};

// What is known of one name in a program unit.
struct Decl {
    bool typed = false;    // in a type statement
    TypeSpec type;
    bool array = false;    // has dimensions
    bool external = false; // EXTERNAL, or an interface body of that name
    bool called = false;   // CALL NAME
    bool paren_ref = false;// NAME(...) in an executable statement
    bool dummy = false;    // a dummy argument of the unit or an entry
    std::string bad_attr;  // POINTER, VALUE, assumed-shape: not expressible
    bool intent_in = false;// INTENT(IN): const in C, as GNU Fortran declares it
    int file = 0, line = 0;// file and line of the declaration that typed it
};

// Kinds of program unit.
enum UnitKind { U_NONE, U_SUB, U_FUNC, U_PROGRAM, U_BLOCKDATA, U_MODULE, U_MAIN };

// The first statement of a unit as read_header reads it.
enum HeaderResult { H_NOT, H_OK, H_BAD };
struct Header {
    UnitKind kind = U_NONE;
    std::string name, result;
    bool typed = false;
    TypeSpec type;
    std::vector<std::string> args;
    bool bind = false;      // BIND(C)
    std::string bind_name;  // its NAME= as written, without the quotes ("" without one)
};

// A USE statement: the module and the names it makes local (local, the
// module's), all of the module's public names unless `only`.
struct Use {
    std::string module;
    bool only = false;
    std::vector<std::pair<std::string, std::string>> names;
};

// The named constants of a unit or module as written (NAME -> its value's
// text) and its USE statements: what names in kind selectors resolve by.
struct Scope {
    std::unordered_map<std::string, std::string> consts;
    std::vector<Use> uses;
};

// A routine as its statement gives it, before typing.
struct RawRoutine {
    std::string name;              // upper case
    int file = 0, line = 0;        // where its statement is (a source or INCLUDE file)
    bool function = false;
    std::vector<std::string> args; // upper case; "*" for an alternate return
    bool bind = false;             // BIND(C), with its name (lower case when not given)
    std::string bind_name;
};

// Argument kinds of the mapping, and the result kinds.
enum ArgKind { A_INTEGER, A_REAL, A_DOUBLE, A_LOGICAL, A_CHAR, A_COMPLEX, A_DCOMPLEX, A_PROC };
enum ResKind { R_VOID, R_INTEGER, R_LOGICAL, R_SHIM };

// Reasons for a skip, in the order of the summary. ORDER SKIP
enum Skip {
    S_NONE = -1,
    S_SHIM,      // a function that needs -s
    S_CHARFN,    // CHARACTER function
    S_TYPE,      // a type or kind with no mapping
    S_ALTRET,    // alternate return
    S_UNTYPED,   // no type under IMPLICIT NONE
    S_LONGNAME,  // longer than the generated code allows
    S_CWORD,     // a word reserved in C
    S_SIZE,      // an argument X_SIZE beside a CHARACTER X
    S_TWICE,     // defined before
    S_BINDC,     // BIND(C): C calls it by its binding name
    S_MODPROC,   // a module procedure: the compiler names it
    S_INTERNAL,  // an internal procedure: no external name
    S_COUNT
};
// The summary's words for each reason. ORDER SKIP
inline const char *const skip_words[S_COUNT] = {
    "without -s", "CHARACTER function", "type not expressible", "alternate return",
    "untyped", "name too long", "reserved in C", "_size collision", "defined before",
    "BIND(C)", "module procedure", "internal procedure",
};

struct Arg {
    std::string name;   // upper case
    std::string cname;  // in C: lower case, with '_' behind where it is a C word
    std::string ctype;  // its C type in the interfaces header
    ArgKind kind = A_INTEGER;
    bool array = false;
    bool char1 = false; // CHARACTER of length one, not an array
    bool in = false;    // INTENT(IN): a pointer to const in C
    std::string spell;  // the Fortran type, for the shim ("" for an untyped procedure)
};

// A routine with everything the writers need.
struct Routine {
    std::string name;  // upper case
    int file = 0;      // index in the list of file names
    int line = 0;
    ResKind res = R_VOID;
    std::string res_spell; // R_SHIM: the function's type
    bool res_complex = false, res_dcomplex = false, res_double = false;
    bool res_char = false; // a CHARACTER function: its result comes first in C
    std::string cres = "void"; // the C type of the result (a CHARACTER function's: void)
    std::vector<Arg> args;
    Skip skip = S_NONE;    // why the prototypes file leaves it out
    bool no_c = false;     // no C prototype either: the interfaces header leaves it out too
    std::string why;       // the skip's text
    int why_file = 0, why_line = 0;
};

// ---------------------------------------------------------------------
// Run state

// The program unit being read.
struct Unit {
    UnitKind kind = U_NONE;
    std::string name;
    int file = 0, line = 0;              // where its first statement is
    bool typed_header = false;           // a FUNCTION with its type before it
    TypeSpec header_type;
    std::string result_name;             // RESULT(name), else the function's name
    std::vector<RawRoutine> routines;    // the unit's own, then its entries
    std::unordered_map<std::string, Decl> decls;
    TypeSpec implicit[26];               // the type of each first letter
    bool decl_part = true;               // no executable statement seen yet
    bool has_dummies = false;            // some routine of it has arguments
    int iface = 0;                       // depth of INTERFACE blocks and bodies
    bool contains = false;               // CONTAINS seen
    int internal = 0;                    // depth of internal procedures and their blocks
    int typedef_depth = 0;               // depth of TYPE / STRUCTURE definitions
    Scope scope;                         // its named constants and USE statements
    std::vector<Routine> contained;      // free form: its module or internal procedures, skipped
};

// Everything a run knows, reset at its start and end.
struct Run {
    // Command line.
    std::string out_file, shim_file, iface_file;
    std::vector<std::string> include_dirs;
    std::vector<std::string> only;   // upper case
    bool strlen_char1 = false, integer8 = false;
    bool keep_going = false;         // a source that cannot be read is left out
    int form = 0;                    // --free-form 1, --fixed-form -1, 0 by the file's name
    std::vector<std::string> files;  // the sources and the INCLUDE files, as named
    int inputs = 0;                  // sources on the command line that were read
    // Reading.
    Unit unit;
    std::string stmt;                // the statement being assembled
    int stmt_line = 0;               // the line it starts on
    char in_str = 0;                 // the quote of an open character constant
    bool stmt_open = false;          // a statement is being assembled
    int cur_file = 0;                // index in `files` of the file being read
    int depth = 0;                   // of INCLUDE files
    bool file_failed = false;        // stop reading the current source
    bool free = false;               // the source being read is in free form
    int errors = 0;
    std::vector<Routine> routines;   // every routine read, in order
    // Modules: the first pass over the sources collects their named
    // constants, quietly, so that a USE resolves whatever the files' order.
    std::unordered_map<std::string, Scope> modules;
    bool collecting = false;         // the first pass: nothing told, nothing kept but modules
};
extern Run R;

const int MAX_NAME = 58;       // the longest name the generated code takes
const int MAX_INCLUDE_DEPTH = 32;

// The three texts of a run and its counts.
struct Outputs {
    std::string protos, shims, iface;
    std::string guard;  // of the interfaces header
    long long written = 0, skipped = 0, seen = 0;
    long long by_reason[S_COUNT] = {};
};

// ---------------------------------------------------------------------
// The routines of each room

// text.cpp
void put_err(const std::string &s);
void error_at(int file, int line, const std::string &msg);
std::string lower(std::string s);
std::string upper(std::string s);
bool is_alpha(char c);
bool is_digit(char c);
bool is_name_char(char c);
bool starts(const std::string &s, size_t pos, const char *word);
size_t skip_string(const std::string &s, size_t pos);
bool skip_strings(const std::string &s, size_t &i);
size_t skip_parens(const std::string &s, size_t pos);
void top_level(const std::string &s, bool &eq, bool &dcolon);
bool read_name(const std::string &s, size_t &pos, std::string &name);
bool read_number(const std::string &s, size_t &pos, int &n);
int char_length_class(const std::string &t);
std::string spell_of(Base b, int kind, bool dbl_word);
void set_kind(TypeSpec &t, int kind);
bool read_kind_selector(const std::string &s, size_t &pos, TypeSpec &t);
void read_derived_type(const std::string &s, size_t &pos, TypeSpec &t, bool &bad);
bool read_char_length(const std::string &s, size_t &pos, TypeSpec &t);
bool read_star_size(const std::string &s, size_t &pos, TypeSpec &t);
bool read_type(const std::string &s, size_t &pos, TypeSpec &t, bool paren_kind, bool &bad);
// declarations.cpp
Decl &decl_of(const std::string &name);
bool assumed_shape(const std::string &dims);
void set_array(Decl &d, const std::string &dims);
bool read_entity_dims(const std::string &s, size_t &pos, std::string &dims, bool &has_dims);
bool skip_initial_values(const std::string &s, size_t &pos);
bool skip_initialization(const std::string &s, size_t &pos);
bool read_entities(const std::string &s, size_t pos, const TypeSpec *type, bool dcolon,
                   bool attr_array, const std::string &attr_dims, bool attr_external,
                   const std::string &attr_bad, int line, bool attr_in = false);
bool read_type_statement(const std::string &s, size_t pos, const TypeSpec &t, bool dcolon, int line);
bool read_implicit(const std::string &s, size_t pos);
bool read_intent(const std::string &s);
bool read_procedure_decl(const std::string &s, size_t pos, int line);
bool read_external(const std::string &s, size_t pos);
// headers.cpp
bool read_dummies(const std::string &s, size_t &pos, std::vector<std::string> &args);
size_t read_prefixes(const std::string &s, Header &h, bool typed_ok, bool &prefixed);
bool module_prefix(const std::string &s);
bool read_other_header(const std::string &s, Header &h, HeaderResult &r);
bool read_result_name(const std::string &s, size_t &pos, Header &h);
void read_bind(const std::string &in, Header &h);
HeaderResult read_header_tail(const std::string &s, size_t pos, Header &h, bool fn);
HeaderResult read_header(const std::string &s, Header &h, bool typed_ok);
// kinds.cpp
void note_constants(const std::string &s);
bool use_statement(const std::string &s);
void keep_module();
void collect_modules(const std::vector<std::string> &inputs);
void resolve_kind(TypeSpec &t);
// free.cpp
void read_free_lines(const char *p, const char *end);
// units.cpp
bool is_unit_end(const std::string &s);
void mark_dummies(const std::vector<std::string> &args);
bool type_of(const std::string &name, TypeSpec &t);
void note_references(const std::string &s);
void unterminated();
bool typedef_start(const std::string &s);
void entry_statement(const std::string &s, int line);
void mark_bad_attr(const std::string &s, size_t p, const char *w, int line);
bool other_decl_statement(const std::string &s, int line);
bool declaration_statement(const std::string &s, bool eq, bool dcolon, int line);
void routine_statement(const std::string &s, bool eq, bool dcolon, int line);
void contained_procedure(const Header &h);
void end_unit();
bool nested_statement(const std::string &s, bool eq);
void statement(const std::string &s, int line);
// mapping.cpp
void decl_place(const std::string &name, const Routine &r, int &file, int &line);
bool c_reserved(const std::string &lname);
bool c_word_arg(const std::string &lname);
void skip(Routine &r, Skip why, const std::string &text, int file, int line);
void skip_c(Routine &r, Skip why, const std::string &text, int file, int line);
void map_arg(Routine &r, const std::string &name);
void map_result(Routine &r, const RawRoutine &raw, bool is_header);
void name_c_args(Routine &r);
void check_size_names(Routine &r);
void close_unit();
// source.cpp
void flush_statement();
void begin_statement(int line);
void add_text(const char *p, const char *end, int line);
bool slurp(const std::string &path, std::string &data);
bool line_text(const char *p, size_t len, const char *le, const char *&text,
               const char *&text_end, bool &cont);
bool blank_line(const char *p, const char *text_end);
void read_line(const char *p, const char *le, int line, bool &directive_goes_on);
void read_source(int file);
bool free_form_name(const std::string &f);
void read_input(const std::string &path);
// output.cpp
std::string with_commas(long long n);
std::string comment_text(std::string s);
std::string proto_args(const Routine &r);
std::string free_name(std::unordered_set<std::string> &names, std::string want);
std::string c_prototype(const Routine &r);
std::string complex_note(const Routine &r);
void fixed_line(std::string &out, const std::string &text);
void write_shim(std::string &out, const Routine &r, const std::string &shim, const std::string &val);
void begin_outputs(Outputs &o);
void name_shim(Routine &r, std::unordered_set<std::string> &taken, std::string &shim,
               std::string &val);
void write_skip(Outputs &o, const Routine &r);
void write_shimmed(Outputs &o, const Routine &r, const std::string &shim, const std::string &val);
void write_outputs(Outputs &o);
// files.cpp
bool write_all(int fd, const std::string &data);
bool write_stdout(const std::string &data);
bool write_direct(const std::string &target, const std::string &path, const std::string &data);
bool write_files(const Outputs &o);
// protos.cpp
int usage_error(const std::string &msg);
std::string summary(const Outputs &o);
int read_only_names(const std::string &value);
int set_option(const std::string &opt, const std::string &value);
int read_option(int argc, char **argv, int &i);
int read_command_line(int argc, char **argv, std::vector<std::string> &inputs);
int run(int argc, char **argv);

} // namespace protos

#endif
