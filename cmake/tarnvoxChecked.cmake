# The checked route: wrappers compiled while the prototypes are extracted.
# With GNU Fortran the wrappers would wait for the extraction of every
# source (a compiler run each) before they compile. Instead they compile
# with the prototypes that tarnvox-protos reads from the same sources in
# one quick run (the gate), and one more compile, of a source that
# includes the wrappers renamed and static (it defines nothing), checks
# them against the compiler's own prototypes once they are extracted:
# that compile is part of the target, so a disagreement still fails the
# build, every time. A wrapped routine that tarnvox-protos cannot declare
# gets the compiler's prototype in the gate's own step, which the build
# names in one line. Included by tarnvoxWrappers.cmake.

# _tarnvox_gate_wanted(<var> <fortran-sources>): whether the wrappers of
# <fortran-sources> can compile with the gate's prototypes. Not where the
# project asks for the compiler's (TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES),
# where tarnvox-protos is missing, where a source goes through the
# preprocessor (whose conditionals it does not follow: .F, .F90, -cpp),
# nor where the Fortran flags change what the types, the form or the
# columns of the sources mean to the compiler.
function(_tarnvox_gate_wanted var fsources)
  set(${var} OFF PARENT_SCOPE)
  _tarnvox_protos_program(protos)
  if(TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES OR NOT protos)
    return()
  endif()
  foreach(f IN LISTS fsources)
    get_filename_component(ext "${f}" LAST_EXT)
    if(NOT ext MATCHES "^\\.(f|for|ftn|f77|f90|f95|f03|f08|f18)$")
      return()
    endif()
  endforeach()
  set(all "${CMAKE_Fortran_FLAGS}")
  foreach(config Debug Release RelWithDebInfo MinSizeRel ${CMAKE_CONFIGURATION_TYPES} ${CMAKE_BUILD_TYPE})
    string(TOUPPER "${config}" upper)
    string(APPEND all " ${CMAKE_Fortran_FLAGS_${upper}}")
  endforeach()
  separate_arguments(all UNIX_COMMAND "${all}")
  foreach(flag IN LISTS all)
    if(flag MATCHES "^-f(default-real-|default-double-|real-[0-9]+-real-|integer-4-integer-|fixed-line-length-|free-form|d-lines-)"
       OR flag STREQUAL "-cpp")
      return()
    endif()
  endforeach()
  set(${var} ON PARENT_SCOPE)
endfunction()

# _tarnvox_gate_rule(<generated-var> <output> <shown> <wrapped> <fortran-sources>
#                    <includes> <protos-header> [<routine>...]): the rule
# that writes the gate's header <output> (with <routine>s, a folder of one
# header per routine) for the wrappers of the tarnvox header <wrapped>
# (of the prototypes file <shown>) from tarnvox-protos: from its run on
# <fortran-sources> with the INCLUDE folders <includes>, or from
# <protos-header> where a tarnvox-protos rule writes one already (and
# then <wrapped> is the prototypes file that it writes beside it). A
# wrapped routine that it does not declare gets the compiler's prototype
# there. The headers are rewritten only when their text changes; the
# rule's stamp comes first in <generated-var>.
function(_tarnvox_gate_rule generated_var output shown wrapped fsources includes protos_header)
  set(routines ${ARGN})
  set(stamp "${output}.gate.stamp")
  set(abs "")
  foreach(f IN LISTS fsources)
    get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND abs "${f}")
  endforeach()
  _tarnvox_list_file("${output}.sources" ${abs})
  set(args "-DTARNVOX_SOURCES=${output}.sources" "-DTARNVOX_WRAPPED=${wrapped}"
           "-DTARNVOX_PROTOTYPES=${shown}")
  set(depends "${output}.sources" "${wrapped}")
  if(includes)
    list(JOIN includes "$<SEMICOLON>" joined)
    list(APPEND args "-DTARNVOX_INCLUDES=${joined}")
  endif()
  if(protos_header)
    # The header of the run that wrote the prototypes file declares each
    # of its routines, and changes with them: an edit of a routine's body
    # runs this step no more.
    list(APPEND args "-DTARNVOX_HEADER=${protos_header}" -DTARNVOX_WRAPPED_PROTOTYPES=ON)
    list(APPEND depends "${protos_header}")
  else()
    list(APPEND depends ${abs})
    _tarnvox_protos_program(protos)
    _tarnvox_protos_widths(widths)
    list(APPEND args "-DTARNVOX_PROTOS=${protos}" "-DTARNVOX_WIDTHS=${widths}")
    if(TARGET tarnvox::tarnvox-protos)
      list(APPEND depends tarnvox::tarnvox-protos)
    endif()
  endif()
  _tarnvox_headers_of(headers args depends "${output}" ${routines})
  # The compiler's command as one list: cmake reads the options that
  # follow a script.
  _tarnvox_fortran_flags(fflags config_flags)
  list(JOIN fflags "$<SEMICOLON>" fflags)
  list(JOIN config_flags "$<SEMICOLON>" config_flags)
  get_filename_component(name "${output}" NAME)
  add_custom_command(OUTPUT "${stamp}"
    BYPRODUCTS ${headers} "${stamp}.names" "${stamp}.log" "${stamp}.text"
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=gate ${args} "-DTARNVOX_OUTPUT=${output}"
            "-DTARNVOX_STAMP=${stamp}"
            "-DTARNVOX_FC=${CMAKE_Fortran_COMPILER}$<SEMICOLON>${fflags}$<SEMICOLON>${config_flags}"
            -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS ${depends} "${_TARNVOX_INTERFACES_SCRIPT}" "${_TARNVOX_PROTOTYPES_SCRIPT}"
    COMMENT "tarnvox: ${name} from tarnvox-protos"
    VERBATIM)
  set(${generated_var} "${stamp}" ${headers} PARENT_SCOPE)
endfunction()

# _tarnvox_check_source(<var> <shown> <protos> <header> <source> <stem>
#                       <header-dir> <per-routine> [<written>]): the rule that writes
# the checking source of the wrappers of <header> into <var>. Its wrappers
# are those of <source>; in the layout of one file per prototype a tarnvox
# run of its own writes them all into one source for it. <written>: the
# prototypes file <protos> is tarnvox-protos's, and the rule reads the
# wrappers from it instead of from <header>, beside tarnvox's run.
function(_tarnvox_check_source var shown protos header source stem header_dir per_routine)
  set(wrapped "${header}")
  set(form "")
  if(ARGN)
    set(wrapped "${protos}")
    set(form -DTARNVOX_WRAPPED_PROTOTYPES=ON)
  endif()
  set(check "${header_dir}/${stem}_check.c")
  set(made "")
  if(per_routine)
    _tarnvox_key(key "${check}")
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-check-${key}")
    file(MAKE_DIRECTORY "${dir}")
    # Not a .c file: the target lists it, and must not compile it.
    set(source "${dir}/${stem}_all.inc")
    add_custom_command(OUTPUT "${source}" "${dir}/${stem}_all.h"
      COMMAND tarnvox::tarnvox -f -i "${protos}" -o "${stem}_all.inc" -h "${stem}_all.h"
      WORKING_DIRECTORY "${dir}"
      DEPENDS "${protos}" tarnvox::tarnvox
      COMMENT "tarnvox: wrappers of ${shown} in one source, for their check"
      VERBATIM)
    set(made "${source}" "${dir}/${stem}_all.h")
  endif()
  add_custom_command(OUTPUT "${check}"
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=check-source "-DTARNVOX_HEADER=${wrapped}" ${form}
            "-DTARNVOX_SOURCE=${source}" "-DTARNVOX_OUTPUT=${check}"
            "-DTARNVOX_PROTOTYPES=${shown}" -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS "${wrapped}" ${made} "${_TARNVOX_INTERFACES_SCRIPT}"
    COMMENT "tarnvox: the check of the wrappers of ${shown}"
    VERBATIM)
  set(${var} "${check}" ${made} PARENT_SCOPE)
endfunction()

# _tarnvox_checked_wrappers(<var> PROTOS <file> SHOWN <name> HEADER <header>
#     OUTPUT_DIRECTORY <dir> HEADER_DIRECTORY <dir> STEM <stem>
#     FORTRAN_SOURCES <file>... [INCLUDES <dir>...] [PROTOS_HEADER <header>]
#     SOURCES <wrapper source>... [OPTIONS <option>...] [ROUTINES <routine>...]
#     [EARLY <file>...] [SLICES <n>]):
# the compile of the wrapper SOURCES (of the prototypes file PROTOS, shown
# as SHOWN, and the tarnvox HEADER) with the gate's prototypes, and of
# their check with those that GNU Fortran prints of FORTRAN_SOURCES; <var>
# gets what the target must list besides the wrapper sources. ROUTINES:
# the layout of one file per prototype. EARLY: the outputs of the rules
# before the gate (tarnvox's run, tarnvox-protos's), to be started first.
# SLICES: the one wrapper source compiled in <n> slices (see
# _tarnvox_slices).
function(_tarnvox_checked_wrappers var)
  cmake_parse_arguments(PARSE_ARGV 1 C ""
    "PROTOS;SHOWN;HEADER;OUTPUT_DIRECTORY;HEADER_DIRECTORY;STEM;PROTOS_HEADER;SLICES"
    "FORTRAN_SOURCES;INCLUDES;SOURCES;OPTIONS;ROUTINES;EARLY")
  set(per_routine OFF)
  set(gate "${C_HEADER_DIRECTORY}/${C_STEM}_sources.h")
  # The compiler's prototypes, which the check reads, in one header in
  # either layout.
  set(extracted "${C_HEADER_DIRECTORY}/${C_STEM}_interfaces.h")
  if(C_ROUTINES)
    set(per_routine ON)
    set(gate "${C_HEADER_DIRECTORY}/${C_STEM}_sources")
  endif()
  if(C_PROTOS_HEADER AND NOT per_routine)
    # tarnvox-protos wrote the prototypes file and its header in one run,
    # and the header declares every routine of the file: the wrappers of
    # one source compile with that header as it stands, and wait for no
    # step after that run.
    set(gate "${C_PROTOS_HEADER}")
    set(gate_generated "")
    set(gate_stamp "${C_PROTOS_HEADER}")
  else()
    # Where tarnvox-protos writes the prototypes file, the gate reads the
    # wrapped routines from it, and runs beside tarnvox's run instead of
    # after it.
    set(wrapped "${C_HEADER}")
    if(C_PROTOS_HEADER)
      set(wrapped "${C_PROTOS}")
    endif()
    _tarnvox_gate_rule(gate_generated "${gate}" "${C_SHOWN}" "${wrapped}" "${C_FORTRAN_SOURCES}"
      "${C_INCLUDES}" "${C_PROTOS_HEADER}" ${C_ROUTINES})
    list(GET gate_generated 0 gate_stamp)
  endif()
  set(written "")
  if(C_PROTOS_HEADER)
    set(written ON)
  endif()
  _tarnvox_check_source(check "${C_SHOWN}" "${C_PROTOS}" "${C_HEADER}" "${C_SOURCES}" "${C_STEM}"
    "${C_HEADER_DIRECTORY}" ${per_routine} ${written})
  # The wrappers' own compile options: the gate's header forced in (one a
  # routine in the layout of one file per prototype).
  if(per_routine)
    _tarnvox_routine_options(own "${C_SHOWN}" "" ON)
  else()
    _tarnvox_routine_options(own "${C_SHOWN}" "${gate}")
  endif()
  set(sliced "")
  if(NOT per_routine AND C_SLICES GREATER 1 AND CMAKE_GENERATOR MATCHES "Ninja")
    _tarnvox_slices(sliced "${C_SHOWN}" "${C_HEADER}" "${C_SOURCES}" "${C_HEADER_DIRECTORY}"
      "${C_STEM}" ${C_SLICES} "${C_OPTIONS};${own}" "${gate}")
  endif()
  if(CMAKE_GENERATOR MATCHES "Ninja")
    # Ninja starts the steps that are ready in the order it read them, and
    # CMake writes a step with the first target that has it: a target for
    # the steps that the wrappers' compile waits for (the gate, tarnvox's
    # runs, the check's source), made before the extraction's, lets them
    # start first, before the many extraction steps hold every job slot.
    # EARLY: the runs of tarnvox-protos and tarnvox before it, which would
    # else be written with the user's target, after every other step.
    _tarnvox_key(key "${gate_stamp}")
    add_custom_target(tarnvox_gate_${key} DEPENDS ${C_EARLY} "${gate_stamp}" ${C_SOURCES}
      "${C_HEADER}" ${check} ${sliced})
  endif()
  _tarnvox_include_flags(include_flags ${C_INCLUDES})
  _tarnvox_extracted_headers(combined unused "${extracted}" "${C_SHOWN}" "${C_FORTRAN_SOURCES}"
    "${include_flags}" "")
  set(generated ${gate_generated} ${check} ${sliced})
  # The check compiles once the prototypes are combined. With Ninja the
  # extraction belongs to a target of its own, on which only the check's
  # compile waits; the Makefile generators build a target's rules before
  # any of its compiles, so there it stays in the target.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    list(GET combined 0 combine_stamp)
    _tarnvox_key(key "${combine_stamp}")
    add_custom_target(tarnvox_check_${key} DEPENDS ${combined})
  else()
    list(APPEND generated ${combined})
  endif()
  _tarnvox_routine_options(check_options "${C_SHOWN}" "${extracted}")
  _tarnvox_renaming_options(quiet)
  list(APPEND check_options ${quiet})
  list(GET check 0 check_source)
  set_source_files_properties("${check_source}" PROPERTIES
    COMPILE_OPTIONS "${C_OPTIONS};${check_options}"
    OBJECT_DEPENDS "${extracted}")
  if(per_routine)
    _tarnvox_own_headers("${C_OUTPUT_DIRECTORY}" "${C_OPTIONS};${own}" "" "${gate}" ${C_ROUTINES})
  else()
    set_source_files_properties(${C_SOURCES} PROPERTIES
      COMPILE_OPTIONS "${C_OPTIONS};${own}"
      OBJECT_DEPENDS "${gate}")
  endif()
  set(${var} ${generated} PARENT_SCOPE)
endfunction()

# _tarnvox_slices(<var> <shown> <header> <source> <header-dir> <stem> <n>
#                 <options> <gate>): under Ninja, the one wrapper source
# <source> compiled as <n> slices side by side (see the slices step of
# tarnvoxInterfaces.cmake) with <options>, in place of one compile that
# Ninja would start only after every compile of the targets made before
# (it starts ready steps in the order it read them): the slices end with
# the library's last compiles. <var> gets what the target must list.
function(_tarnvox_slices var shown header source header_dir stem n options gate)
  set(prefix "${header_dir}/${stem}_slice")
  set(slices "")
  foreach(k RANGE 1 ${n})
    list(APPEND slices "${prefix}${k}.c")
  endforeach()
  add_custom_command(OUTPUT "${prefix}.stamp"
    BYPRODUCTS ${slices}
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=slices "-DTARNVOX_HEADER=${header}"
            "-DTARNVOX_SOURCE=${source}" "-DTARNVOX_OUTPUT=${prefix}" "-DTARNVOX_SLICES=${n}"
            "-DTARNVOX_STAMP=${prefix}.stamp" "-DTARNVOX_PROTOTYPES=${shown}"
            -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS "${header}" "${_TARNVOX_INTERFACES_SCRIPT}" "${_TARNVOX_PROTOTYPES_SCRIPT}"
    COMMENT "tarnvox: the wrappers of ${shown} in ${n} slices"
    VERBATIM)
  _tarnvox_renaming_options(quiet)
  set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${slices} PROPERTIES
    COMPILE_OPTIONS "${options};${quiet}"
    OBJECT_DEPENDS "${gate};${source}")
  set(${var} "${prefix}.stamp" ${slices} PARENT_SCOPE)
endfunction()

# _tarnvox_renaming_options(<var>): the compile options of a source that
# includes the wrappers with some of them renamed and made static (the
# check, a slice): unused, and "static" after the return type.
function(_tarnvox_renaming_options var)
  set(options -Wno-unused-function)
  if(CMAKE_C_COMPILER_ID STREQUAL "GNU")
    list(APPEND options -Wno-old-style-declaration)
  endif()
  set(${var} ${options} PARENT_SCOPE)
endfunction()
