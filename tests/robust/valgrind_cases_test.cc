// Every end-to-end case once more, with the program under valgrind: no
// invalid read or write, no use of uninitialised memory, no leak, and the
// case's exit status. (The case's texts are compared by the end-to-end
// suite; here the run itself is under watch.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

const int kValgrindError = 99;

struct Case {
    std::string prog;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string stdout_to;
    int status = 0;
    std::string stdin_data;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::vector<std::string> dirs;
};

std::vector<std::string> split_args(const std::string &s)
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
                    throw std::runtime_error("unclosed quote");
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

std::string unescape(const std::string &l)
{
    std::string out;
    for (size_t i = 0; i < l.size(); i++) {
        if (l[i] == '\\' && i + 1 < l.size() && l[i + 1] == '\\') {
            out += '\\';
            i++;
        } else if (l[i] == '\\' && i + 3 < l.size() && l[i + 1] == 'x') {
            out += (char)std::stoi(l.substr(i + 2, 2), nullptr, 16);
            i += 3;
        } else {
            out += l[i];
        }
    }
    return out;
}

// Reads the parts of a case that set up its run (tests/cases/FORMAT.md).
Case load(const fs::path &root, const fs::path &file)
{
    Case c;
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
        size_t colon = l.find(':');
        if (l.empty() || l[0] == '#' || colon == std::string::npos)
            continue;
        std::string key = l.substr(0, colon), val = l.substr(colon + 1);
        if (!val.empty() && val[0] == ' ')
            val.erase(0, 1);
        if (key == "prog")
            c.prog = val;
        else if (key == "args")
            c.args = split_args(val);
        else if (key == "env" && val.find('=') != std::string::npos)
            c.env[val.substr(0, val.find('='))] = val.substr(val.find('=') + 1);
        else if (key == "stdout-to")
            c.stdout_to = val;
        else if (key == "status")
            c.status = std::stoi(val);
    }
    while (i < lines.size()) {
        std::vector<std::string> words = split_args(lines[i].substr(4));
        std::string kind = words.at(0), name;
        size_t w = 1;
        if (kind == "file" || kind == "dir" || kind == "expect-file")
            name = words.at(w++);
        bool esc = std::count(words.begin() + w, words.end(), "esc") > 0;
        bool noeol = std::count(words.begin() + w, words.end(), "noeol") > 0;
        std::string text;
        for (i++; i < lines.size() && lines[i].rfind("=== ", 0) != 0; i++) {
            if (lines[i].rfind("@@include ", 0) == 0)
                text += harness::read_file(root / lines[i].substr(10));
            else
                text += (esc ? unescape(lines[i]) : lines[i]) + "\n";
        }
        if (i == lines.size() && !data.empty() && data.back() != '\n' && !text.empty() &&
            text.back() == '\n')
            text.pop_back();
        if (noeol && !text.empty() && text.back() == '\n')
            text.pop_back();
        if (kind == "stdin")
            c.stdin_data = text;
        else if (kind == "file")
            c.files.push_back({name, text});
        else if (kind == "dir")
            c.dirs.push_back(name);
    }
    return c;
}

std::vector<std::string> find_cases()
{
    std::vector<std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(CASES_DIR))
        if (e.is_regular_file() && e.path().extension() == ".case")
            out.push_back(fs::relative(e.path(), CASES_DIR).string());
    std::sort(out.begin(), out.end());
    return out;
}

class UnderValgrind : public ::testing::TestWithParam<std::string> {};

TEST_P(UnderValgrind, Run)
{
    Case c = load(CASES_DIR, fs::path(CASES_DIR) / GetParam());
    harness::TempDir dir, logs;
    for (const auto &f : c.files)
        harness::write_file(dir.path / f.first, f.second);
    for (const auto &d : c.dirs)
        fs::create_directories(dir.path / d);
    fs::path log = logs.path / "valgrind.log";

    harness::Run r;
    r.args = {"--error-exitcode=" + std::to_string(kValgrindError), "--leak-check=full",
              "--track-origins=yes", "--log-file=" + log.string(), "-q",
              c.prog == "tarnvox" ? TARNVOX_PATH : BRASTEL_PATH};
    r.args.insert(r.args.end(), c.args.begin(), c.args.end());
    r.stdin_data = c.stdin_data;
    r.env = c.env;
    r.stdout_to = c.stdout_to;
    r.cwd = dir.path;
    harness::Result res = harness::run(VALGRIND_PATH, r);

    std::string report = fs::exists(log) ? harness::read_file(log) : "";
    ASSERT_TRUE(res.exited) << "killed by signal " << res.signal;
    EXPECT_EQ("", report) << "valgrind reported errors";
    EXPECT_NE(kValgrindError, res.status);
    EXPECT_EQ(c.status, res.status) << "exit status";
}

std::string case_name(const ::testing::TestParamInfo<std::string> &info)
{
    std::string n = info.param.substr(0, info.param.size() - 5);
    for (char &ch : n)
        if (!isalnum((unsigned char)ch))
            ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnderValgrind, ::testing::ValuesIn(find_cases()), case_name);

} // namespace
