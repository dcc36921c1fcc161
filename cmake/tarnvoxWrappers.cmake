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
                         [OUTPUT_DIRECTORY <dir>])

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

  Without ``ONE_FILE_PER_PROTOTYPE`` the wrapper source is named after the
  header with ``.c`` in place of its extension (``HEADER solve_f.h`` gives
  ``solve_f.c``). Every wrapper source includes ``"config.h"`` first: the
  target needs an include directory that holds it (see
  ``tarnvox_detect_conventions``). Editing the prototypes re-runs this
  generator only.

  With ``MODE FORTRAN`` the wrapper sources are compiled without
  optimization (``-O0``) by gcc and clang: the wrappers pass character
  lengths as ``int`` to a Fortran compiler that may read a 64-bit length,
  and only unoptimized code is seen to pass the whole of it.

.. command:: brastel_add_makefile

  ::

    brastel_add_makefile(<output> PLATFORM <name> INPUT <file>)

  Adds a build-time rule, built by default, that assembles ``<output>``
  (relative to the current binary directory) from the input makefile
  ``<file>`` and the platform fragment ``<name>.make``, both relative to
  the current source directory, where brastel runs. The makefile is
  assembled again when the input, the fragment or brastel change.
#]=======================================================================]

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

function(tarnvox_add_wrappers var)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "ONE_FILE_PER_PROTOTYPE"
    "MODE;PROTOTYPES;HEADER;OUTPUT_DIRECTORY" "")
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
  set(outdir "${CMAKE_CURRENT_BINARY_DIR}")
  if(ARG_OUTPUT_DIRECTORY)
    get_filename_component(outdir "${ARG_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(header "${ARG_HEADER}" ABSOLUTE BASE_DIR "${outdir}")
  get_filename_component(header_dir "${header}" DIRECTORY)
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
    get_filename_component(stem "${header}" NAME_WLE)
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
  if(mode STREQUAL "-f")
    # A wrapper of a Fortran routine passes character lengths as int where
    # gfortran reads a 64-bit size_t. Optimized, gcc and clang leave the
    # upper half of the register or stack slot as it was; without
    # optimization they write the whole of it.
    set_source_files_properties(${sources} PROPERTIES
      COMPILE_OPTIONS "$<$<C_COMPILER_ID:GNU,Clang,AppleClang>:-O0>")
  endif()
  set(${var} ${sources} "${header}" PARENT_SCOPE)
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
