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
                         [PROTOTYPES <file>]
                         HEADER <name>
                         [ONE_FILE_PER_PROTOTYPE]
                         [OUTPUT_DIRECTORY <dir>]
                         [FORTRAN_SOURCES <file>...]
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
  again, and the wrappers. With ``ONE_FILE_PER_PROTOTYPE`` the project is
  then configured anew when a source changes.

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
    address that a wrapper passes. One more rule combines them, each
    prototype once under one preamble, into ``<stem>_interfaces.h``
    beside the header, or, with ``ONE_FILE_PER_PROTOTYPE``, into one header
    per routine, ``<stem>_interfaces/NAME.h``, that only ``wr_NAME.c`` is
    compiled with. A header is written only when its text changes, so that
    only the wrappers whose prototype changed compile again.

    The wrappers themselves do not wait for the extraction: they compile
    with the prototypes that ``tarnvox-protos -i`` reads from the same
    sources in one run, ``<stem>_sources.h`` (``<stem>_sources/NAME.h``),
    and one more source of ``<var>``, ``<stem>_check.c``, compiles the
    wrappers once more (renamed and ``static``: it defines nothing) with
    the extracted prototypes forced in, which fails the build where they
    disagree. With Ninja only that compile waits for the extraction. The
    build fails naming a wrapped routine with a CHARACTER argument that
    tarnvox-protos leaves out. They compile with the extracted prototypes
    instead, as the only check, where a source is in free form or
    preprocessed (``.F``, ``-cpp``), where the Fortran flags change the
    types or the columns, where ``INTERFACES``
    is given too, or where ``TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES`` is
    true when the function is called. With another
    Fortran compiler the keyword has no effect (a warning says so unless
    ``INTERFACES`` is given too), but for the ``tarnvox-protos`` prototypes
    that stand for ``PROTOTYPES``.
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
set(_TARNVOX_INTERFACES_SH "${CMAKE_CURRENT_LIST_DIR}/tarnvoxInterfaces.sh")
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

# _tarnvox_interfaces_part(<var> <source>): the file into which a build-time
# rule writes the prototypes that the Fortran compiler prints of <source>
# (an absolute path), one rule per source, compiler and flags in a folder:
# every tarnvox_add_wrappers call of the folder that names the source
# shares it.
function(_tarnvox_interfaces_part var source)
  _tarnvox_fortran_flags(fflags config_flags)
  _tarnvox_protos_program(protos)
  _tarnvox_key(key "${source}\n${CMAKE_Fortran_COMPILER}\n${fflags}\n${config_flags}\n${protos}")
  get_filename_component(name "${source}" NAME)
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
  if(CMAKE_HOST_UNIX)
    # The same step through the shell, which starts faster; it hands a
    # source that the compiler cannot print to the CMake script.
    if(NOT protos)
      set(protos -)
    endif()
    set(step sh "${_TARNVOX_INTERFACES_SH}" "${part}" "${CMAKE_COMMAND}"
             "${_TARNVOX_INTERFACES_SCRIPT}" "${protos}")
  else()
    set(step "${CMAKE_COMMAND}" -DTARNVOX_STEP=extract "-DTARNVOX_OUTPUT=${part}" ${fallback}
             -P "${_TARNVOX_INTERFACES_SCRIPT}")
  endif()
  # In the folder of the parts, where gfortran writes the module files of a
  # source that has any.
  add_custom_command(OUTPUT "${part}"
    COMMAND ${step} -- "${CMAKE_Fortran_COMPILER}" ${fflags} ${config_flags} -- "${source}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/tarnvox-interfaces"
    DEPENDS "${source}" "${_TARNVOX_INTERFACES_SCRIPT}" "${_TARNVOX_INTERFACES_SH}"
            ${fallback_depends}
    COMMENT "tarnvox: interfaces of ${shown}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
endfunction()

# _tarnvox_list_file(<file> [<item>...]): writes the items into <file>, one
# a line, unless it holds them already, so that a rule that depends on it
# runs again only when the list changes.
function(_tarnvox_list_file file)
  list(JOIN ARGN "\n" text)
  file(WRITE "${file}.new" "${text}\n")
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

# _tarnvox_routine_interfaces(<files-var> <generated-var> <output> <prototypes>
#                             <fortran-sources> <interfaces> [<routine>...]):
# the headers that declare the Fortran routines, to be forced into the
# wrappers' compile. From <fortran-sources>, with GNU Fortran, the
# prototypes it prints of each source (one rule each, shared), combined by
# one rule into <output>; with <routine>s (the layout of one file per
# prototype) <output> is a folder of one header <routine>.h per routine,
# and <files-var> leaves it out. Then the user's <interfaces>.
# <generated-var> receives the combined files and the combining rule's
# stamp, which the target must list among its sources. With the gate (see
# _tarnvox_gated_wrappers, which sets them) the caller's variables
# _tarnvox_all (all prototypes in one more header, beside the per-routine
# ones), _tarnvox_wrapped (the tarnvox header) and _tarnvox_gate (the
# gate's stamp) add a rule that checks that every wrapped routine that has
# a length got its prototype from the gate, <output>.gaps.
function(_tarnvox_routine_interfaces files_var generated_var output prototypes fsources user)
  set(routines ${ARGN})
  set(files "")
  set(generated "")
  if(fsources)
    _tarnvox_gnu_fortran(gnu)
    if(gnu)
      # The parts that this call is the first to name are built by a target
      # of its own, which a later call that names them too waits for: with
      # the Makefile generators, a rule that two targets list would run
      # once in each.
      _tarnvox_key(key "${output}")
      set(parts_target "tarnvox_interfaces_${key}")
      set(parts "")
      set(own "")
      set(owners "")
      foreach(f IN LISTS fsources)
        get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        _tarnvox_interfaces_part(part "${f}")
        list(APPEND parts "${part}")
        string(MD5 pkey "${part}")
        get_property(owner DIRECTORY PROPERTY "_TARNVOX_PART_${pkey}")
        if(owner)
          list(APPEND owners "${owner}")
        else()
          set_property(DIRECTORY PROPERTY "_TARNVOX_PART_${pkey}" "${parts_target}")
          list(APPEND own "${part}")
        endif()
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
      if(NOT routines)
        list(APPEND files "${output}")
      endif()
      if(_tarnvox_all)
        list(APPEND args "-DTARNVOX_ALL=${_tarnvox_all}")
        list(APPEND headers "${_tarnvox_all}")
      endif()
      add_custom_command(OUTPUT "${stamp}"
        BYPRODUCTS ${headers}
        COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=combine ${args} "-DTARNVOX_OUTPUT=${output}"
                "-DTARNVOX_STAMP=${stamp}" -P "${_TARNVOX_INTERFACES_SCRIPT}"
        DEPENDS ${parts} ${parts_target} ${depends} "${_TARNVOX_INTERFACES_SCRIPT}"
        COMMENT "tarnvox: interfaces of the routines of ${prototypes}"
        VERBATIM)
      list(APPEND generated "${stamp}" ${headers})
      if(_tarnvox_gate)
        # Apart from the combining, which does not wait for the gate. On
        # the steps' stamps: the Makefile generators have no rules for
        # byproducts.
        if(_tarnvox_all)
          set(combined_header "${_tarnvox_all}")
        else()
          set(combined_header "${output}")
        endif()
        add_custom_command(OUTPUT "${output}.gaps.stamp"
          BYPRODUCTS "${output}.gaps"
          COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=gaps "-DTARNVOX_WRAPPED=${_tarnvox_wrapped}"
                  "-DTARNVOX_GATE=${_tarnvox_gate}" "-DTARNVOX_INTERFACES=${combined_header}"
                  "-DTARNVOX_OUTPUT=${output}.gaps" "-DTARNVOX_PROTOTYPES=${prototypes}"
                  -P "${_TARNVOX_INTERFACES_SCRIPT}"
          COMMAND "${CMAKE_COMMAND}" -E touch "${output}.gaps.stamp"
          DEPENDS "${stamp}" "${_tarnvox_wrapped}" "${_tarnvox_gate}" "${_TARNVOX_INTERFACES_SCRIPT}"
          COMMENT "tarnvox: the prototypes of the wrappers of ${prototypes}"
          VERBATIM)
        list(APPEND generated "${output}.gaps.stamp" "${output}.gaps")
      endif()
    endif()
  endif()
  foreach(h IN LISTS user)
    if(NOT IS_ABSOLUTE "${h}")
      get_filename_component(h "${h}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    get_source_file_property(is_generated "${h}" GENERATED)
    if(NOT EXISTS "${h}" AND NOT is_generated)
      message(FATAL_ERROR "tarnvox_add_wrappers: no interfaces header ${h}")
    endif()
    list(APPEND files "${h}")
  endforeach()
  set(${files_var} ${files} PARENT_SCOPE)
  set(${generated_var} ${generated} PARENT_SCOPE)
endfunction()

# ---- The gate: wrappers compiled while the prototypes are extracted.
# With GNU Fortran the wrappers would wait for the extraction of every
# source (a compiler run each) before they compile. Instead they compile
# with the prototypes that tarnvox-protos reads from the same sources in
# one quick run (the gate), and one more compile, of a source that
# includes the wrappers renamed and static (it defines nothing), checks
# them against the compiler's own prototypes once they are extracted:
# that compile is part of the target, so a disagreement still fails the
# build, every time. A step after the combining (gaps) fails the build
# where a wrapped routine with a CHARACTER argument got no prototype from
# the gate.

# _tarnvox_gate_wanted(<var> <fortran-sources>): whether the wrappers of
# <fortran-sources> can compile with the gate's prototypes. Not where the
# project asks for the compiler's (TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES),
# where tarnvox-protos is missing, where a source is in free form (which
# tarnvox-protos does not read) or goes through the preprocessor (whose
# conditionals it does not follow: .F, -cpp), nor where the Fortran flags
# change what the types or the columns of the sources mean to the compiler.
function(_tarnvox_gate_wanted var fsources)
  set(${var} OFF PARENT_SCOPE)
  _tarnvox_protos_program(protos)
  if(TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES OR NOT protos)
    return()
  endif()
  foreach(f IN LISTS fsources)
    get_filename_component(ext "${f}" LAST_EXT)
    if(NOT ext MATCHES "^\\.(f|for|ftn|f77)$")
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

# _tarnvox_gate_rule(<generated-var> <stamp-var> <output> <fortran-sources>
#                    <protos-header> [<routine>...]): the rule that writes
# the gate's header <output> (with <routine>s, a folder of one header per
# routine) from tarnvox-protos: from its run on <fortran-sources>, or from
# <protos-header> where a tarnvox-protos rule writes one already. The
# header is rewritten only when its text changes.
function(_tarnvox_gate_rule generated_var stamp_var output fsources protos_header)
  set(routines ${ARGN})
  set(stamp "${output}.gate.stamp")
  set(args "")
  set(depends "")
  if(protos_header)
    list(APPEND args "-DTARNVOX_HEADER=${protos_header}")
    list(APPEND depends "${protos_header}")
  else()
    _tarnvox_protos_program(protos)
    _tarnvox_protos_widths(widths)
    set(abs "")
    foreach(f IN LISTS fsources)
      get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      list(APPEND abs "${f}")
    endforeach()
    _tarnvox_list_file("${output}.sources" ${abs})
    list(APPEND args "-DTARNVOX_PROTOS=${protos}" "-DTARNVOX_SOURCES=${output}.sources"
                     "-DTARNVOX_WIDTHS=${widths}")
    list(APPEND depends ${abs} "${output}.sources")
    if(TARGET tarnvox::tarnvox-protos)
      list(APPEND depends tarnvox::tarnvox-protos)
    endif()
  endif()
  _tarnvox_headers_of(headers args depends "${output}" ${routines})
  get_filename_component(shown "${output}" NAME)
  add_custom_command(OUTPUT "${stamp}"
    BYPRODUCTS ${headers} "${stamp}.names" "${stamp}.log"
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=gate ${args} "-DTARNVOX_OUTPUT=${output}"
            "-DTARNVOX_STAMP=${stamp}" -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS ${depends} "${_TARNVOX_INTERFACES_SCRIPT}"
    COMMENT "tarnvox: ${shown} from tarnvox-protos"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  set(${generated_var} "${stamp}" ${headers} PARENT_SCOPE)
  set(${stamp_var} "${stamp}" PARENT_SCOPE)
endfunction()

# _tarnvox_check_source(<var> <prototypes> <protos> <header> <source> <stem>
#                       <header-dir> <per-routine>): the rule that writes
# the checking source of the wrappers of <header> into <var>. Its wrappers
# are those of <source>; in the layout of one file per prototype a tarnvox
# run of its own writes them all into one source for it.
function(_tarnvox_check_source var prototypes protos header source stem header_dir per_routine)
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
      COMMENT "tarnvox: wrappers of ${prototypes} in one source, for their check"
      VERBATIM)
    set(made "${source}" "${dir}/${stem}_all.h")
  endif()
  add_custom_command(OUTPUT "${check}"
    COMMAND "${CMAKE_COMMAND}" -DTARNVOX_STEP=check-source "-DTARNVOX_HEADER=${header}"
            "-DTARNVOX_SOURCE=${source}" "-DTARNVOX_OUTPUT=${check}"
            "-DTARNVOX_PROTOTYPES=${prototypes}" -P "${_TARNVOX_INTERFACES_SCRIPT}"
    DEPENDS "${header}" ${made} "${_TARNVOX_INTERFACES_SCRIPT}"
    COMMENT "tarnvox: the check of the wrappers of ${prototypes}"
    VERBATIM)
  set(${var} "${check}" ${made} PARENT_SCOPE)
endfunction()
# _tarnvox_gated_wrappers(<var> <protos> <prototypes> <header> <outdir>
#                         <header-dir> <stem> <extracted> <fortran-sources>
#                         <protos-header> <sources> <options> <generated>
#                         [<routine>...]): the compile of the wrapper
# <sources> with the gate's prototypes, and of their check with those that
# GNU Fortran prints into <extracted>; <var> gets <generated> and what the
# target must list besides. <routine>s: one file per prototype.
function(_tarnvox_gated_wrappers var protos prototypes header outdir header_dir stem extracted
                                 fsources protos_header sources options generated)
  set(routines ${ARGN})
  set(per_routine OFF)
  if(routines)
    set(per_routine ON)
    set(gate "${header_dir}/${stem}_sources")
    set(_tarnvox_all "${header_dir}/${stem}_interfaces.h")
  else()
    set(gate "${header_dir}/${stem}_sources.h")
    set(_tarnvox_all "")
  endif()
  _tarnvox_gate_rule(gate_generated _tarnvox_gate "${gate}" "${fsources}" "${protos_header}"
    ${routines})
  set(_tarnvox_wrapped "${header}")
  _tarnvox_check_source(check "${prototypes}" "${protos}" "${header}" "${sources}" "${stem}"
    "${header_dir}" ${per_routine})
  if(CMAKE_GENERATOR MATCHES "Ninja")
    # Ninja starts the steps that are ready in the order it read them, and
    # CMake writes a step with the first target that has it: a target for
    # the steps that the wrappers' compile waits for (the gate, tarnvox's
    # runs, the check's source), made before the extraction's, lets them
    # start first, before the many extraction steps hold every job slot.
    _tarnvox_key(key "${_tarnvox_gate}")
    add_custom_target(tarnvox_gate_${key} DEPENDS "${_tarnvox_gate}" ${sources} "${header}"
      ${check})
  endif()
  _tarnvox_routine_interfaces(unused combined "${extracted}" "${prototypes}" "${fsources}" ""
    ${routines})
  list(APPEND generated ${gate_generated} ${check})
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
  if(per_routine)
    set(all "${_tarnvox_all}")
  else()
    set(all "${extracted}")
  endif()
  _tarnvox_routine_options(check_options "${prototypes}" "${all}")
  list(APPEND check_options -Wno-unused-function)
  if(CMAKE_C_COMPILER_ID STREQUAL "GNU")
    # "static" after the return type, from the renaming.
    list(APPEND check_options -Wno-old-style-declaration)
  endif()
  list(GET check 0 check_source)
  set_source_files_properties("${check_source}" PROPERTIES
    COMPILE_OPTIONS "${options};${check_options}"
    OBJECT_DEPENDS "${all};${extracted}.gaps")
  if(per_routine)
    _tarnvox_routine_options(own "${prototypes}" "" ON)
    _tarnvox_own_headers("${outdir}" "${options};${own}" "" "${gate}" ${routines})
  else()
    _tarnvox_routine_options(own "${prototypes}" "${gate}")
    set_source_files_properties(${sources} PROPERTIES
      COMPILE_OPTIONS "${options};${own}"
      OBJECT_DEPENDS "${gate}")
  endif()
  set(${var} ${generated} PARENT_SCOPE)
endfunction()
# ---- End of the gate.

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
    # Configure warns (_tarnvox_unchecked_routines).
    list(APPEND options -O0)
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

# _tarnvox_protos_rule(<protos-var> <shims-var> <interfaces-var> <header-dir>
#                      <stem> <fortran-sources>): a build-time rule that writes
# the prototypes file of the routines of <fortran-sources> with
# tarnvox-protos, the shims of their REAL, DOUBLE PRECISION and COMPLEX
# functions, and their C prototypes; the three files into the variables.
function(_tarnvox_protos_rule protos_var shims_var interfaces_var header_dir stem fsources)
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
  set(protos "${header_dir}/${stem}.proto")
  set(shims "${header_dir}/${stem}_shims.f")
  set(interfaces "${header_dir}/${stem}_protos.h")
  set(depends "")
  if(TARGET tarnvox::tarnvox-protos)
    set(depends tarnvox::tarnvox-protos)
  endif()
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${protos}")
  add_custom_command(OUTPUT "${protos}" "${shims}" "${interfaces}"
    COMMAND "${program}" ${widths} -o "${protos}" -s "${shims}" -i "${interfaces}" ${abs}
    DEPENDS ${abs} ${depends}
    COMMENT "tarnvox-protos: ${shown} from the Fortran sources"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  set(${protos_var} "${protos}" PARENT_SCOPE)
  set(${shims_var} "${shims}" PARENT_SCOPE)
  set(${interfaces_var} "${interfaces}" PARENT_SCOPE)
endfunction()

function(tarnvox_add_wrappers var)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "ONE_FILE_PER_PROTOTYPE"
    "MODE;PROTOTYPES;HEADER;OUTPUT_DIRECTORY" "FORTRAN_SOURCES;INTERFACES;C_HEADERS")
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
  set(shims "")
  if(ARG_PROTOTYPES)
    get_filename_component(protos "${ARG_PROTOTYPES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${protos}")
      message(FATAL_ERROR "tarnvox_add_wrappers: no prototypes file ${protos}")
    endif()
    set(protos_shown "${ARG_PROTOTYPES}")
    _tarnvox_check_real_results("${protos}" "${ARG_PROTOTYPES}" "${mode}")
  else()
    # The prototypes, the shims and the C prototypes written from the
    # sources at build time. The shims are Fortran routines of the target
    # and wrapped like the others; the wrappers are checked against what
    # GNU Fortran prints of the sources and the shims, or else against the
    # C prototypes of tarnvox-protos.
    _tarnvox_protos_rule(protos shims protos_interfaces "${header_dir}" "${stem}" "${fsources}")
    get_filename_component(protos_shown "${protos}" NAME)
    list(APPEND fsources "${shims}")
    _tarnvox_gnu_fortran(gnu)
    if(NOT gnu)
      list(APPEND user_interfaces "${protos_interfaces}")
    endif()
  endif()

  set(routines "")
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
    set(list_protos "${protos}")
    if(NOT ARG_PROTOTYPES)
      # The prototypes written from the sources, here once more, and the
      # project configured anew when a source changes.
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
      execute_process(COMMAND "${protos_program}" ${widths} -o "${list_protos}"
                              -s "${scratch}/shims.f" ${ARG_FORTRAN_SOURCES}
        WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "tarnvox_add_wrappers: tarnvox-protos failed on "
          "${ARG_FORTRAN_SOURCES} (status ${status}):\n${err}")
      endif()
      set(watched "")
      foreach(f IN LISTS ARG_FORTRAN_SOURCES)
        get_filename_component(f "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND watched "${f}")
      endforeach()
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched} "${protos_program}")
    endif()
    execute_process(COMMAND "${program}" ${mode} -m -i "${list_protos}" -h "${ARG_HEADER}"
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
    if(ARG_PROTOTYPES)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${protos}" "${program}")
    else()
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${program}")
    endif()
    set(sources "")
    foreach(name IN LISTS names)
      list(APPEND sources "${outdir}/${name}")
      string(REGEX REPLACE "^wr_(.*)\\.c$" "\\1" routine "${name}")
      list(APPEND routines "${routine}")
    endforeach()
    add_custom_command(OUTPUT ${sources} "${header}"
      COMMAND tarnvox::tarnvox ${mode} -m -i "${protos}" -h "${ARG_HEADER}"
      WORKING_DIRECTORY "${outdir}"
      DEPENDS "${protos}" tarnvox::tarnvox
      COMMENT "tarnvox: wrappers of ${protos_shown}, one file per prototype"
      VERBATIM)
  else()
    get_filename_component(source "${stem}.c" ABSOLUTE BASE_DIR "${header_dir}")
    file(RELATIVE_PATH source_arg "${outdir}" "${source}")
    set(sources "${source}")
    add_custom_command(OUTPUT "${source}" "${header}"
      COMMAND tarnvox::tarnvox ${mode} -i "${protos}" -o "${source_arg}" -h "${ARG_HEADER}"
      WORKING_DIRECTORY "${outdir}"
      DEPENDS "${protos}" tarnvox::tarnvox
      COMMENT "tarnvox: wrappers of ${protos_shown}"
      VERBATIM)
  endif()
  set(generated ${sources} "${header}" ${shims})
  if(mode STREQUAL "-f")
    list(APPEND sources_and_header ${sources} "${header}")
    list(GET sources_and_header 0 rule_output)
    _tarnvox_callers_header("${rule_output}" "${header}")
    _tarnvox_unchecked_routines("${protos_shown}" "${fsources}" "${user_interfaces}")
  endif()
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
    # convert them to the size_t that the Fortran side reads. In the layout
    # of one file per prototype each wrapper gets its own routine's
    # prototype only.
    if(routines)
      set(extracted "${header_dir}/${stem}_interfaces")
    else()
      set(extracted "${header_dir}/${stem}_interfaces.h")
    endif()
    set(gate OFF)
    if(fsources AND NOT user_interfaces)
      _tarnvox_gnu_fortran(gnu)
      if(gnu)
        _tarnvox_gate_wanted(gate "${fsources}")
      endif()
    endif()
    if(gate)
      _tarnvox_gated_wrappers(generated "${protos}" "${protos_shown}" "${header}" "${outdir}"
        "${header_dir}" "${stem}" "${extracted}" "${fsources}" "${protos_interfaces}"
        "${sources}" "${options}" "${generated}" ${routines})
      set(${var} ${generated} PARENT_SCOPE)
      return()
    endif()
    _tarnvox_routine_interfaces(interfaces combined "${extracted}" "${protos_shown}"
      "${fsources}" "${user_interfaces}" ${routines})
    list(APPEND generated ${combined})
    set(per_routine OFF)
    if(routines AND combined)
      set(per_routine ON)
    endif()
    _tarnvox_routine_options(routine_options "${protos_shown}" "${interfaces}" ${per_routine})
    list(APPEND options ${routine_options})
    if(per_routine)
      _tarnvox_own_headers("${outdir}" "${options}" "${interfaces}" "${extracted}" ${routines})
      set(${var} ${generated} PARENT_SCOPE)
      return()
    endif()
    if(interfaces)
      set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS "${interfaces}")
    endif()
  endif()
  if(mode STREQUAL "-c")
    _tarnvox_c_function_options(c_options "${protos_shown}" "${header_dir}/${stem}_cheaders.h"
      "${sources}" ${ARG_C_HEADERS})
    list(APPEND options ${c_options})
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
