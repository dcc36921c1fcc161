# Run by CPack after the install into its staging folder and before the
# package is made: puts the documentation where and how Debian has it.
# The manual pages are compressed (gzip -9, no name or time stamp in the
# file, so the package is the same from build to build), NEWS.md becomes
# changelog.gz and LICENSE the copyright file; the package tells lintian
# what it holds on purpose (debian/lintian-overrides beside this file);
# every file gets the mode a package needs.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
if(NOT pages)
  file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/man/man*/*.[1-9]")
endif()
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
endforeach()

# changelog.gz in Debian's changelog form, which lintian reads: each
# "## VERSION (YYYY-MM-DD)" section of NEWS.md an entry, its "- " items the
# entry's "  * " lines.
file(GLOB_RECURSE news "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/NEWS.md")
foreach(file IN LISTS news)
  get_filename_component(doc "${file}" DIRECTORY)
  file(STRINGS "${file}" lines)
  set(text "")
  set(open_entry "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9-]+)\\)$")
      string(APPEND text "${open_entry}")
      set(version "${CMAKE_MATCH_1}")
      execute_process(COMMAND env LC_ALL=C date -u -R -d "${CMAKE_MATCH_2}"
        OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "NEWS.md: no date in ${line}")
      endif()
      string(APPEND text "tarnvox (${version}) unstable; urgency=medium\n\n")
      set(open_entry "\n -- ${CPACK_PACKAGE_CONTACT}  ${day}\n\n")
    elseif(version AND line MATCHES "^- (.*)")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(version AND line MATCHES "^  (.*)")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" open_entry "${open_entry}")
  string(APPEND text "${open_entry}")
  file(WRITE "${doc}/changelog" "${text}")
  file(REMOVE "${file}")
  execute_process(COMMAND gzip -9nf "${doc}/changelog" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${doc}/changelog")
  endif()
endforeach()

# The copyright file in Debian's machine-readable form, the licence's text
# as its License paragraph (an empty line written " .").
file(GLOB_RECURSE licences "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/LICENSE")
foreach(file IN LISTS licences)
  get_filename_component(doc "${file}" DIRECTORY)
  file(STRINGS "${file}" lines)
  set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tarnvox

Files: *
Copyright: 2026 The tarnvox developers
License: Expat
")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endforeach()
  file(WRITE "${doc}/copyright" "${text}")
  file(REMOVE "${file}")
endforeach()

# The programs, stripped by the install, lose the compilers' notes too.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/tarnvox"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/brastel")
foreach(program IN LISTS programs)
  execute_process(COMMAND objcopy --remove-section=.comment "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy could not remove the .comment section of ${program}")
  endif()
endforeach()

file(GLOB docs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/tarnvox")
foreach(doc IN LISTS docs)
  get_filename_component(share "${doc}" DIRECTORY)
  get_filename_component(share "${share}" DIRECTORY)
  file(MAKE_DIRECTORY "${share}/lintian/overrides")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides" "${share}/lintian/overrides/tarnvox" COPYONLY)
endforeach()

# The modes a package needs, whatever the checkout's modes or the umask
# that the files above were written under: programs 0755, every other file
# 0644, folders 0755.
execute_process(
  COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -type d -exec chmod 0755 {} +
  RESULT_VARIABLE dirs_status)
execute_process(
  COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -type f ! -path "*/bin/*" -exec chmod 0644 {} +
  RESULT_VARIABLE files_status)
execute_process(
  COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -type f -path "*/bin/*" -exec chmod 0755 {} +
  RESULT_VARIABLE programs_status)
if(NOT dirs_status EQUAL 0 OR NOT files_status EQUAL 0 OR NOT programs_status EQUAL 0)
  message(FATAL_ERROR "could not set the modes of the package's files")
endif()
