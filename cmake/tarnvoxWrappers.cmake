#[=======================================================================[.rst:
tarnvoxWrappers
---------------

Build rules that run tarnvox and brastel from a CMake project. Included by
``find_package(tarnvox)``; needs the imported targets ``tarnvox::tarnvox``
and ``tarnvox::brastel``.

.. command:: tarnvox_add_wrappers

  ::

    tarnvox_add_wrappers(<var>
                         MODE FORTRAN|C
                         PROTOTYPES <file>
                         HEADER <name>
                         [ONE_FILE_PER_PROTOTYPE]
                         [OUTPUT_DIRECTORY <dir>]
                         [FORTRAN_SOURCES <file>...]
                         [INTERFACES <header>...])

  Adds a build-time rule that runs tarnvox on the prototypes ``<file>``
  (relative to the current source directory) and sets ``<var>`` to the
  generated files, to be added to a target's sources.

  ``MODE FORTRAN``
    the prototypes describe Fortran routines that C calls (``tarnvox -f``).
  ``MODE C``
    the prototypes describe C functions that Fortran calls (``tarnvox -c``).
  ``HEADER <name>``
    the header to write, relative to the output directory. The header's
    include guard is made from this name as written, so keep it relative.
  ``OUTPUT_DIRECTORY <dir>``
    where the files are written, relative to the current binary directory;
    the default is the current binary directory itself.
  ``ONE_FILE_PER_PROTOTYPE``
    one source ``wr_NAME.c`` per prototype (``tarnvox -m``). The list of
    these files is found at configure time by running tarnvox itself on the
    prototypes, and the project is configured anew when the prototypes
    change.
  ``FORTRAN_SOURCES <file>...``
    (``MODE FORTRAN``) the Fortran sources of the routines, relative to the
    current source directory. Where the Fortran compiler is GNU Fortran 10
    or later, a build-time rule has it print the routines' C prototypes
    (``-fc-prototypes-external``, with ``CMAKE_Fortran_FLAGS`` and the
    build type's flags) into ``<stem>_interfaces.h`` beside the header; the
    rule runs again when the sources change. With another Fortran compiler
    the keyword has no effect (a warning says so unless ``INTERFACES`` is
    given too).
  ``INTERFACES <header>...``
    (``MODE FORTRAN``) headers, relative to the current source directory,
    that declare the routines as the Fortran compiler defines them: the
    external name, a pointer for every argument, and a ``size_t`` length
    per character argument at the end, for example
    ``int solve_(float *a, float *b, int *n);``. For Fortran compilers
    that cannot print prototypes (flang-new and others).

  Without ``ONE_FILE_PER_PROTOTYPE`` the wrapper source is named after the
  header with ``.c`` in place of its extension (``HEADER solve_f.h`` gives
  ``solve_f.c``). Every wrapper source includes ``"config.h"`` first: the
  target needs an include directory that holds it (see
  ``tarnvox_detect_conventions``). Editing the prototypes re-runs this
  generator only.

  The wrapper sources are always compiled as C17 (``-std=gnu17``): they
  declare each routine with empty parentheses, which C23 reads as "no
  parameters".

  A wrapper of a Fortran routine declares the routine with empty
  parentheses and passes each character length as the ``int`` it was
  given, where gfortran and flang-new read a 64-bit ``size_t``. With the
  prototypes of ``FORTRAN_SOURCES`` or ``INTERFACES`` forced into the
  wrapper's compile (``-include``), every call converts the length to
  ``size_t``, at any optimization level, and a prototypes file that
  disagrees with the routines fails the build: incompatible pointer types
  and integer-pointer conversions are made errors, and a wrong number of
  arguments or return type is one already. Without either keyword the
  wrappers are compiled without optimization (``-O0``) by gcc, which is
  seen to pass the whole length then; clang passes a length on the stack
  (past the sixth integer or pointer argument) with its upper half unset
  even so, and configure warns.

.. command:: brastel_add_makefile

  ::

    brastel_add_makefile(<output> PLATFORM <name> INPUT <file>)

  Adds a build-time rule, built by default, that assembles ``<output>``
  (relative to the current binary directory) from the input makefile
  ``<file>`` and the platform fragment ``<name>.make``, both relative to
  the current source directory, where brastel runs. The makefile is
  assembled again when the input, the fragment or brastel change.
#]=======================================================================]

# The rule that extracts gfortran's prototypes runs this script, which is
# installed beside this file.
set(_TARNVOX_INTERFACES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/tarnvoxInterfaces.cmake")

# The tarnvox program as a file, for runs at configure time.
function(_tarnvox_program out)
  if(TARNVOX_EXECUTABLE)
    set(${out} "${TARNVOX_EXECUTABLE}" PARENT_SCOPE)
    return()
  endif()
  get_target_property(loc tarnvox::tarnvox IMPORTED_LOCATION)
  if(NOT loc)
    get_target_property(configs tarnvox::tarnvox IMPORTED_CONFIGURATIONS)
    foreach(config IN LISTS configs)
      get_target_property(loc tarnvox::tarnvox IMPORTED_LOCATION_${config})
      if(loc)
        break()
      endif()
    endforeach()
  endif()
  if(NOT loc)
    message(FATAL_ERROR "tarnvox_add_wrappers: no tarnvox program to run at configure time; "
      "set TARNVOX_EXECUTABLE to its path")
  endif()
  set(${out} "${loc}" PARENT_SCOPE)
endfunction()

# _tarnvox_routine_interfaces(<files-var> <extracted-var> <output> <prototypes>
#                             <fortran-sources> <interfaces>): the headers that
# declare the Fortran routines, to be forced into the wrappers' compile: the
# one that gfortran prints from <fortran-sources> into <output> (a build-time
# rule; <extracted-var> receives it), then the user's <interfaces>.
function(_tarnvox_routine_interfaces files_var extracted_var output prototypes fsources user)
  set(files "")
  set(extracted "")
  if(fsources)
    if(CMAKE_Fortran_COMPILER_LOADED AND CMAKE_Fortran_COMPILER_ID STREQUAL "GNU"
       AND CMAKE_Fortran_COMPILER_VERSION VERSION_GREATER_EQUAL 10)
      set(abs "")
      foreach(f IN LISTS fsources)
        get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND abs "${f}")
      endforeach()
      separate_arguments(fflags UNIX_COMMAND "${CMAKE_Fortran_FLAGS}")
      # The build type's flags, chosen when the rule runs (multi-config
      # generators have no single build type at configure time).
      set(config_flags "")
      set(configs Debug Release RelWithDebInfo MinSizeRel ${CMAKE_CONFIGURATION_TYPES} ${CMAKE_BUILD_TYPE})
      list(REMOVE_DUPLICATES configs)
      foreach(config IN LISTS configs)
        string(TOUPPER "${config}" upper)
        separate_arguments(flags UNIX_COMMAND "${CMAKE_Fortran_FLAGS_${upper}}")
        if(flags)
          list(JOIN flags "$<SEMICOLON>" flags)
          list(APPEND config_flags "$<$<CONFIG:${config}>:${flags}>")
        endif()
      endforeach()
      # The compiler and flags, in a file that changes only when they do:
      # a change of Fortran flags (-fdefault-integer-8) changes the
      # prototypes, and not every generator re-runs a rule whose command
      # line changed.
      set(flags_file "${output}.flags")
      file(WRITE "${flags_file}.new" "${CMAKE_Fortran_COMPILER}\n${fflags}\n${config_flags}\n")
      configure_file("${flags_file}.new" "${flags_file}" COPYONLY)
      file(REMOVE "${flags_file}.new")
      add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" "-DTARNVOX_OUTPUT=${output}"
                -P "${_TARNVOX_INTERFACES_SCRIPT}"
                -- "${CMAKE_Fortran_COMPILER}" ${fflags} ${config_flags} -- ${abs}
        DEPENDS ${abs} "${_TARNVOX_INTERFACES_SCRIPT}" "${flags_file}"
        COMMENT "tarnvox: interfaces of the routines of ${prototypes}"
        COMMAND_EXPAND_LISTS
        VERBATIM)
      list(APPEND files "${output}")
      list(APPEND extracted "${output}")
    elseif(NOT user)
      if(CMAKE_Fortran_COMPILER_LOADED)
        set(who "the Fortran compiler (${CMAKE_Fortran_COMPILER_ID} ${CMAKE_Fortran_COMPILER_VERSION})")
      else()
        set(who "the project has not enabled Fortran, so no compiler")
      endif()
      message(WARNING "tarnvox_add_wrappers: ${prototypes}: ${who} cannot print the "
        "prototypes of FORTRAN_SOURCES (GNU Fortran 10 or later can); give the routines' "
        "prototypes with INTERFACES <header>.")
    endif()
  endif()
  foreach(h IN LISTS user)
    get_filename_component(h "${h}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${h}")
      message(FATAL_ERROR "tarnvox_add_wrappers: no interfaces header ${h}")
    endif()
    list(APPEND files "${h}")
  endforeach()
  set(${files_var} ${files} PARENT_SCOPE)
  set(${extracted_var} ${extracted} PARENT_SCOPE)
endfunction()

# _tarnvox_routine_options(<var> <prototypes> <interfaces>): the compile
# options of the wrappers of Fortran routines.
function(_tarnvox_routine_options var prototypes interfaces)
  set(options "")
  set(cc "${CMAKE_C_COMPILER_ID}")
  if(interfaces)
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

# ---- REAL function results under the f2c convention.
# When tarnvox_detect_conventions found that a REAL function's result comes
# back as a C double (F77_REAL_RESULT_DOUBLE), a wrapper of a function with
# an F77_REAL or float result would read or return the value wrongly: such
# a prototype is a configure error that names the function, and the
# prototypes file is watched so that an edit configures again.
function(_tarnvox_check_real_results protos name mode)
  get_property(double_results GLOBAL PROPERTY TARNVOX_F77_REAL_RESULT_DOUBLE)
  if(NOT double_results)
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${protos}")
  file(READ "${protos}" text)
  # The comments go: they may stand between any two tokens.
  set(code "")
  while(TRUE)
    string(FIND "${text}" "/*" start)
    if(start LESS 0)
      string(APPEND code "${text}")
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${start} before)
    string(APPEND code "${before} ")
    math(EXPR start "${start} + 2")
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "*/" end)
    if(end LESS 0)
      break()
    endif()
    math(EXPR end "${end} + 2")
    string(SUBSTRING "${text}" ${end} -1 text)
  endwhile()
  string(REPLACE ";" "\n;" code "${code}")
  set(found "")
  foreach(prototype IN LISTS code)
    if(prototype MATCHES "^[ \t\r\n]*(F77_REAL|float)[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*\\(")
      list(APPEND found "${CMAKE_MATCH_2} (${CMAKE_MATCH_1})")
    endif()
  endforeach()
  if(found)
    string(REPLACE ";" ", " found "${found}")
    if(mode STREQUAL "-f")
      set(remedy "call each such function through a Fortran subroutine that stores its value in an argument, and wrap the subroutine")
    else()
      set(remedy "make each such C function a subroutine that stores its value in an argument")
    endif()
    message(FATAL_ERROR "tarnvox_add_wrappers: ${name} has functions with a REAL result: ${found}. "
      "With this Fortran compiler and flags a REAL function's result comes back as a C double "
      "(F77_REAL_RESULT_DOUBLE, the f2c convention), so their wrappers would pass wrong values: "
      "${remedy} (README: \"REAL and DOUBLE PRECISION functions: call them through a subroutine\")")
  endif()
endfunction()
# ---- End of the REAL function results.

function(tarnvox_add_wrappers var)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "ONE_FILE_PER_PROTOTYPE"
    "MODE;PROTOTYPES;HEADER;OUTPUT_DIRECTORY" "FORTRAN_SOURCES;INTERFACES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarnvox_add_wrappers: unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_MODE STREQUAL "FORTRAN")
    set(mode -f)
  elseif(ARG_MODE STREQUAL "C")
    set(mode -c)
  else()
    message(FATAL_ERROR "tarnvox_add_wrappers: MODE must be FORTRAN or C, not \"${ARG_MODE}\"")
  endif()
  if(mode STREQUAL "-c" AND (ARG_FORTRAN_SOURCES OR ARG_INTERFACES))
    message(FATAL_ERROR "tarnvox_add_wrappers: FORTRAN_SOURCES and INTERFACES describe "
      "Fortran routines that C calls: they need MODE FORTRAN")
  endif()
  if(NOT ARG_PROTOTYPES)
    message(FATAL_ERROR "tarnvox_add_wrappers: PROTOTYPES <file> is required")
  endif()
  if(NOT ARG_HEADER)
    message(FATAL_ERROR "tarnvox_add_wrappers: HEADER <name> is required")
  endif()

  get_filename_component(protos "${ARG_PROTOTYPES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${protos}")
    message(FATAL_ERROR "tarnvox_add_wrappers: no prototypes file ${protos}")
  endif()
  _tarnvox_check_real_results("${protos}" "${ARG_PROTOTYPES}" "${mode}")
  set(outdir "${CMAKE_CURRENT_BINARY_DIR}")
  if(ARG_OUTPUT_DIRECTORY)
    get_filename_component(outdir "${ARG_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(header "${ARG_HEADER}" ABSOLUTE BASE_DIR "${outdir}")
  get_filename_component(header_dir "${header}" DIRECTORY)
  get_filename_component(stem "${header}" NAME_WLE)
  file(MAKE_DIRECTORY "${outdir}" "${header_dir}")

  if(ARG_ONE_FILE_PER_PROTOTYPE)
    # The file names come from the prototypes' names as tarnvox reads them:
    # let it write them once into a scratch folder and list what it wrote.
    _tarnvox_program(program)
    string(MD5 key "${outdir}/${ARG_HEADER}")
    set(scratch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-list-${key}")
    file(REMOVE_RECURSE "${scratch}")
    get_filename_component(scratch_header "${ARG_HEADER}" ABSOLUTE BASE_DIR "${scratch}")
    get_filename_component(scratch_header_dir "${scratch_header}" DIRECTORY)
    file(MAKE_DIRECTORY "${scratch}" "${scratch_header_dir}")
    execute_process(COMMAND "${program}" ${mode} -m -i "${protos}" -h "${ARG_HEADER}"
      WORKING_DIRECTORY "${scratch}"
      RESULT_VARIABLE status
      OUTPUT_VARIABLE out
      ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "tarnvox_add_wrappers: tarnvox failed on ${protos} (status ${status}):\n${err}")
    endif()
    file(GLOB names RELATIVE "${scratch}" "${scratch}/wr_*.c")
    list(SORT names)
    file(REMOVE_RECURSE "${scratch}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${protos}" "${program}")
    set(sources "")
    foreach(name IN LISTS names)
      list(APPEND sources "${outdir}/${name}")
    endforeach()
    add_custom_command(OUTPUT ${sources} "${header}"
      COMMAND tarnvox::tarnvox ${mode} -m -i "${protos}" -h "${ARG_HEADER}"
      WORKING_DIRECTORY "${outdir}"
      DEPENDS "${protos}" tarnvox::tarnvox
      COMMENT "tarnvox: wrappers of ${ARG_PROTOTYPES}, one file per prototype"
      VERBATIM)
  else()
    get_filename_component(source "${stem}.c" ABSOLUTE BASE_DIR "${header_dir}")
    file(RELATIVE_PATH source_arg "${outdir}" "${source}")
    set(sources "${source}")
    add_custom_command(OUTPUT "${source}" "${header}"
      COMMAND tarnvox::tarnvox ${mode} -i "${protos}" -o "${source_arg}" -h "${ARG_HEADER}"
      WORKING_DIRECTORY "${outdir}"
      DEPENDS "${protos}" tarnvox::tarnvox
      COMMENT "tarnvox: wrappers of ${ARG_PROTOTYPES}"
      VERBATIM)
  endif()
  set(generated ${sources} "${header}")
  set(options "")
  # The generated declarations X_NAME() mean "no parameters" under C23.
  if((CMAKE_C_COMPILER_ID STREQUAL "GNU" AND CMAKE_C_COMPILER_VERSION VERSION_GREATER_EQUAL 8)
     OR (CMAKE_C_COMPILER_ID STREQUAL "Clang" AND CMAKE_C_COMPILER_VERSION VERSION_GREATER_EQUAL 6)
     OR (CMAKE_C_COMPILER_ID STREQUAL "AppleClang" AND CMAKE_C_COMPILER_VERSION VERSION_GREATER_EQUAL 10)
     OR CMAKE_C_COMPILER_ID STREQUAL "IntelLLVM")
    list(APPEND options -std=gnu17)
  endif()
  if(mode STREQUAL "-f")
    # Each wrapper declares its routine X_NAME() and passes character
    # lengths as int: a prototype of the routine in scope makes the call
    # convert them to the size_t that the Fortran side reads.
    _tarnvox_routine_interfaces(interfaces extracted
      "${header_dir}/${stem}_interfaces.h" "${ARG_PROTOTYPES}"
      "${ARG_FORTRAN_SOURCES}" "${ARG_INTERFACES}")
    list(APPEND generated ${extracted})
    _tarnvox_routine_options(routine_options "${ARG_PROTOTYPES}" "${interfaces}")
    list(APPEND options ${routine_options})
    if(interfaces)
      set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS "${interfaces}")
    endif()
  endif()
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${options}")
  set(${var} ${generated} PARENT_SCOPE)
endfunction()

function(brastel_add_makefile output)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PLATFORM;INPUT" "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "brastel_add_makefile: unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_PLATFORM OR NOT ARG_INPUT)
    message(FATAL_ERROR "brastel_add_makefile: PLATFORM <name> and INPUT <file> are required")
  endif()
  get_filename_component(out "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(input "${ARG_INPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(fragment "${ARG_PLATFORM}.make" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(out_dir "${out}" DIRECTORY)
  file(MAKE_DIRECTORY "${out_dir}")
  add_custom_command(OUTPUT "${out}"
    COMMAND tarnvox::brastel "${ARG_PLATFORM}" "${ARG_INPUT}" "${out}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    DEPENDS "${input}" "${fragment}" tarnvox::brastel
    COMMENT "brastel: ${output} for ${ARG_PLATFORM}"
    VERBATIM)
  file(RELATIVE_PATH rel "${CMAKE_BINARY_DIR}" "${out}")
  string(MAKE_C_IDENTIFIER "brastel_${rel}" target)
  add_custom_target(${target} ALL DEPENDS "${out}")
endfunction()
