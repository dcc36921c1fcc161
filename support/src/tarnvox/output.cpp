// The streams of a tarnvox run: their records, the blocks outputs gather
// their text in, and the checked close of every output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include "output.h"

STREAM *std_in;
STREAM *std_out;

static const size_t OUT_BLOCK = 128 * 1024; // bytes gathered per write(2)

static std::vector<std::unique_ptr<STREAM>> records; // every record, open or idle
static std::vector<STREAM *> open_streams;            // the open ones, oldest first

// Writes the pending block out and empties it. After the first failure the
// stream's text is dropped: the run will fail and report it at the close.
static void drain(STREAM *s)
{
    const char *p = s->block.get();
    size_t n = (size_t)(s->pos - p);
    s->pos = s->block.get();
    while (n > 0 && s->err == 0) {
        ssize_t k = write(fileno(s->f), p, n);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            s->err = errno ? errno : EIO;
        } else {
            p += k;
            n -= (size_t)k;
        }
    }
}

// Gives a record its block at the first write; the room ends at the end of
// the block, or at its start on a terminal, so that every piece written
// there comes here and goes out at once.
static void make_room(STREAM *s)
{
    if (s->block == nullptr)
        s->block.reset(new char[OUT_BLOCK]);
    if (s->pos == nullptr)
        s->pos = s->block.get();
    s->end = s->tty ? s->block.get() : s->block.get() + OUT_BLOCK;
}

// Copies text into the block, draining each full block; a terminal gets it at once.
void write_text(STREAM *s, const char *p, size_t n)
{
    if (s->pos == nullptr)
        make_room(s);
    while (n > 0) {
        size_t room = (size_t)(s->block.get() + OUT_BLOCK - s->pos);
        size_t k = n < room ? n : room;
        memcpy(s->pos, p, k);
        s->pos += k;
        p += k;
        n -= k;
        if (s->pos == s->block.get() + OUT_BLOCK)
            drain(s);
    }
    if (s->tty)
        drain(s);
}

// Writes n alignment blanks, a run of them at a time.
void write_blanks(STREAM *s, size_t n)
{
    static const char blanks[] = "                                                                ";
    while (n > 0) {
        size_t k = n < sizeof blanks - 1 ? n : sizeof blanks - 1;
        write_text(s, blanks, k);
        n -= k;
    }
}

// Gives a file just opened a record, an idle one first, so blocks are reused.
STREAM *stream_add(FILE *f, const char *name, bool output)
{
    STREAM *s = nullptr;
    for (const auto &r : records)
        if (r->f == nullptr) { // an idle record, with the block of a closed output
            s = r.get();
            break;
        }
    if (s == nullptr) {
        records.emplace_back(new STREAM{});
        s = records.back().get();
    }
    s->f = f;
    s->name = name;
    s->output = output;
    s->tty = f == stdout && isatty(fileno(f)) == 1;
    s->err = 0;
    s->pos = s->end = nullptr;
    open_streams.push_back(s);
    return s;
}

// Starts a run with the standard streams open; records of an earlier run go idle.
void streams_init()
{
    for (STREAM *s : open_streams)
        s->f = nullptr;
    open_streams.clear();
    std_in = stream_add(stdin, "standard input", false);
    std_out = stream_add(stdout, "standard output", true);
}

// Drains and closes a stream, reporting the first write error it met.
bool stream_close(STREAM *s)
{
    FILE *f = s->f;
    int err = 0;
    if (s->output) {
        if (s->pos != nullptr && s->pos != s->block.get())
            drain(s);
        err = s->err;
        errno = 0;
        if (fflush(f) != 0 && err == 0)
            err = errno ? errno : EIO;
        if (ferror(f) && err == 0)
            err = EIO;
    }
    if (f == stdout)
        clearerr(f);
    else if (f != stdin && fclose(f) != 0 && err == 0)
        err = errno ? errno : EIO;
    s->f = nullptr;
    for (size_t i = 0; i < open_streams.size(); i++)
        if (open_streams[i] == s) {
            open_streams.erase(open_streams.begin() + (long)i);
            break;
        }
    if (!s->output || err == 0)
        return true;
    fprintf(stderr, "Unable to write file \"%s\".\n%s\n", s->name.c_str(), strerror(err));
    return false;
}

// Closes the run's streams in the order their errors are to be reported.
bool streams_close_all(STREAM *first, STREAM *second)
{
    bool ok = true;
    for (STREAM *s : {first, second})
        if (s && s != std_out && s->f)
            ok = stream_close(s) && ok;
    const std::vector<STREAM *> rest = open_streams; // in the order they were opened
    for (STREAM *s : rest)
        if (s != std_out)
            ok = stream_close(s) && ok;
    return stream_close(std_out) && ok;
}
