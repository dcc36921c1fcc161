// The text tarnvox writes for prototypes whose arguments are all pointer or
// value arguments (no character argument, so no size variable), built from
// the generator's rules: the source prolog, the banners, both emitters'
// pieces and alignment counts, the header guard. The generated inputs of the
// robust tests (a thousand arguments, names of 100,000 characters) are
// checked against it. expect_test.cc holds these builders against the
// hand-written texts of end-to-end cases, so that a count derived here the
// same wrong way as in the generator cannot pass unseen.
#ifndef ROBUST_EXPECT_H
#define ROBUST_EXPECT_H

#include <string>
#include <vector>

namespace expect {

struct Arg {
    std::string type;  // the keyword as written: "int", "F77_REAL", ...
    bool ptr;
    std::string name;
};

inline std::string spaces(size_t n)
{
    return std::string(n, ' ');
}

inline std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return s;
}

inline std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return s;
}

// Items joined by ",\n" and `indent` blanks.
template <class F>
std::string list(const std::vector<Arg> &args, size_t indent, F item)
{
    std::string s;
    for (size_t i = 0; i < args.size(); i++) {
        if (i > 0)
            s += ",\n" + spaces(indent);
        s += item(args[i]);
    }
    return s;
}

inline std::string param(const Arg &a)
{
    return a.type + " " + (a.ptr ? "*" : "") + a.name;
}

inline std::string prolog()
{
    return "#include \"config.h\"\n"
           "#include <string.h>\n"
           "#ifdef vms\n"
           "#   include <descrip.h>\n"
           "#endif\n\n"
           "#ifdef unicos\n"
           "#   include <fortran.h>\n"
           "#endif\n\n";
}

inline std::string banners(const std::string &name, const std::string &text)
{
    return "/* " + name + " */\n\n" + text + "/* end " + name + " */\n\n";
}

inline std::string no_header_warning()
{
    return "No header file specified. None will be generated.\n";
}

// -c: the header macro block.
inline std::string cdef_header(const std::string &name)
{
    std::string l = lower(name), u = upper(name);
    return "# ifdef " + l + "\n# undef " + l + "\n# endif\n# define " + l + " " + u + "_WRAP\n" +
           "# ifdef " + u + "\n# undef " + u + "\n# endif\n# define " + u + " " + u + "_WRAP\n\n";
}

// -c: the wrapper source between the banners.
inline std::string cdef_source(const std::string &rtype, const std::string &name,
                               const std::vector<Arg> &args)
{
    const size_t P = rtype.size() + name.size() + 2, W = rtype.size() + name.size() + 9,
                 B = name.size() + (rtype != "void" ? 16 : 9);
    std::string s = rtype + " " + name + "(\n#ifdef PROTOTYPES\n" + spaces(P) +
                    (args.empty() ? "void" : list(args, P, param)) +
                    "\n#endif /* PROTOTYPES */\n);\n\n";
    s += "#ifdef APPEND_FOR\n#   define " + name + "_WN " + name + "_wrap_\n" +
         "#else\n#ifdef unicos\n#   define " + name + "_WN " + upper(name) + "_WRAP\n" +
         "#else\n#   define " + name + "_WN " + name + "_wrap\n#endif\n#endif\n\n";
    auto star = [](const Arg &a) { return a.type + " *" + a.name; };
    auto bare = [](const Arg &a) { return a.name; };
    std::string head = "    " + rtype + " " + name + "_WN(";
    s += "#ifdef vms\n" + head + list(args, W, star) + ")\n";
    s += "#else\n#ifdef unicos\n" + head + list(args, W, bare) + ")\n";
    for (const auto &a : args)
        s += "    " + a.type + " *" + a.name + ";\n";
    s += "#else\n#ifdef ST_BY_EXTRA_LEN\n" + head + list(args, W, star) + ")\n";
    s += "#else\n    error tarnvox: No way to generate c definition wrappers;\n"
         "#endif\n#endif\n#endif\n";
    auto item = [](const Arg &a) { return (a.ptr ? "" : "*") + a.name; };
    std::string call = "        " + std::string(rtype != "void" ? "return " : "") + name + "(" +
                       list(args, B, item) + ");\n";
    s += "{\n#   ifdef vms\n" + call + "#   else\n#   ifdef unicos\n" + call + "#   else\n" + call +
         "#   endif\n#   endif\n}\n\n";
    return s;
}

// -f: the header macro block and the wrapper declaration.
inline std::string f77_header(const std::string &rtype, const std::string &name,
                              const std::vector<Arg> &args)
{
    const size_t P = rtype.size() + name.size() + 7;
    return "# ifdef " + name + "\n# undef " + name + "\n# endif\n# define " + name + " " + name +
           "_wrap\n\n" + rtype + " " + name + "_wrap(\n#ifdef PROTOTYPES\n" + spaces(P) +
           (args.empty() ? "void\n" : list(args, P, param)) + "\n#endif /* PROTOTYPES */\n);\n\n";
}

// -f: the wrapper source between the banners.
inline std::string f77_source(const std::string &rtype, const std::string &name,
                              const std::vector<Arg> &args)
{
    const size_t W = rtype.size() + name.size() + 11,
                 B = name.size() + (rtype != "void" ? 21 : 14);
    std::string s = "#ifdef APPEND_FOR\n#   define " + name + "_NAME " + name + "_\n" +
                    "#else\n#ifdef unicos\n#   define " + name + "_NAME " + upper(name) + "\n" +
                    "#else\n#   define " + name + "_NAME " + name + "\n#endif\n#endif\n\n";
    s += rtype + " " + name + "_NAME();\n\n";
    std::string head = "    " + rtype + " " + name + "_wrap(";
    s += "#ifdef unicos\n" + head + list(args, W, [](const Arg &a) { return a.name; }) + ")\n";
    for (const auto &a : args)
        s += "    " + param(a) + ";\n";
    s += "#else\n" + head + list(args, W, param) + ")\n#endif /* unicos */\n";
    s += "{\n#   ifdef vms\n#   endif\n#   ifdef unicos\n#   endif\n\n"
         "#   ifdef vms\n#   endif\n#   ifdef unicos\n#   endif\n\n";
    auto item = [](const Arg &a) { return (a.ptr ? "" : "&") + a.name; };
    std::string call = "        " + std::string(rtype != "void" ? "return " : "") + name +
                       "_NAME(" + list(args, B, item) + ");\n";
    s += "#   ifdef vms\n" + call + "#   else\n#   ifdef unicos\n" + call +
         "#   else\n#   ifdef ST_BY_EXTRA_LEN\n" + call +
         "#   else\n        error tarnvox: No way to generate wrappers;\n"
         "#   endif\n#   endif\n#   endif\n";
    s += "}\n\n# undef " + name + "_NAME\n\n";
    return s;
}

inline std::string guard_open(const std::string &g)
{
    return "#ifndef " + g + "\n#define " + g + "\n\n";
}

inline std::string guard_close(const std::string &g)
{
    return "#endif /* " + g + " */\n";
}

} // namespace expect

#endif
