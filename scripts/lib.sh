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

# build DIR [CMAKE ARGS...]: configures and builds the project in DIR;
# the output of cmake and the compilers is shown only when they fail.
build() {
    local dir=$1
    shift
    mkdir -p "$dir"
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1 \
        || { cat "$dir/configure.log" >&2; return 1; }
    cmake --build "$dir" -j "$JOBS" >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; return 1; }
}
