# The routines of the steps of tarnvoxInterfaces.cmake, which includes
# this file: reading the prototypes that the Fortran compiler prints or
# tarnvox-protos writes, making them a header that compiles without their
# preamble, and writing the headers forced into the wrappers' compile.
# Installed beside it.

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
  # Each run of blanks one blank: the few runs of two or more are found
  # by one expression after the plain replacements (an expression that
  # matched every blank of thousands of declarations took most of the
  # time here).
  string(REPLACE "\n" " " text "${text}")
  string(REPLACE "\t" " " text "${text}")
  string(REPLACE "\r" " " text "${text}")
  string(REGEX REPLACE "  +" " " text "${text}")
  string(REPLACE "extern \"C\" {" "" text "${text}")
  string(REPLACE "}" "" text "${text}")
  # One declaration an item, without the blank around it, kept where it
  # ends in ")": in one pass each, since a list grown an item at a time
  # costs time that grows with its square.
  string(STRIP "${text}" text)
  string(REPLACE " ;" ";" decls "${text}")
  string(REPLACE "; " ";" decls "${decls}")
  list(FILTER decls INCLUDE REGEX "\\)$")
  set(${var} "${decls}" PARENT_SCOPE)
endfunction()

# The words that C reserves (C17 and C23, and the GNU dialects' asm): a
# Fortran argument of such a name is renamed in the prototypes written
# here, with a trailing underscore.
set(_tarnvox_c_words asm auto break case char const continue default do double else enum
  extern float for goto if inline int long register restrict return short signed sizeof
  static struct switch typedef union unsigned void volatile while bool true false nullptr
  typeof typeof_unqual constexpr static_assert thread_local alignas alignof)

# _tarnvox_c_prototype(<var> <prototype>): a prototype that the Fortran
# compiler printed, made one that compiles without its preamble: a COMPLEX
# result as C's complex type, COMPLEX arguments as the type of their real
# parts (whose address a wrapper passes, so that a COMPLEX*16 argument
# still disagrees with a COMPLEX one), and an argument named like a C
# keyword renamed (int becomes int_, or int__ where int_ is taken).
function(_tarnvox_c_prototype var decl)
  string(FIND "${decl}" "(" open)
  string(SUBSTRING "${decl}" 0 ${open} head)
  math(EXPR open "${open} + 1")
  string(SUBSTRING "${decl}" ${open} -1 tail)
  foreach(kind "LONG_DOUBLE;long double" "DOUBLE;double" "FLOAT;float")
    list(GET kind 0 macro)
    list(GET kind 1 type)
    string(REPLACE "__GFORTRAN_${macro}_COMPLEX" "${type} _Complex" head "${head}")
    string(REPLACE "__GFORTRAN_${macro}_COMPLEX" "${type}" tail "${tail}")
  endforeach()
  string(REGEX REPLACE "(float|double) _Complex" "\\1" tail "${tail}")
  string(REGEX REPLACE "\\)$" "" tail "${tail}")
  string(REPLACE "," ";" params "${tail}")
  set(names "")
  foreach(param IN LISTS params)
    string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*[ ]*$" name "${param}")
    string(STRIP "${name}" name)
    list(APPEND names "${name}")
  endforeach()
  set(out "")
  foreach(param IN LISTS params)
    if(param MATCHES "^(.*[ *])([A-Za-z_][A-Za-z0-9_]*)([ ]*)$" AND CMAKE_MATCH_2 IN_LIST _tarnvox_c_words)
      set(before "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}_")
      set(after "${CMAKE_MATCH_3}")
      while(name IN_LIST names)
        string(APPEND name "_")
      endwhile()
      list(APPEND names "${name}")
      set(param "${before}${name}${after}")
    endif()
    list(APPEND out "${param}")
  endforeach()
  list(JOIN out "," tail)
  set(${var} "${head}(${tail})" PARENT_SCOPE)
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

# _tarnvox_known_text(<var> <end>): the prototypes of the caller's list
# "known" (each in its variable decl_<name>), each followed by <end>, in
# one text. Built in pieces of some 16 KiB: each string(APPEND) copies the
# whole text, and thousands of them onto one cost time that grows with
# its square (2,000 prototypes: 0.2 s).
function(_tarnvox_known_text var end)
  set(text "")
  set(piece "")
  foreach(name IN LISTS known)
    string(APPEND piece "${decl_${name}}${end}")
    string(LENGTH "${piece}" n)
    if(n GREATER 16384)
      string(APPEND text "${piece}")
      set(piece "")
    endif()
  endforeach()
  set(${var} "${text}${piece}" PARENT_SCOPE)
endfunction()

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
  _tarnvox_known_text(decls ";\n")
  set(text "${banner}#ifndef ${guard}\n#define ${guard}\n${_preamble}${decls}")
  string(APPEND text "#endif /* ${guard} */\n")
  _tarnvox_write_if_changed("${output}" "${text}")
endfunction()

# _tarnvox_wrappers_of(<names-var> <wraps-var> <tarnvox header>): the
# routines that the wrappers of a tarnvox header call, in lower case, and
# the wrappers' own names, from its lines "# define NAME NAME_wrap".
function(_tarnvox_wrappers_of names_var wraps_var header)
  file(STRINGS "${header}" lines REGEX "^# define [A-Za-z_][A-Za-z0-9_]* [A-Za-z_][A-Za-z0-9_]*_wrap$")
  # All lines at once: a list grown an item at a time costs time that
  # grows with its square.
  list(TRANSFORM lines REPLACE "^# define ([A-Za-z_][A-Za-z0-9_]*) .*$" "\\1" OUTPUT_VARIABLE names)
  list(TRANSFORM names TOLOWER)
  list(TRANSFORM lines REPLACE "^# define [A-Za-z_][A-Za-z0-9_]* " "" OUTPUT_VARIABLE wraps)
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${wraps_var} "${wraps}" PARENT_SCOPE)
endfunction()

# _tarnvox_prototypes_of(<names-var> <wraps-var> <prototypes file>): the
# routines of a prototypes file that tarnvox-protos wrote (a prototype a
# line, the comments on lines of their own) and their wrappers' names, as
# _tarnvox_wrappers_of finds them in the header that tarnvox writes of it.
function(_tarnvox_prototypes_of names_var wraps_var file)
  file(STRINGS "${file}" lines REGEX "^[A-Za-z_][^(]*[A-Za-z0-9_]\\(.*\\);$")
  # Each line's name, the word before its first "(", all lines at once.
  list(TRANSFORM lines REPLACE "^([^(]*[^A-Za-z0-9_(])?([A-Za-z_][A-Za-z0-9_]*)\\(.*$" "\\2"
       OUTPUT_VARIABLE wraps)
  list(TRANSFORM wraps TOLOWER OUTPUT_VARIABLE names)
  list(TRANSFORM wraps APPEND "_wrap")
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

# _tarnvox_compiler_prototypes(<decls-var> <why-var> <compiler> <flags> <source>):
# the prototypes that <compiler> with <flags> prints of <source>, one an
# element, ready for a header (see _tarnvox_c_prototype); where it cannot
# print them, <decls-var> is "" and <why-var> the first line of its
# complaint (plain ASCII, without list separators), else "".
function(_tarnvox_compiler_prototypes decls_var why_var compiler flags source)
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
  file(REMOVE_RECURSE "${scratch}")
  set(decls "")
  set(why "")
  if(status EQUAL 0)
    _tarnvox_prototype_lines(lines "${printed}")
    foreach(decl IN LISTS lines)
      _tarnvox_c_prototype(decl "${decl}")
      list(APPEND decls "${decl}")
    endforeach()
  else()
    string(REGEX MATCH "(Error: |internal compiler error: )[^\n]*" why "${errors}")
    if(why STREQUAL "")
      set(why "status ${status}")
    endif()
    string(REGEX REPLACE "[^ -~]+" "'" why "${why}")
    string(REGEX REPLACE "[][;]" "" why "${why}")
  endif()
  set(${decls_var} "${decls}" PARENT_SCOPE)
  set(${why_var} "${why}" PARENT_SCOPE)
endfunction()

# _tarnvox_extract(<text-var> <names-var> <note-var> <compiler> <flags> <source>):
# the part of <source>: a first line "# <source's name>: <how>", then the
# prototypes that <compiler> with <flags> prints of it, one a line; where
# it cannot print them, those of tarnvox-protos -i (TARNVOX_PROTOS), and
# <note-var> gets the line that says so (empty otherwise). <names-var>
# gets the routines declared. A source that neither can print is an error.
function(_tarnvox_extract text_var names_var note_var compiler flags source)
  get_filename_component(source_name "${source}" NAME)
  _tarnvox_compiler_prototypes(decls why "${compiler}" "${flags}" "${source}")
  set(note "")
  set(how "${compiler}")
  if(NOT why STREQUAL "")
    if(NOT TARNVOX_PROTOS)
      message(FATAL_ERROR "tarnvox: ${compiler} could not print the prototypes of ${source} "
        "(${why})")
    endif()
    # Sources compiled with 8-byte default integers; the INCLUDE folders.
    set(widths "")
    if("-fdefault-integer-8" IN_LIST flags)
      set(widths --integer-8)
    endif()
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-I.")
        list(APPEND widths "${flag}")
      endif()
    endforeach()
    # Nothing in the source that C can call (an alternate return alone):
    # nothing to check against.
    string(RANDOM LENGTH 8 tag)
    set(scratch "${TARNVOX_OUTPUT}.${tag}.dir")
    file(MAKE_DIRECTORY "${scratch}")
    _tarnvox_run_protos(ok printed protos_errors "${scratch}" "${widths}" "${source}")
    file(REMOVE_RECURSE "${scratch}")
    if(NOT ok)
      message(FATAL_ERROR "tarnvox: ${compiler} could not print the prototypes of ${source} "
        "(${why}), and tarnvox-protos could not write them either ${protos_errors}")
    endif()
    _tarnvox_prototype_lines(decls "${printed}")
    set(how "tarnvox-protos -i (${compiler}: ${why})")
  endif()
  set(text "# ${source_name}: ${how}\n")
  set(names "")
  foreach(decl IN LISTS decls)
    _tarnvox_routine_of(name "${decl}")
    list(APPEND names "${name}")
    string(APPEND text "${decl}\n")
  endforeach()
  if(NOT why STREQUAL "")
    list(JOIN names ", " shown)
    if(shown STREQUAL "")
      set(shown "no routine")
    endif()
    # The routines that tarnvox-protos skips have no prototype here: their
    # wrappers, if any, are not checked.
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
    string(CONCAT note "tarnvox: ${source_name}: ${compiler} could not print its prototypes "
      "(${why}); checked against those of tarnvox-protos -i instead: ${shown}${unchecked}")
  endif()
  set(${text_var} "${text}" PARENT_SCOPE)
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${note_var} "${note}" PARENT_SCOPE)
endfunction()

# _tarnvox_gate_gaps(): in the gate step, the routines that the wrappers
# (TARNVOX_WRAPPED) call and that tarnvox-protos did not declare (in the
# caller's "known" and decl_<name>) get the prototypes that the compiler
# prints of their sources: of each source that tarnvox-protos could not
# read, and of each where it skipped such a routine (all sources where it
# does not say which). One line says which routines went that way, and
# one which have no prototype at all.
function(_tarnvox_gate_gaps)
  if(TARNVOX_WRAPPED_PROTOTYPES)
    _tarnvox_prototypes_of(wrapped wraps "${TARNVOX_WRAPPED}")
  else()
    _tarnvox_wrappers_of(wrapped wraps "${TARNVOX_WRAPPED}")
  endif()
  set(missing "")
  foreach(name IN LISTS wrapped)
    if(NOT DEFINED "decl_${name}")
      list(APPEND missing "${name}")
    endif()
  endforeach()
  if(NOT missing OR compiler STREQUAL "")
    return()
  endif()
  set(asked "")
  string(REGEX MATCHALL "tarnvox-protos: [^\n]*: not read, its routines are left out" unread "${log}")
  foreach(line IN LISTS unread)
    string(REGEX REPLACE "^tarnvox-protos: (.*): not read, its routines are left out$" "\\1" f "${line}")
    list(APPEND asked "${f}")
  endforeach()
  set(all_sources OFF)
  foreach(name IN LISTS missing)
    string(REGEX MATCH "[^\n]*:[0-9]+: skipped ${name}: [^\n]*" skip "${log}")
    if(skip)
      string(REGEX REPLACE "^(.*):[0-9]+: skipped ${name}: (.*)$" "\\2" "why_${name}" "${skip}")
      string(REGEX REPLACE "^(.*):[0-9]+: skipped ${name}: .*$" "\\1" f "${skip}")
      if(f IN_LIST sources)
        list(APPEND asked "${f}")
      else()
        set(all_sources ON)
      endif()
    elseif(NOT unread)
      set(all_sources ON)
    endif()
  endforeach()
  if(all_sources)
    list(APPEND asked ${sources})
  endif()
  list(REMOVE_DUPLICATES asked)
  set(failed "")
  set(by_compiler "")
  foreach(f IN LISTS asked)
    _tarnvox_compiler_prototypes(decls why "${compiler}" "${flags};${includes}" "${f}")
    if(NOT why STREQUAL "")
      get_filename_component(f_name "${f}" NAME)
      list(APPEND failed "${f_name}: ${why}")
    endif()
    foreach(decl IN LISTS decls)
      _tarnvox_routine_of(name "${decl}")
      if(name IN_LIST missing AND NOT DEFINED "decl_${name}")
        set("decl_${name}" "${decl}")
        set("decl_${name}" "${decl}" PARENT_SCOPE)
        list(APPEND known "${name}")
        list(APPEND by_compiler "${name}")
      endif()
    endforeach()
  endforeach()
  set(without "")
  set(shown "")
  foreach(name IN LISTS missing)
    set(why "")
    if(DEFINED "why_${name}")
      set(why " (${why_${name}})")
    endif()
    if(name IN_LIST by_compiler)
      list(APPEND shown "${name}${why}")
    elseif(DEFINED "why_${name}" OR unread)
      list(APPEND without "${name}${why}")
    endif()
  endforeach()
  if(shown AND NOT protos_failed)
    list(JOIN shown ", " shown)
    message("tarnvox: ${TARNVOX_PROTOTYPES}: the wrappers of ${shown} compile with the Fortran "
      "compiler's prototypes, which tarnvox-protos could not write")
  endif()
  if(without)
    list(JOIN without ", " without)
    list(JOIN failed "; " failed)
    if(failed)
      set(failed " (${failed})")
    endif()
    message("tarnvox: ${TARNVOX_PROTOTYPES}: the wrappers of ${without} compile without a "
      "prototype: neither tarnvox-protos nor ${compiler} could write it${failed}")
  endif()
  set(known "${known}" PARENT_SCOPE)
endfunction()

# _tarnvox_run_in_scratch(<scratch-var> <command> [<arg>...]): runs the
# command in a new scratch folder beside TARNVOX_STAMP (with the folders
# TARNVOX_DIRS made in it), whose name goes into <scratch-var>; a command
# that fails is an error, and its folder is gone.
function(_tarnvox_run_in_scratch scratch_var command)
  string(RANDOM LENGTH 8 tag)
  set(scratch "${TARNVOX_STAMP}.${tag}.dir")
  file(REMOVE_RECURSE "${scratch}")
  file(MAKE_DIRECTORY "${scratch}")
  foreach(dir IN LISTS TARNVOX_DIRS)
    file(MAKE_DIRECTORY "${scratch}/${dir}")
  endforeach()
  execute_process(COMMAND "${command}" ${ARGN} WORKING_DIRECTORY "${scratch}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${scratch}")
    get_filename_component(name "${command}" NAME)
    message(FATAL_ERROR "${name} failed (status ${status})")
  endif()
  set(${scratch_var} "${scratch}" PARENT_SCOPE)
endfunction()

# _tarnvox_command_args(<compiler-var> <flags-var> <rest-var>): the words
# of this script's command line after "-P <script>": "-- <compiler>
# [<flag>...] -- [<arg>...]".
function(_tarnvox_command_args compiler_var flags_var rest_var)
  set(compiler "")
  set(flags "")
  set(rest "")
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
      list(APPEND rest "${arg}")
    endif()
  endforeach()
  set(${compiler_var} "${compiler}" PARENT_SCOPE)
  set(${flags_var} "${flags}" PARENT_SCOPE)
  set(${rest_var} "${rest}" PARENT_SCOPE)
endfunction()
