# Run as "sh tarnvoxInterfaces.sh PART ..." by the build rules of
# tarnvoxInterfaces.cmake (not executed by itself).
# The extraction step of tarnvoxInterfaces.cmake for one source, on hosts
# with a POSIX shell: the same part, without the start of a CMake process
# per source, which costs as much as gfortran's own run. Installed beside
# tarnvoxInterfaces.cmake; tarnvox_add_wrappers runs it as
#
#   sh tarnvoxInterfaces.sh <part> <cmake> <tarnvoxInterfaces.cmake> <tarnvox-protos>
#      -- <gfortran> [<flag>...] -- <source>
#
# (<tarnvox-protos> is - where there is none). Where the compiler cannot print the
# source, the CMake script takes over, which falls back to tarnvox-protos
# -i and says so.
part=$1 cmake=$2 script=$3 protos=$4
shift 4
[ "$1" = "--" ] && shift
# The compiler and its flags: every argument but the last two (-- <source>).
n=$#
i=0
for a do
    i=$((i + 1))
    [ "$i" -eq 1 ] && set --
    [ "$i" -le $((n - 2)) ] && set -- "$@" "$a"
    source=$a
done
# gfortran runs in the folder of the parts, where it would write the
# module files of a source that has any. Its output is kept in the shell,
# and the part is written through a temporary file and a rename: every
# process less counts, since the rule runs once per source.
tmp=$part.$$.tmp
if out=$(cd "${part%/*}" && exec "$@" -fc-prototypes-external -fsyntax-only "$source" 2>/dev/null); then
    # One prototype a line without its ";": COMPLEX arguments declared as
    # the type of their real parts.
    { printf '# %s: %s\n' "${source##*/}" "$1" &&
      printf '%s\n' "$out" | sed -n -e '/^[A-Za-z_].*);$/!d' -e 's/;$//' -e 's/[][]//g' \
          -e ':a' -e 's/\(([^)]*\)__GFORTRAN_LONG_DOUBLE_COMPLEX/\1long double/' -e 'ta' \
          -e ':b' -e 's/\(([^)]*\)__GFORTRAN_DOUBLE_COMPLEX/\1double/' -e 'tb' \
          -e ':c' -e 's/\(([^)]*\)__GFORTRAN_FLOAT_COMPLEX/\1float/' -e 'tc' \
          -e p; } >"$tmp" && exec mv -f "$tmp" "$part"
    rm -f "$tmp"
    exit 1
fi
if [ "$protos" != - ]; then
    exec "$cmake" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=$part" "-DTARNVOX_PROTOS=$protos" \
        -P "$script" -- "$@" -- "$source"
fi
exec "$cmake" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=$part" -P "$script" -- "$@" -- "$source"
