# Run as "sh tarnvoxInterfaces.sh PART ..." by the build rules of
# tarnvoxInterfaces.cmake (not executed by itself).
# The extraction step of tarnvoxInterfaces.cmake, on hosts with a POSIX
# shell: the same part, without the start of a CMake process per source,
# which costs as much as gfortran's own run. Installed beside
# tarnvoxInterfaces.cmake; tarnvox_add_wrappers runs it as
#
#   sh tarnvoxInterfaces.sh [-k] <part> <cmake> <tarnvoxInterfaces.cmake> <tarnvox-protos>
#      -- <gfortran> [<flag>...] -- <source>...
#
# (<tarnvox-protos> is - where there is none). With -k the part is left as
# it is where its text did not change (for a build tool that then runs
# nothing after it). Where the compiler cannot print a source, the CMake
# script takes over for that source, which falls back to tarnvox-protos -i
# and says so.
#
# Several sources, of one folder, are printed by one compiler run over
# their text joined into one file: the compiler's start costs more than
# reading a source, so this is several times cheaper than a run each. The
# joined file is read as the sources would be: their folder is searched
# first for INCLUDE files, and calls of one source by another that
# disagree with it do not stop the run (-std=legacy
# -fallow-argument-mismatch: the prototypes are those of the definitions,
# and the compile of each source judges it by the project's own flags). Where a source cannot be
# printed for a procedure argument (the compiler prints every other
# routine all the same), that source alone takes the way of one source;
# on any other complaint, each source does.
keep=0
if [ "$1" = -k ]; then
    keep=1
    shift
fi
part=$1 cmake=$2 script=$3 protos=$4
shift 4
[ "$1" = "--" ] && shift
# The compiler and its flags, up to the next --, then the sources.
n=0
for a do
    n=$((n + 1))
    [ "$a" = "--" ] && break
done
compiler_words=$((n - 1))
i=0
sources=
nsources=0
for a do
    i=$((i + 1))
    [ "$i" -eq 1 ] && set --
    if [ "$i" -le "$compiler_words" ]; then
        set -- "$@" "$a"
    elif [ "$i" -gt "$n" ]; then
        nsources=$((nsources + 1))
        eval "source_$nsources=\$a"
    fi
done
# gfortran runs where the rule runs, in the folder of the parts, where it
# would write the module files of a source that has any. Its output goes
# to a temporary file, which the shell's own loop turns into the part, and
# a rename puts the part in place: every process less counts, since the
# rule runs once per source or group of sources.
tmp=$part.$$.tmp
# The words that C reserves (C17, C23 and the GNU dialects' asm).
c_words="asm auto break case char const continue default do double else enum extern float for \
goto if inline int long register restrict return short signed sizeof static struct switch \
typedef union unsigned void volatile while bool true false nullptr typeof typeof_unqual \
constexpr static_assert thread_local alignas alignof"

# prototypes FILE: appends to $text each whole prototype that the compiler
# printed into FILE, one a line without its ";" and without brackets, a
# COMPLEX result as C's complex type, COMPLEX arguments as the type of
# their real parts, an argument named like a C keyword renamed.
prototypes() {
    while IFS= read -r line; do
        # After a prototype that the compiler could not finish (a comment
        # says why) the next one follows on the same line.
        case $line in
        *'*/'*) line=${line##*'*/'} ;;
        esac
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
        text=$text$head\($tail")
"
    done <"$1"
}

# finish: puts $text in place as the part (with -k, only where it changed).
finish() {
    printf '%s' "$text" >"$tmp" || exit 1
    if [ "$keep" = 1 ] && [ -f "$part" ] && cmp -s "$tmp" "$part"; then
        exec rm -f "$tmp"
    fi
    exec mv -f "$tmp" "$part"
}

# alone K: the part of source K by a run of this script of its own, in
# $part.K, appended to $text.
alone() {
    at=$1
    shift
    eval "one=\$source_$at"
    sh "$0" "$part.$at" "$cmake" "$script" "$protos" -- "$@" -- "$one" || exit 1
    text=$text$(cat "$part.$at")"
"
    rm -f "$part.$at"
}

if [ "$nsources" -eq 1 ]; then
    if "$@" -fc-prototypes-external -fsyntax-only "$source_1" >"$tmp" 2>/dev/null; then
        text="# ${source_1##*/}: $1
"
        prototypes "$tmp"
        finish
    fi
    rm -f "$tmp"
    if [ "$protos" != - ]; then
        exec "$cmake" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=$part" "-DTARNVOX_PROTOS=$protos" \
            -P "$script" -- "$@" -- "$source_1"
    fi
    exec "$cmake" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=$part" -P "$script" -- "$@" -- "$source_1"
fi

# The sources joined, each starting on a line of its own; the map gives
# the line each one starts at.
joined=$part.$$.${source_1##*.}
map=$part.$$.map
k=1
files=
while [ "$k" -le "$nsources" ]; do
    eval "files=\"\$files \\\"\\\$source_$k\\\"\""
    k=$((k + 1))
done
eval "awk -v map=\"\$map\" 'FNR == 1 { print NR > map } { print }' $files" >"$joined" || exit 1
case $source_1 in
*/*) dir=${source_1%/*} ;;
*) dir=. ;;
esac
first=$1
shift
status=0
"$first" "-I$dir" "$@" -std=legacy -fallow-argument-mismatch -fc-prototypes-external -fsyntax-only \
    "$joined" >"$tmp" 2>"$tmp.err" || status=$?
set -- "$first" "$@"
text="# ${source_1##*/} and $((nsources - 1)) more of its folder: $1
"
if [ "$status" -eq 0 ]; then
    rm -f "$joined" "$map" "$tmp.err"
    prototypes "$tmp"
    finish
fi
# The sources that the compiler could not print for a procedure argument,
# by the lines of its complaints; none where it complained of anything
# else, and then every source goes alone.
bad=$(awk -v joined="$joined" '
    FILENAME == ARGV[1] { start[++n] = $1; next }
    index($0, joined ":") == 1 { split(substr($0, length(joined) + 2), f, ":"); at = f[1]; next }
    /^Error: / {
        if ($0 !~ /Cannot convert/) { other = 1; exit }
        k = 1
        while (k < n && start[k + 1] <= at) k++
        seen[k] = 1
    }
    END {
        if (other) { print "all"; exit }
        for (k = 1; k <= n; k++) if (seen[k]) printf "%d ", k
    }' "$map" "$tmp.err")
rm -f "$joined" "$map" "$tmp.err"
if [ "$bad" = all ] || [ -z "$bad" ]; then
    text=
    k=1
    while [ "$k" -le "$nsources" ]; do
        alone "$k" "$@"
        k=$((k + 1))
    done
    finish
fi
prototypes "$tmp"
for k in $bad; do
    alone "$k" "$@"
done
finish
