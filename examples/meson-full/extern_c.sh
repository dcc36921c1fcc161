#!/bin/sh
# extern_c.sh HEADER COMMAND...: runs COMMAND (tarnvox -f), then puts the
# HEADER it wrote between extern "C" guards, so that C++ callers can
# include it too; C reads past them.
header=$1
shift
"$@" || exit
{
    printf '#ifdef __cplusplus\nextern "C" {\n#endif\n'
    cat "$header"
    printf '#ifdef __cplusplus\n}\n#endif\n'
} >"$header.tmp" && mv -f "$header.tmp" "$header"
