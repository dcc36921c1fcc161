// Runs a built program in a folder of its own and collects what it did:
// standard output, standard error, exit status, and the files it left. Its
// standard streams can be set up the ways the tests need them: standard
// output closed, a pipe whose reader has gone, a device or a path; standard
// input closed or any file; a limit on the size of the files it writes; its
// own umask, folder and environment.
#ifndef HARNESS_H
#define HARNESS_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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

enum class Out {
    Capture,     // a pipe read by the test
    Path,        // the file or device `out_path`
    Closed,      // descriptor 1 closed
    BrokenPipe,  // a pipe whose read end is closed, SIGPIPE ignored
};

enum class In {
    Data,    // `stdin_data`
    Path,    // the file or folder `in_path`
    Closed,  // descriptor 0 closed
};

struct Run {
    std::vector<std::string> args;  // without the program name
    In in = In::Data;
    std::string stdin_data;
    std::string in_path;
    Out out = Out::Capture;
    std::string out_path;
    std::map<std::string, std::string> env;  // set over the test's environment
    fs::path cwd;
    mode_t umask_value = 022;
    long long file_size_limit = -1;  // RLIMIT_FSIZE for the run, -1 for none
};

struct Result {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string out, err;
};

// The test's environment without YYDEBUG, with LC_ALL=C, then `extra`.
inline std::vector<std::string> environment(const std::map<std::string, std::string> &extra)
{
    std::map<std::string, std::string> env;
    for (char **e = environ; *e; e++) {
        std::string s = *e;
        size_t eq = s.find('=');
        if (eq != std::string::npos)
            env[s.substr(0, eq)] = s.substr(eq + 1);
    }
    env.erase("YYDEBUG");
    env["LC_ALL"] = "C";
    for (const auto &kv : extra)
        env[kv.first] = kv.second;
    std::vector<std::string> out;
    for (const auto &kv : env)
        out.push_back(kv.first + "=" + kv.second);
    return out;
}

// Runs `prog` as described; standard output and standard error are read
// through pipes while it runs, so that neither a file size limit nor a large
// volume of messages gets in the way of the capture.
inline Result run(const std::string &prog, const Run &s)
{
    harness::TempDir io;
    fs::path in_p = io.path / "stdin";
    harness::write_file(in_p, s.stdin_data);

    std::vector<std::string> envs = environment(s.env);
    std::vector<char *> envp;
    for (auto &e : envs)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argv_s{prog};
    argv_s.insert(argv_s.end(), s.args.begin(), s.args.end());
    std::vector<char *> argv;
    for (auto &a : argv_s)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    if (s.out == Out::BrokenPipe)
        close(out_pipe[0]);  // the reader is gone before the program starts

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        signal(SIGPIPE, SIG_IGN);  // kept across exec: writes fail with EPIPE
        signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG
        int in = -1, out = -1;
        if (s.in == In::Data)
            in = open(in_p.c_str(), O_RDONLY);
        else if (s.in == In::Path)
            in = open(s.in_path.c_str(), O_RDONLY);
        if (s.out == Out::Path)
            out = open(s.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        else if (s.out == Out::Capture || s.out == Out::BrokenPipe)
            out = out_pipe[1];
        if ((s.in != In::Closed && (in < 0 || dup2(in, 0) < 0)) ||
            (s.out != Out::Closed && (out < 0 || dup2(out, 1) < 0)) || dup2(err_pipe[1], 2) < 0)
            _exit(126);
        if (s.in == In::Closed)
            close(0);
        if (s.out == Out::Closed)
            close(1);
        for (int fd = 3; fd < 64; fd++)
            close(fd);
        if (chdir(s.cwd.c_str()) != 0)
            _exit(126);
        umask(s.umask_value);
        if (s.file_size_limit >= 0) {
            struct rlimit rl;
            rl.rlim_cur = rl.rlim_max = (rlim_t)s.file_size_limit;
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                _exit(126);
        }
        execve(prog.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    Result res;
    struct pollfd fds[2] = {{s.out == Out::BrokenPipe ? -1 : out_pipe[0], POLLIN, 0},
                            {err_pipe[0], POLLIN, 0}};
    std::string *dest[2] = {&res.out, &res.err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[65536];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                dest[i]->append(buf, (size_t)n);
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    res.exited = WIFEXITED(ws);
    res.status = res.exited ? WEXITSTATUS(ws) : -1;
    res.signal = WIFSIGNALED(ws) ? WTERMSIG(ws) : 0;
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
