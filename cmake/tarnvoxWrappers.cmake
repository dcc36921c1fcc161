#[=======================================================================[.rst:
tarnvoxWrappers
---------------

Build rules that run tarnvox and brastel from a CMake project. Included by
``find_package(tarnvox)``; needs the imported targets ``tarnvox::tarnvox``
and ``tarnvox::brastel``.
The reference, with a table of the keywords and the messages of the
fallbacks: ``docs/cmake.md`` of the project.

.. command:: tarnvox_add_wrappers

  ::

    tarnvox_add_wrappers(<var>
                         MODE FORTRAN|C
                         [PROTOTYPES <file>]
                         HEADER <name>
                         [ONE_FILE_PER_PROTOTYPE]
                         [OUTPUT_DIRECTORY <dir>]
                         [FORTRAN_SOURCES <file>...]
                         [INCLUDE_DIRECTORIES <dir>...]
                         [INTERFACES <header>...]
                         [C_HEADERS <header>...])

  Adds a build-time rule that runs tarnvox on the prototypes ``<file>``
  (relative to the current source directory) and sets ``<var>`` to the
  generated files, to be added to a target's sources. ``PROTOTYPES`` is
  required but with ``MODE FORTRAN`` and ``FORTRAN_SOURCES``: then a
  build-time rule writes the prototypes file ``<stem>.proto`` beside the
  header from the sources with ``tarnvox-protos`` (``--integer-8`` where
  the Fortran flags hold ``-fdefault-integer-8``), with the shims of the
  REAL, DOUBLE PRECISION and COMPLEX functions in ``<stem>_shims.f``, a
  Fortran source that ``<var>`` holds too, and the routines' C
  prototypes in ``<stem>_protos.h``. A change of a source writes them
  again, and the wrappers (under Ninja only the files whose text changed).
  With ``ONE_FILE_PER_PROTOTYPE`` the project is then configured anew when
  the routines change, which a step of the build finds and says.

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
    or later, one build-time rule per source has it print the routines' C
    prototypes (``-fc-prototypes-external``, with ``CMAKE_Fortran_FLAGS``
    and the build type's flags), again when that source changes; the
    calls of one directory that name a source share its rule. For a source
    that it cannot print (a procedure argument; gfortran 12 crashes on an
    alternate return) the routines of that source are declared as
    ``tarnvox-protos -i`` writes them, and the build says so. COMPLEX data
    is declared as the type of its real part (``float``, ``double``), the
    address that a wrapper passes, a COMPLEX result as ``float _Complex``
    or ``double _Complex``, and an argument named like a C keyword gets a
    trailing underscore (``int *int_``). One more rule combines them, each
    prototype once under one preamble, into ``<stem>_interfaces.h``
    beside the header, or, with ``ONE_FILE_PER_PROTOTYPE``, into one header
    per routine, ``<stem>_interfaces/NAME.h``, that only ``wr_NAME.c`` is
    compiled with. A header is written only when its text changes, so that
    only the wrappers whose prototype changed compile again.

    The wrappers themselves do not wait for the extraction: they compile
    with the prototypes that ``tarnvox-protos -i`` reads from the same
    sources in one run, ``<stem>_sources.h`` (``<stem>_sources/NAME.h``;
    without ``PROTOTYPES``, one wrapper source compiles with the header
    ``<stem>_protos.h`` that tarnvox-protos writes beside the prototypes),
    and one more source of ``<var>``, ``<stem>_check.c``, compiles the
    wrappers once more (renamed and ``static``: it defines nothing) with
    the extracted prototypes forced in, which fails the build where they
    disagree. With Ninja only that compile waits for the extraction. A
    wrapped routine that tarnvox-protos does not declare (a type it cannot
    write, a source it cannot read) gets the compiler's prototype in the
    step that writes ``<stem>_sources.h``, which says so in one line naming
    the routines; only the wrappers' compile waits for those compiler runs.
    They compile with the extracted prototypes
    instead, as the only check, where a source is preprocessed (``.F``,
    ``.F90``, ``-cpp``), where the Fortran flags change the types, the
    form or the columns, where ``INTERFACES``
    is given too, or where ``TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES`` is
    true when the function is called. With another
    Fortran compiler the keyword has no effect (a warning says so unless
    ``INTERFACES`` is given too), but for the ``tarnvox-protos`` prototypes
    that stand for ``PROTOTYPES``.
  ``INCLUDE_DIRECTORIES <dir>...``
    (``MODE FORTRAN``) folders, relative to the current source directory,
    where the sources' ``INCLUDE`` files are found, besides each source's
    own folder, the directory's ``include_directories()`` and the ``-I``
    folders of ``CMAKE_Fortran_FLAGS``, which tarnvox-protos and the
    extraction search as well.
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

  ``C_HEADERS <header>...`` (``MODE C``) checks the wrappers of the C
  functions against the library's own headers, and the header of
  ``MODE FORTRAN`` works from C++: see ``tarnvoxCWrappers.cmake``.
  Configure warns once where nothing checks the wrappers.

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
set(_TARNVOX_PROTOTYPES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/tarnvoxPrototypes.cmake")
set(_TARNVOX_INTERFACES_SH "${CMAKE_CURRENT_LIST_DIR}/tarnvoxInterfaces.sh")
set(_TARNVOX_RUN_SH "${CMAKE_CURRENT_LIST_DIR}/tarnvoxRun.sh")

# Routines a slice of a wrapper source, at least (see _tarnvox_slices).
if(NOT DEFINED _TARNVOX_ROUTINES_A_SLICE)
  set(_TARNVOX_ROUTINES_A_SLICE 256)
endif()

# The rooms of the wrappers of Fortran routines: the extraction of the
# compiler's prototypes, the checked route and the others.
include("${CMAKE_CURRENT_LIST_DIR}/tarnvoxExtraction.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/tarnvoxChecked.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/tarnvoxFallbacks.cmake")
# The runs of tarnvox and tarnvox-protos.
include("${CMAKE_CURRENT_LIST_DIR}/tarnvoxRuns.cmake")
# C_HEADERS, the warning of unchecked wrappers and the callers' header.
include("${CMAKE_CURRENT_LIST_DIR}/tarnvoxCWrappers.cmake")

# _tarnvox_program(<var> [<name>]): the program <name> of the package
# (tarnvox by default) as a file, for runs at configure time;
# <NAME>_EXECUTABLE (TARNVOX_EXECUTABLE, TARNVOX_PROTOS_EXECUTABLE) names
# another.
function(_tarnvox_program out)
  set(name tarnvox)
  if(ARGC GREATER 1)
    set(name "${ARGV1}")
  endif()
  string(MAKE_C_IDENTIFIER "${name}" override)
  string(TOUPPER "${override}_EXECUTABLE" override)
  if(${override})
    set(${out} "${${override}}" PARENT_SCOPE)
    return()
  endif()
  set(loc "")
  if(TARGET tarnvox::${name})
    get_target_property(loc tarnvox::${name} IMPORTED_LOCATION)
    if(NOT loc)
      get_target_property(configs tarnvox::${name} IMPORTED_CONFIGURATIONS)
      foreach(config IN LISTS configs)
        get_target_property(loc tarnvox::${name} IMPORTED_LOCATION_${config})
        if(loc)
          break()
        endif()
      endforeach()
    endif()
  endif()
  if(NOT loc AND NOT name STREQUAL "tarnvox")
    # Installed beside tarnvox.
    _tarnvox_program(tarnvox)
    get_filename_component(dir "${tarnvox}" DIRECTORY)
    if(EXISTS "${dir}/${name}")
      set(loc "${dir}/${name}")
    endif()
  endif()
  if(NOT loc)
    message(FATAL_ERROR "tarnvox_add_wrappers: no ${name} program to run at configure time; "
      "set ${override} to its path")
  endif()
  set(${out} "${loc}" PARENT_SCOPE)
endfunction()

# _tarnvox_protos_program(<var>): the tarnvox-protos program to name in
# build rules, or "" where the package has none.
function(_tarnvox_protos_program var)
  if(TARNVOX_PROTOS_EXECUTABLE)
    set(${var} "${TARNVOX_PROTOS_EXECUTABLE}" PARENT_SCOPE)
  elseif(TARGET tarnvox::tarnvox-protos)
    set(${var} "$<TARGET_FILE:tarnvox::tarnvox-protos>" PARENT_SCOPE)
  else()
    # Installed beside tarnvox.
    _tarnvox_program(tarnvox)
    get_filename_component(dir "${tarnvox}" DIRECTORY)
    if(EXISTS "${dir}/tarnvox-protos")
      set(${var} "${dir}/tarnvox-protos" PARENT_SCOPE)
    else()
      set(${var} "" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# _tarnvox_key(<var> <text>): a short name made from <text>, for the
# files and targets of one rule or call.
function(_tarnvox_key var text)
  string(MD5 key "${text}")
  string(SUBSTRING "${key}" 0 12 key)
  set(${var} "${key}" PARENT_SCOPE)
endfunction()

# _tarnvox_gnu_fortran(<var>): whether the Fortran compiler prints the C
# prototypes of its sources (GNU Fortran 10 or later).
function(_tarnvox_gnu_fortran var)
  if(CMAKE_Fortran_COMPILER_LOADED AND CMAKE_Fortran_COMPILER_ID STREQUAL "GNU"
     AND CMAKE_Fortran_COMPILER_VERSION VERSION_GREATER_EQUAL 10)
    set(${var} ON PARENT_SCOPE)
  else()
    set(${var} OFF PARENT_SCOPE)
  endif()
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
      "${remedy} (docs/conventions.md: \"REAL and DOUBLE PRECISION functions: call them through a subroutine\")")
  endif()
endfunction()
# ---- End of the REAL function results.

function(tarnvox_add_wrappers var)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "ONE_FILE_PER_PROTOTYPE"
    "MODE;PROTOTYPES;HEADER;OUTPUT_DIRECTORY"
    "FORTRAN_SOURCES;INTERFACES;INCLUDE_DIRECTORIES;C_HEADERS")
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
  if(mode STREQUAL "-c" AND (ARG_FORTRAN_SOURCES OR ARG_INTERFACES OR ARG_INCLUDE_DIRECTORIES))
    message(FATAL_ERROR "tarnvox_add_wrappers: FORTRAN_SOURCES, INTERFACES and "
      "INCLUDE_DIRECTORIES describe Fortran routines that C calls: they need MODE FORTRAN")
  endif()
  if(mode STREQUAL "-f" AND ARG_C_HEADERS)
    message(FATAL_ERROR "tarnvox_add_wrappers: C_HEADERS declare C functions that "
      "Fortran calls: they need MODE C")
  endif()
  if(NOT ARG_PROTOTYPES AND NOT (mode STREQUAL "-f" AND ARG_FORTRAN_SOURCES))
    message(FATAL_ERROR "tarnvox_add_wrappers: PROTOTYPES <file> is required "
      "(with MODE FORTRAN, FORTRAN_SOURCES <file>... may stand for it)")
  endif()
  if(NOT ARG_HEADER)
    message(FATAL_ERROR "tarnvox_add_wrappers: HEADER <name> is required")
  endif()

  set(outdir "${CMAKE_CURRENT_BINARY_DIR}")
  if(ARG_OUTPUT_DIRECTORY)
    get_filename_component(outdir "${ARG_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(header "${ARG_HEADER}" ABSOLUTE BASE_DIR "${outdir}")
  get_filename_component(header_dir "${header}" DIRECTORY)
  get_filename_component(stem "${header}" NAME_WLE)
  file(MAKE_DIRECTORY "${outdir}" "${header_dir}")

  set(fsources ${ARG_FORTRAN_SOURCES})
  set(user_interfaces ${ARG_INTERFACES})
  set(includes "")
  if(mode STREQUAL "-f")
    _tarnvox_include_dirs(includes "${ARG_INCLUDE_DIRECTORIES}")
  endif()
  set(protos_made "")
  set(protos_interfaces "")
  if(ARG_PROTOTYPES)
    get_filename_component(protos "${ARG_PROTOTYPES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${protos}")
      message(FATAL_ERROR "tarnvox_add_wrappers: no prototypes file ${protos}")
    endif()
    set(shown "${ARG_PROTOTYPES}")
    _tarnvox_check_real_results("${protos}" "${ARG_PROTOTYPES}" "${mode}")
  else()
    # The prototypes, the shims and the C prototypes written from the
    # sources at build time. The shims are Fortran routines of the target
    # and wrapped like the others; the wrappers are checked against what
    # GNU Fortran prints of the sources and the shims, or else against the
    # C prototypes of tarnvox-protos.
    _tarnvox_protos_rule(protos shims protos_interfaces protos_made "${header_dir}" "${stem}"
      "${fsources}" "${includes}")
    get_filename_component(shown "${protos}" NAME)
    list(APPEND fsources "${shims}")
    _tarnvox_gnu_fortran(gnu)
    if(NOT gnu)
      list(APPEND user_interfaces "${protos_interfaces}")
    endif()
  endif()

  set(routines "")
  set(listed "")
  if(ARG_ONE_FILE_PER_PROTOTYPE)
    set(from "")
    if(ARG_PROTOTYPES)
      set(from "${protos}")
    endif()
    _tarnvox_routines_of(routines list_file "${mode}" "${from}" "${outdir}" "${ARG_HEADER}"
      "${ARG_FORTRAN_SOURCES}" "${includes}")
    if(list_file)
      _tarnvox_routines_rule(listed "${mode}" "${protos}" "${shown}" "${ARG_HEADER}" "${list_file}")
    endif()
  endif()
  # The step that finds whether the routines changed runs beside tarnvox's
  # run, which writes the files of the routines it finds either way.
  _tarnvox_wrapper_rule(sources made "${mode}" "${protos}" "${shown}" "${outdir}" "${ARG_HEADER}"
    "${header_dir}" "${stem}" "" ${routines})
  set(generated ${made} ${protos_made} ${listed})
  set(options "")
  # The generated declarations X_NAME() mean "no parameters" under C23.
  if((CMAKE_C_COMPILER_ID STREQUAL "GNU" AND CMAKE_C_COMPILER_VERSION VERSION_GREATER_EQUAL 8)
     OR (CMAKE_C_COMPILER_ID STREQUAL "Clang" AND CMAKE_C_COMPILER_VERSION VERSION_GREATER_EQUAL 6)
     OR (CMAKE_C_COMPILER_ID STREQUAL "AppleClang" AND CMAKE_C_COMPILER_VERSION VERSION_GREATER_EQUAL 10)
     OR CMAKE_C_COMPILER_ID STREQUAL "IntelLLVM")
    list(APPEND options -std=gnu17)
  endif()
  if(NOT mode STREQUAL "-f")
    _tarnvox_c_function_options(c_options "${shown}" "${header_dir}/${stem}_cheaders.h"
      "${sources}" ${ARG_C_HEADERS})
    list(APPEND options ${c_options})
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${options}")
    set(${var} ${generated} PARENT_SCOPE)
    return()
  endif()
  _tarnvox_unchecked_routines("${shown}" "${fsources}" "${user_interfaces}")
  # Each wrapper declares its routine X_NAME() and passes character
  # lengths as int: a prototype of the routine in scope makes the call
  # convert them to the size_t that the Fortran side reads. In the layout
  # of one file per prototype each wrapper gets its own routine's
  # prototype only.
  set(gate OFF)
  if(fsources AND NOT user_interfaces)
    _tarnvox_gnu_fortran(gnu)
    if(gnu)
      _tarnvox_gate_wanted(gate "${fsources}")
    endif()
  endif()
  if(routines)
    set(extracted "${header_dir}/${stem}_interfaces")
  else()
    set(extracted "${header_dir}/${stem}_interfaces.h")
  endif()
  if(gate)
    # A large wrapper source compiles in slices side by side, one for each
    # _TARNVOX_ROUTINES_A_SLICE routines or so, at most 8: counted from the
    # prototypes, or else from the sources.
    set(count 0)
    if(ARG_PROTOTYPES)
      file(READ "${protos}" text)
      string(REGEX MATCHALL ";" semicolons "${text}")
      list(LENGTH semicolons count)
    else()
      list(LENGTH ARG_FORTRAN_SOURCES count)
    endif()
    math(EXPR slices "(${count} + ${_TARNVOX_ROUTINES_A_SLICE} - 1) / ${_TARNVOX_ROUTINES_A_SLICE}")
    if(slices GREATER 8)
      set(slices 8)
    endif()
    _tarnvox_checked_wrappers(more PROTOS "${protos}" SHOWN "${shown}" HEADER "${header}"
      OUTPUT_DIRECTORY "${outdir}" HEADER_DIRECTORY "${header_dir}" STEM "${stem}"
      FORTRAN_SOURCES ${fsources} INCLUDES ${includes} PROTOS_HEADER "${protos_interfaces}"
      SOURCES ${sources} OPTIONS ${options} ROUTINES ${routines} EARLY ${generated}
      SLICES ${slices})
  else()
    _tarnvox_compiler_wrappers(more SHOWN "${shown}" OUTPUT_DIRECTORY "${outdir}"
      EXTRACTED "${extracted}" FORTRAN_SOURCES ${fsources} INCLUDES ${includes}
      INTERFACES ${user_interfaces} SOURCES ${sources} OPTIONS ${options} ROUTINES ${routines})
  endif()
  set(${var} ${generated} ${more} PARENT_SCOPE)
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
