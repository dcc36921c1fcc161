# The extraction: build-time rules that have GNU Fortran print the C
# prototypes of the routines of each Fortran source
# (-fc-prototypes-external), and one rule that combines them into the
# headers forced into the wrappers' compile or their check. Included by
# tarnvoxWrappers.cmake; the steps are those of tarnvoxInterfaces.cmake.

# _tarnvox_fortran_flags(<flags-var> <config-flags-var>): CMAKE_Fortran_FLAGS
# as a list, and the build type's flags as generator expressions, chosen
# when a rule runs (multi-config generators have no single build type at
# configure time).
function(_tarnvox_fortran_flags flags_var config_var)
  separate_arguments(fflags UNIX_COMMAND "${CMAKE_Fortran_FLAGS}")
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
  set(${flags_var} ${fflags} PARENT_SCOPE)
  set(${config_var} ${config_flags} PARENT_SCOPE)
endfunction()

# _tarnvox_protos_widths(<var>): --integer-8 where the Fortran flags (or a
# build type's, as a generator expression) hold -fdefault-integer-8.
function(_tarnvox_protos_widths var)
  _tarnvox_fortran_flags(fflags config_flags)
  set(widths "")
  if("-fdefault-integer-8" IN_LIST fflags)
    set(widths --integer-8)
  else()
    foreach(config Debug Release RelWithDebInfo MinSizeRel ${CMAKE_CONFIGURATION_TYPES} ${CMAKE_BUILD_TYPE})
      string(TOUPPER "${config}" upper)
      separate_arguments(flags UNIX_COMMAND "${CMAKE_Fortran_FLAGS_${upper}}")
      if("-fdefault-integer-8" IN_LIST flags)
        list(APPEND widths "$<$<CONFIG:${config}>:--integer-8>")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES widths)
  endif()
  set(${var} "${widths}" PARENT_SCOPE)
endfunction()

# Sources printed by one compiler run (see tarnvoxInterfaces.sh), at most:
# more makes a rebuild after an edit of one source slower. Fewer where the
# sources are few: a run for each processor of the host but two, so that
# the longest run, which the check waits for, is short, and the runs of
# tarnvox and tarnvox-protos that the wrappers wait for find a processor
# free (Ninja would else start them only when a run of the compiler ends).
set(_TARNVOX_SOURCES_A_RUN 32)
cmake_host_system_information(RESULT _TARNVOX_PROCESSORS QUERY NUMBER_OF_LOGICAL_CORES)
if(NOT _TARNVOX_PROCESSORS GREATER 0)
  set(_TARNVOX_PROCESSORS 1)
endif()
math(EXPR _TARNVOX_EXTRACTION_RUNS "${_TARNVOX_PROCESSORS} - 2")
if(NOT _TARNVOX_EXTRACTION_RUNS GREATER 0)
  set(_TARNVOX_EXTRACTION_RUNS 1)
endif()

# _tarnvox_interfaces_part(<var> <sources> <includes> [<part>...]): the file into
# which a build-time rule writes the prototypes that the Fortran compiler
# prints of <sources> (absolute paths: one, or several of one folder,
# printed by one run of the compiler on hosts with a POSIX shell),
# searching the INCLUDE folders <includes> (see _tarnvox_include_flags),
# one rule per sources, compiler, flags and folders in a directory: every
# tarnvox_add_wrappers call of the directory that names the same sources
# with them shares it. The rule runs after those of the <part>s (whose
# module files it reads).
function(_tarnvox_interfaces_part var sources includes)
  set(after ${ARGN})
  _tarnvox_fortran_flags(fflags config_flags)
  list(APPEND fflags ${includes})
  _tarnvox_protos_program(protos)
  _tarnvox_key(key "${sources}\n${CMAKE_Fortran_COMPILER}\n${fflags}\n${config_flags}\n${protos}")
  list(GET sources 0 source)
  list(LENGTH sources n)
  get_filename_component(name "${source}" NAME)
  if(n GREATER 1)
    math(EXPR more "${n} - 1")
    set(name "${name}+${more}")
  endif()
  set(part "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-interfaces/${name}.${key}.part")
  set(${var} "${part}" PARENT_SCOPE)
  get_property(done DIRECTORY PROPERTY _TARNVOX_INTERFACES_PARTS)
  if("${part}" IN_LIST done)
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY _TARNVOX_INTERFACES_PARTS "${part}")
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-interfaces")
  set(fallback "")
  set(fallback_depends "")
  if(protos)
    set(fallback "-DTARNVOX_PROTOS=${protos}")
    if(TARGET tarnvox::tarnvox-protos)
      set(fallback_depends tarnvox::tarnvox-protos)
    endif()
  endif()
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${source}")
  if(shown MATCHES "^\\.\\./")
    file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${source}")
  endif()
  if(n GREATER 1)
    string(APPEND shown " and ${more} more")
  endif()
  if(CMAKE_HOST_UNIX)
    # The same step through the shell, which starts faster; it hands a
    # source that the compiler cannot print to the CMake script. Under
    # Ninja a part whose text did not change keeps its time (-k), and the
    # combining does not run again.
    if(NOT protos)
      set(protos -)
    endif()
    set(keep "")
    if(CMAKE_GENERATOR MATCHES "Ninja")
      set(keep -k)
    endif()
    set(step sh "${_TARNVOX_INTERFACES_SH}" ${keep} "${part}" "${CMAKE_COMMAND}"
             "${_TARNVOX_INTERFACES_SCRIPT}" "${protos}")
  else()
    set(step "${CMAKE_COMMAND}" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=${part}" ${fallback}
             -P "${_TARNVOX_INTERFACES_SCRIPT}")
  endif()
  # In the folder of the parts, where gfortran writes the module files of a
  # source that has any.
  add_custom_command(OUTPUT "${part}"
    COMMAND ${step} -- "${CMAKE_Fortran_COMPILER}" ${fflags} ${config_flags} -- ${sources}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-interfaces"
    DEPENDS ${sources} ${after} "${_TARNVOX_INTERFACES_SCRIPT}" "${_TARNVOX_INTERFACES_SH}"
            "${_TARNVOX_PROTOTYPES_SCRIPT}" ${fallback_depends}
    COMMENT "tarnvox: interfaces of ${shown}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
endfunction()

# _tarnvox_source_groups(<var> <sources>): <sources> (absolute paths) as
# the groups that one compiler run prints: on hosts with a POSIX shell, up
# to _TARNVOX_SOURCES_A_RUN sources (fewer where the sources are few) of
# one folder and suffix that stand
# together in the list, each group a string with "|" between its sources;
# elsewhere one source a group. A source that goes through the
# preprocessor (an upper-case suffix, or -cpp in the flags) is a group of
# its own: the macros of one would reach the next.
function(_tarnvox_source_groups var)
  set(groups "")
  set(group "")
  set(n 0)
  set(last "")
  list(LENGTH ARGN count)
  math(EXPR a_run "(${count} + ${_TARNVOX_EXTRACTION_RUNS} - 1) / ${_TARNVOX_EXTRACTION_RUNS}")
  if(a_run GREATER _TARNVOX_SOURCES_A_RUN)
    set(a_run ${_TARNVOX_SOURCES_A_RUN})
  elseif(a_run LESS 1)
    set(a_run 1)
  endif()
  _tarnvox_fortran_flags(fflags config_flags)
  set(alone OFF)
  if(NOT CMAKE_HOST_UNIX OR "-cpp" IN_LIST fflags OR config_flags MATCHES "-cpp")
    set(alone ON)
  endif()
  foreach(f IN LISTS ARGN)
    get_filename_component(dir "${f}" DIRECTORY)
    get_filename_component(ext "${f}" LAST_EXT)
    set(kind "${dir}|${ext}")
    if(alone OR NOT ext MATCHES "^\\.[a-z0-9]+$" OR f MATCHES "[|]")
      set(kind "")
    endif()
    if(group AND (kind STREQUAL "" OR NOT kind STREQUAL last
                  OR n GREATER_EQUAL a_run))
      list(APPEND groups "${group}")
      set(group "")
      set(n 0)
    endif()
    if(group)
      string(APPEND group "|${f}")
    else()
      set(group "${f}")
    endif()
    math(EXPR n "${n} + 1")
    set(last "${kind}")
  endforeach()
  if(group)
    list(APPEND groups "${group}")
  endif()
  set(${var} "${groups}" PARENT_SCOPE)
endfunction()

# _tarnvox_list_file(<file> [<item>...]): writes the items into <file>, one
# a line, unless it holds them already, so that a rule that depends on it
# runs again only when the list changes.
function(_tarnvox_list_file file)
  list(JOIN ARGN "\n" text)
  _tarnvox_text_file("${file}" "${text}\n")
endfunction()

# _tarnvox_text_file(<file> <text>): writes <text> into <file> at
# configure time unless it holds it already.
function(_tarnvox_text_file file text)
  file(WRITE "${file}.new" "${text}")
  configure_file("${file}.new" "${file}" COPYONLY)
  file(REMOVE "${file}.new")
endfunction()

# _tarnvox_headers_of(<headers-var> <args-var> <depends-var> <output>
#                     [<routine>...]): the headers that a step of
# tarnvoxInterfaces.cmake writes into <output>: <output> itself, or with
# <routine>s one header each in the folder <output>, whose names the step
# reads from <output>.routines (its argument and dependency appended to
# the other two variables).
function(_tarnvox_headers_of headers_var args_var depends_var output)
  set(args ${${args_var}})
  set(depends ${${depends_var}})
  set(headers "")
  if(ARGN)
    _tarnvox_list_file("${output}.routines" ${ARGN})
    list(APPEND args "-DTARNVOX_ROUTINES=${output}.routines")
    list(APPEND depends "${output}.routines")
    foreach(r IN LISTS ARGN)
      list(APPEND headers "${output}/${r}.h")
    endforeach()
  else()
    set(headers "${output}")
  endif()
  set(${headers_var} ${headers} PARENT_SCOPE)
  set(${args_var} ${args} PARENT_SCOPE)
  set(${depends_var} ${depends} PARENT_SCOPE)
endfunction()

# _tarnvox_include_dirs(<var> <dirs>): the folders where the Fortran
# sources' INCLUDE files are found, as the Fortran compile of the
# directory finds them: <dirs> (the call's INCLUDE_DIRECTORIES, relative
# to the current source directory), the directory's include_directories(),
# and the -I folders of the Fortran flags. Each source's own folder is
# searched first by tarnvox-protos and the compiler alike.
function(_tarnvox_include_dirs var dirs)
  set(all "")
  foreach(d IN LISTS dirs)
    get_filename_component(d "${d}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND all "${d}")
  endforeach()
  get_property(own DIRECTORY PROPERTY INCLUDE_DIRECTORIES)
  list(APPEND all ${own})
  separate_arguments(fflags UNIX_COMMAND "${CMAKE_Fortran_FLAGS}")
  set(next OFF)
  foreach(flag IN LISTS fflags)
    if(next)
      list(APPEND all "${flag}")
      set(next OFF)
    elseif(flag STREQUAL "-I")
      set(next ON)
    elseif(flag MATCHES "^-I(.+)$")
      list(APPEND all "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES all)
  set(${var} "${all}" PARENT_SCOPE)
endfunction()

# _tarnvox_include_flags(<var> <dirs>): -I<dir> for each of <dirs>.
function(_tarnvox_include_flags var)
  set(flags "")
  foreach(d IN LISTS ARGN)
    list(APPEND flags "-I${d}")
  endforeach()
  set(${var} "${flags}" PARENT_SCOPE)
endfunction()

# _tarnvox_own_part(<own-var> <owners-var> <part> <target>): <part> is
# built by <target> where no call of the directory named it before (added
# to <own-var>), else by the target of the call that did (added to
# <owners-var>).
macro(_tarnvox_own_part own_var owners_var part target)
  string(MD5 _tarnvox_pkey "${part}")
  get_property(_tarnvox_owner DIRECTORY PROPERTY "_TARNVOX_PART_${_tarnvox_pkey}")
  if(_tarnvox_owner)
    list(APPEND ${owners_var} "${_tarnvox_owner}")
  else()
    set_property(DIRECTORY PROPERTY "_TARNVOX_PART_${_tarnvox_pkey}" "${target}")
    list(APPEND ${own_var} "${part}")
  endif()
endmacro()

# _tarnvox_module_sources(<var> <source>...): those of the sources in free
# form that define a module (a line "module NAME"), as configure finds
# them.
function(_tarnvox_module_sources var)
  set(found "")
  foreach(f IN LISTS ARGN)
    get_filename_component(ext "${f}" LAST_EXT)
    string(TOLOWER "${ext}" ext)
    if(ext MATCHES "^\\.f(90|95|03|08|18)$" AND EXISTS "${f}")
      file(STRINGS "${f}" lines LIMIT_COUNT 1
        REGEX "^[ \t]*[Mm][Oo][Dd][Uu][Ll][Ee][ \t]+[A-Za-z][A-Za-z0-9_]*[ \t]*(!.*)?$")
      if(lines)
        list(APPEND found "${f}")
      endif()
    endif()
  endforeach()
  set(${var} "${found}" PARENT_SCOPE)
endfunction()

# _tarnvox_extracted_headers(<generated-var> <target-var> <output> <prototypes>
#                            <fortran-sources> <includes> <all> [<routine>...]):
# the rules that write the prototypes that GNU Fortran prints of each of
# <fortran-sources> (one rule a source, shared in the directory; the
# INCLUDE folders <includes> as -I flags), combined by one rule into the
# header <output>; with <routine>s (the layout of one file per prototype)
# <output> is a folder of one header <routine>.h per routine, and <all>,
# if not "", gets all of them in one header too. <generated-var> receives
# the combining rule's stamp and the headers, which a target must list
# among its sources; <target-var> the target that builds the extraction
# steps that this call is the first to name.
function(_tarnvox_extracted_headers generated_var target_var output prototypes fsources includes all)
  set(routines ${ARGN})
  # The parts that this call is the first to name are built by a target of
  # its own, which a later call that names them too waits for: with the
  # Makefile generators, a rule that two targets list would run once in
  # each.
  _tarnvox_key(key "${output}")
  set(parts_target "tarnvox_interfaces_${key}")
  set(parts "")
  set(own "")
  set(owners "")
  set(abs "")
  foreach(f IN LISTS fsources)
    get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND abs "${f}")
  endforeach()
  # The sources in free form that define modules are printed first, each
  # alone, and every other part waits for them: the compiler reads the
  # module files they leave in the parts' folder.
  _tarnvox_module_sources(modules ${abs})
  set(others "")
  foreach(f IN LISTS abs)
    if(NOT f IN_LIST modules)
      list(APPEND others "${f}")
    endif()
  endforeach()
  _tarnvox_source_groups(groups ${others})
  set(module_parts "")
  foreach(f IN LISTS modules)
    _tarnvox_interfaces_part(part "${f}" "${includes}" ${module_parts})
    list(APPEND parts "${part}")
    list(APPEND module_parts "${part}")
    _tarnvox_own_part(own owners "${part}" "${parts_target}")
  endforeach()
  foreach(group IN LISTS groups)
    string(REPLACE "|" ";" group "${group}")
    _tarnvox_interfaces_part(part "${group}" "${includes}" ${module_parts})
    list(APPEND parts "${part}")
    _tarnvox_own_part(own owners "${part}" "${parts_target}")
  endforeach()
  add_custom_target(${parts_target} DEPENDS ${own})
  if(owners)
    list(REMOVE_DUPLICATES owners)
    add_dependencies(${parts_target} ${owners})
  endif()
  # The lists of parts and routines in files that change only when they
  # do: the combining rule depends on them.
  set(stamp "${output}.stamp")
  _tarnvox_list_file("${output}.parts" ${parts})
  set(args "-DTARNVOX_PARTS=${output}.parts")
  set(depends "${output}.parts")
  _tarnvox_headers_of(headers args depends "${output}" ${routines})
  if(all)
    list(APPEND args "-DTARNVOX_ALL=${all}")
    list(APPEND headers "${all}")
  endif()
  # Under Ninja the parts themselves are enough: a dependency on their
  # target would make every rule of the target that lists the combined
  # headers wait for it, the rule of a part of a generated source too.
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    list(APPEND depends ${parts_target})
  endif()
  add_custom_command(OUTPUT "${stamp}"
    BYPRODUCTS ${headers}
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=combine ${args} "-DTARNVOX_OUTPUT=${output}"
            "-DTARNVOX_STAMP=${stamp}" -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS ${parts} ${depends} "${_TARNVOX_INTERFACES_SCRIPT}" "${_TARNVOX_PROTOTYPES_SCRIPT}"
    COMMENT "tarnvox: interfaces of the routines of ${prototypes}"
    VERBATIM)
  set(${generated_var} "${stamp}" ${headers} PARENT_SCOPE)
  set(${target_var} "${parts_target}" PARENT_SCOPE)
endfunction()
