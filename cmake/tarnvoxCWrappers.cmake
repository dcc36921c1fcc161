#[=======================================================================[.rst:
tarnvoxCWrappers
----------------

The side of ``tarnvox_add_wrappers`` that faces C: the wrappers of C
functions checked against the C library's own headers, the one warning of
a call whose wrappers nothing checks, and the header that C and C++
callers include. Included by ``tarnvoxWrappers.cmake``.

``C_HEADERS <header>...``
  (``MODE C``) the headers, relative to the current source directory,
  that declare the C functions as the library defines them. They are
  forced into the compile of the wrappers (``-include``), after
  ``config.h`` and before ``PROTOTYPES`` is undefined: each wrapper then
  declares its C function with empty parentheses, the headers' prototype
  completes that declaration, and every call is checked against it. An
  argument of the wrong pointer type or an integer where a pointer is due
  (``-Werror=incompatible-pointer-types -Werror=int-conversion``), a
  wrong number of arguments or a wrong return type fails the build,
  naming the function ("passing argument 1 of 'cscale' from incompatible
  pointer type", "too few arguments to function 'cscale'"); a difference
  that the prototypes language cannot write, such as ``const char *``
  for ``char *``, is none.

Without it (``MODE C``), or without ``FORTRAN_SOURCES`` and
``INTERFACES`` (``MODE FORTRAN``), configure warns once that the wrappers
are not checked, naming the keyword that would check them.

The header of ``MODE FORTRAN``, which the callers include, holds
tarnvox's text between ``extern "C"`` guards, so that C++ callers link to
the wrappers; C reads past the guards. Run as a script, this file writes
those guards:

  cmake -DTARNVOX_STEP=extern-c -DTARNVOX_HEADER=<header> -P tarnvoxCWrappers.cmake
#]=======================================================================]

# The guards that make a C header usable from C++, written around the
# header's whole text.
set(_tarnvox_extern_c_open "#ifdef __cplusplus\nextern \"C\" {\n#endif\n")
set(_tarnvox_extern_c_close "#ifdef __cplusplus\n}\n#endif\n")

# _tarnvox_guard_header(<header>): puts the text of <header>, which tarnvox
# has just written, between the guards; a header that has them already is
# left as it is.
function(_tarnvox_guard_header header)
  file(READ "${header}" text)
  string(LENGTH "${_tarnvox_extern_c_open}" n)
  string(SUBSTRING "${text}" 0 ${n} head)
  if(NOT head STREQUAL _tarnvox_extern_c_open)
    file(WRITE "${header}.tmp" "${_tarnvox_extern_c_open}${text}${_tarnvox_extern_c_close}")
    file(RENAME "${header}.tmp" "${header}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT TARNVOX_STEP STREQUAL "extern-c" OR NOT TARNVOX_HEADER)
    message(FATAL_ERROR "usage: cmake -DTARNVOX_STEP=extern-c -DTARNVOX_HEADER=<header> "
      "-P tarnvoxCWrappers.cmake")
  endif()
  _tarnvox_guard_header("${TARNVOX_HEADER}")
  return()
endif()

set(_TARNVOX_CWRAPPERS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# _tarnvox_extern_c_files(<open-var> <close-var>): files that hold the
# guards' two texts, for the shell's run step (tarnvoxRun.sh); written at
# configure time where their text is not there already.
function(_tarnvox_extern_c_files open_var close_var)
  foreach(part open close)
    _tarnvox_text_file("${CMAKE_BINARY_DIR}/CMakeFiles/tarnvox-extern-c.${part}"
      "${_tarnvox_extern_c_${part}}")
  endforeach()
  set(${open_var} "${CMAKE_BINARY_DIR}/CMakeFiles/tarnvox-extern-c.open" PARENT_SCOPE)
  set(${close_var} "${CMAKE_BINARY_DIR}/CMakeFiles/tarnvox-extern-c.close" PARENT_SCOPE)
endfunction()

# _tarnvox_callers_header(<var> <header>): the command that puts the
# <header> that tarnvox -f has just written between extern "C" guards, to
# follow tarnvox's in its rule.
function(_tarnvox_callers_header var header)
  set(${var} "${CMAKE_COMMAND}" -DTARNVOX_STEP=extern-c "-DTARNVOX_HEADER=${header}"
      -P "${_TARNVOX_CWRAPPERS_SCRIPT}" PARENT_SCOPE)
endfunction()

# _tarnvox_c_function_options(<var> <prototypes> <preamble> <sources>
#                             [<header>...]): the compile options of the
# wrappers of C functions <sources>: with <header>s, the preamble file
# <preamble> (written here, only when its text changes) that includes
# config.h and the headers and then undefines PROTOTYPES, forced in, and
# the errors of a disagreeing call; without, a warning.
function(_tarnvox_c_function_options var prototypes preamble sources)
  set(headers ${ARGN})
  set(options "")
  if(NOT headers)
    message(WARNING "tarnvox_add_wrappers: ${prototypes}: the wrappers are not checked "
      "against the C functions: give C_HEADERS <header>... (the headers that declare "
      "them), and a prototype that disagrees with its function fails the build.")
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  set(cc "${CMAKE_C_COMPILER_ID}")
  if(NOT cc MATCHES "^(GNU|Clang|AppleClang|IntelLLVM|Intel)$")
    message(FATAL_ERROR "tarnvox_add_wrappers: ${prototypes}: no known way to force the "
      "C_HEADERS into a compile by the C compiler ${cc}")
  endif()
  get_filename_component(shown "${preamble}" NAME)
  set(text "/* Generated by tarnvox_add_wrappers; do not edit.\n")
  string(APPEND text "   Forced into the compile of the wrappers of ${prototypes}: the C\n")
  string(APPEND text "   functions as their headers declare them. Without PROTOTYPES each\n")
  string(APPEND text "   wrapper declares its function with empty parentheses, which the\n")
  string(APPEND text "   headers' prototype completes, so every call is checked against it. */\n")
  string(APPEND text "#include \"config.h\"\n")
  set(files "")
  foreach(h IN LISTS headers)
    get_filename_component(h "${h}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_source_file_property(is_generated "${h}" GENERATED)
    if(NOT EXISTS "${h}" AND NOT is_generated)
      message(FATAL_ERROR "tarnvox_add_wrappers: no C header ${h}")
    endif()
    string(APPEND text "#include \"${h}\"\n")
    list(APPEND files "${h}")
  endforeach()
  string(APPEND text "#undef PROTOTYPES\n")
  file(WRITE "${preamble}.new" "${text}")
  configure_file("${preamble}.new" "${preamble}" COPYONLY)
  file(REMOVE "${preamble}.new")
  list(APPEND options -include "${preamble}"
    # A call that disagrees with the function: an argument of the wrong
    # pointer type, or an integer where a pointer is due.
    -Werror=incompatible-pointer-types -Werror=int-conversion)
  if(cc MATCHES "Clang")
    # The empty parentheses after the headers' prototype are what makes it
    # work here.
    list(APPEND options -Wno-unknown-warning-option -Wno-deprecated-non-prototype)
  endif()
  set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS "${preamble};${files}")
  set(${var} ${options} PARENT_SCOPE)
endfunction()

# _tarnvox_unchecked_routines(<prototypes> <fortran-sources> <interfaces>):
# the one warning of a call whose wrappers of Fortran routines nothing
# checks: neither <interfaces> nor <fortran-sources> that the Fortran
# compiler prints. Under clang it says what the wrappers' lengths risk.
function(_tarnvox_unchecked_routines prototypes fsources interfaces)
  if(interfaces)
    return()
  endif()
  set(why "")
  if(fsources)
    if(CMAKE_Fortran_COMPILER_LOADED AND CMAKE_Fortran_COMPILER_ID STREQUAL "GNU"
       AND CMAKE_Fortran_COMPILER_VERSION VERSION_GREATER_EQUAL 10)
      return()
    endif()
    if(CMAKE_Fortran_COMPILER_LOADED)
      set(who "the Fortran compiler (${CMAKE_Fortran_COMPILER_ID} ${CMAKE_Fortran_COMPILER_VERSION})")
    else()
      set(who "the project has not enabled Fortran, so no compiler")
    endif()
    string(CONCAT why " (${who} cannot print the prototypes of FORTRAN_SOURCES; GNU Fortran "
      "10 or later can: give INTERFACES <header>...)")
  endif()
  set(lengths "")
  if(CMAKE_C_COMPILER_ID MATCHES "Clang")
    string(CONCAT lengths " ${CMAKE_C_COMPILER_ID} may pass the wrappers' character lengths "
      "with their upper 32 bits unset where they go on the stack (past the sixth integer or "
      "pointer argument), even at -O0, and a Fortran routine then reads a length of billions.")
  endif()
  message(WARNING "tarnvox_add_wrappers: ${prototypes}: the wrappers are not checked "
    "against the routines: give FORTRAN_SOURCES <file>... or INTERFACES <header>...${why}"
    "${lengths}")
endfunction()
