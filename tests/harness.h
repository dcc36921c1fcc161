// Runs a built program in a folder of its own and collects what it did:
// standard output, standard error, exit status, and the files it left.
#ifndef HARNESS_H
#define HARNESS_H

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace harness {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void write_file(const fs::path &p, const std::string &data)
{
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), (std::streamsize)data.size());
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
}

// A fresh empty folder, removed with everything in it when this goes away.
struct TempDir {
    fs::path path;
    TempDir()
    {
        const char *base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tvx-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            throw std::runtime_error("mkdtemp failed");
        path = buf.data();
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

struct Run {
    std::vector<std::string> args;           // without the program name
    std::string stdin_data;
    std::map<std::string, std::string> env;  // added to the environment
    std::string stdout_to;                   // a path instead of a capture
    fs::path cwd;
};

struct Result {
    bool exited = false;   // ended by exit, not by a signal
    int status = -1;       // exit status when exited
    int signal = 0;        // the signal otherwise
    std::string out, err;
};

// Runs `prog` as described; the captures live outside the run's folder so
// that the folder holds only what the program made.
inline Result run(const std::string &prog, const Run &r)
{
    TempDir io;
    fs::path in_p = io.path / "stdin", out_p = io.path / "stdout", err_p = io.path / "stderr";
    write_file(in_p, r.stdin_data);

    std::vector<std::string> envs;
    for (char **e = environ; *e; e++) {
        std::string s = *e;
        if (s.rfind("YYDEBUG=", 0) == 0 || s.rfind("LC_ALL=", 0) == 0)
            continue;
        envs.push_back(s);
    }
    envs.push_back("LC_ALL=C");
    for (const auto &kv : r.env)
        envs.push_back(kv.first + "=" + kv.second);
    std::vector<char *> envp;
    for (auto &s : envs)
        envp.push_back(&s[0]);
    envp.push_back(nullptr);

    std::vector<std::string> argv_s;
    argv_s.push_back(prog);
    argv_s.insert(argv_s.end(), r.args.begin(), r.args.end());
    std::vector<char *> argv;
    for (auto &s : argv_s)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);

    std::string out_target = r.stdout_to.empty() ? out_p.string() : r.stdout_to;
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open(in_p.c_str(), O_RDONLY);
        int out = open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(r.cwd.c_str()) != 0)
            _exit(126);
        execve(prog.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    Result res;
    res.exited = WIFEXITED(ws);
    res.status = res.exited ? WEXITSTATUS(ws) : -1;
    res.signal = WIFSIGNALED(ws) ? WTERMSIG(ws) : 0;
    if (r.stdout_to.empty())
        res.out = read_file(out_p);
    res.err = read_file(err_p);
    return res;
}

// Every regular file under `dir`, by its path relative to `dir`, with its
// content; folders are listed with the content "<dir>".
inline std::map<std::string, std::string> snapshot(const fs::path &dir)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        std::string rel = fs::relative(it->path(), dir).string();
        if (it->is_directory())
            files[rel] = "<dir>";
        else
            files[rel] = read_file(it->path());
    }
    return files;
}

// Shows bytes that do not print as escapes, so failures are readable.
inline std::string visible(const std::string &s)
{
    std::string v;
    for (unsigned char c : s) {
        if (c == '\n' || (c >= 32 && c < 127)) {
            v += (char)c;
        } else {
            char b[8];
            snprintf(b, sizeof b, "\\x%02X", c);
            v += b;
        }
    }
    return v;
}

} // namespace harness

#endif
