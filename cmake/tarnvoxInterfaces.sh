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
# gfortran runs where the rule runs, in the folder of the parts, where it
# would write the module files of a source that has any. Its output goes
# to a temporary file, which the shell's own loop turns into the part, and
# a rename puts the part in place: every process less counts, since the
# rule runs once per source.
tmp=$part.$$.tmp
# The words that C reserves (C17, C23 and the GNU dialects' asm).
c_words="asm auto break case char const continue default do double else enum extern float for \
goto if inline int long register restrict return short signed sizeof static struct switch \
typedef union unsigned void volatile while bool true false nullptr typeof typeof_unqual \
constexpr static_assert thread_local alignas alignof"
if "$@" -fc-prototypes-external -fsyntax-only "$source" >"$tmp" 2>/dev/null; then
    # One prototype a line without its ";" and without brackets, COMPLEX
    # arguments declared as the type of their real parts.
    text="# ${source##*/}: $1
"
    while IFS= read -r line; do
        case $line in
        [A-Za-z_]*');') ;;
        *) continue ;;
        esac
        line=${line%;}
        for c in '[' ']'; do
            while :; do
                case $line in
                *"$c"*) line=${line%%"$c"*}${line#*"$c"} ;;
                *) break ;;
                esac
            done
        done
        head=${line%%(*}
        tail=${line#*(}
        # A COMPLEX result as C's complex type, COMPLEX arguments as the type
        # of their real parts.
        for pair in "__GFORTRAN_LONG_DOUBLE_COMPLEX long double" "__GFORTRAN_DOUBLE_COMPLEX double" \
                    "__GFORTRAN_FLOAT_COMPLEX float"; do
            from=${pair%% *} to=${pair#* }
            while :; do
                case $head in
                *"$from"*) head=${head%%"$from"*}"$to _Complex"${head#*"$from"} ;;
                *) break ;;
                esac
            done
            while :; do
                case $tail in
                *"$from"*) tail=${tail%%"$from"*}$to${tail#*"$from"} ;;
                *) break ;;
                esac
            done
        done
        # An argument named like a C keyword gets a trailing underscore
        # (more where that name is taken): the arguments, split at ", ",
        # their names first.
        params=${tail%)}', '
        names=,
        rest=$params
        while [ -n "$rest" ]; do
            p=${rest%%', '*} rest=${rest#*', '}
            names=$names${p##*[ *]},
        done
        tail= sep= rest=$params
        while [ -n "$rest" ]; do
            p=${rest%%', '*} rest=${rest#*', '}
            name=${p##*[ *]}
            case " $c_words " in
            *" $name "*)
                if [ "$name" != "$p" ]; then
                    new=${name}_
                    while :; do
                        case $names in
                        *,"$new",*) new=${new}_ ;;
                        *) break ;;
                        esac
                    done
                    names=$names$new,
                    p=${p%"$name"}$new
                fi ;;
            esac
            tail=$tail$sep$p sep=', '
        done
        tail=$tail')'
        text=$text$head\($tail"
"
    done <"$tmp"
    printf '%s' "$text" >"$tmp" && exec mv -f "$tmp" "$part"
    rm -f "$tmp"
    exit 1
fi
rm -f "$tmp"
if [ "$protos" != - ]; then
    exec "$cmake" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=$part" "-DTARNVOX_PROTOS=$protos" \
        -P "$script" -- "$@" -- "$source"
fi
exec "$cmake" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=$part" -P "$script" -- "$@" -- "$source"
