# The two steps of the rules that tarnvox_add_wrappers(FORTRAN_SOURCES) adds
# to write the C prototypes of the Fortran routines, which the wrappers of
# those routines are compiled with. Installed beside tarnvoxWrappers.cmake.
#
# One rule per source file prints the prototypes of that file's routines:
#
#   cmake -DTARNVOX_STEP=extract -DTARNVOX_OUTPUT=<part> [-DTARNVOX_PROTOS=<tarnvox-protos>]
#         -P tarnvoxInterfaces.cmake -- <gfortran> [<flag>...] -- <source>
#
# <part> gets a first line "# <source>: <how>" and then one prototype a
# line, without its ";". gfortran prints them (-fc-prototypes-external).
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
# The gaps step checks, for wrappers compiled with the prototypes that
# tarnvox-protos read from the sources (the gate step below), that every
# wrapped routine with a CHARACTER argument (a size_t length) that the
# compiler declares got one from the gate too: otherwise it was compiled
# without, and the step fails naming it.
#
#   cmake -DTARNVOX_STEP=gaps -DTARNVOX_WRAPPED=<tarnvox header>
#         -DTARNVOX_GATE=<gate stamp> -DTARNVOX_INTERFACES=<combined header>
#         -DTARNVOX_OUTPUT=<file> -DTARNVOX_PROTOTYPES=<shown name>
#         -P tarnvoxInterfaces.cmake
#
# <file> is written once, when the step first succeeds, for a compile to
# depend on.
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
#         -P tarnvoxInterfaces.cmake
#
# <header> and the per-routine headers as in the combine step; beside the
# stamp, <stamp>.names lists the routines declared and <stamp>.log keeps
# what tarnvox-protos said of the sources.
#
# The check-source step writes the C source that compiles the wrappers
# once more against the compiler's prototypes:
#
#   cmake -DTARNVOX_STEP=check-source -DTARNVOX_HEADER=<tarnvox header>
#         -DTARNVOX_SOURCE=<wrapper source> -DTARNVOX_OUTPUT=<file>
#         -DTARNVOX_PROTOTYPES=<shown name> -P tarnvoxInterfaces.cmake
#
# <file> includes <wrapper source> with each wrapper (each NAME_wrap of
# <tarnvox header>) renamed and made static: a file that defines nothing,
# whose compile fails where a wrapper disagrees with its routine.

cmake_policy(VERSION 3.16)

# _tarnvox_prototype_lines(<var> <text>): the prototypes of a C header's
# text, one an element, without their ";": comments and preprocessor lines
# dropped, each declaration on one line with its blanks made single.
function(_tarnvox_prototype_lines var text)
  # List separators and brackets of the text must not count as such.
  string(REPLACE "[" "" text "${text}")
  string(REPLACE "]" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*#[^\n]*" "\n" text "\n${text}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(REPLACE "extern \"C\" {" "" text "${text}")
  string(REPLACE "}" "" text "${text}")
  set(lines "")
  string(REPLACE ";" "\n" text "${text}")
  string(REPLACE "\n" ";" decls "${text}")
  foreach(decl IN LISTS decls)
    string(STRIP "${decl}" decl)
    if(decl MATCHES "\\)$")
      list(APPEND lines "${decl}")
    endif()
  endforeach()
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

# _tarnvox_real_parts(<var> <prototype>): <prototype> with its COMPLEX
# arguments declared as the type of their real parts.
function(_tarnvox_real_parts var decl)
  string(FIND "${decl}" "(" open)
  string(SUBSTRING "${decl}" 0 ${open} head)
  string(SUBSTRING "${decl}" ${open} -1 tail)
  string(REPLACE "__GFORTRAN_LONG_DOUBLE_COMPLEX" "long double" tail "${tail}")
  string(REPLACE "__GFORTRAN_DOUBLE_COMPLEX" "double" tail "${tail}")
  string(REPLACE "__GFORTRAN_FLOAT_COMPLEX" "float" tail "${tail}")
  string(REGEX REPLACE "(float|double) _Complex" "\\1" tail "${tail}")
  set(${var} "${head}${tail}" PARENT_SCOPE)
endfunction()

# _tarnvox_routine_of(<var> <prototype>): the routine's name in lower case,
# without the trailing underscore of its external name.
function(_tarnvox_routine_of var decl)
  string(REGEX MATCH "([A-Za-z_$][A-Za-z0-9_$]*) *\\(" m "${decl}")
  string(TOLOWER "${CMAKE_MATCH_1}" name)
  string(REGEX REPLACE "_$" "" name "${name}")
  set(${var} "${name}" PARENT_SCOPE)
endfunction()

# _tarnvox_write_if_changed(<file> <text>): writes <file> unless it holds
# <text> already; through a temporary file and a rename, so that a reader
# never sees half of it.
function(_tarnvox_write_if_changed file text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  string(RANDOM LENGTH 8 tag)
  file(WRITE "${file}.${tag}.tmp" "${text}")
  file(RENAME "${file}.${tag}.tmp" "${file}")
endfunction()

set(_preamble "#include <stddef.h>\n#include <stdint.h>\n")

# _tarnvox_write_interfaces(<output> <routines file> <all file>): writes
# the prototypes known in the caller (the names in its list "known", each
# prototype in its variable decl_<name>) into the header <output>, or, with
# a <routines file>, one header per routine named there into the folder
# <output>, and then all of them into <all file> too if it is given.
function(_tarnvox_write_interfaces output routines_file all_file)
  get_filename_component(out_name "${output}" NAME)
  set(banner "/* Generated by tarnvox_add_wrappers; do not edit.\n")
  string(APPEND banner "   The C prototypes of the Fortran routines, forced into the compile\n")
  string(APPEND banner "   of their wrappers. */\n")
  if(routines_file)
    file(STRINGS "${routines_file}" wanted)
    file(MAKE_DIRECTORY "${output}")
    foreach(routine IN LISTS wanted)
      string(TOLOWER "${routine}" name)
      string(MAKE_C_IDENTIFIER "TARNVOX_${out_name}_${routine}_H" guard)
      string(TOUPPER "${guard}" guard)
      set(text "${banner}#ifndef ${guard}\n#define ${guard}\n${_preamble}")
      if(DEFINED "decl_${name}")
        string(APPEND text "${decl_${name}};\n")
      else()
        string(APPEND text "/* ${routine}: not a routine of the Fortran sources */\n")
      endif()
      string(APPEND text "#endif\n")
      _tarnvox_write_if_changed("${output}/${routine}.h" "${text}")
    endforeach()
    if(NOT all_file)
      return()
    endif()
    set(output "${all_file}")
    get_filename_component(out_name "${output}" NAME)
  endif()
  string(MAKE_C_IDENTIFIER "TARNVOX_${out_name}" guard)
  string(TOUPPER "${guard}" guard)
  set(text "${banner}#ifndef ${guard}\n#define ${guard}\n${_preamble}")
  foreach(name IN LISTS known)
    string(APPEND text "${decl_${name}};\n")
  endforeach()
  string(APPEND text "#endif /* ${guard} */\n")
  _tarnvox_write_if_changed("${output}" "${text}")
endfunction()

# _tarnvox_wrappers_of(<names-var> <wraps-var> <tarnvox header>): the
# routines that the wrappers of a tarnvox header call, in lower case, and
# the wrappers' own names, from its lines "# define NAME NAME_wrap".
function(_tarnvox_wrappers_of names_var wraps_var header)
  file(STRINGS "${header}" lines REGEX "^# define [A-Za-z_][A-Za-z0-9_]* [A-Za-z_][A-Za-z0-9_]*_wrap$")
  set(names "")
  set(wraps "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^# define ([A-Za-z_][A-Za-z0-9_]*) ([A-Za-z_][A-Za-z0-9_]*)$" "\\1;\\2" pair "${line}")
    list(GET pair 0 name)
    list(GET pair 1 wrap)
    string(TOLOWER "${name}" name)
    list(APPEND names "${name}")
    list(APPEND wraps "${wrap}")
  endforeach()
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${wraps_var} "${wraps}" PARENT_SCOPE)
endfunction()

# _tarnvox_run_protos(<ok-var> <printed-var> <errors-var> <scratch> <widths>
#                     <source>...): runs tarnvox-protos (TARNVOX_PROTOS) on
# the sources, its files in the folder <scratch>; <printed-var> gets its -i
# header, empty where it wrote no routine (nothing in the sources that C
# can call), <errors-var> what it said, <ok-var> whether it ran right.
function(_tarnvox_run_protos ok_var printed_var errors_var scratch widths)
  execute_process(
    COMMAND "${TARNVOX_PROTOS}" ${widths} -o "${scratch}/routines.proto"
            -i "${scratch}/interfaces.h" ${ARGN}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE errors)
  set(ok TRUE)
  set(printed "")
  if(status EQUAL 0 AND EXISTS "${scratch}/interfaces.h")
    file(READ "${scratch}/interfaces.h" printed)
  elseif(NOT errors MATCHES "tarnvox-protos: no routine written")
    set(ok FALSE)
    set(errors "(status ${status}):\n${errors}")
  endif()
  set(${ok_var} ${ok} PARENT_SCOPE)
  set(${printed_var} "${printed}" PARENT_SCOPE)
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

if(TARNVOX_STEP STREQUAL "extract")
  set(compiler "")
  set(flags "")
  set(source "")
  set(part 0) # 0 before the first --, 1 in the command, 2 after it
  math(EXPR last "${CMAKE_ARGC} - 1")
  foreach(i RANGE 1 ${last})
    set(arg "${CMAKE_ARGV${i}}")
    if(part EQUAL 0)
      if(arg STREQUAL "--")
        set(part 1)
      endif()
    elseif(part EQUAL 1)
      if(arg STREQUAL "--")
        set(part 2)
      elseif(compiler STREQUAL "")
        set(compiler "${arg}")
      else()
        list(APPEND flags "${arg}")
      endif()
    else()
      set(source "${arg}")
    endif()
  endforeach()
  if(NOT TARNVOX_OUTPUT OR compiler STREQUAL "" OR source STREQUAL "")
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=extract -DTARNVOX_OUTPUT=<part> "
      "[-DTARNVOX_PROTOS=<tarnvox-protos>] -P tarnvoxInterfaces.cmake "
      "-- <gfortran> [<flag>...] -- <source>")
  endif()
  get_filename_component(source_name "${source}" NAME)
  # gfortran may write module files where it runs: let it run in a folder
  # of its own (two builds of one part may run at once).
  string(RANDOM LENGTH 8 tag)
  set(scratch "${TARNVOX_OUTPUT}.${tag}.dir")
  file(MAKE_DIRECTORY "${scratch}")
  execute_process(
    COMMAND "${compiler}" ${flags} -fc-prototypes-external -fsyntax-only "${source}"
    WORKING_DIRECTORY "${scratch}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE printed
    ERROR_VARIABLE errors)
  if(status EQUAL 0)
    set(how "${compiler}")
  else()
    # The first line of the compiler's complaint, for the message.
    string(REGEX MATCH "(Error: |internal compiler error: )[^\n]*" why "${errors}")
    if(why STREQUAL "")
      set(why "status ${status}")
    endif()
    # Plain ASCII, no list separators: the part is read back as a list.
    string(REGEX REPLACE "[^ -~]+" "'" why "${why}")
    string(REGEX REPLACE "[][;]" "" why "${why}")
    if(NOT TARNVOX_PROTOS)
      file(REMOVE_RECURSE "${scratch}")
      message(FATAL_ERROR "tarnvox: ${compiler} could not print the prototypes of ${source} "
        "(status ${status}):\n${errors}")
    endif()
    # Sources compiled with 8-byte default integers.
    set(widths "")
    if("-fdefault-integer-8" IN_LIST flags)
      set(widths --integer-8)
    endif()
    # Nothing in the source that C can call (an alternate return alone):
    # nothing to check against.
    _tarnvox_run_protos(ok printed protos_errors "${scratch}" "${widths}" "${source}")
    if(NOT ok)
      file(REMOVE_RECURSE "${scratch}")
      message(FATAL_ERROR "tarnvox: ${compiler} could not print the prototypes of ${source} "
        "(status ${status}):\n${errors}\nand tarnvox-protos could not write them either "
        "${protos_errors}")
    endif()
    set(how "tarnvox-protos -i (${compiler}: ${why})")
  endif()
  file(REMOVE_RECURSE "${scratch}")
  _tarnvox_prototype_lines(decls "${printed}")
  set(text "# ${source_name}: ${how}\n")
  set(names "")
  foreach(decl IN LISTS decls)
    _tarnvox_real_parts(decl "${decl}")
    _tarnvox_routine_of(name "${decl}")
    list(APPEND names "${name}")
    string(APPEND text "${decl}\n")
  endforeach()
  if(NOT status EQUAL 0)
    list(JOIN names ", " shown)
    if(shown STREQUAL "")
      set(shown "no routine")
    endif()
    # The routines that tarnvox-protos skips have no prototype here: their
    # wrappers, if any, are not checked.
    # A function skipped for want of -s is declared all the same.
    string(REGEX MATCHALL "skipped [A-Za-z0-9_$]+: [^\n]*" skips "${protos_errors}")
    set(unchecked "")
    foreach(skip IN LISTS skips)
      string(REGEX REPLACE "^skipped ([A-Za-z0-9_$]+): .*" "\\1" name "${skip}")
      if(NOT name IN_LIST names)
        string(REGEX REPLACE "^skipped " "" skip "${skip}")
        list(APPEND unchecked "${skip}")
      endif()
    endforeach()
    if(unchecked)
      list(JOIN unchecked "; " unchecked)
      set(unchecked "; no prototype for ${unchecked}")
    endif()
    message("tarnvox: ${source_name}: ${compiler} could not print its prototypes (${why}); "
      "checked against those of tarnvox-protos -i instead: ${shown}${unchecked}")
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
    list(POP_FRONT lines head)
    set(fallback OFF)
    if(head MATCHES ": tarnvox-protos -i ")
      set(fallback ON)
    endif()
    foreach(decl IN LISTS lines)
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

elseif(TARNVOX_STEP STREQUAL "gaps")
  if(NOT TARNVOX_WRAPPED OR NOT TARNVOX_GATE OR NOT TARNVOX_INTERFACES OR NOT TARNVOX_OUTPUT)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=gaps -DTARNVOX_WRAPPED=<tarnvox header> "
      "-DTARNVOX_GATE=<gate stamp> -DTARNVOX_INTERFACES=<combined header> -DTARNVOX_OUTPUT=<file> "
      "[-DTARNVOX_PROTOTYPES=<shown name>] -P tarnvoxInterfaces.cmake")
  endif()
  # The combined header holds one prototype a line: the names of those
  # with a length.
  file(READ "${TARNVOX_INTERFACES}" printed)
  string(REGEX MATCHALL "[A-Za-z0-9_$]+ *\\([^\n]*size_t[^\n]*\\)" with_lengths "${printed}")
  # The wrappers were compiled with the gate's prototypes: one missing
  # there loses the conversion of the lengths to size_t. The routines with
  # a length that the gate lacks, and of those the wrapped ones (tarnvox's
  # header is read only when there are any).
  file(STRINGS "${TARNVOX_GATE}.names" gated)
  foreach(name IN LISTS gated)
    set("gated_${name}" ON)
  endforeach()
  set(lacking "")
  foreach(decl IN LISTS with_lengths)
    string(REGEX REPLACE " *\\(.*" "" name "${decl}")
    string(TOLOWER "${name}" name)
    string(REGEX REPLACE "_$" "" name "${name}")
    if(NOT gated_${name})
      list(APPEND lacking "${name}")
    endif()
  endforeach()
  set(missing "")
  if(lacking)
    _tarnvox_wrappers_of(wrapped wraps "${TARNVOX_WRAPPED}")
    set(log "")
    if(EXISTS "${TARNVOX_GATE}.log")
      file(READ "${TARNVOX_GATE}.log" log)
    endif()
    foreach(name IN LISTS lacking)
      if(name IN_LIST wrapped)
        string(REGEX MATCH "skipped ${name}: [^\n]*" why "${log}")
        if(why)
          string(REGEX REPLACE "^skipped ${name}: " "" why "${why}")
          list(APPEND missing "${name} (${why})")
        else()
          list(APPEND missing "${name}")
        endif()
      endif()
    endforeach()
  endif()
  if(missing)
    list(JOIN missing ", " shown)
    message(FATAL_ERROR "tarnvox: ${TARNVOX_PROTOTYPES}: the wrappers of ${shown} were "
      "compiled without the routine's prototype, which tarnvox-protos could not write from "
      "the sources, so their CHARACTER lengths are not passed as size_t: configure with "
      "-DTARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES=ON to compile the wrappers with those of "
      "the Fortran compiler instead")
  endif()
  _tarnvox_write_if_changed("${TARNVOX_OUTPUT}" "no wrapper lacks a prototype\n")

elseif(TARNVOX_STEP STREQUAL "gate")
  if(NOT TARNVOX_OUTPUT OR NOT TARNVOX_STAMP OR NOT (TARNVOX_HEADER OR (TARNVOX_PROTOS AND TARNVOX_SOURCES)))
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=gate (-DTARNVOX_PROTOS=<tarnvox-protos> "
      "-DTARNVOX_SOURCES=<list file> [-DTARNVOX_WIDTHS=--integer-8] | -DTARNVOX_HEADER=<header>) "
      "-DTARNVOX_OUTPUT=<header> [-DTARNVOX_ROUTINES=<names file>] -DTARNVOX_STAMP=<stamp> "
      "-P tarnvoxInterfaces.cmake")
  endif()
  set(log "")
  if(TARNVOX_HEADER)
    file(READ "${TARNVOX_HEADER}" printed)
  else()
    file(STRINGS "${TARNVOX_SOURCES}" sources)
    string(RANDOM LENGTH 8 tag)
    set(scratch "${TARNVOX_STAMP}.${tag}.dir")
    file(MAKE_DIRECTORY "${scratch}")
    _tarnvox_run_protos(ok printed log "${scratch}" "${TARNVOX_WIDTHS}" ${sources})
    if(NOT ok)
      file(REMOVE_RECURSE "${scratch}")
      message(FATAL_ERROR "tarnvox: tarnvox-protos could not read the Fortran sources "
        "${log}\nThe wrappers are compiled with its prototypes while the "
        "Fortran compiler's are extracted; configure with "
        "-DTARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES=ON to wait for the compiler's instead.")
    endif()
    file(REMOVE_RECURSE "${scratch}")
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
  _tarnvox_write_interfaces("${TARNVOX_OUTPUT}" "${TARNVOX_ROUTINES}" "")
  list(JOIN known "\n" names)
  _tarnvox_write_if_changed("${TARNVOX_STAMP}.names" "${names}\n")
  _tarnvox_write_if_changed("${TARNVOX_STAMP}.log" "${log}")
  file(TOUCH "${TARNVOX_STAMP}")

elseif(TARNVOX_STEP STREQUAL "check-source")
  if(NOT TARNVOX_HEADER OR NOT TARNVOX_SOURCE OR NOT TARNVOX_OUTPUT)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=check-source -DTARNVOX_HEADER=<header> "
      "-DTARNVOX_SOURCE=<wrapper source> -DTARNVOX_OUTPUT=<file> "
      "[-DTARNVOX_PROTOTYPES=<shown name>] -P tarnvoxInterfaces.cmake")
  endif()
  _tarnvox_wrappers_of(names wraps "${TARNVOX_HEADER}")
  set(out "/* Generated by tarnvox_add_wrappers; do not edit.\n")
  string(APPEND out "   The wrappers of ${TARNVOX_PROTOTYPES} once more, compiled with the Fortran\n")
  string(APPEND out "   compiler's own prototypes of the routines forced in: a wrapper that\n")
  string(APPEND out "   disagrees with its routine fails this compile. Each wrapper is renamed\n")
  string(APPEND out "   and static, unused, so that this file defines nothing. */\n")
  foreach(wrap IN LISTS wraps)
    string(APPEND out "#define ${wrap} static tarnvox_checked_${wrap}\n")
  endforeach()
  string(APPEND out "#include \"${TARNVOX_SOURCE}\"\n")
  _tarnvox_write_if_changed("${TARNVOX_OUTPUT}" "${out}")
  file(TOUCH_NOCREATE "${TARNVOX_OUTPUT}")

else()
  message(FATAL_ERROR "tarnvoxInterfaces.cmake: TARNVOX_STEP must be extract, combine, gaps, "
    "gate or check-source")
endif()
