# The steps of the rules that tarnvox_add_wrappers adds: the C prototypes
# of the Fortran routines, which the wrappers of those routines are
# compiled with, and the runs of tarnvox and tarnvox-protos. Installed
# beside tarnvoxWrappers.cmake.
#
# The runs of tarnvox and tarnvox-protos go through one step that writes
# only the files whose text changed, so that the steps and compiles after
# them do not run for nothing:
#
#   cmake -DTARNVOX_STEP=run -DTARNVOX_OUTPUT=<folder> -DTARNVOX_STAMP=<stamp>
#         [-DTARNVOX_DIRS=<folder>...] [-DTARNVOX_EXTERN_C=<header>]
#         -DTARNVOX_COMMAND=<command> -P tarnvoxInterfaces.cmake
#
# <command> (a list: the program and its arguments) runs in a scratch folder (with the folders TARNVOX_DIRS made in
# it), where it writes its files under names relative to it; once it has
# succeeded (and the <header> it wrote is put between extern "C" guards,
# see tarnvoxCWrappers.cmake), each file it wrote is copied to the same
# name under <folder>
# where its text differs, and <stamp> is touched. A failed run copies
# nothing and leaves <stamp> as it was, so that it runs again.
#
# One rule per source file prints the prototypes of that file's routines:
#
#   cmake -DTARNVOX_STEP=extract -DTARNVOX_OUTPUT=<part> [-DTARNVOX_PROTOS=<tarnvox-protos>]
#         -P tarnvoxInterfaces.cmake -- <gfortran> [<flag>...] -- <source>
#
# <part> gets a first line "# <source>: <how>" and then one prototype a
# line, without its ";" (the shell's step, tarnvoxInterfaces.sh, writes one
# part for several sources, with such a line before the prototypes of each
# way they were found). gfortran prints them (-fc-prototypes-external).
# Where it cannot, for a file that holds a procedure (EXTERNAL) dummy
# argument (it stops in mid-prototype, status 1) or an alternate return
# (gfortran 12 crashes), the routines of that file are declared as
# tarnvox-protos -i writes them, and the rule says so. gfortran types
# COMPLEX data float _Complex or double _Complex: the part declares them
# float or double, the type of the real part that a wrapper passes the
# address of, so that a COMPLEX*16 argument still disagrees with a COMPLEX
# one.
#
# One rule per tarnvox_add_wrappers call combines the parts:
#
#   cmake -DTARNVOX_STEP=combine -DTARNVOX_PARTS=<list file> -DTARNVOX_OUTPUT=<header>
#         [-DTARNVOX_ROUTINES=<names file>] -DTARNVOX_STAMP=<stamp>
#         -P tarnvoxInterfaces.cmake
#
# <list file> names the parts, one a line, in the order of the sources.
# With -DTARNVOX_ALL=<file> and TARNVOX_ROUTINES, <file> gets every
# prototype as well, one header for a compile of all the wrappers.
#
# Without TARNVOX_ROUTINES, <header> gets every prototype once (the first
# part that declares a routine wins) under one preamble. With it, <header>
# is a folder, and each routine named in <names file> (one a line, as in
# the prototypes file) gets <header>/<name>.h with its own prototype only.
# Every header is written only when its text changes, so that a wrapper
# compiles again only when its routine's prototype changed; the stamp
# tells the build tool that the step ran.
#
# The gate step writes the headers that the wrappers are compiled with
# while the compiler's prototypes are still being extracted, from
# tarnvox-protos -i: run on the sources, or read from its header:
#
#   cmake -DTARNVOX_STEP=gate (-DTARNVOX_PROTOS=<tarnvox-protos> -DTARNVOX_SOURCES=<list file>
#         [-DTARNVOX_WIDTHS=--integer-8] | -DTARNVOX_HEADER=<its -i header>)
#         -DTARNVOX_OUTPUT=<header> [-DTARNVOX_ROUTINES=<names file>] -DTARNVOX_STAMP=<stamp>
#         -DTARNVOX_WRAPPED=<tarnvox header> [-DTARNVOX_WRAPPED_PROTOTYPES=ON]
#         -DTARNVOX_PROTOTYPES=<shown name>
#         [-DTARNVOX_INCLUDES=<dir>...] -DTARNVOX_FC=<gfortran>[;<flag>...]
#         -P tarnvoxInterfaces.cmake
#
# <header> and the per-routine headers as in the combine step; beside the
# stamp, <stamp>.names lists the routines declared and <stamp>.log keeps
# what tarnvox-protos said of the sources. A routine that the wrappers of
# <tarnvox header> (with TARNVOX_WRAPPED_PROTOTYPES, of the prototypes file
# that tarnvox-protos wrote) call and that tarnvox-protos did not declare (a type it
# cannot write, a source it could not read) gets the prototype that the
# Fortran compiler prints of its source, in this step: only the wrappers'
# compile waits for those few compiler runs, and the step says so in one
# line naming the routines. The INCLUDE folders <dir> are searched by
# tarnvox-protos and the compiler alike.
#
# The routines step finds the routines of a prototypes file as tarnvox -m
# names their files, and where they are not those of the list file that
# the project was configured with, rewrites it, so that the next build
# configures the project anew, and says so:
#
#   cmake -DTARNVOX_STEP=routines -DTARNVOX_COMMAND=<tarnvox -m ...> [-DTARNVOX_DIRS=<folder>]
#         -DTARNVOX_LIST=<list file> -DTARNVOX_STAMP=<stamp> -DTARNVOX_PROTOTYPES=<shown name>
#         -P tarnvoxInterfaces.cmake
#
# The slices step writes the C sources that compile the wrappers of one
# wrapper source side by side, each defining every n-th of them:
#
#   cmake -DTARNVOX_STEP=slices -DTARNVOX_HEADER=<tarnvox header>
#         -DTARNVOX_SOURCE=<wrapper source> -DTARNVOX_OUTPUT=<prefix> -DTARNVOX_SLICES=<n>
#         -DTARNVOX_STAMP=<stamp> -DTARNVOX_PROTOTYPES=<shown name> -P tarnvoxInterfaces.cmake
#
# <prefix>1.c to <prefix><n>.c include <wrapper source> with the wrappers of
# the other slices renamed and made static, each only rewritten where its
# text changed.
#
# The check-source step writes the C source that compiles the wrappers
# once more against the compiler's prototypes:
#
#   cmake -DTARNVOX_STEP=check-source -DTARNVOX_HEADER=<tarnvox header>
#         [-DTARNVOX_WRAPPED_PROTOTYPES=ON] -DTARNVOX_SOURCE=<wrapper source>
#         -DTARNVOX_OUTPUT=<file> -DTARNVOX_PROTOTYPES=<shown name>
#         -P tarnvoxInterfaces.cmake
#
# <file> includes <wrapper source> with each wrapper (each NAME_wrap of
# <tarnvox header>) renamed and made static: a file that defines nothing,
# whose compile fails where a wrapper disagrees with its routine. With
# TARNVOX_WRAPPED_PROTOTYPES the wrappers are found in the prototypes file
# that tarnvox-protos wrote (given as <tarnvox header>), so that the step
# need not wait for tarnvox's run.

cmake_policy(VERSION 3.16)

# The routines that read and write the prototypes, in a room of their own.
include("${CMAKE_CURRENT_LIST_DIR}/tarnvoxPrototypes.cmake")

if(TARNVOX_STEP STREQUAL "extract")
  _tarnvox_command_args(compiler flags source)
  if(NOT TARNVOX_OUTPUT OR compiler STREQUAL "" OR source STREQUAL "")
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=extract -DTARNVOX_OUTPUT=<part> "
      "[-DTARNVOX_PROTOS=<tarnvox-protos>] -P tarnvoxInterfaces.cmake "
      "-- <gfortran> [<flag>...] -- <source>")
  endif()
  _tarnvox_extract(text names note "${compiler}" "${flags}" "${source}")
  if(note)
    message("${note}")
  endif()
  string(RANDOM LENGTH 8 tag)
  file(WRITE "${TARNVOX_OUTPUT}.${tag}.tmp" "${text}")
  file(RENAME "${TARNVOX_OUTPUT}.${tag}.tmp" "${TARNVOX_OUTPUT}")

elseif(TARNVOX_STEP STREQUAL "combine")
  if(NOT TARNVOX_PARTS OR NOT TARNVOX_OUTPUT OR NOT TARNVOX_STAMP)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=combine -DTARNVOX_PARTS=<list file> "
      "-DTARNVOX_OUTPUT=<header> [-DTARNVOX_ROUTINES=<names file>] -DTARNVOX_STAMP=<stamp> "
      "-P tarnvoxInterfaces.cmake")
  endif()
  file(STRINGS "${TARNVOX_PARTS}" parts)
  set(known "")   # the routines declared so far
  set(text "")
  set(by_compiler 0)
  set(by_protos "")
  foreach(p IN LISTS parts)
    file(READ "${p}" lines)
    string(REGEX REPLACE "\n$" "" lines "${lines}")
    string(REPLACE "\n" ";" lines "${lines}")
    # A part of several sources has a line "# <source>: <how>" before the
    # prototypes of each way they were found.
    set(fallback OFF)
    foreach(decl IN LISTS lines)
      if(decl MATCHES "^# ")
        set(fallback OFF)
        if(decl MATCHES ": tarnvox-protos -i ")
          set(fallback ON)
        endif()
        continue()
      endif()
      _tarnvox_routine_of(name "${decl}")
      if(DEFINED "decl_${name}")
        continue()
      endif()
      set("decl_${name}" "${decl}")
      list(APPEND known "${name}")
      if(fallback)
        list(APPEND by_protos "${name}")
      else()
        math(EXPR by_compiler "${by_compiler} + 1")
      endif()
    endforeach()
  endforeach()
  _tarnvox_write_interfaces("${TARNVOX_OUTPUT}" "${TARNVOX_ROUTINES}" "${TARNVOX_ALL}")
  get_filename_component(out_name "${TARNVOX_OUTPUT}" NAME)
  if(by_protos)
    list(LENGTH by_protos n)
    list(LENGTH known all)
    list(JOIN by_protos ", " shown)
    message("tarnvox: ${out_name}: ${n} of ${all} routines checked against the "
      "prototypes of tarnvox-protos -i, the others against the Fortran compiler's: ${shown}")
  endif()
  file(TOUCH "${TARNVOX_STAMP}")

elseif(TARNVOX_STEP STREQUAL "gate")
  if(NOT TARNVOX_OUTPUT OR NOT TARNVOX_STAMP OR NOT TARNVOX_WRAPPED
     OR NOT (TARNVOX_HEADER OR (TARNVOX_PROTOS AND TARNVOX_SOURCES)))
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=gate (-DTARNVOX_PROTOS=<tarnvox-protos> "
      "-DTARNVOX_SOURCES=<list file> [-DTARNVOX_WIDTHS=--integer-8] | -DTARNVOX_HEADER=<header>) "
      "-DTARNVOX_OUTPUT=<header> [-DTARNVOX_ROUTINES=<names file>] -DTARNVOX_STAMP=<stamp> "
      "-DTARNVOX_WRAPPED=<tarnvox header> [-DTARNVOX_PROTOTYPES=<shown name>] "
      "[-DTARNVOX_INCLUDES=<dir>...] -DTARNVOX_FC=<gfortran>[;<flag>...] -P tarnvoxInterfaces.cmake")
  endif()
  set(flags ${TARNVOX_FC})
  list(POP_FRONT flags compiler)
  set(includes "")
  foreach(dir IN LISTS TARNVOX_INCLUDES)
    list(APPEND includes "-I${dir}")
  endforeach()
  set(log "")
  set(protos_failed OFF)
  set(sources "")
  if(TARNVOX_SOURCES)
    file(STRINGS "${TARNVOX_SOURCES}" sources)
  endif()
  if(TARNVOX_HEADER)
    file(READ "${TARNVOX_HEADER}" printed)
  else()
    string(RANDOM LENGTH 8 tag)
    set(scratch "${TARNVOX_STAMP}.${tag}.dir")
    file(MAKE_DIRECTORY "${scratch}")
    # A source that it cannot read is left out and said so: its routines
    # get the compiler's prototypes below.
    _tarnvox_run_protos(ok printed log "${scratch}" "${TARNVOX_WIDTHS};${includes};--keep-going"
      ${sources})
    file(REMOVE_RECURSE "${scratch}")
    if(NOT ok)
      # Every wrapper then gets the compiler's prototype (below), and this
      # line says why.
      string(REGEX REPLACE "\n.*" "" status_line "${log}")
      string(REGEX MATCH "\n[^\n]+" first "${log}")
      string(STRIP "${first}" first)
      message("tarnvox: ${TARNVOX_PROTOTYPES}: tarnvox-protos failed on the Fortran sources "
        "${status_line} ${first}: the wrappers compile with the Fortran compiler's prototypes")
      set(protos_failed ON)
      set(printed "")
      set(log "")
    endif()
  endif()
  _tarnvox_prototype_lines(decls "${printed}")
  set(known "")
  foreach(decl IN LISTS decls)
    _tarnvox_routine_of(name "${decl}")
    if(NOT DEFINED "decl_${name}")
      set("decl_${name}" "${decl}")
      list(APPEND known "${name}")
    endif()
  endforeach()
  _tarnvox_gate_gaps()
  # The headers are those of the last run where the prototypes and the
  # routines are (an edit of a routine's body): one header per routine is
  # not read again, each of thousands.
  _tarnvox_known_text(all "\n")
  if(TARNVOX_ROUTINES)
    file(READ "${TARNVOX_ROUTINES}" wanted)
    string(APPEND all "--\n${wanted}")
  endif()
  set(same OFF)
  if(EXISTS "${TARNVOX_STAMP}.text" AND EXISTS "${TARNVOX_OUTPUT}")
    file(READ "${TARNVOX_STAMP}.text" before)
    if(before STREQUAL all)
      set(same ON)
    endif()
  endif()
  if(NOT same)
    _tarnvox_write_interfaces("${TARNVOX_OUTPUT}" "${TARNVOX_ROUTINES}" "")
    _tarnvox_write_if_changed("${TARNVOX_STAMP}.text" "${all}")
  endif()
  list(JOIN known "\n" names)
  _tarnvox_write_if_changed("${TARNVOX_STAMP}.names" "${names}\n")
  _tarnvox_write_if_changed("${TARNVOX_STAMP}.log" "${log}")
  file(TOUCH "${TARNVOX_STAMP}")

elseif(TARNVOX_STEP STREQUAL "run")
  set(args ${TARNVOX_COMMAND})
  list(POP_FRONT args command)
  if(NOT TARNVOX_OUTPUT OR NOT TARNVOX_STAMP OR NOT command)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=run -DTARNVOX_OUTPUT=<folder> "
      "-DTARNVOX_STAMP=<stamp> [-DTARNVOX_DIRS=<folder>...] -DTARNVOX_COMMAND=<command> "
      "-P tarnvoxInterfaces.cmake")
  endif()
  _tarnvox_run_in_scratch(scratch "${command}" ${args})
  if(TARNVOX_EXTERN_C)
    include("${CMAKE_CURRENT_LIST_DIR}/tarnvoxCWrappers.cmake")
    _tarnvox_guard_header("${scratch}/${TARNVOX_EXTERN_C}")
  endif()
  file(GLOB_RECURSE written RELATIVE "${scratch}" "${scratch}/*")
  foreach(f IN LISTS written)
    get_filename_component(dir "${TARNVOX_OUTPUT}/${f}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    set(same OFF)
    if(EXISTS "${TARNVOX_OUTPUT}/${f}")
      file(MD5 "${scratch}/${f}" new)
      file(MD5 "${TARNVOX_OUTPUT}/${f}" old)
      if(new STREQUAL old)
        set(same ON)
      endif()
    endif()
    if(NOT same)
      file(RENAME "${scratch}/${f}" "${TARNVOX_OUTPUT}/${f}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${scratch}")
  file(TOUCH "${TARNVOX_STAMP}")

elseif(TARNVOX_STEP STREQUAL "routines")
  set(args ${TARNVOX_COMMAND})
  list(POP_FRONT args command)
  if(NOT command OR NOT TARNVOX_LIST OR NOT TARNVOX_STAMP)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=routines -DTARNVOX_COMMAND=<tarnvox -m> "
      "[-DTARNVOX_DIRS=<folder>] -DTARNVOX_LIST=<list file> -DTARNVOX_STAMP=<stamp> "
      "[-DTARNVOX_PROTOTYPES=<shown name>] -P tarnvoxInterfaces.cmake")
  endif()
  _tarnvox_run_in_scratch(scratch "${command}" ${args})
  file(GLOB names RELATIVE "${scratch}" "${scratch}/wr_*.c")
  file(REMOVE_RECURSE "${scratch}")
  list(SORT names)
  set(now "")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^wr_(.*)\\.c$" "\\1" routine "${name}")
    list(APPEND now "${routine}")
  endforeach()
  file(STRINGS "${TARNVOX_LIST}" before)
  if(NOT now STREQUAL before)
    # The build's files were made for the routines that the project was
    # configured with: the next build configures it anew, for these.
    set(added "")
    set(gone "")
    foreach(r IN LISTS now)
      if(NOT r IN_LIST before)
        list(APPEND added "${r}")
      endif()
    endforeach()
    foreach(r IN LISTS before)
      if(NOT r IN_LIST now)
        list(APPEND gone "${r}")
      endif()
    endforeach()
    set(what "")
    if(added)
      list(JOIN added ", " added)
      list(APPEND what "new: ${added}")
    endif()
    if(gone)
      list(JOIN gone ", " gone)
      list(APPEND what "gone: ${gone}")
    endif()
    list(JOIN what "; " what)
    list(JOIN now "\n" text)
    _tarnvox_write_if_changed("${TARNVOX_LIST}" "${text}\n")
    message("tarnvox: ${TARNVOX_PROTOTYPES}: the routines changed (${what}): the next build "
      "configures the project anew and compiles their wrappers")
  endif()
  file(TOUCH "${TARNVOX_STAMP}")

elseif(TARNVOX_STEP STREQUAL "slices")
  if(NOT TARNVOX_HEADER OR NOT TARNVOX_SOURCE OR NOT TARNVOX_OUTPUT OR NOT TARNVOX_SLICES
     OR NOT TARNVOX_STAMP)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=slices -DTARNVOX_HEADER=<header> "
      "-DTARNVOX_SOURCE=<wrapper source> -DTARNVOX_OUTPUT=<prefix> -DTARNVOX_SLICES=<n> "
      "-DTARNVOX_STAMP=<stamp> [-DTARNVOX_PROTOTYPES=<shown name>] -P tarnvoxInterfaces.cmake")
  endif()
  _tarnvox_wrappers_of(names wraps "${TARNVOX_HEADER}")
  # The i-th wrapper (from 0) is slice i % n + 1's own; each slice renames
  # all the others. Whole lists at a time: a text grown a line at a time
  # costs time that grows with its square.
  list(TRANSFORM wraps REPLACE "^(.+)$" "#define \\1 static tarnvox_slice_\\1" OUTPUT_VARIABLE renamed)
  list(LENGTH wraps count)
  math(EXPR last "${count} - 1")
  foreach(k RANGE 1 ${TARNVOX_SLICES})
    set(out "/* Generated by tarnvox_add_wrappers; do not edit.\n")
    string(APPEND out "   Slice ${k} of ${TARNVOX_SLICES} of the wrappers of ${TARNVOX_PROTOTYPES}, which\n")
    string(APPEND out "   compile side by side: the wrapper source whole, with the wrappers of the\n")
    string(APPEND out "   other slices renamed and static, unused, so that this file defines its\n")
    string(APPEND out "   own only. */\n")
    set(others "${renamed}")
    math(EXPR first "${k} - 1")
    if(first LESS_EQUAL last)
      set(own "")
      foreach(i RANGE ${first} ${last} ${TARNVOX_SLICES})
        list(APPEND own ${i})
      endforeach()
      list(REMOVE_AT others ${own})
    endif()
    if(others)
      list(JOIN others "\n" lines)
      string(APPEND out "${lines}\n")
    endif()
    string(APPEND out "#include \"${TARNVOX_SOURCE}\"\n")
    _tarnvox_write_if_changed("${TARNVOX_OUTPUT}${k}.c" "${out}")
  endforeach()
  file(TOUCH "${TARNVOX_STAMP}")

elseif(TARNVOX_STEP STREQUAL "check-source")
  if(NOT TARNVOX_HEADER OR NOT TARNVOX_SOURCE OR NOT TARNVOX_OUTPUT)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=check-source -DTARNVOX_HEADER=<header> "
      "-DTARNVOX_SOURCE=<wrapper source> -DTARNVOX_OUTPUT=<file> "
      "[-DTARNVOX_PROTOTYPES=<shown name>] -P tarnvoxInterfaces.cmake")
  endif()
  if(TARNVOX_WRAPPED_PROTOTYPES)
    _tarnvox_prototypes_of(names wraps "${TARNVOX_HEADER}")
  else()
    _tarnvox_wrappers_of(names wraps "${TARNVOX_HEADER}")
  endif()
  set(out "/* Generated by tarnvox_add_wrappers; do not edit.\n")
  string(APPEND out "   The wrappers of ${TARNVOX_PROTOTYPES} once more, compiled with the Fortran\n")
  string(APPEND out "   compiler's own prototypes of the routines forced in: a wrapper that\n")
  string(APPEND out "   disagrees with its routine fails this compile. Each wrapper is renamed\n")
  string(APPEND out "   and static, unused, so that this file defines nothing. */\n")
  if(wraps)
    list(TRANSFORM wraps REPLACE "^(.+)$" "#define \\1 static tarnvox_checked_\\1" OUTPUT_VARIABLE lines)
    list(JOIN lines "\n" lines)
    string(APPEND out "${lines}\n")
  endif()
  string(APPEND out "#include \"${TARNVOX_SOURCE}\"\n")
  _tarnvox_write_if_changed("${TARNVOX_OUTPUT}" "${out}")
  file(TOUCH_NOCREATE "${TARNVOX_OUTPUT}")

else()
  message(FATAL_ERROR "tarnvoxInterfaces.cmake: TARNVOX_STEP must be extract, combine, "
    "gate, run, routines, slices or check-source")
endif()
