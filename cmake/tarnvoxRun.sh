# Run as "sh tarnvoxRun.sh ..." by the build rules of tarnvoxRuns.cmake.
# The run step of tarnvoxInterfaces.cmake through the shell, which starts
# faster, for a run that writes a few files into one folder (tarnvox's run
# of one wrapper source, tarnvox-protos's):
#
#   sh tarnvoxRun.sh <stamp> <folder> [-x <header> <open> <close>] -- <command> [<arg>...]
#
# runs <command> in a scratch folder beside <stamp>, puts each file that it
# wrote into <folder> where its text is not the one there already (a file
# that did not change keeps its time, and the build tool runs nothing that
# reads it), and touches <stamp>. -x: the written <header> goes between
# the texts of the files <open> and <close> (the extern "C" guards) first.
# A command that fails leaves every file of <folder> as it was.
stamp=$1
folder=$2
shift 2
header=""
if [ "$1" = -x ]; then
    header=$2
    open=$3
    close=$4
    shift 4
fi
[ "$1" = -- ] && shift
# Few processes: each start costs more than the work.
scratch=$stamp.$$.dir
if [ -e "$scratch" ]; then rm -rf "$scratch" || exit 1; fi
mkdir "$scratch" || exit 1
status=0
(cd "$scratch" && exec "$@") || status=$?
if [ "$status" -ne 0 ]; then
    rm -rf "$scratch"
    echo "${1##*/} failed (status $status)" >&2
    exit 1
fi
if [ -n "$header" ]; then
    # The guarded text beside the header, which it replaces below.
    cat "$open" "$scratch/$header" "$close" >"$scratch/.guarded" || { rm -rf "$scratch"; exit 1; }
fi
for f in "$scratch"/* "$scratch"/.[!.]*; do
    [ -f "$f" ] || continue
    name=${f##*/}
    if [ "$name" = .guarded ]; then
        continue
    elif [ "$name" = "$header" ]; then
        f=$scratch/.guarded
    fi
    if [ -f "$folder/$name" ] && cmp -s "$f" "$folder/$name"; then
        continue
    fi
    mv -f "$f" "$folder/$name" || { rm -rf "$scratch"; exit 1; }
done
rm -rf "$scratch"
: >"$stamp"
