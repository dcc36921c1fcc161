#!/usr/bin/env bash
# The Debian package: built from the README's install build with
# `cpack -G DEB` (in build/deb), its fields and exact files checked with
# dpkg-deb, lintian --pedantic clean, then used as a user would with
# nothing else: tests/downstream configured with find_package, the example
# makefile and the LAPACK example run with make, tarnvox-detect writing
# their config.h.
#
# By default the package is unpacked into a temporary root (dpkg-deb -x)
# and used from there; it is installed on the machine (dpkg -i, and removed
# again) only under CI=true or TARNVOX_TEST_DEB=1, where it is then used
# from /usr with no prefix. TARNVOX_SKIP_DEB=1 skips all of it.
source "$(dirname "$0")/lib.sh"

if [ "${TARNVOX_SKIP_DEB:-}" = 1 ]; then
    echo "test-deb: skipped (TARNVOX_SKIP_DEB=1)"
    exit 0
fi
need_pkgs cmake g++ gcc gfortran make dpkg-dev lintian file liblapack-dev libblas-dev
export LC_ALL=C


install_it=0
if [ "${CI:-}" = true ] || [ "${TARNVOX_TEST_DEB:-}" = 1 ]; then
    install_it=1
fi

bdir=$ROOT/build/deb
build "$bdir" -DCMAKE_BUILD_TYPE=Release -DTARNVOX_TESTS=OFF
rm -f "$bdir"/tarnvox_*.deb
(cd "$bdir" && cpack -G DEB >"$bdir/cpack.log" 2>&1) || { cat "$bdir/cpack.log"; fail "cpack failed"; }
version=$(sed -n 's/^project(tarnvox VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb=$bdir/tarnvox_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$bdir"; fail "no $deb"; }

tmp=$(mktemp -d)
installed=0
sudo=()
cleanup() {
    [ "$installed" -eq 1 ] && ${sudo[@]+"${sudo[@]}"} dpkg -r tarnvox >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT

# Fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarnvox ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "The tarnvox developers <tarnvox-devel@tarnvox.org>" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Section)" = devel ] || fail "Section: $(field Section)"
# The shared libraries of the programs, as dpkg-shlibdeps computed them
# (the C++ runtime is linked in), and cmake for tarnvox-detect.
[[ "$(field Depends)" =~ ^cmake\ \(\>=\ 3\.16\),\ libc6\ \(\>=\ [0-9.]+\)$ ]] || fail "Depends: $(field Depends)"
[ "$(field Suggests)" = "gcc | c-compiler, gfortran | fortran-compiler, make" ] || fail "Suggests: $(field Suggests)"
field Description | sed -n 1p | grep -qx "wrappers between C and Fortran 77, and platform makefiles" \
    || fail "Description: $(field Description | head -n 1)"
field Description | sed -n 2p | grep -q '^ tarnvox reads a file of C-like prototypes' \
    || fail "Description, long: $(field Description | sed -n 2p)"

# Contents: the files, their places and modes, one line a file.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort >"$tmp/contents"
sort >"$tmp/expected" <<'EOF'
-rwxr-xr-x ./usr/bin/brastel
-rwxr-xr-x ./usr/bin/tarnvox
-rwxr-xr-x ./usr/bin/tarnvox-detect
-rwxr-xr-x ./usr/bin/tarnvox-protos
-rw-r--r-- ./usr/lib/cmake/tarnvox/detect/CMakeLists.txt
-rw-r--r-- ./usr/lib/cmake/tarnvox/probe/csizes.c
-rw-r--r-- ./usr/lib/cmake/tarnvox/probe/pkind.f.in
-rw-r--r-- ./usr/lib/cmake/tarnvox/probe/run.c.in
-rw-r--r-- ./usr/lib/cmake/tarnvox/probe/run.f.in
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxChecked.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxConfig.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxCWrappers.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxConfigVersion.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxDetectConventions.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxExtraction.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxFallbacks.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxInterfaces.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxInterfaces.sh
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxPrototypes.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxRun.sh
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxRuns.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxTargets-release.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxTargets.cmake
-rw-r--r-- ./usr/lib/cmake/tarnvox/tarnvoxWrappers.cmake
-rw-r--r-- ./usr/share/doc/tarnvox/changelog.gz
-rw-r--r-- ./usr/share/doc/tarnvox/copyright
-rw-r--r-- ./usr/share/doc/tarnvox/examples/Makefile.in
-rw-r--r-- ./usr/share/doc/tarnvox/examples/c_driver.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/c_functions.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/c_functions.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/c_functions.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/f77_driver.F
-rw-r--r-- ./usr/share/doc/tarnvox/examples/f77_routines.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/f77_routines.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/lapack/CMakeLists.txt
-rw-r--r-- ./usr/share/doc/tarnvox/examples/lapack/Makefile.in
-rw-r--r-- ./usr/share/doc/tarnvox/examples/lapack/expected.txt
-rw-r--r-- ./usr/share/doc/tarnvox/examples/lapack/lapack.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/lapack/lapack_demo.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/lapack/lapack_interfaces.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/lapack/values.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/linux.make
-rw-r--r-- ./usr/share/doc/tarnvox/examples/cmake/solve.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/cmake/main.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/cmake/functions.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/cmake/functions.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/cmake/functions.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/cmake/driver.F
-rw-r--r-- ./usr/share/doc/tarnvox/examples/cmake/CMakeLists.txt
-rw-r--r-- ./usr/share/doc/tarnvox/examples/make/solve.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/make/main.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/make/functions.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/make/functions.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/make/functions.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/make/driver.F
-rw-r--r-- ./usr/share/doc/tarnvox/examples/make/Makefile
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson/solve.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson/main.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson/functions.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson/functions.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson/functions.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson/driver.F
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson/meson.build
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/compare.py
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/driver.F
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/extern_c.sh
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/functions.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/expected_c_calls_fortran.txt
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/expected_c_calls_tricky.txt
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/expected_fortran_calls_c.txt
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/functions.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/functions.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/inc/factor.inc
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/interfaces.awk
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/main.c
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/meson.build
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/mismatch.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/more.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/more.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/more.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/print_prototypes.sh
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/routines.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/routines.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/routines.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/tricky.f
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/tricky.h
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/tricky.proto
-rw-r--r-- ./usr/share/doc/tarnvox/examples/meson-full/tricky_main.c
-rw-r--r-- ./usr/share/pkgconfig/tarnvox.pc
-rw-r--r-- ./usr/share/lintian/overrides/tarnvox
-rw-r--r-- ./usr/share/man/man1/brastel.1.gz
-rw-r--r-- ./usr/share/man/man1/tarnvox-detect.1.gz
-rw-r--r-- ./usr/share/man/man1/tarnvox-protos.1.gz
-rw-r--r-- ./usr/share/man/man1/tarnvox.1.gz
EOF
diff -u "$tmp/expected" "$tmp/contents" || fail "the package's files differ (- expected, + actual)"
root=$tmp/root
dpkg-deb -x "$deb" "$root"
# The manual pages, the examples and the probe are the project's; the
# licence is the copyright file's License paragraph.
for page in tarnvox brastel tarnvox-detect tarnvox-protos; do
    gzip -dc "$root/usr/share/man/man1/$page.1.gz" | cmp -s - "$ROOT/man/$page.1" \
        || fail "usr/share/man/man1/$page.1.gz is not man/$page.1"
done
for f in Makefile.in linux.make lapack/Makefile.in lapack/lapack.proto lapack/values.f; do
    cmp -s "$root/usr/share/doc/tarnvox/examples/$f" "$ROOT/examples/$f" || fail "examples/$f differs in the package"
done
sed -n 's/^ \.$//p; s/^ //p' "$root/usr/share/doc/tarnvox/copyright" | sed -n '/^MIT License$/,$p' >"$tmp/licence"
diff -u "$ROOT/LICENSE" "$tmp/licence" || fail "the copyright file does not hold LICENSE"
[ "$(gzip -dc "$root/usr/share/doc/tarnvox/changelog.gz" | sed -n 1p)" = "tarnvox ($version) unstable; urgency=medium" ] \
    || fail "changelog.gz does not begin with the entry of $version"
# Stripped programs.
for p in tarnvox brastel tarnvox-protos; do
    file -b "$root/usr/bin/$p" | grep -q ', stripped' || fail "usr/bin/$p is not stripped: $(file -b "$root/usr/bin/$p")"
done

# lintian: no error or warning tag, and no hardening tag of any level.
lintian --pedantic -I -E "$deb" >"$tmp/lintian.log" 2>&1 || true
if grep -E '^[EW]: |hardening-' "$tmp/lintian.log" >"$tmp/lintian.bad"; then
    cat "$tmp/lintian.bad"
    fail "lintian --pedantic -I -E reports the tags above"
fi

# use_package BIN [CMAKE ARGS...]: the package's programs in BIN (with the
# rest of the package under BIN/..), used from CMake and from make.
use_package() {
    local bin=$1
    shift
    local usr
    usr=$(cd "$bin/.." && pwd)
    # A CMake user: find_package finds the package.
    cp -r "$ROOT/tests/downstream" "$tmp/downstream"
    cmake -S "$tmp/downstream" -B "$tmp/downstream-build" -DCMAKE_BUILD_TYPE=Release "$@" \
        >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log"; fail "downstream: configure failed"; }
    grep -q "tarnvox_DIR:PATH=$usr/lib/cmake/tarnvox" "$tmp/downstream-build/CMakeCache.txt" \
        || fail "downstream: the package was not found under $usr"
    cmake --build "$tmp/downstream-build" -j "$JOBS" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "downstream: build failed"; }
    "$tmp/downstream-build/c_calls_fortran" >"$tmp/c.out" || fail "downstream: c_calls_fortran failed"
    diff -u "$ROOT/tests/downstream/expected_c_calls_fortran.txt" "$tmp/c.out" || fail "downstream: c_calls_fortran printed other values"
    "$tmp/downstream-build/fortran_calls_c" >"$tmp/f.out" || fail "downstream: fortran_calls_c failed"
    diff -u "$ROOT/tests/downstream/expected_fortran_calls_c.txt" "$tmp/f.out" || fail "downstream: fortran_calls_c printed other values"

    # A make user: the installed examples, brastel's makefile, make.
    cp -r "$usr/share/doc/tarnvox/examples" "$tmp/make"
    (
        cd "$tmp/make"
        export PATH="$bin:$PATH"
        brastel linux Makefile.in Makefile || fail "brastel failed"
        make >"$tmp/make.log" 2>&1 || { cat "$tmp/make.log"; fail "make failed"; }
        grep -q "tarnvox: Fortran external names: lower case with trailing underscore (APPEND_FOR)" "$tmp/make.log" \
            || { cat "$tmp/make.log"; fail "make: tarnvox-detect said nothing"; }
        ./c_calls_fortran >"$tmp/ec.out" || fail "example c_calls_fortran failed"
        diff -u "$ROOT/tests/examples/expected_c_calls_fortran.txt" "$tmp/ec.out" || fail "example c_calls_fortran printed other text"
        ./fortran_calls_c >"$tmp/ef.out" || fail "example fortran_calls_c failed"
        diff -u "$ROOT/tests/examples/expected_fortran_calls_c.txt" "$tmp/ef.out" || fail "example fortran_calls_c printed other text"
        # Nothing changed: make does nothing, and config.h keeps its time.
        before=$(stat -c %Y config.h)
        sleep 1
        make >"$tmp/make2.log" 2>&1 || { cat "$tmp/make2.log"; fail "make again failed"; }
        grep -q -- '-c ' "$tmp/make2.log" && { cat "$tmp/make2.log"; fail "make again compiled"; }
        [ "$(stat -c %Y config.h)" = "$before" ] || fail "make again rewrote config.h"
        # Other flags: the probe runs again; the same header keeps its time.
        make FFLAGS="-Wall -O1" >"$tmp/make3.log" 2>&1 || { cat "$tmp/make3.log"; fail "make with other flags failed"; }
        grep -q "tarnvox-detect -o config.h" "$tmp/make3.log" || { cat "$tmp/make3.log"; fail "other flags did not run tarnvox-detect"; }
        [ "$(stat -c %Y config.h)" = "$before" ] || fail "the same conventions rewrote config.h"

        # The LAPACK example, as the README builds it from examples/.
        mkdir -p lapack-build
        brastel linux lapack/Makefile.in lapack-build/Makefile || fail "brastel failed on lapack/Makefile.in"
        make -C lapack-build SRC="$tmp/make/lapack" >"$tmp/lapack.log" 2>&1 \
            || { cat "$tmp/lapack.log"; fail "make of the LAPACK example failed"; }
        lapack-build/lapack_demo >"$tmp/lapack.out" || fail "lapack_demo failed"
        diff -u "$ROOT/examples/lapack/expected.txt" "$tmp/lapack.out" || fail "lapack_demo printed other values"
    ) || exit 1
}

if [ "$install_it" -eq 0 ]; then
    use_package "$root/usr/bin" -DCMAKE_PREFIX_PATH="$root/usr"
    echo "test-deb: package built, checked, lintian clean, unpacked and used from CMake and make" \
        "(installing it: CI=true or TARNVOX_TEST_DEB=1)"
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || fail "installing the package needs root or sudo"
    sudo=(sudo)
fi
if dpkg-query -W -f='${Status}' tarnvox 2>/dev/null | grep -q "install ok installed"; then
    fail "a tarnvox package is installed already; remove it first (dpkg -r tarnvox)"
fi
# dpkg -i, waiting while another dpkg or apt holds its lock.
for attempt in $(seq 60); do
    if ${sudo[@]+"${sudo[@]}"} dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1; then
        installed=1
        break
    fi
    grep -qi 'lock' "$tmp/dpkg.log" || { cat "$tmp/dpkg.log"; fail "dpkg -i failed"; }
    sleep 10
done
[ "$installed" -eq 1 ] || { cat "$tmp/dpkg.log"; fail "dpkg -i: the dpkg lock stayed held"; }
[ "$(command -v tarnvox)" = /usr/bin/tarnvox ] || fail "tarnvox is not /usr/bin/tarnvox on PATH"
[ "$(command -v tarnvox-detect)" = /usr/bin/tarnvox-detect ] || fail "tarnvox-detect is not on PATH"
use_package /usr/bin

${sudo[@]+"${sudo[@]}"} dpkg -r tarnvox >/dev/null 2>&1 || fail "dpkg -r tarnvox failed"
installed=0
[ ! -e /usr/bin/tarnvox ] || fail "dpkg -r left /usr/bin/tarnvox"
echo "test-deb: package built, checked, lintian clean, installed, used from CMake and make, removed"
