// tarnvox-protos: the outputs written whole: through a temporary file renamed
// over the target, or to a device or pipe as it is.
#include "state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace protos {

// ---------------------------------------------------------------------
// Writing files whole

// Writes data whole to fd; false with errno set when it cannot.
bool write_all(int fd, const std::string &data)
{
    const char *p = data.data();
    size_t n = data.size();
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        p += w;
        n -= (size_t)w;
    }
    return true;
}

// Writes data to standard output, or says why it could not: false then.
bool write_stdout(const std::string &data)
{
    if (write_all(1, data))
        return true;
    put_err(std::string("tarnvox-protos: standard output: cannot write: ") + strerror(errno));
    return false;
}

// A file to be written whole: a temporary beside it that is renamed over
// it at the end, or, for a device or pipe, the target itself.
struct Pending {
    std::string target, temp;
    bool direct = false;
};

// Writes an output to a device or pipe (path, named target in messages)
// as it is; false, with the message told, when it cannot.
bool write_direct(const std::string &target, const std::string &path, const std::string &data)
{
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) {
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(errno));
        return false;
    }
    bool ok = write_all(fd, data);
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok)
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(e));
    return ok;
}

// Writes one output's data to its temporary (or to a device or pipe
// itself); false, with the message told, when it cannot.
bool prepare(const std::string &target, const std::string &data, Pending &p)
{
    p.target = target;
    std::string path = target;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real) {
            path = real;
            free(real);
        }
    }
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or a pipe is written as it is, never replaced.
        p.direct = true;
        return write_direct(target, path, data);
    }
    size_t sl = path.rfind('/');
    std::string dir = sl == std::string::npos ? "" : path.substr(0, sl + 1);
    std::string base = sl == std::string::npos ? path : path.substr(sl + 1);
    std::string tmpl = dir + "." + base + ".XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) {
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(errno));
        return false;
    }
    p.temp = buf.data();
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    bool ok = write_all(fd, data);
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(e));
        unlink(p.temp.c_str());
        p.temp.clear();
        return false;
    }
    p.target = path;
    return true;
}


// Writes the outputs whole: every file to a temporary beside it, the
// prototypes to standard output where there is no -o, then the renames;
// after a failure, nothing is renamed and the temporaries go.
bool write_files(const Outputs &o)
{
    std::vector<Pending> pend;
    bool ok = true;
    const std::pair<const std::string *, const std::string *> files[] = {
        {&R.out_file, &o.protos}, {&R.shim_file, &o.shims}, {&R.iface_file, &o.iface}};
    for (const auto &f : files) {
        if (f.first->empty() || !ok)
            continue;
        Pending p;
        ok = prepare(*f.first, *f.second, p);
        if (ok)
            pend.push_back(p);
    }
    if (ok && R.out_file.empty() && !write_stdout(o.protos))
        ok = false;
    for (Pending &p : pend) {
        if (p.temp.empty())
            continue;
        if (ok && rename(p.temp.c_str(), p.target.c_str()) != 0) {
            put_err("tarnvox-protos: " + p.target + ": cannot write: " + strerror(errno));
            ok = false;
        }
        if (!ok)
            unlink(p.temp.c_str());
    }
    return ok;
}

} // namespace protos
