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
# Without TARNVOX_ROUTINES, <header> gets every prototype once (the first
# part that declares a routine wins) under one preamble. With it, <header>
# is a folder, and each routine named in <names file> (one a line, as in
# the prototypes file) gets <header>/<name>.h with its own prototype only.
# Every header is written only when its text changes, so that a wrapper
# compiles again only when its routine's prototype changed; the stamp
# tells the build tool that the step ran.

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
    execute_process(
      COMMAND "${TARNVOX_PROTOS}" ${widths} -o "${scratch}/routines.proto"
              -i "${scratch}/interfaces.h" "${source}"
      RESULT_VARIABLE protos_status
      OUTPUT_VARIABLE protos_out
      ERROR_VARIABLE protos_errors)
    if(NOT protos_status EQUAL 0 AND protos_errors MATCHES "tarnvox-protos: no routine written")
      # Nothing in the source that C can call (an alternate return alone):
      # nothing to check against.
      file(WRITE "${scratch}/interfaces.h" "")
    elseif(NOT protos_status EQUAL 0 OR NOT EXISTS "${scratch}/interfaces.h")
      file(REMOVE_RECURSE "${scratch}")
      message(FATAL_ERROR "tarnvox: ${compiler} could not print the prototypes of ${source} "
        "(status ${status}):\n${errors}\nand tarnvox-protos could not write them either "
        "(status ${protos_status}):\n${protos_errors}")
    endif()
    file(READ "${scratch}/interfaces.h" printed)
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
    string(REGEX MATCHALL "skipped [A-Za-z0-9_$]+: [^\n]*" skips "${protos_errors}")
    set(unchecked "")
    if(skips)
      string(REGEX REPLACE "(^|;)skipped " "\\1" skips "${skips}")
      list(JOIN skips "; " unchecked)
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
  get_filename_component(out_name "${TARNVOX_OUTPUT}" NAME)
  set(banner "/* Generated by tarnvox_add_wrappers; do not edit.\n")
  string(APPEND banner "   The C prototypes of the Fortran routines, forced into the compile\n")
  string(APPEND banner "   of their wrappers. */\n")
  if(TARNVOX_ROUTINES)
    file(STRINGS "${TARNVOX_ROUTINES}" wanted)
    file(MAKE_DIRECTORY "${TARNVOX_OUTPUT}")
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
      _tarnvox_write_if_changed("${TARNVOX_OUTPUT}/${routine}.h" "${text}")
    endforeach()
  else()
    string(MAKE_C_IDENTIFIER "TARNVOX_${out_name}" guard)
    string(TOUPPER "${guard}" guard)
    set(text "${banner}#ifndef ${guard}\n#define ${guard}\n${_preamble}")
    foreach(name IN LISTS known)
      string(APPEND text "${decl_${name}};\n")
    endforeach()
    string(APPEND text "#endif /* ${guard} */\n")
    _tarnvox_write_if_changed("${TARNVOX_OUTPUT}" "${text}")
  endif()
  if(by_protos)
    list(LENGTH by_protos n)
    list(LENGTH known all)
    list(JOIN by_protos ", " shown)
    message("tarnvox: ${out_name}: ${n} of ${all} routines checked against the "
      "prototypes of tarnvox-protos -i, the others against the Fortran compiler's: ${shown}")
  endif()
  file(TOUCH "${TARNVOX_STAMP}")

else()
  message(FATAL_ERROR "tarnvoxInterfaces.cmake: TARNVOX_STEP must be extract or combine")
endif()
