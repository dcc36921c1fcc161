// gen_fortran: writes a corpus of Fortran 77 sources in fixed form shaped
// like LAPACK's SRC/ folder, for the benchmark of tarnvox-protos.
//
//     gen_fortran DIR FILES [SEED]
//
// Writes FILES files r00001.f ... into DIR (which must exist), one routine
// each (a few with an ENTRY), and prints one line on standard output:
// "FILES LINES BYTES ROUTINES", the routines counted as tarnvox-protos
// counts them. Each file is what a LAPACK source looks like to a reader:
// a long comment header ("*>" documentation lines, a few bytes above 127),
// the SUBROUTINE or FUNCTION statement continued over lines, IMPLICIT NONE,
// CHARACTER*1 flags, INTEGER and DOUBLE PRECISION (or COMPLEX*16) scalars
// and arrays declared over continuation lines, PARAMETERs, EXTERNAL and
// INTRINSIC statements, and an executable part of IF blocks, DO loops,
// calls and assignments with character constants. About half the routines
// take COMPLEX*16 arrays, 2% are DOUBLE PRECISION functions, 1% take a
// procedure argument, and 1 in 1000 is a CHARACTER function, roughly as in
// LAPACK. Averages: about 435 lines a file, about 60% of them comments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds each Fortran source whole in memory, then writes it with one call, so the line and byte
// totals come from the same buffer that reaches the disk. main draws the shape of a routine first
// and then emits header, declarations and body in the order Fortran needs; statement and comment
// append the text and count its lines. Random choices come from this one state through rnd, so the
// same FILES and SEED repeat the corpus, while adding, dropping or reordering a draw changes
// everything generated after it.
unsigned long long rng_state = 1;

// Returns a value from 0 to n - 1, so n must not be 0. The state advances by a linear congruential
// step that wraps at 64 bits. The result is taken from the top 31 bits because the low ones are
// weak: with this odd multiplier and increment the lowest bit merely alternates, and rnd(2) would
// flip on each call.
unsigned rnd(unsigned n)
{
    rng_state = rng_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (unsigned)((rng_state >> 33) % n);
}

// The first letter follows i, so 1 and 27 both give B; the others cost one draw each. Names can
// repeat, which is why main appends the file number.
std::string name_of(int i, int len)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    s += letters[i % 26];
    for (int k = 1; k < len; k++)
        s += letters[rnd(26)];
    return s;
}

// Appends one statement, cut into 72-column lines with '$' continuations.
void statement(std::string &out, long &lines, const std::string &text, const char *label = "     ")
{
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t n = text.size() - pos;
        if (n > 60) {
            n = 60;
            // Searching from pos + 58 leaves room for the comma and blank within 60 characters. A
            // match before pos belongs to text already written, so it counts as none and the piece
            // is cut at 60 regardless of tokens.
            size_t cut = text.rfind(", ", pos + 58);
            if (cut != std::string::npos && cut > pos)
                n = cut + 2 - pos;
        }
        // The label fills columns 1 to 5 and the blank column 6, so text starts in column 7. A
        // continuation has its '$' in column 6 and text from column 10, ending at column 69 at the
        // latest.
        out += first ? std::string(label) + " " : "     $   ";
        out.append(text, pos, n);
        out += "\n";
        lines++;
        pos += n;
        first = false;
    }
}

// Adds the text uncut as one line; the caller supplies the '*' for column 1 and no newline, or the
// count would be off.
void comment(std::string &out, long &lines, const std::string &text)
{
    out += text;
    out += "\n";
    lines++;
}

const char *const words[] = {"the", "matrix", "is", "factored", "as", "where", "of", "order",
                             "on", "entry", "exit", "dimension", "leading", "array", "if",
                             "then", "contains", "upper", "lower", "triangular", "part"};

std::string prose(int nwords)
{
    std::string s;
    for (int i = 0; i < nwords; i++) {
        if (i)
            s += ' ';
        s += words[rnd(sizeof words / sizeof *words)];
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: gen_fortran DIR FILES [SEED]\n");
        return 2;
    }
    std::string dir = argv[1];
    int files = atoi(argv[2]);
    // Doubling and adding 1 gives an odd start: SEED 3 becomes 7. Leaving SEED out is the same as
    // SEED 0.
    rng_state = argc > 3 ? strtoull(argv[3], nullptr, 10) * 2 + 1 : 1;
    long total_lines = 0, total_bytes = 0, routines = 0;
    for (int f = 1; f <= files; f++) {
        std::string out;
        long lines = 0;
        bool cplx = rnd(2) == 0;
        bool dfun = rnd(50) == 0;
        bool proc = rnd(100) == 0;
        // Goes by the file number, not by chance: files 500, 1500 and so on, hence none in a
        // corpus of fewer than 500.
        bool cfun = f % 1000 == 500;
        // The draw is skipped for functions, so they use one random number less here.
        bool entry = !dfun && !cfun && rnd(200) == 0;
        char prefix = cplx ? 'Z' : 'D';
        // Prefix and letters are always five characters, so the number alone keeps names distinct
        // across files.
        std::string name = std::string(1, prefix) + name_of(f, 4) + std::to_string(f);
        const char *dtype = cplx ? "COMPLEX*16" : "DOUBLE PRECISION";
        // Arguments: flags, sizes, arrays with their leading dimensions.
        int nflags = (int)rnd(3), nsizes = 1 + (int)rnd(3), narrays = 1 + (int)rnd(4);
        // arrays[i] and lds[i] belong together. sizes and arrays hold at least one element, which
        // the body relies on when it uses element 0; flags may be empty and is tested first.
        std::vector<std::string> args, flags, sizes, arrays, lds;
        for (int i = 0; i < nflags; i++)
            flags.push_back(std::string(i == 0 ? "UPLO" : i == 1 ? "TRANS" : "DIAG"));
        for (int i = 0; i < nsizes; i++)
            sizes.push_back(std::string(i == 0 ? "N" : i == 1 ? "M" : "NRHS"));
        for (int i = 0; i < narrays; i++) {
            // narrays is at most 4, so i stays within the four letters.
            arrays.push_back(std::string(1, "ABCW"[i]));
            lds.push_back("LD" + arrays.back());
        }
        args.insert(args.end(), flags.begin(), flags.end());
        args.insert(args.end(), sizes.begin(), sizes.end());
        for (int i = 0; i < narrays; i++) {
            args.push_back(arrays[i]);
            args.push_back(lds[i]);
        }
        if (proc)
            args.push_back("SELECT");
        args.push_back("INFO");

        // The documentation header.
        comment(out, lines, "*> \\brief \\b " + name);
        comment(out, lines, "*");
        comment(out, lines, "*  =========== DOCUMENTATION ===========");
        comment(out, lines, "*");
        comment(out, lines, "* Online html documentation available at");
        comment(out, lines, "*            http://www.example.org/lapack/explore-html/");
        comment(out, lines, "*");
        int header = 180 + (int)rnd(160);
        for (int i = 0; i < header; i++) {
            // About one line in nine is bare. The rare accented line mixes a two-byte UTF-8 letter
            // with single bytes above 127, so the file as a whole need not be valid UTF-8.
            if (rnd(9) == 0)
                comment(out, lines, "*>");
            else if (rnd(400) == 0)
                comment(out, lines, "*>          Jos\xc3\xa9 and Fran\xe7ois: \xb5 \xff");
            else
                comment(out, lines, "*>          " + prose(3 + (int)rnd(9)));
        }
        comment(out, lines, "*  =====================================================================");

        std::string list;
        // The ", " separators are also the places where statement prefers to break the line.
        for (size_t i = 0; i < args.size(); i++)
            list += (i ? ", " : "") + args[i];
        if (cfun)
            statement(out, lines, "CHARACTER*8 FUNCTION " + name + "( " + list + " )");
        else if (dfun)
            statement(out, lines, "DOUBLE PRECISION FUNCTION " + name + "( " + list + " )");
        else
            statement(out, lines, "SUBROUTINE " + name + "( " + list + " )");
        routines++;
        comment(out, lines, "*");
        comment(out, lines, "*  -- LAPACK computational routine --");
        comment(out, lines, "*  -- LAPACK is a software package provided by Univ. of Tennessee,    --");
        comment(out, lines, "*");
        statement(out, lines, "IMPLICIT NONE");
        comment(out, lines, "*     .. Scalar Arguments ..");
        if (!flags.empty()) {
            std::string s;
            for (size_t i = 0; i < flags.size(); i++)
                s += (i ? ", " : "") + flags[i];
            statement(out, lines, "CHARACTER          " + s);
        }
        {
            std::string s = "INFO";
            for (const auto &z : sizes)
                s += ", " + z;
            for (const auto &l : lds)
                s += ", " + l;
            statement(out, lines, "INTEGER            " + s);
        }
        comment(out, lines, "*     ..");
        comment(out, lines, "*     .. Array Arguments ..");
        {
            std::string s;
            for (size_t i = 0; i < arrays.size(); i++)
                s += (i ? ", " : "") + arrays[i] + "( " + lds[i] + ", * )";
            statement(out, lines, std::string(dtype) + "   " + s);
        }
        if (proc) {
            statement(out, lines, "LOGICAL            SELECT");
            statement(out, lines, "EXTERNAL           SELECT");
        }
        comment(out, lines, "*     ..");
        comment(out, lines, "*     .. Parameters ..");
        statement(out, lines, "DOUBLE PRECISION   ONE, ZERO");
        statement(out, lines, "PARAMETER          ( ONE = 1.0D+0, ZERO = 0.0D+0 )");
        comment(out, lines, "*     .. Local Scalars ..");
        statement(out, lines, "LOGICAL            UPPER, NOTRAN");
        statement(out, lines, "INTEGER            I, J, K, KK, IINFO");
        statement(out, lines, std::string(dtype) + "   TEMP, SCALE, AJJ");
        comment(out, lines, "*     .. External Functions ..");
        statement(out, lines, "LOGICAL            LSAME");
        statement(out, lines, "EXTERNAL           LSAME");
        comment(out, lines, "*     .. External Subroutines ..");
        statement(out, lines, "EXTERNAL           XERBLA, DSCAL, DGEMV");
        comment(out, lines, "*     .. Intrinsic Functions ..");
        statement(out, lines, "INTRINSIC          MAX, MIN, SQRT, ABS");
        comment(out, lines, "*     ..");
        comment(out, lines, "*     .. Executable Statements ..");
        comment(out, lines, "*");
        statement(out, lines, "INFO = 0");
        // flags[0] is the first argument of the routine, which is why a bad value is reported as
        // INFO = -1.
        if (!flags.empty()) {
            statement(out, lines, "UPPER = LSAME( " + flags[0] + ", 'U' )");
            statement(out, lines, "IF( .NOT.UPPER .AND. .NOT.LSAME( " + flags[0] + ", 'L' ) ) THEN");
            statement(out, lines, "   INFO = -1");
            statement(out, lines, "END IF");
        }
        // A budget of 60 to 179 units, not an exact line count: each case adds its own weight to
        // i, and the last one may overshoot by up to 3.
        int body = 60 + (int)rnd(120);
        // Steps by 10 per loop. A DO loop costs 4 units, so at most 45 fit and labels end at 450,
        // well within the five label columns.
        int label = 10;
        for (int i = 0; i < body;) {
            switch (rnd(6)) {
            case 0:
                comment(out, lines, "*        " + prose(4 + (int)rnd(6)));
                i++;
                break;
            case 1: {
                std::string lab = std::to_string(label);
                label += 10;
                statement(out, lines, "DO " + lab + " J = 1, " + sizes[0]);
                // Must stay within 60 characters: a cut after the '!' would put the rest of the
                // remark on a continuation line as code.
                statement(out, lines, "   TEMP = " + arrays[0] + "( J, J ) * SCALE + ONE ! update");
                statement(out, lines, "   CALL DSCAL( " + sizes[0] + " - J, TEMP, " + arrays[0] +
                                          "( J + 1, J ), 1 )");
                char l5[16];
                // label has already moved on, so this steps back to the number used in the DO
                // statement. Padding to five characters keeps CONTINUE in column 7.
                snprintf(l5, sizeof l5, "%5d", label - 10);
                statement(out, lines, "CONTINUE", l5);
                i += 4;
                break;
            }
            case 2:
                statement(out, lines, "IF( INFO.NE.0 ) THEN");
                statement(out, lines, "   CALL XERBLA( '" + name + "', -INFO )");
                statement(out, lines, "   RETURN");
                statement(out, lines, "END IF");
                i += 4;
                break;
            case 3:
                // Weighs 2 because it always takes two lines: the text has 93 characters, the last
                // usable comma is at offset 58, and so it splits into 60 and 33.
                statement(out, lines, "CALL DGEMV( 'No transpose', " + sizes[0] + ", J - 1, -ONE, " +
                                          arrays[0] + "( 1, J ), " + lds[0] + ", " + arrays[0] +
                                          "( 1, 1 ), 1, ONE, " + arrays[0] + "( 1, J ), 1 )");
                i += 2;
                break;
            case 4:
                statement(out, lines, "AJJ = " + arrays[0] + "( J, J ) - TEMP * SCALE");
                i++;
                break;
            default:
                // SELECT is declared only when proc is set, so only then may the body call it.
                if (proc)
                    statement(out, lines, "IF( SELECT( " + arrays[0] + "( 1, 1 ) ) ) K = K + 1");
                else
                    statement(out, lines, "KK = MAX( 1, MIN( K, " + sizes[0] + " ) )");
                i++;
            }
        }
        // The RETURN ends the main path before the ENTRY. The trailing E keeps its name apart from
        // the routine names, which end in a digit, and it shares the closing RETURN and END.
        if (entry) {
            statement(out, lines, "RETURN");
            statement(out, lines, "ENTRY " + name + "E( " + sizes[0] + ", INFO )");
            statement(out, lines, "INFO = " + sizes[0]);
            routines++;
        }
        // A Fortran function returns what is assigned to its own name.
        if (dfun)
            statement(out, lines, name + " = ZERO");
        if (cfun)
            statement(out, lines, name + " = 'NAME'");
        statement(out, lines, "RETURN");
        comment(out, lines, "*");
        comment(out, lines, "*     End of " + name);
        comment(out, lines, "*");
        statement(out, lines, "END");

        char path[4096];
        snprintf(path, sizeof path, "%s/r%05d.f", dir.c_str(), f);
        FILE *fp = fopen(path, "wb");
        // fclose is checked too, since buffered bytes may fail to reach the disk only then. A
        // failure stops the run without a totals line and leaves the earlier files in place.
        if (!fp || fwrite(out.data(), 1, out.size(), fp) != out.size() || fclose(fp) != 0) {
            fprintf(stderr, "gen_fortran: cannot write %s\n", path);
            return 1;
        }
        total_lines += lines;
        total_bytes += (long)out.size();
    }
    printf("%d %ld %ld %ld\n", files, total_lines, total_bytes, routines);
    return 0;
}
