# Shared by the project's scripts: installs what is missing and builds.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Parallel jobs: the processors, at most 8 (the machine is shared), or
# TARNVOX_JOBS.
JOBS=${TARNVOX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -n "${TARNVOX_JOBS:-}" ] || [ "$JOBS" -le 8 ] || JOBS=8

# need_pkgs PKG...: installs the Debian packages that are not installed yet.
need_pkgs() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    # CI runs as root; elsewhere sudo installs, where there is one.
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: ${missing[*]}. Not running as root and no sudo to install" \
                "them: install them, then run this again." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    ${sudo[@]+"${sudo[@]}"} apt-get update -qq
    ${sudo[@]+"${sudo[@]}"} env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# need_clang: installs clang and the sanitizer and fuzzer runtimes of the
# clang version that is then installed.
need_clang() {
    need_pkgs clang
    local major
    major=$(clang++ -dumpversion | cut -d. -f1)
    need_pkgs "libclang-rt-$major-dev"
}

# build_from SOURCE DIR [CMAKE ARGS...]: configures and builds the CMake
# project SOURCE in DIR; the output of cmake and the compilers is shown
# only when they fail.
build_from() {
    local src=$1 dir=$2
    shift 2
    mkdir -p "$dir"
    cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1 \
        || { cat "$dir/configure.log" >&2; return 1; }
    cmake --build "$dir" -j "$JOBS" >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; return 1; }
}

# build DIR [CMAKE ARGS...]: configures and builds the project in DIR.
build() {
    build_from "$ROOT" "$@"
}

# The running script's name ("test-lapack"): what fail and check report under.
SCRIPT=$(basename "$0" .sh)

# fail MESSAGE...: reports what went wrong and ends the script at once, with
# status 1.
fail() {
    echo "$SCRIPT: $*" >&2
    exit 1
}

# check MESSAGE...: reports a check that did not hold, and the script goes
# on with the next; checks_done, at its end, then exits with status 1.
checks_failed=0
check() {
    echo "$SCRIPT: $*" >&2
    checks_failed=1
}

# checks_done: ends the script with status 1 if a check did not hold.
checks_done() {
    [ "$checks_failed" -eq 0 ] || exit 1
}

# says LOG TEXT: the output LOG of CMake or a build holds TEXT, wherever
# CMake broke or indented its lines.
says() {
    # grep reads a string, not a pipe: leaving early, grep -q would kill tr
    # with SIGPIPE, which pipefail reports as a miss.
    grep -qF -- "$2" <<<"$(tr -s ' \n' '  ' <"$1")" || { cat "$1"; echo "the output lacks: $2"; return 1; }
}

# install_in_work: builds the project in build/ and installs it into
# $PREFIX, under a temporary folder $WORK that is removed when the script
# exits; the C locale for every message compared.
install_in_work() {
    export LC_ALL=C
    build "$ROOT/build"
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
    PREFIX=$WORK/prefix
    cmake --install "$ROOT/build" --prefix "$PREFIX" >/dev/null
}

# fortran_args FC: the CMake arguments that choose the Fortran compiler FC,
# one a line. flang-new 16 links programs only with -flang-experimental-exec,
# and CMake gives it no flags of its own for the build types.
fortran_args() {
    echo "-DCMAKE_Fortran_COMPILER=$1"
    case $1 in
    flang-new*)
        echo "-DCMAKE_Fortran_FLAGS=-flang-experimental-exec"
        echo "-DCMAKE_Fortran_FLAGS_DEBUG=-O0 -g"
        echo "-DCMAKE_Fortran_FLAGS_RELEASE=-O2"
        echo "-DCMAKE_Fortran_FLAGS_RELWITHDEBINFO=-O2 -g"
        ;;
    esac
}

# FUZZ_BUILD: where the libFuzzer targets are built.
FUZZ_BUILD=$ROOT/build/fuzz

# build_fuzzers: configures and builds the fuzzers of fuzz/ with clang.
build_fuzzers() {
    CC=clang CXX=clang++ build_from "$ROOT/fuzz" "$FUZZ_BUILD"
}

# tools_on_path DIR: the tools of build/ linked into DIR, which goes first
# on PATH, and the tree's CMake package for their rules, as an installed
# package has them.
tools_on_path() {
    local dir=$1 tool
    mkdir -p "$dir"
    for tool in tarnvox tarnvox-detect tarnvox-protos; do
        ln -s "$ROOT/build/$tool" "$dir/$tool"
    done
    export PATH="$dir:$PATH"
    export TARNVOX_CMAKE_DIR="$ROOT/cmake"
}

# find_corpus: sets CORPUS to the folder of the real libraries that the
# tests read in place (fitpack/, minpack/): TARNVOX_CORPUS where it is set,
# else ../shared/corpus beside the project's root, beside the root of the
# main checkout (a git worktree) or beside the repository this one was
# cloned from (a local clone). Returns 1 where none holds them.
find_corpus() {
    local c candidates
    if [ -n "${TARNVOX_CORPUS:-}" ]; then
        candidates=("$TARNVOX_CORPUS")
    else
        candidates=("$ROOT/../shared/corpus")
        c=$(git -C "$ROOT" rev-parse --path-format=absolute --git-common-dir 2>/dev/null) &&
            candidates+=("$c/../../shared/corpus")
        c=$(git -C "$ROOT" config --get remote.origin.url 2>/dev/null) && [ -d "$c" ] &&
            candidates+=("$c/../shared/corpus")
    fi
    for c in "${candidates[@]}"; do
        if [ -d "$c/fitpack" ] && [ -d "$c/minpack" ]; then
            CORPUS=$(cd "$c" && pwd)
            return 0
        fi
    done
    CORPUS=${candidates[0]}
    return 1
}
