#!/usr/bin/env python3
"""Random prototypes become mixed C and Fortran programs, built through the
project's own rules in every cell of the compiler matrix, and run.

    fuzz.py --root R --tarnvox T --brastel B --prefix P --work W
            [--count N] [--seed S] [--jobs J] [--cells all|NAME,...]
            [--no-rules] [--cases DIR] [--shrink-limit K]

Each program (gen.py) is built either through the make rules of
examples/Makefile.in, assembled by brastel with examples/linux.make and the
cell's settings, or through tarnvox_add_wrappers of the installed CMake
package (tests/fuzzwrap/CMakeLists.txt), and then run. A failure prints the
seed, the cell, the kind and the smallest prototype that still shows it
(the shrinker keeps the first failing prototype alone, then drops its
arguments one at a time while the failure stays the same), and the
program's folder is kept. --cases replays the regression cases of DIR:
each names cells and what must happen in each.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen  # noqa: E402

SAN = "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"


class Cell:
    def __init__(self, name, cc, fc, opt, san=False, noproto=False, noPROTOTYPES=False):
        self.name, self.cc, self.fc, self.opt = name, cc, fc, opt
        self.san, self.noproto, self.noPROTOTYPES = san, noproto, noPROTOTYPES

    def label(self):
        s = "%s + %s %s" % (self.cc, self.fc, self.opt)
        if self.san:
            s += " -fsanitize=address,undefined (C)"
        if self.noproto:
            s += ", no routine prototypes"
        if self.noPROTOTYPES:
            s += ", no -DPROTOTYPES"
        return s


MATRIX = []
for _cc in ("gcc", "clang-16"):
    for _fc in ("gfortran", "flang-new-16"):
        for _opt in ("-O0", "-O2"):
            MATRIX.append(Cell("%s_%s_%s" % (_cc, _fc, _opt[1:]), _cc, _fc, _opt))
MATRIX.append(Cell("asan_gcc_gfortran_O1", "gcc", "gfortran", "-O1", san=True))
# Cells that only the regression cases use: they take away what the
# README says is needed, and the checks must see the damage.
SPECIAL = [
    Cell("noproto_clang-16_gfortran_O2", "clang-16", "gfortran", "-O2", noproto=True),
    Cell("noproto_clang-16_gfortran_O0", "clang-16", "gfortran", "-O0", noproto=True),
    Cell("noPROTOTYPES_gcc_gfortran_O2", "gcc", "gfortran", "-O2", noPROTOTYPES=True),
]
CELLS = {c.name: c for c in MATRIX + SPECIAL}


def fragment(cell, linux_make):
    """The platform fragment of a cell: examples/linux.make, then the
    cell's compilers and flags."""
    flang = cell.fc.startswith("flang")
    clang = cell.cc.startswith("clang")
    # The platform symbols come from the cell's config.h (cell_config).
    cflags = "-Wall %s" % cell.opt
    ldflags = []
    if cell.san:
        cflags += " " + SAN
        ldflags.append(SAN)
    # flang-new 16 links programs only with -flang-experimental-exec: in
    # FFLAGS, which the link lines pass too (in LDFLAGS it would reach the
    # C compiler's links of tarnvox-detect's probe, which reject it).
    fflags = cell.opt if flang else "-Wall " + cell.opt
    if flang:
        fflags += " -flang-experimental-exec"
    lines = [linux_make.rstrip("\n"), "",
             "# %s" % cell.label(),
             "CC = %s" % cell.cc,
             "FC = %s" % cell.fc,
             "CFLAGS = %s" % cflags,
             "FFLAGS = %s" % fflags,
             "LDFLAGS = %s" % " ".join(ldflags)]
    if clang:
        lines.append("F77WRAPFLAGS += -Wno-deprecated-non-prototype")
    if cell.noproto:
        # The interfaces header then holds no prototype of any routine.
        lines.append("FPROTOTYPES = :")
    elif flang:
        # flang-new cannot print the routines' prototypes: the header
        # written by hand (f77_interfaces.in) stands in for them.
        lines.append("FPROTOTYPES = cat $(SRC)/f77_interfaces.in; :")
    return "\n".join(lines) + "\n"


def cmake_args(cell, prefix):
    flang = cell.fc.startswith("flang")
    args = ["-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_C_COMPILER=" + cell.cc,
            "-DCMAKE_Fortran_COMPILER=" + cell.fc]
    if cell.opt == "-O0":
        args += ["-DCMAKE_BUILD_TYPE=Debug"]
    else:
        args += ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_C_FLAGS_RELEASE=" + cell.opt,
                 "-DCMAKE_Fortran_FLAGS_RELEASE=" + cell.opt]
    cflags = "-Wall"
    ldflags = ""
    if cell.san:
        cflags += " " + SAN
        ldflags = SAN
    args += ["-DCMAKE_C_FLAGS=" + cflags, "-DCMAKE_EXE_LINKER_FLAGS=" + ldflags]
    if flang:
        args += ["-DCMAKE_Fortran_FLAGS=-flang-experimental-exec",
                 "-DCMAKE_Fortran_FLAGS_DEBUG=-O0 -g"]
    return args


# ------------------------------------------------------------ classifying

def norm(msg):
    msg = re.sub(r"[‘’'`\"][^‘’'`\"]*[‘’'`\"]", "'_'", msg)
    msg = re.sub(r"\d+", "N", msg)
    return msg.strip()[:90]


def role_of(path):
    b = os.path.basename(path)
    if b.startswith("wr_") or b in ("f77_wrappers.c", "c_wrappers.c"):
        return "wrappers"
    if b in ("c_driver.c", "f77_driver.F"):
        return "caller"
    if b in ("f77_routines.f", "c_functions.c"):
        return "routines"
    if "interfaces" in b:
        return "interfaces"
    return "other"


def classify_build(log):
    lines = log.splitlines()
    for i, l in enumerate(lines):
        if "undefined reference to" in l:
            return "link: undefined reference"
        m = re.search(r"(\S+\.(?:c|f|F|h|in)):\d+(?::\d+)?:?\s*(?:fatal )?error:?\s*(.*)", l, re.I)
        if m:
            msg = m.group(2)
            return "build %s: %s" % (role_of(m.group(1)), norm(msg))
        m = re.search(r"(\S+\.(?:f|F)):\d+:\d+:\s*$", l)
        if m:
            for l2 in lines[i + 1:i + 8]:
                if l2.startswith(("Error:", "Fatal Error:")):
                    return "build %s: %s" % (role_of(m.group(1)), norm(l2))
        if "tarnvox" in l and ("error" in l.lower() or "Unable" in l or "Variable" in l):
            return "tarnvox: " + norm(l)
        if "Line truncated" in l:
            return "build caller: line truncated"
    for l in lines:
        if re.search(r"\berror\b", l, re.I):
            return "build: " + norm(l)
    return "build: failed"


def classify_run(status, out):
    m = re.search(r"ERROR: AddressSanitizer: (\S+)", out)
    if m:
        return "run asan: " + m.group(1)
    m = re.search(r"runtime error: (.*)", out)
    if m:
        return "run ubsan: " + norm(m.group(1))
    # The routines and functions report a wrong length before what follows
    # from it; the output of C and Fortran may come in either order.
    for what in ("wrong length", "wrong value", "value argument changed", "wrong result",
                 "wrong text", "written past the end"):
        if re.search(re.escape(what) + r"[a-z ]*:", out):
            return "run " + what
    if status == "timeout":
        return "run timeout"
    if isinstance(status, int) and status < 0:
        return "run signal %d" % -status
    if "fuzz: all values as expected" not in out:
        return "run status %s without the final line" % status
    return "run status %s" % status


# ---------------------------------------------------------------- running

def sh(cmd, cwd, log, env=None, timeout=600):
    with open(log, "w") as f:
        try:
            p = subprocess.run(cmd, cwd=cwd, stdout=f, stderr=subprocess.STDOUT,
                               env=env, timeout=timeout)
            return p.returncode
        except subprocess.TimeoutExpired:
            return "timeout"


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


RUN_ENV = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1", LC_ALL="C")


def run_exe(exe, cwd):
    log = os.path.join(cwd, "run.log")
    st = sh([exe], cwd, log, env=RUN_ENV, timeout=60)
    out = read(log)
    if st == 0 and "fuzz: all values as expected" in out and not re.search(
            r"wrong|changed|past the end|runtime error|Sanitizer", out):
        return None
    return classify_run(st, out)


class Runner:
    def __init__(self, a):
        self.a = a
        self.tv = a.tarnvox
        self.makefiles = {}
        self.lock = threading.Lock()
        with open(os.path.join(a.root, "examples", "linux.make")) as f:
            self.linux_make = f.read()
        self.detect = os.path.join(a.prefix, "bin", "tarnvox-detect")
        self.configs = {}
        self.config_locks = {c: threading.Lock() for c in CELLS}

    def makefile(self, cell):
        """The cell's makefile, assembled by brastel from
        examples/Makefile.in and the cell's fragment."""
        with self.lock:
            if cell.name in self.makefiles:
                return self.makefiles[cell.name]
            d = os.path.join(self.a.work, "makefiles")
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, cell.name + ".make"), "w") as f:
                f.write(fragment(cell, self.linux_make))
            shutil.copy(os.path.join(self.a.root, "examples", "Makefile.in"), d)
            out = os.path.join(d, "Makefile." + cell.name)
            subprocess.run([self.a.brastel, cell.name, "Makefile.in", out], cwd=d, check=True)
            self.makefiles[cell.name] = out
            return out

    def cell_config(self, cell):
        """The folder that holds the cell's config.h, made once per cell by
        the makefile's own rule (tarnvox-detect through the stamp of the
        compilers and flags), with config.stamp and config.probed."""
        with self.config_locks[cell.name]:
            if cell.name in self.configs:
                return self.configs[cell.name]
            d = os.path.join(self.a.work, "config-" + cell.name)
            shutil.rmtree(d, ignore_errors=True)
            os.makedirs(d)
            log = os.path.join(d, "config.log")
            st = sh(["make", "-f", self.makefile(cell), "TARNVOX_DETECT=" + self.detect,
                     "config.probed"], d, log)
            if st != 0:
                raise SystemExit("fuzz-wrappers: %s: tarnvox-detect failed:\n%s" % (cell.name, read(log)))
            if cell.noPROTOTYPES:
                # A platform whose config.h does not define PROTOTYPES.
                path = os.path.join(d, "config.h")
                text = re.sub(r"#ifndef PROTOTYPES\n#define PROTOTYPES\n#endif\n", "", read(path))
                with open(path, "w") as f:
                    f.write(text)
                shutil.copystat(os.path.join(d, "config.stamp"), path)
            self.configs[cell.name] = d
            return d

    def build_make(self, name, prog, src, cell, bdir):
        """Builds and runs one program through the make rules; returns
        None or the failure's kind."""
        shutil.rmtree(bdir, ignore_errors=True)
        os.makedirs(bdir)
        # The cell's config.h, made by the rule once: copied with its
        # stamps (times kept), make finds it up to date.
        conf = self.cell_config(cell)
        for f in ("config.stamp", "config.probed", "config.h"):
            shutil.copy2(os.path.join(conf, f), bdir)
        target = "c_calls_fortran" if prog["mode"] == "f" else "fortran_calls_c"
        # The generated C functions have no header of their own to check
        # their wrappers against.
        st = sh(["make", "-f", self.makefile(cell), "SRC=" + src, "TARNVOX=" + self.tv,
                 "TARNVOX_DETECT=" + self.detect, "CHEADERS=", target],
                bdir, os.path.join(bdir, "build.log"))
        if st != 0:
            return classify_build(read(os.path.join(bdir, "build.log")))
        return run_exe(os.path.join(bdir, target), bdir)

    def build_cmake(self, progs, cell, bdir):
        """Builds and runs programs through one CMake project: progs is a
        list of (name, prog, folder); returns {name: None or kind}."""
        shutil.rmtree(bdir, ignore_errors=True)
        os.makedirs(bdir)
        lst = os.path.join(bdir, "programs.txt")
        with open(lst, "w") as f:
            for name, prog, src in progs:
                f.write("%s|%s|%d|%s\n" % (name, prog["mode"], 1 if prog["multi"] else 0, src))
        b = os.path.join(bdir, "b")
        st = sh(["cmake", "-S", os.path.join(self.a.root, "tests", "fuzzwrap"), "-B", b,
                 "-DFUZZ_PROGRAMS=" + lst] + cmake_args(cell, self.a.prefix),
                bdir, os.path.join(bdir, "configure.log"))
        if st != 0:
            kind = "cmake configure: " + norm(next(
                (l for l in read(os.path.join(bdir, "configure.log")).splitlines()
                 if "Error" in l or "error" in l), "failed"))
            return {name: kind for name, _, _ in progs}
        sh(["cmake", "--build", b, "-j", str(self.a.cmake_jobs), "--", "-k"], bdir,
           os.path.join(bdir, "build.log"))
        res = {}
        for name, prog, src in progs:
            exe = os.path.join(b, name)
            pdir = os.path.join(bdir, name)
            os.makedirs(pdir, exist_ok=True)
            if not os.path.exists(exe):
                sh(["cmake", "--build", b, "--target", name], bdir, os.path.join(pdir, "build.log"))
                res[name] = classify_build(read(os.path.join(pdir, "build.log")))
            else:
                res[name] = run_exe(exe, pdir)
        return res

    def try_prog(self, prog, cell, where):
        """Writes and builds one program in a fresh folder: None or kind."""
        src = os.path.join(where, "src")
        shutil.rmtree(where, ignore_errors=True)
        gen.write_program(prog, src)
        if prog["build"] == "cmake":
            return self.build_cmake([("fz", prog, src)], cell, os.path.join(where, "cmake"))["fz"]
        return self.build_make("fz", prog, src, cell, os.path.join(where, "make"))

    def shrink(self, prog, cell, kind, where):
        """The smallest program that still fails with kind: the first
        prototype that fails alone, then its arguments dropped one at a
        time while it still fails the same way."""
        n = [0]

        def fails(p):
            n[0] += 1
            return self.try_prog(p, cell, os.path.join(where, "try")) == kind

        cur = None
        if len(prog["protos"]) > 1:
            for p in prog["protos"]:
                cand = dict(prog, protos=[p])
                if fails(cand):
                    cur = cand
                    break
        if cur is None:
            cur = prog
            if len(prog["protos"]) > 1:
                # Fails only with others: drop prototypes while it fails.
                i = 0
                while i < len(cur["protos"]) and len(cur["protos"]) > 1 and n[0] < self.a.shrink_limit:
                    cand = dict(cur, protos=cur["protos"][:i] + cur["protos"][i + 1:])
                    if fails(cand):
                        cur = cand
                    else:
                        i += 1
        changed = True
        while changed and n[0] < self.a.shrink_limit:
            changed = False
            for pi, p in enumerate(cur["protos"]):
                i = 0
                while i < len(p["args"]) and n[0] < self.a.shrink_limit:
                    q = dict(p, args=p["args"][:i] + p["args"][i + 1:])
                    protos = list(cur["protos"])
                    protos[pi] = q
                    cand = dict(cur, protos=protos)
                    if fails(cand):
                        cur, p, changed = cand, q, True
                    else:
                        i += 1
        shutil.rmtree(os.path.join(where, "try"), ignore_errors=True)
        # The smallest program, kept beside the failing one.
        gen.write_program(cur, os.path.join(where, "smallest"))
        return cur, n[0]


def pool_map(jobs, fn, items):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as ex:
        return list(ex.map(fn, items))


def run_fuzz(r, a, cells):
    progs = [gen.gen_program(a.seed, i, rules=not a.no_rules) for i in range(a.count)]
    pdir = os.path.join(a.work, "programs")
    names = []
    for i, p in enumerate(progs):
        name = "p%04d" % i
        gen.write_program(p, os.path.join(pdir, name))
        names.append(name)
    nproto = sum(len(p["protos"]) for p in progs)
    nargs = sum(len(q["args"]) for p in progs for q in p["protos"])
    print("fuzz-wrappers: seed %d, %d programs (%d -f, %d -c; %d through CMake, %d of them -m), "
          "%d prototypes, %d arguments, %d cells"
          % (a.seed, len(progs), sum(p["mode"] == "f" for p in progs),
             sum(p["mode"] == "c" for p in progs), sum(p["build"] == "cmake" for p in progs),
             sum(p["multi"] for p in progs), nproto, nargs, len(cells)), flush=True)
    jobs = []
    for cell in cells:
        cm = [(n, p) for n, p in zip(names, progs) if p["build"] == "cmake"]
        for k in range(0, len(cm), a.cmake_batch):
            jobs.append(("cmake", cell, cm[k:k + a.cmake_batch]))
        for n, p in zip(names, progs):
            if p["build"] == "make":
                jobs.append(("make", cell, [(n, p)]))
    results = {}

    def do(job):
        how, cell, items = job
        base = os.path.join(a.work, "cells", cell.name)
        if how == "make":
            n, p = items[0]
            bdir = os.path.join(base, n)
            kind = r.build_make(n, p, os.path.join(pdir, n), cell, bdir)
            if kind is None:
                shutil.rmtree(bdir, ignore_errors=True)
            return [((n, cell.name), kind)]
        bdir = os.path.join(base, "cmake-" + items[0][0])
        res = r.build_cmake([(n, p, os.path.join(pdir, n)) for n, p in items], cell, bdir)
        if all(v is None for v in res.values()):
            shutil.rmtree(bdir, ignore_errors=True)
        return [((n, cell.name), k) for n, k in res.items()]

    # The CMake batches first: they are the longest jobs.
    jobs.sort(key=lambda j: j[0] != "cmake")
    for out in pool_map(a.jobs, do, jobs):
        for key, kind in out:
            results[key] = kind
    fails = [(n, c, k) for (n, c), k in sorted(results.items()) if k is not None]
    byprog = dict(zip(names, progs))
    shrunk = {}
    report = []
    # The first failure of each kind in each cell is shrunk (in parallel).
    todo = {}
    for n, c, k in fails:
        if (k, c) not in todo and len(todo) < a.shrink_count:
            todo[(k, c)] = n

    def do_shrink(item):
        (k, c), n = item
        where = os.path.join(a.work, "shrunk", "%s.%s" % (n, c))
        small, tries = r.shrink(byprog[n], CELLS[c], k, where)
        return (k, c), (n, small, where, tries)

    for key, val in pool_map(a.jobs, do_shrink, list(todo.items())):
        shrunk[key] = val
    for n, c, k in fails:
        key = (k, c)
        line = "FAIL seed=%d program=%s cell=%s (%s) kind=%s\n  kept: %s" % (
            a.seed, n, c, CELLS[c].label(), k, os.path.join(pdir, n))
        if key in shrunk and shrunk[key][0] == n:
            _, small, where, tries = shrunk[key]
            line += "\n  smallest prototype (%d builds): %s\n  smallest program: %s" % (
                tries, " ".join(gen.proto_text(p) for p in small["protos"]),
                os.path.join(where, "smallest"))
        elif key in shrunk:
            line += "\n  same kind and cell as %s, whose smallest prototype is: %s" % (
                shrunk[key][0], " ".join(gen.proto_text(p) for p in shrunk[key][1]["protos"]))
        report.append(line)
        print(line, flush=True)
    # Folders of programs that passed everywhere are not kept.
    failed_names = {n for n, _, _ in fails}
    for n in names:
        if n not in failed_names:
            shutil.rmtree(os.path.join(pdir, n), ignore_errors=True)
    kinds = collections.Counter(k for _, _, k in fails)
    print("fuzz-wrappers: %d programs x %d cells = %d builds, %d failed"
          % (len(progs), len(cells), len(results), len(fails)))
    for k, v in kinds.most_common():
        cs = sorted({c for _, c, kk in fails if kk == k})
        print("  %4d  %s  [%s]" % (v, k, ", ".join(cs)))
    return 1 if fails else 0


def run_cases(r, a):
    """Every regression case: a program and, per cell, "pass" or the kind
    of failure it must show (the kind's start)."""
    failed = 0
    files = sorted(f for f in os.listdir(a.cases) if f.endswith(".json"))
    items = []
    for f in files:
        with open(os.path.join(a.cases, f)) as h:
            case = json.load(h)
        for cell, want in case["cells"].items():
            items.append((f[:-5], case, cell, want))

    def do(item):
        name, case, cell, want = item
        where = os.path.join(a.work, "cases", "%s.%s" % (name, cell))
        got = r.try_prog(case["program"], CELLS[cell], where)
        ok = (got is None) if want == "pass" else (got is not None and got.startswith(want))
        if ok:
            shutil.rmtree(where, ignore_errors=True)
        return name, cell, want, got, ok, where

    for name, cell, want, got, ok, where in pool_map(a.jobs, do, items):
        if ok:
            print("case %s, %s: %s" % (name, cell, "passes" if want == "pass" else got))
        else:
            failed += 1
            print("case %s, %s: FAILED: wanted %s, got %s (kept: %s)"
                  % (name, cell, want, "a pass" if got is None else got, where))
    return failed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--tarnvox", required=True)
    ap.add_argument("--brastel", required=True)
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--count", type=int, default=0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--cmake-jobs", type=int, default=2)
    ap.add_argument("--cmake-batch", type=int, default=4)
    ap.add_argument("--cells", default="all")
    ap.add_argument("--no-rules", action="store_true")
    ap.add_argument("--cases")
    ap.add_argument("--shrink-limit", type=int, default=80)
    ap.add_argument("--shrink-count", type=int, default=40)
    a = ap.parse_args()
    for k in ("work", "root", "tarnvox", "brastel", "prefix"):
        setattr(a, k, os.path.abspath(getattr(a, k)))
    os.makedirs(a.work, exist_ok=True)
    r = Runner(a)
    cells = MATRIX if a.cells == "all" else [CELLS[c] for c in a.cells.split(",")]
    status = 0
    if a.cases:
        if run_cases(r, a):
            status = 1
    if a.count:
        status |= run_fuzz(r, a, cells)
    sys.exit(status)


if __name__ == "__main__":
    main()
