# The prototypes that GNU Fortran prints of a source (-fc-prototypes-external),
# as a header that C compiles: each prototype once (the first that declares a
# routine wins) under one preamble (a LOGICAL is int_least32_t, hence
# <stdint.h>), one a line, COMPLEX data declared as the type of its real part,
# whose address a wrapper passes, and a COMPLEX result as C's _Complex type of
# that real part (gfortran's __GFORTRAN_*_COMPLEX names are defined in its own
# preamble, which is left out). An argument named like a C keyword (gfortran
# prints int *int) gets a trailing underscore, more where that name is taken.
# The program of COMBINE_INTERFACES in the make rules of examples/Makefile.in.
#
#   awk -f interfaces.awk PRINTED...
BEGIN { split("asm auto break case char const continue default do double else enum extern " \
            "float for goto if inline int long register restrict return short signed sizeof static struct switch " \
            "typedef union unsigned void volatile while bool true false nullptr typeof typeof_unqual constexpr " \
            "static_assert thread_local alignas alignof", w, " "); for (i in w) kw[w[i]] = 1 } \
    { sub(/\/\/.*/, "") } !/^[ \t]*#/ { t = t " " $0 } \
    END { gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", t); gsub(/extern "C" \{|\}/, " ", t); \
        print "#include <stddef.h>"; print "#include <stdint.h>"; n = split(t, d, ";"); \
        for (i = 1; i <= n; i++) { s = d[i]; gsub(/[ \t\r\n]+/, " ", s); sub(/^ /, "", s); \
            sub(/ $/, "", s); if (s !~ /\)$/) continue; p = index(s, "("); \
            h = substr(s, 1, p - 1); a = substr(s, p + 1, length(s) - p - 1); \
            sub(/__GFORTRAN_LONG_DOUBLE_COMPLEX/, "long double _Complex", h); \
            sub(/__GFORTRAN_DOUBLE_COMPLEX/, "double _Complex", h); \
            sub(/__GFORTRAN_FLOAT_COMPLEX/, "float _Complex", h); \
            gsub(/__GFORTRAN_LONG_DOUBLE_COMPLEX|long double _Complex/, "long double", a); \
            gsub(/__GFORTRAN_DOUBLE_COMPLEX|double _Complex/, "double", a); \
            gsub(/__GFORTRAN_FLOAT_COMPLEX|float _Complex/, "float", a); \
            m = split(a, q, ","); split("", used); \
            for (j = 1; j <= m; j++) if (match(q[j], /[A-Za-z_][A-Za-z0-9_]*$/)) used[substr(q[j], RSTART)] = 1; \
            a = ""; for (j = 1; j <= m; j++) { x = q[j]; \
                if (x !~ /[()]/ && match(x, /[A-Za-z_][A-Za-z0-9_]*$/)) { v = substr(x, RSTART); \
                    y = substr(x, 1, RSTART - 1); z = y; sub(/ +$/, "", z); sub(/.*[^A-Za-z0-9_]/, "", z); \
                    if ((v in kw) && (y ~ /\* *$/ || (z != "" && !(z in kw)))) { \
                        v = v "_"; while (v in used) v = v "_"; used[v] = 1; x = y v } } \
                a = a (j > 1 ? "," : "") x } \
            k = h; sub(/ +$/, "", k); sub(/.*[ *]/, "", k); \
            if (!(k in seen)) { seen[k] = 1; print h "(" a ");" } } }
