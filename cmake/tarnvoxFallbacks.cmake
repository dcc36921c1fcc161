# The routes that do not go through the gate (see tarnvoxChecked.cmake):
# the wrappers of Fortran routines compiled with the prototypes that the
# Fortran compiler prints (they wait for the extraction), with the user's
# INTERFACES headers, or, where there is no prototype at all, in the way
# that passes their CHARACTER lengths best without one. Included by
# tarnvoxWrappers.cmake.

# _tarnvox_own_headers(<outdir> <options> <depends> <dir> <routine>...):
# each wr_<routine>.c of <outdir> compiled with <options> and its own
# routine's header <dir>/<routine>.h forced in, again when that or one of
# <depends> changes.
function(_tarnvox_own_headers outdir options depends dir)
  foreach(routine IN LISTS ARGN)
    set_source_files_properties("${outdir}/wr_${routine}.c" PROPERTIES
      COMPILE_OPTIONS "${options};-include;${dir}/${routine}.h"
      OBJECT_DEPENDS "${depends};${dir}/${routine}.h")
  endforeach()
endfunction()

# _tarnvox_routine_options(<var> <prototypes> <interfaces> [<own>]): the
# compile options of the wrappers of Fortran routines; <own> is ON where
# each wrapper is given its own routine's prototype besides <interfaces>.
function(_tarnvox_routine_options var prototypes interfaces)
  set(options "")
  set(cc "${CMAKE_C_COMPILER_ID}")
  if(interfaces OR ARGV3)
    if(NOT cc MATCHES "^(GNU|Clang|AppleClang|IntelLLVM|Intel)$")
      message(FATAL_ERROR "tarnvox_add_wrappers: ${prototypes}: no known way to force the "
        "interfaces headers into a compile by the C compiler ${cc}")
    endif()
    foreach(h IN LISTS interfaces)
      list(APPEND options -include "${h}")
    endforeach()
    # A wrapper whose prototype disagrees with the routine: an argument of
    # the wrong pointer type, or a length where a pointer is due.
    list(APPEND options -Werror=incompatible-pointer-types -Werror=int-conversion)
    if(cc MATCHES "Clang")
      # X_NAME() after the routine's prototype is what makes it work here.
      list(APPEND options -Wno-unknown-warning-option -Wno-deprecated-non-prototype)
    endif()
  elseif(cc STREQUAL "GNU")
    # Without optimization gcc reloads each int length with a move that
    # clears the upper half of the register or stack slot.
    list(APPEND options -O0)
  elseif(cc MATCHES "Clang")
    list(APPEND options -O0)
    message(WARNING "tarnvox_add_wrappers: ${prototypes}: ${cc} may pass the wrappers' "
      "character lengths with their upper 32 bits unset where they go on the stack "
      "(past the sixth integer or pointer argument), even at -O0, and a Fortran routine "
      "then reads a length of billions. Give the routines' prototypes: FORTRAN_SOURCES "
      "<file>... (GNU Fortran) or INTERFACES <header>.")
  endif()
  set(${var} ${options} PARENT_SCOPE)
endfunction()

# _tarnvox_compiler_wrappers(<var> SHOWN <name> OUTPUT_DIRECTORY <dir>
#     EXTRACTED <header> [FORTRAN_SOURCES <file>...] [INCLUDES <dir>...]
#     [INTERFACES <header>...] SOURCES <wrapper source>... [OPTIONS <option>...]
#     [ROUTINES <routine>...]): the compile of the wrapper SOURCES with the
# prototypes that GNU Fortran prints of FORTRAN_SOURCES (combined into
# EXTRACTED: a header, or with ROUTINES, the layout of one file per
# prototype, a folder of one header per routine) and the user's
# INTERFACES; without any, compiled as well as can be without a prototype.
# <var> gets what the target must list besides the wrapper sources.
function(_tarnvox_compiler_wrappers var)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "SHOWN;OUTPUT_DIRECTORY;EXTRACTED"
    "FORTRAN_SOURCES;INCLUDES;INTERFACES;SOURCES;OPTIONS;ROUTINES")
  set(interfaces "")
  set(generated "")
  if(C_FORTRAN_SOURCES)
    _tarnvox_gnu_fortran(gnu)
    if(gnu)
      _tarnvox_include_flags(include_flags ${C_INCLUDES})
      _tarnvox_extracted_headers(generated unused "${C_EXTRACTED}" "${C_SHOWN}"
        "${C_FORTRAN_SOURCES}" "${include_flags}" "" ${C_ROUTINES})
      if(NOT C_ROUTINES)
        list(APPEND interfaces "${C_EXTRACTED}")
      endif()
    elseif(NOT C_INTERFACES)
      if(CMAKE_Fortran_COMPILER_LOADED)
        set(who "the Fortran compiler (${CMAKE_Fortran_COMPILER_ID} ${CMAKE_Fortran_COMPILER_VERSION})")
      else()
        set(who "the project has not enabled Fortran, so no compiler")
      endif()
      message(WARNING "tarnvox_add_wrappers: ${C_SHOWN}: ${who} cannot print the "
        "prototypes of FORTRAN_SOURCES (GNU Fortran 10 or later can); give the routines' "
        "prototypes with INTERFACES <header>.")
    endif()
  endif()
  foreach(h IN LISTS C_INTERFACES)
    if(NOT IS_ABSOLUTE "${h}")
      get_filename_component(h "${h}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    get_source_file_property(is_generated "${h}" GENERATED)
    if(NOT EXISTS "${h}" AND NOT is_generated)
      message(FATAL_ERROR "tarnvox_add_wrappers: no interfaces header ${h}")
    endif()
    list(APPEND interfaces "${h}")
  endforeach()
  set(per_routine OFF)
  if(C_ROUTINES AND generated)
    set(per_routine ON)
  endif()
  _tarnvox_routine_options(options "${C_SHOWN}" "${interfaces}" ${per_routine})
  set(options ${C_OPTIONS} ${options})
  if(per_routine)
    _tarnvox_own_headers("${C_OUTPUT_DIRECTORY}" "${options}" "${interfaces}" "${C_EXTRACTED}"
      ${C_ROUTINES})
  else()
    set_source_files_properties(${C_SOURCES} PROPERTIES COMPILE_OPTIONS "${options}")
    if(interfaces)
      set_source_files_properties(${C_SOURCES} PROPERTIES OBJECT_DEPENDS "${interfaces}")
    endif()
  endif()
  set(${var} ${generated} PARENT_SCOPE)
endfunction()
