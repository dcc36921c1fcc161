// mkfiles: the least a program can do to write a folder of given files.
//
//     mkfiles pack ARCHIVE DIR    (setup) puts every regular file of DIR,
//                                 its name and its bytes, into ARCHIVE
//     mkfiles ARCHIVE [DIR]       creates every file of ARCHIVE in DIR
//                                 (default: the current folder) with the
//                                 same bytes
//
// The second form is what the benchmark times against tarnvox -m: per file
// one open (O_WRONLY|O_CREAT|O_TRUNC, 0666, as fopen "w" does), writes of the
// whole content and one close, nothing else. The archive is mapped, not
// read, and the mapping is populated at once (MAP_POPULATE): a write from a
// page not yet mapped takes the kernel's slow fault-and-retry path, which
// made large files take about three times as long to write. So the
// bytes go from the page cache straight into the new files and the run costs
// little more than creating and writing them.
//
// Archive layout, repeated per file: the name's length (4 bytes, native
// order), the content's length (8 bytes), the name with its NUL, the content.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string &what)
{
    fprintf(stderr, "mkfiles: %s: %s\n", what.c_str(), strerror(errno));
    exit(1);
}

void write_all(int fd, const char *p, size_t n, const std::string &name)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            fail(name);
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

std::string read_file(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(path);
    std::string data;
    char buf[1 << 16];
    for (;;) {
        ssize_t r = read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail(path);
        }
        if (r == 0)
            break;
        data.append(buf, static_cast<size_t>(r));
    }
    close(fd);
    return data;
}

int pack(const char *archive, const char *dir)
{
    DIR *d = opendir(dir);
    if (!d)
        fail(dir);
    // The files go into the archive in the order in which they were written
    // (last change, then inode number, which ext4 and most others hand out
    // in creation order), so that mkfiles creates them in the same order.
    struct entry {
        timespec mtime;
        ino_t ino;
        std::string name;
    };
    std::vector<entry> entries;
    errno = 0;
    while (dirent *e = readdir(d)) {
        std::string path = std::string(dir) + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            fail(path);
        if (S_ISREG(st.st_mode))
            entries.push_back({st.st_mtim, st.st_ino, e->d_name});
        errno = 0;
    }
    if (errno != 0)
        fail(dir);
    closedir(d);
    std::sort(entries.begin(), entries.end(), [](const entry &a, const entry &b) {
        if (a.mtime.tv_sec != b.mtime.tv_sec)
            return a.mtime.tv_sec < b.mtime.tv_sec;
        if (a.mtime.tv_nsec != b.mtime.tv_nsec)
            return a.mtime.tv_nsec < b.mtime.tv_nsec;
        return a.ino < b.ino;
    });
    std::vector<std::string> names;
    for (const entry &e : entries)
        names.push_back(e.name);

    int out = open(archive, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0)
        fail(archive);
    for (const std::string &name : names) {
        std::string data = read_file(std::string(dir) + "/" + name);
        uint32_t name_len = static_cast<uint32_t>(name.size() + 1);
        uint64_t data_len = data.size();
        write_all(out, reinterpret_cast<const char *>(&name_len), sizeof name_len, archive);
        write_all(out, reinterpret_cast<const char *>(&data_len), sizeof data_len, archive);
        write_all(out, name.c_str(), name_len, archive);
        write_all(out, data.data(), data.size(), archive);
    }
    if (close(out) != 0)
        fail(archive);
    return 0;
}

int create(const char *archive, const char *dir)
{
    int fd = open(archive, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(archive);
    struct stat st;
    if (fstat(fd, &st) != 0)
        fail(archive);
    size_t size = static_cast<size_t>(st.st_size);
    const char *base = static_cast<const char *>(
        size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr);
    if (size && base == MAP_FAILED)
        fail(archive);
    close(fd);

    int dirfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        fail(dir);
    size_t pos = 0;
    while (pos < size) {
        uint32_t name_len;
        uint64_t data_len;
        if (size - pos < sizeof name_len + sizeof data_len) {
            errno = EINVAL;
            fail(archive);
        }
        memcpy(&name_len, base + pos, sizeof name_len);
        memcpy(&data_len, base + pos + sizeof name_len, sizeof data_len);
        pos += sizeof name_len + sizeof data_len;
        if (size - pos < name_len || size - pos - name_len < data_len) {
            errno = EINVAL;
            fail(archive);
        }
        const char *name = base + pos;
        pos += name_len;
        int f = openat(dirfd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (f < 0)
            fail(name);
        write_all(f, base + pos, data_len, name);
        if (close(f) != 0)
            fail(name);
        pos += data_len;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && !strcmp(argv[1], "pack"))
        return pack(argv[2], argv[3]);
    if (argc == 2 || argc == 3)
        return create(argv[1], argc == 3 ? argv[2] : ".");
    fprintf(stderr, "usage: mkfiles pack ARCHIVE DIR | mkfiles ARCHIVE [DIR]\n");
    return 2;
}
