#!/usr/bin/env python3
"""The make rules and example blocks that the documentation prints.

    The README's sections "Using it from make" and "Using it from CMake"
    stand in docs/make.md and docs/cmake.md (SECTIONS below).

    make_rules.py check ROOT
        The rules of the README's "Using it from make" and of the manual
        pages' EXAMPLES must be rules of examples/Makefile.in, read with
        the README's names and examples/linux.make's variables written out;
        the config rules of examples/lapack/Makefile.in must be those of
        examples/Makefile.in, and so are COMBINE_INTERFACES and
        PROTOSINCLUDES there and in the README; the program of
        examples/meson-full/interfaces.awk is that of COMBINE_INTERFACES;
        PROTOSKEEPGOING, SET_ASIDE and PUT_BACK are those of
        examples/Makefile.in in the README and the LAPACK example, and so
        are SOURCES_HEADER and CHECK_SOURCE in the README (CHECK_SOURCE in
        the LAPACK example too); the
        README's pattern for many sources (%.part: %.f) must be the rule
        of f77_routines.part with the source written $<, and its recipe,
        with the folder of the printed modules and -cpp, that of
        PRINT_PART, which prints the free-form and preprocessed sources.
        Prints each difference; exits 1 on any.
    make_rules.py readme-make ROOT
        Writes the README's make blocks of "Using it from make" that hold
        rules (not the platform fragment), one after the other, to
        standard output.
    make_rules.py readme-block ROOT SECTION LANGUAGE
        Writes the first ```LANGUAGE block of the README's section SECTION
        to standard output.
    make_rules.py readme-rules ROOT LANGUAGE N [TARGET...]
        Writes the Nth ```LANGUAGE block of the README's "Using it from
        make" to standard output, without the rules of the TARGETs (the
        rule line and its recipe): the blocks as printed, put together
        into one makefile where two blocks make the same target.
    make_rules.py man-blocks PAGE DIR
        Writes the EXAMPLES blocks (.EX to .EE) of PAGE into DIR/1, DIR/2,
        ..., as they print; prints their number.
"""
import os
import re
import sys

# How examples/Makefile.in names what the README calls otherwise.
NAMES = [
    ("$(SRC)/", ""),
    ("$(TARNVOX_DETECT)", "tarnvox-detect"),
    ("$(TARNVOX_PROTOS)", "tarnvox-protos"),
    ("$(TARNVOX)", "tarnvox"),
    ("f77_routines", "routines"),
    ("f77_wrappers", "wrappers"),
    ("f77_interfaces", "interfaces"),
    ("c_functions", "functions"),
    ("c_wrappers", "functions_c"),
    ("f77_driver", "driver"),
    ("c_driver", "main"),
]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# Where the documentation prints what the README once did: the room of
# docs/ and the section of it that holds the blocks.
SECTIONS = {
    "Using it from make": ("docs/make.md", "The rules, as examples/Makefile.in writes them"),
    "Using it from CMake": ("docs/cmake.md", "A complete project"),
}


def readme_section(root, title):
    path, heading = SECTIONS[title]
    text = read(os.path.join(root, path))
    start = text.index("\n## " + heading + "\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def readme_make_blocks(root):
    section = readme_section(root, "Using it from make")
    return re.findall(r"```make\n(.*?)```", section, re.S)


def unroff(line):
    for a, b in (("\\&", ""), ("\\-", "-"), ("\\(aq", "'"), ("\\e", "\\")):
        line = line.replace(a, b)
    return line


def man_blocks(page):
    blocks, cur = [], None
    in_examples = False
    for line in read(page).split("\n"):
        if line.startswith(".SH "):
            in_examples = line == ".SH EXAMPLES"
        if not in_examples:
            continue
        if line == ".EX":
            cur = []
        elif line == ".EE":
            blocks.append("".join(l + "\n" for l in cur))
            cur = None
        elif cur is not None:
            cur.append(unroff(line))
    return blocks


def rules(text):
    """{target line: [recipe lines]} of a makefile text, continuations
    joined and blanks squeezed; comments and variables left out."""
    text = re.sub(r"\\\n[ \t]*", " ", text)
    found, cur = {}, None
    for line in text.split("\n"):
        if line.startswith("\t") and cur is not None:
            found[cur].append(" ".join(line.split()))
            continue
        cur = None
        if not line.strip() or line.startswith("#"):
            continue
        m = re.match(r"^([\w.$()/%-]+(?: [\w.$()/%-]+)*):(?!=)(.*)$", line)
        if m:
            cur = " ".join((m.group(1) + ":" + m.group(2)).split())
            found[cur] = []
    return found


def without_rules(text, targets):
    """TEXT without the rules (rule line, its continuations and its recipe)
    of the TARGETS."""
    out, skipping, continued = [], False, False
    for line in text.split("\n"):
        if continued or (skipping and line.startswith("\t")):
            continued = line.endswith("\\")
            continue
        skipping = False
        m = re.match(r"^([\w.$()/%-]+(?: [\w.$()/%-]+)*):(?!=)", line)
        if m and not line.startswith("#") and m.group(1) in targets:
            skipping, continued = True, line.endswith("\\")
            continue
        out.append(line)
    return "\n".join(out)


def joined_variable(text, name):
    """The value of the variable NAME of a makefile TEXT, continuations
    joined and blanks squeezed."""
    text = re.sub(r"\\\n[ \t]*", " ", text)
    m = re.search(r"^" + name + r" = (.*)$", text, re.M)
    return " ".join(m.group(1).split()) if m else None


def variables(text):
    found = {}
    for line in text.split("\n"):
        m = re.match(r"^([A-Z0-9_]+) = (.*)$", line)
        if m:
            found[m.group(1)] = m.group(2)
    return found


def example_text(root, path):
    """The makefile PATH with the README's names and examples/linux.make's
    variables written out."""
    text = read(os.path.join(root, path))
    fragment = variables(read(os.path.join(root, "examples/linux.make")))
    for var in ("FPROTOTYPES", "F77WRAPFLAGS", "WRAPFLAGS"):
        text = text.replace("$(" + var + ")", fragment[var])
    for a, b in NAMES:
        text = text.replace(a, b)
    return text


def example_rules(root, path):
    return rules(example_text(root, path))


def compare(label, shown, model, model_label):
    bad = 0
    for target, recipe in shown.items():
        if target not in model:
            print(f"{label}: rule '{target}' is not in {model_label}")
            bad += 1
        elif model[target] != recipe:
            print(f"{label}: rule '{target}' differs from {model_label}:")
            print("  shown:  " + "\n          ".join(recipe))
            print("  model:  " + "\n          ".join(model[target]))
            bad += 1
    return bad


def check(root):
    model = example_rules(root, "examples/Makefile.in")
    bad = 0
    shown_any = 0
    for i, block in enumerate(readme_make_blocks(root), 1):
        shown = rules(block)
        shown_any += len(shown)
        bad += compare(f"README make block {i}", shown, model, "examples/Makefile.in")
    for page in ("tarnvox.1", "tarnvox-detect.1", "brastel.1"):
        for i, block in enumerate(man_blocks(os.path.join(root, "man", page)), 1):
            shown = rules(block)
            # brastel.1 prints a makefile of its own, not these rules.
            if page == "brastel.1":
                continue
            shown_any += len(shown)
            bad += compare(f"man/{page} example {i}", shown, model, "examples/Makefile.in")
    section = readme_section(root, "Using it from make")
    pattern = rules("".join(re.findall(r"```makefile\n(.*?)```", section, re.S)))
    part = {t.replace("routines.part: routines.f", "%.part: %.f"):
            [l.replace("routines.f:", "$<:").replace("routines.f", "$<") for l in r]
            for t, r in example_rules(root, "examples/Makefile.in").items()
            if t.startswith("routines.part:")}
    part = {t: [l.replace("$(FC) $(FFLAGS) -fc-prototypes-external -fsyntax-only", "$(FPROTOTYPES)")
                for l in r] for t, r in part.items()}
    bad += compare("README pattern for many sources", {t: r for t, r in pattern.items() if t in part}
                   or {"%.part: %.f config.stamp": []}, part, "the rule of f77_routines.part")
    # The parts of the free-form and preprocessed sources are printed by
    # the recipe of %.part: %.f, with the folder of the printed modules
    # and -cpp for a preprocessed source.
    canned = re.search(r"^define PRINT_PART\n(.*?)^endef$", section, re.S | re.M)
    fixed = pattern.get("%.part: %.f config.stamp")
    if not canned or not fixed:
        print("README pattern for many sources: no PRINT_PART or no rule %.part: %.f")
        bad += 1
    else:
        lines = [" ".join(l.split()) for l in re.sub(r"\\\n[ \t]*", " ", canned.group(1)).split("\n") if l.strip()]
        want = ["@mkdir -p $(FMODDIR)/printed"] + [
            l.replace("$(FPROTOTYPES) $(FINCLUDES) $<",
                      "$(FPROTOTYPES) $(FINCLUDES) -J$(FMODDIR)/printed $(if $(filter %.F %.F90,$<),-cpp) $<")
            for l in fixed]
        if lines != want:
            print("README PRINT_PART: not the recipe of %.part: %.f with the printed modules' folder:")
            print("  shown:  " + "\n          ".join(lines))
            print("  model:  " + "\n          ".join(want))
            bad += 1
    lapack = example_rules(root, "examples/lapack/Makefile.in")
    config = {t: r for t, r in model.items()
              if t.split(":")[0] in (".DELETE_ON_ERROR", "config.stamp", "config.probed", "config.h", "FORCE")}
    bad += compare("examples/lapack/Makefile.in", config, lapack, "examples/lapack/Makefile.in")
    bad += compare("examples/Makefile.in", config, config, "itself")
    # The Meson example combines with the same awk program, from a file.
    ex = read(os.path.join(root, "examples/Makefile.in"))
    start = ex.index("COMBINE_INTERFACES = awk '") + len("COMBINE_INTERFACES = awk '")
    program = ex[start:ex.index("}'\n", start) + 1].replace("$$", "$").replace("\\#", "#")
    awk = "".join(l for l in read(os.path.join(root, "examples/meson-full/interfaces.awk")).splitlines(True)
                  if not l.startswith("#"))
    if awk != program + "\n":
        print("examples/meson-full/interfaces.awk: not the program of COMBINE_INTERFACES in examples/Makefile.in")
        bad += 1
    for var in ("COMBINE_INTERFACES", "PROTOSINCLUDES", "PROTOSKEEPGOING", "SET_ASIDE", "PUT_BACK"):
        mine = joined_variable(read(os.path.join(root, "examples/Makefile.in")), var)
        shown = joined_variable(readme_section(root, "Using it from make"), var)
        theirs = joined_variable(read(os.path.join(root, "examples/lapack/Makefile.in")), var)
        for label, text in (("the README", shown), ("examples/lapack/Makefile.in", theirs)):
            if text != mine:
                print(f"{label}: {var} is not that of examples/Makefile.in")
                bad += 1
    # The programs that write the wrappers' fast header and the check's
    # source, read with the README's names and linux.make's FPROTOTYPES.
    for var in ("SOURCES_HEADER", "CHECK_SOURCE"):
        mine = joined_variable(example_text(root, "examples/Makefile.in"), var)
        shown = joined_variable(readme_section(root, "Using it from make"), var)
        if mine is None or shown != mine:
            print(f"the README: {var} is not that of examples/Makefile.in")
            bad += 1
    if (joined_variable(read(os.path.join(root, "examples/lapack/Makefile.in")), "CHECK_SOURCE")
            != joined_variable(read(os.path.join(root, "examples/Makefile.in")), "CHECK_SOURCE")):
        print("examples/lapack/Makefile.in: CHECK_SOURCE is not that of examples/Makefile.in")
        bad += 1
    if shown_any < 10:
        print(f"only {shown_any} rules found in the README and the manual pages")
        bad += 1
    return 1 if bad else 0


def main():
    mode = sys.argv[1]
    if mode == "check":
        sys.exit(check(sys.argv[2]))
    if mode == "readme-make":
        sys.stdout.write("\n".join(b for b in readme_make_blocks(sys.argv[2]) if rules(b)))
        return
    if mode == "readme-block":
        section = readme_section(sys.argv[2], sys.argv[3])
        blocks = re.findall(r"```" + re.escape(sys.argv[4]) + r"\n(.*?)```", section, re.S)
        if not blocks:
            sys.exit(f"README section {sys.argv[3]}: no {sys.argv[4]} block")
        sys.stdout.write(blocks[0])
        return
    if mode == "readme-rules":
        section = readme_section(sys.argv[2], "Using it from make")
        blocks = re.findall(r"```" + re.escape(sys.argv[3]) + r"\n(.*?)```", section, re.S)
        n = int(sys.argv[4])
        if n > len(blocks):
            sys.exit(f"README section Using it from make: no {sys.argv[3]} block {n}")
        sys.stdout.write(without_rules(blocks[n - 1], set(sys.argv[5:])))
        return
    if mode == "man-blocks":
        blocks = man_blocks(sys.argv[2])
        for i, block in enumerate(blocks, 1):
            with open(os.path.join(sys.argv[3], str(i)), "w", encoding="utf-8") as f:
                f.write(block)
        print(len(blocks))
        return
    sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
