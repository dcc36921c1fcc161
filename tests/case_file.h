// Reads the end-to-end case files (the format is in cases/FORMAT.md): the
// run a case describes and what it must give.
#ifndef CASE_FILE_H
#define CASE_FILE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "harness.h"

namespace case_file {

namespace fs = std::filesystem;

struct Section {
    std::string kind;  // stdin, file, dir, stdout, stderr, expect-file
    std::string name;  // for file, dir, expect-file
    std::string text;
};

struct Case {
    std::string path;  // relative to the cases folder
    std::string prog;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string stdout_to;
    int status = 0;
    std::vector<Section> sections;
};

inline std::vector<std::string> split_args(const std::string &s, const std::string &where)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            i++;
            continue;
        }
        std::string a;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
            if (s[i] == '"') {
                size_t j = s.find('"', i + 1);
                if (j == std::string::npos)
                    throw std::runtime_error(where + ": unclosed quote in args");
                a += s.substr(i + 1, j - i - 1);
                i = j + 1;
            } else {
                a += s[i++];
            }
        }
        out.push_back(a);
    }
    return out;
}

inline std::string unescape(const std::string &line, const std::string &where)
{
    std::string out;
    for (size_t i = 0; i < line.size(); i++) {
        if (line[i] != '\\') {
            out += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '\\') {
            out += '\\';
            i++;
        } else if (i + 3 < line.size() && line[i + 1] == 'x' && isxdigit((unsigned char)line[i + 2]) &&
                   isxdigit((unsigned char)line[i + 3])) {
            out += (char)std::stoi(line.substr(i + 2, 2), nullptr, 16);
            i += 3;
        } else {
            throw std::runtime_error(where + ": bad escape in " + line);
        }
    }
    return out;
}

inline Case load_case(const fs::path &root, const fs::path &file)
{
    Case c;
    c.path = fs::relative(file, root).string();
    std::string data = harness::read_file(file);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        if (nl == std::string::npos) {
            lines.push_back(data.substr(pos));
            break;
        }
        lines.push_back(data.substr(pos, nl - pos));
        pos = nl + 1;
    }
    size_t i = 0;
    for (; i < lines.size() && lines[i].rfind("=== ", 0) != 0; i++) {
        const std::string &l = lines[i];
        if (l.empty() || l[0] == '#')
            continue;
        size_t colon = l.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error(c.path + ": bad header line: " + l);
        std::string key = l.substr(0, colon);
        std::string val = l.substr(colon + 1);
        if (!val.empty() && val[0] == ' ')
            val.erase(0, 1);
        if (key == "prog")
            c.prog = val;
        else if (key == "args")
            c.args = split_args(val, c.path);
        else if (key == "env") {
            size_t eq = val.find('=');
            if (eq == std::string::npos)
                throw std::runtime_error(c.path + ": bad env line: " + l);
            c.env[val.substr(0, eq)] = val.substr(eq + 1);
        } else if (key == "stdout-to")
            c.stdout_to = val;
        else if (key == "status")
            c.status = std::stoi(val);
        else
            throw std::runtime_error(c.path + ": unknown header key: " + key);
    }
    while (i < lines.size()) {
        std::vector<std::string> words = split_args(lines[i].substr(4), c.path);
        if (words.empty())
            throw std::runtime_error(c.path + ": empty section line");
        Section s;
        s.kind = words[0];
        bool noeol = false, esc = false;
        size_t w = 1;
        if (s.kind == "file" || s.kind == "dir" || s.kind == "expect-file") {
            if (words.size() < 2)
                throw std::runtime_error(c.path + ": section without a name");
            s.name = words[1];
            w = 2;
        } else if (s.kind != "stdin" && s.kind != "stdout" && s.kind != "stderr") {
            throw std::runtime_error(c.path + ": unknown section " + s.kind);
        }
        for (; w < words.size(); w++) {
            if (words[w] == "noeol")
                noeol = true;
            else if (words[w] == "esc")
                esc = true;
            else
                throw std::runtime_error(c.path + ": unknown flag " + words[w]);
        }
        for (i++; i < lines.size() && lines[i].rfind("=== ", 0) != 0; i++) {
            const std::string &l = lines[i];
            if (l.rfind("@@include ", 0) == 0)
                s.text += harness::read_file(root / l.substr(10));
            else
                s.text += (esc ? unescape(l, c.path) : l) + "\n";
        }
        // A file that does not end in a line end leaves its last line without
        // one; count it back so that content is what the lines say.
        if (i == lines.size() && !data.empty() && data.back() != '\n' && !s.text.empty() &&
            s.text.back() == '\n')
            s.text.pop_back();
        if (noeol && !s.text.empty() && s.text.back() == '\n')
            s.text.pop_back();
        c.sections.push_back(s);
    }
    if (c.prog != "tarnvox" && c.prog != "brastel")
        throw std::runtime_error(c.path + ": prog must be tarnvox or brastel");
    return c;
}

// The test name of a case path: "driver/no_args.case" gives "driver_no_args".
inline std::string test_name(const std::string &path)
{
    std::string n = path.substr(0, path.size() - 5);
    for (char &ch : n)
        if (ch == '/')
            ch = '_';
    return n;
}

// Every case file below `root`, by its path relative to it, in order. The
// folders and names of cases hold letters, digits and '_' only, and no two
// cases may share a test name: either is an error that stops the suite.
inline std::vector<std::string> find_cases(const fs::path &root)
{
    std::vector<std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".case")
            out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    std::map<std::string, std::string> names;
    for (const auto &p : out) {
        std::string stem = p.substr(0, p.size() - 5);
        for (char ch : stem)
            if (!isalnum((unsigned char)ch) && ch != '_' && ch != '/')
                throw std::runtime_error("case " + p + ": a case name holds letters, digits and '_' only");
        auto [it, fresh] = names.emplace(test_name(p), p);
        if (!fresh)
            throw std::runtime_error("cases " + it->second + " and " + p + " have the same test name " +
                                     it->first);
    }
    return out;
}

// The run a case describes, set up in the folder `dir`: its arguments,
// environment and standard streams, and the files and folders present
// before it. `prefix` goes before the case's own arguments (a program that
// runs the one under test).
inline harness::Run prepare(const Case &c, const fs::path &dir,
                            const std::vector<std::string> &prefix = {})
{
    harness::Run r;
    r.args = prefix;
    r.args.insert(r.args.end(), c.args.begin(), c.args.end());
    r.env = c.env;
    if (!c.stdout_to.empty()) {
        r.out = harness::Out::Path;
        r.out_path = c.stdout_to;
    }
    r.cwd = dir;
    for (const auto &s : c.sections) {
        if (s.kind == "stdin")
            r.stdin_data = s.text;
        else if (s.kind == "file")
            harness::write_file(dir / s.name, s.text);
        else if (s.kind == "dir")
            fs::create_directories(dir / s.name);
    }
    return r;
}

// The test name GoogleTest shows for a case.
inline std::string case_name(const ::testing::TestParamInfo<std::string> &info)
{
    return test_name(info.param);
}

} // namespace case_file

#endif
