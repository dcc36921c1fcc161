# The runs of tarnvox and tarnvox-protos that tarnvox_add_wrappers adds:
# the prototypes file written from the Fortran sources, the wrapper
# sources and header, and the list of routines of the layout of one file
# per prototype; each file written only when its text changes where the
# build tool can make use of it. Included by tarnvoxWrappers.cmake.

# _tarnvox_changed_rule(<var> <stamp> <folder> <comment> OUTPUTS <file>...
#     [DIRS <folder>...] [EXTERN_C <file>] DEPENDS <dependency>...
#     COMMAND <command>...): a
# build-time rule that runs <command> in <folder>, where it writes the
# OUTPUTS (named relative to <folder>). Under Ninja it writes only the
# files whose text changed, through the run step of tarnvoxInterfaces.cmake
# (the folders DIRS made first; a few files of <folder> itself through
# tarnvoxRun.sh on hosts with a POSIX shell, which starts faster), with
# <stamp> standing for the run, and Ninja runs what reads them only when
# they changed. EXTERN_C: the header
# among them that is put between extern "C" guards (see
# tarnvoxCWrappers.cmake) once written. The Makefile
# generators cannot give another target's rule a file that a rule writes
# beside its stamp, so there the rule writes the files as before. <var>
# gets what the target must list: the files, and the stamp where there is
# one. A rule that reads a file depends on the file itself.
function(_tarnvox_changed_rule var stamp folder comment)
  cmake_parse_arguments(PARSE_ARGV 4 R "" "EXTERN_C" "OUTPUTS;DIRS;DEPENDS;COMMAND")
  set(outputs "")
  foreach(f IN LISTS R_OUTPUTS)
    list(APPEND outputs "${folder}/${f}")
  endforeach()
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    set(guard "")
    if(R_EXTERN_C)
      _tarnvox_callers_header(guard "${folder}/${R_EXTERN_C}")
      list(PREPEND guard COMMAND)
    endif()
    add_custom_command(OUTPUT ${outputs}
      COMMAND ${R_COMMAND}
      ${guard}
      WORKING_DIRECTORY "${folder}"
      DEPENDS ${R_DEPENDS} ${_TARNVOX_CWRAPPERS_SCRIPT}
      COMMENT "${comment}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    set(${var} ${outputs} PARENT_SCOPE)
    return()
  endif()
  list(LENGTH R_OUTPUTS n)
  set(flat OFF)
  if(CMAKE_HOST_UNIX AND NOT R_DIRS AND n LESS_EQUAL 8)
    set(flat ON)
    foreach(f IN LISTS R_OUTPUTS)
      if(f MATCHES "/")
        set(flat OFF)
      endif()
    endforeach()
  endif()
  if(flat)
    set(guard "")
    set(guard_files "")
    if(R_EXTERN_C)
      _tarnvox_extern_c_files(open close)
      set(guard -x "${R_EXTERN_C}" "${open}" "${close}")
      set(guard_files "${open}" "${close}")
    endif()
    add_custom_command(OUTPUT "${stamp}"
      BYPRODUCTS ${outputs}
      COMMAND sh "${_TARNVOX_RUN_SH}" "${stamp}" "${folder}" ${guard} -- ${R_COMMAND}
      DEPENDS ${R_DEPENDS} "${_TARNVOX_RUN_SH}" ${guard_files}
      COMMENT "${comment}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    set(${var} "${stamp}" ${outputs} PARENT_SCOPE)
    return()
  endif()
  set(dirs "")
  if(R_DIRS)
    list(JOIN R_DIRS "$<SEMICOLON>" joined)
    set(dirs "-DTARNVOX_DIRS=${joined}")
  endif()
  if(R_EXTERN_C)
    list(APPEND dirs "-DTARNVOX_EXTERN_C=${R_EXTERN_C}")
  endif()
  # The command as one list: cmake reads the options that follow a script.
  list(JOIN R_COMMAND "$<SEMICOLON>" command)
  add_custom_command(OUTPUT "${stamp}"
    BYPRODUCTS ${outputs}
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=run "-DTARNVOX_OUTPUT=${folder}"
            "-DTARNVOX_STAMP=${stamp}" ${dirs} "-DTARNVOX_COMMAND=${command}"
            -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS ${R_DEPENDS} "${_TARNVOX_INTERFACES_SCRIPT}" "${_TARNVOX_PROTOTYPES_SCRIPT}"
            "${_TARNVOX_CWRAPPERS_SCRIPT}"
    COMMENT "${comment}"
    VERBATIM)
  set(${var} "${stamp}" ${outputs} PARENT_SCOPE)
endfunction()

# _tarnvox_protos_rule(<protos-var> <shims-var> <interfaces-var> <made-var>
#                      <header-dir> <stem> <fortran-sources> <includes>): a
# build-time rule that writes the prototypes file of the routines of
# <fortran-sources> (their INCLUDE files found in <includes>) with
# tarnvox-protos, the shims of their REAL, DOUBLE PRECISION and COMPLEX
# functions, and their C prototypes, each only when its text changes; the
# three files into the variables, and what the target must list into
# <made-var>.
# A source that tarnvox-protos cannot read is left out, and it says so.
function(_tarnvox_protos_rule protos_var shims_var interfaces_var made_var header_dir stem fsources
                              includes)
  _tarnvox_protos_program(program)
  if(NOT program)
    message(FATAL_ERROR "tarnvox_add_wrappers: without PROTOTYPES the prototypes are "
      "written from FORTRAN_SOURCES by tarnvox-protos, which this tarnvox package lacks; "
      "set TARNVOX_PROTOS_EXECUTABLE to its path")
  endif()
  set(abs "")
  foreach(f IN LISTS fsources)
    get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND abs "${f}")
  endforeach()
  # Sources compiled with 8-byte default integers and logicals.
  _tarnvox_protos_widths(widths)
  _tarnvox_include_flags(include_flags ${includes})
  set(protos "${header_dir}/${stem}.proto")
  set(shims "${header_dir}/${stem}_shims.f")
  set(interfaces "${header_dir}/${stem}_protos.h")
  set(depends "")
  if(TARGET tarnvox::tarnvox-protos)
    set(depends tarnvox::tarnvox-protos)
  endif()
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${protos}")
  _tarnvox_changed_rule(made "${protos}.stamp" "${header_dir}"
    "tarnvox-protos: ${shown} from the Fortran sources"
    OUTPUTS "${stem}.proto" "${stem}_shims.f" "${stem}_protos.h"
    DEPENDS ${abs} ${depends}
    COMMAND "${program}" ${widths} ${include_flags} --keep-going -o "${stem}.proto"
            -s "${stem}_shims.f" -i "${stem}_protos.h" ${abs})
  set(${protos_var} "${protos}" PARENT_SCOPE)
  set(${shims_var} "${shims}" PARENT_SCOPE)
  set(${interfaces_var} "${interfaces}" PARENT_SCOPE)
  set(${made_var} ${made} PARENT_SCOPE)
endfunction()

# _tarnvox_routines_of(<var> <list-var> <mode> <protos> <outdir> <header>
#                     <fortran-sources> <includes>): the routines of the
# prototypes file <protos>, for the layout of one file per prototype
# whose header is <header> in <outdir>, as tarnvox names
# their files: it writes them once into a scratch folder at configure
# time, and the project is configured anew when <protos> changes. Without
# <protos>, from the prototypes that tarnvox-protos writes of
# <fortran-sources> here too, and <list-var> gets the file that lists
# them: the project is configured anew when that changes, which a step of
# the build does where it finds that they changed (see
# _tarnvox_routines_rule), not on every edit of a source.
function(_tarnvox_routines_of var list_var mode protos outdir header fsources includes)
  _tarnvox_program(program)
  _tarnvox_key(key "${outdir}/${header}")
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-list-${key}")
  file(REMOVE_RECURSE "${scratch}")
  get_filename_component(scratch_header "${header}" ABSOLUTE BASE_DIR "${scratch}")
  get_filename_component(scratch_header_dir "${scratch_header}" DIRECTORY)
  file(MAKE_DIRECTORY "${scratch}" "${scratch_header_dir}")
  set(list_protos "${protos}")
  if(NOT protos)
    _tarnvox_program(protos_program tarnvox-protos)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
    set(list_protos "${scratch}/routines.proto")
    # With the widths of the build type configured (the routines that
    # --integer-8 skips are not the same).
    separate_arguments(now UNIX_COMMAND "${CMAKE_Fortran_FLAGS} ${CMAKE_Fortran_FLAGS_${build_type}}")
    set(widths "")
    if("-fdefault-integer-8" IN_LIST now)
      set(widths --integer-8)
    endif()
    _tarnvox_include_flags(include_flags ${includes})
    execute_process(COMMAND "${protos_program}" ${widths} ${include_flags} --keep-going
                            -o "${list_protos}" -s "${scratch}/shims.f" ${fsources}
      WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      RESULT_VARIABLE status
      OUTPUT_VARIABLE out
      ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "tarnvox_add_wrappers: tarnvox-protos failed on "
        "${fsources} (status ${status}):\n${err}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${protos_program}")
  else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${protos}")
  endif()
  execute_process(COMMAND "${program}" ${mode} -m -i "${list_protos}" -h "${header}"
    WORKING_DIRECTORY "${scratch}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tarnvox_add_wrappers: tarnvox failed on ${list_protos} (status ${status}):\n${err}")
  endif()
  file(GLOB names RELATIVE "${scratch}" "${scratch}/wr_*.c")
  list(SORT names)
  file(REMOVE_RECURSE "${scratch}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${program}")
  set(routines "")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^wr_(.*)\\.c$" "\\1" routine "${name}")
    list(APPEND routines "${routine}")
  endforeach()
  set(list_file "")
  if(NOT protos)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-list-${key}.routines")
    _tarnvox_list_file("${list_file}" ${routines})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  endif()
  set(${var} "${routines}" PARENT_SCOPE)
  set(${list_var} "${list_file}" PARENT_SCOPE)
endfunction()

# _tarnvox_routines_rule(<var> <mode> <protos> <shown> <header> <list>): the
# build-time rule that finds the routines of the prototypes file <protos>
# (shown as <shown>) as tarnvox names their files, and where they are not
# those of the list file <list> that the project was configured with,
# rewrites it, so that the next build configures the project anew and
# compiles the new wrappers, and says so in one line; <var> gets its
# stamp, for the target to list.
function(_tarnvox_routines_rule var mode protos shown header list_file)
  set(stamp "${list_file}.stamp")
  get_filename_component(header_in "${header}" DIRECTORY)
  set(command "$<TARGET_FILE:tarnvox::tarnvox>" ${mode} -m -i "${protos}" -h "${header}")
  list(JOIN command "$<SEMICOLON>" command)
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=routines "-DTARNVOX_COMMAND=${command}"
            "-DTARNVOX_DIRS=${header_in}" "-DTARNVOX_LIST=${list_file}" "-DTARNVOX_STAMP=${stamp}"
            "-DTARNVOX_PROTOTYPES=${shown}" -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS "${protos}" tarnvox::tarnvox "${_TARNVOX_INTERFACES_SCRIPT}"
    COMMENT "tarnvox: the routines of ${shown}"
    VERBATIM)
  set(${var} "${stamp}" PARENT_SCOPE)
endfunction()

# _tarnvox_wrapper_rule(<sources-var> <made-var> <mode> <protos> <shown> <outdir>
#                       <header-arg> <header-dir> <stem> <depends> [<routine>...]):
# the build-time rule that runs tarnvox on <protos>, writing the header
# <header-arg> (relative to <outdir>) and the wrapper source <stem>.c
# beside it, or with <routine>s one source wr_<routine>.c each in
# <outdir>, each only when its text changes, after <depends>;
# <sources-var> gets the wrapper sources, <made-var> what the target must
# list.
function(_tarnvox_wrapper_rule sources_var made_var mode protos shown outdir header_arg header_dir stem
                               depends)
  set(routines ${ARGN})
  get_filename_component(header_in "${header_arg}" DIRECTORY)
  set(outputs "${header_arg}")
  if(routines)
    set(sources "")
    foreach(routine IN LISTS routines)
      list(APPEND sources "${outdir}/wr_${routine}.c")
      list(APPEND outputs "wr_${routine}.c")
    endforeach()
    set(command "$<TARGET_FILE:tarnvox::tarnvox>" ${mode} -m -i "${protos}" -h "${header_arg}")
    set(comment "tarnvox: wrappers of ${shown}, one file per prototype")
  else()
    get_filename_component(source "${stem}.c" ABSOLUTE BASE_DIR "${header_dir}")
    file(RELATIVE_PATH source_arg "${outdir}" "${source}")
    set(sources "${source}")
    list(APPEND outputs "${source_arg}")
    set(command "$<TARGET_FILE:tarnvox::tarnvox>" ${mode} -i "${protos}" -o "${source_arg}"
                -h "${header_arg}")
    set(comment "tarnvox: wrappers of ${shown}")
  endif()
  # The header that the callers include works from C++ too.
  set(guard "")
  set(extern_c "")
  get_filename_component(header "${header_arg}" ABSOLUTE BASE_DIR "${outdir}")
  if(mode STREQUAL "-f")
    _tarnvox_callers_header(guard "${header}")
    list(PREPEND guard COMMAND)
    set(extern_c EXTERN_C "${header_arg}")
  endif()
  if(header_in MATCHES "^\\.\\.(/|$)" OR IS_ABSOLUTE "${header_arg}")
    # A header outside the output directory: written where it stands.
    add_custom_command(OUTPUT ${sources} "${header}"
      COMMAND ${command}
      ${guard}
      WORKING_DIRECTORY "${outdir}"
      DEPENDS "${protos}" tarnvox::tarnvox ${depends}
      COMMENT "${comment}"
      VERBATIM)
    set(made ${sources} "${header}")
  else()
    _tarnvox_key(key "${outdir}/${header_arg}")
    _tarnvox_changed_rule(made "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-run-${key}.stamp"
      "${outdir}" "${comment}" OUTPUTS ${outputs} DIRS ${header_in} ${extern_c}
      DEPENDS "${protos}" tarnvox::tarnvox ${depends}
      COMMAND ${command})
  endif()
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${made_var} ${made} PARENT_SCOPE)
endfunction()
