// The streams of a tarnvox run and the one verb that writes text to them.
//
// Every stream the run opens has a record here whose address stays put from
// open to close. An output gathers its text in a block of its own and hands
// it to write(2) a block at a time; its stdio buffer is never used, so the
// block and the descriptor are the whole state of what has been written. The
// record's cursor marks where the next piece goes: a line whose pieces fit in
// the room left is copied there at once, and that compare and those copies
// are the whole of the common path. The first write error of an output is
// kept in its record and reported when the output is closed.
#ifndef OUTPUT_H
#define OUTPUT_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// A piece of text whose length is known: a name, a type word.
struct TEXT {
    const char *s;
    size_t n;
};

// A run of blanks: the alignment spaces of a list.
struct BLANKS {
    size_t n;
};

// A NUL-terminated string as a TEXT.
inline TEXT text(const char *s)
{
    return {s, strlen(s)};
}

// A literal as a TEXT, its length known when the program is compiled.
template <size_t N>
constexpr TEXT lit(const char (&s)[N])
{
    return {s, N - 1};
}

// A stream the run opened: the prototype input, an output file, or one of
// the standard streams.
struct STREAM {
    FILE *f;                       // the open file; null while the record is idle
    std::string name;              // what a write error is reported under
    bool output;                   // written by the run, not read
    bool tty;                      // standard output on a terminal: every piece at once
    int err;                       // first write error seen, 0 for none
    std::unique_ptr<char[]> block; // pending text; made at the first write, kept while idle
    char *pos;                     // where the next piece goes in `block`
    char *end;                     // end of the room for pieces (block itself on a terminal)
};

extern STREAM *std_in;  // standard input, for a run without -i
extern STREAM *std_out; // standard output: the trace, and the source without -o

// Makes the records of the standard streams; every other record is idle.
void streams_init();
// A record for a file just opened; `output` when the run writes it.
STREAM *stream_add(FILE *f, const char *name, bool output);
// Writes out and closes a stream (standard output is only flushed) and
// reports a write error seen on it at any time. False after such an error.
bool stream_close(STREAM *s);
// Closes every stream still open: `first` and `second` (either may be null)
// before the rest, standard output last. False if any output failed.
bool streams_close_all(STREAM *first, STREAM *second);

// How the verb below measures and copies each kind of piece. A character
// array is a literal: its length is its size less the NUL.
// The length of a literal: its size less the NUL.
template <size_t N>
constexpr size_t piece_len(const char (&)[N])
{
    return N - 1;
}
// The length of a text piece.
inline size_t piece_len(TEXT t)
{
    return t.n;
}
// The length of a run of blanks.
inline size_t piece_len(BLANKS b)
{
    return b.n;
}

// Copies a literal into the room; returns the end of the copy.
template <size_t N>
inline char *copy_piece(char *p, const char (&s)[N])
{
    memcpy(p, s, N - 1);
    return p + N - 1;
}

// Copies a text of any length. Most pieces are names and type words of a
// few bytes, for which a call of memcpy costs more than the copy: up to 16
// bytes are copied in line as two loads and two stores that may overlap,
// reading and writing nothing outside the text's n bytes.
inline void copy_text(char *d, const char *s, size_t n)
{
    if (n < 4) { // most often an empty piece of a list item
        if (n > 0) {
            d[0] = s[0];
            d[n / 2] = s[n / 2];
            d[n - 1] = s[n - 1];
        }
    } else if (n > 16) {
        memcpy(d, s, n);
    } else if (n >= 8) {
        uint64_t a, b;
        memcpy(&a, s, 8);
        memcpy(&b, s + n - 8, 8);
        memcpy(d, &a, 8);
        memcpy(d + n - 8, &b, 8);
    } else {
        uint32_t a, b;
        memcpy(&a, s, 4);
        memcpy(&b, s + n - 4, 4);
        memcpy(d, &a, 4);
        memcpy(d + n - 4, &b, 4);
    }
}

// Copies a text into the room; returns the end of the copy.
inline char *copy_piece(char *p, TEXT t)
{
    copy_text(p, t.s, t.n);
    return p + t.n;
}
// Fills the room with blanks; returns their end.
inline char *copy_piece(char *p, BLANKS b)
{
    memset(p, ' ', b.n);
    return p + b.n;
}

// The way for text that does not fit in the room left: copies it in as
// blocks fill and drain.
void write_text(STREAM *s, const char *p, size_t n);
void write_blanks(STREAM *s, size_t n);

// A literal the long way.
template <size_t N>
inline void piece_out(STREAM *s, const char (&p)[N])
{
    write_text(s, p, N - 1);
}
// A text the long way.
inline void piece_out(STREAM *s, TEXT t)
{
    write_text(s, t.s, t.n);
}
// Blanks the long way.
inline void piece_out(STREAM *s, BLANKS b)
{
    write_blanks(s, b.n);
}

// Writes the pieces one after the other and returns their width, which is
// how the emitters measure a list's first line for its alignment spaces. A
// stream that could not be opened (null) discards the text.
template <typename... Pieces>
inline size_t out(STREAM *s, const Pieces &...pieces)
{
    const size_t n = (piece_len(pieces) + ... + 0);
    if (s == nullptr)
        return n;
    if ((size_t)(s->end - s->pos) > n) {
        char *p = s->pos;
        ((p = copy_piece(p, pieces)), ...);
        s->pos = p;
    } else {
        (piece_out(s, pieces), ...);
    }
    return n;
}

#endif
