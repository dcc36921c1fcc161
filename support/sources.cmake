# The sources and include folders of the two cores, written once for the
# project (CMakeLists.txt) and the fuzzers (fuzz/CMakeLists.txt).
set(TARNVOX_SRC_DIR ${CMAKE_CURRENT_LIST_DIR}/src)
set(TARNVOX_SOURCES
  ${TARNVOX_SRC_DIR}/tarnvox/tarnvox.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/run.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/output.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/lex.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/parse.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/argtable.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/dispatch.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/f77def.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/cdef.cpp)
set(TARNVOX_INCLUDE_DIRS ${TARNVOX_SRC_DIR}/tarnvox ${TARNVOX_SRC_DIR}/shared)
set(BRASTEL_SOURCES ${TARNVOX_SRC_DIR}/makefile-assembler/brastel.cpp)
set(BRASTEL_INCLUDE_DIRS ${TARNVOX_SRC_DIR}/makefile-assembler ${TARNVOX_SRC_DIR}/shared)
set(PROTOS_SOURCES
  ${TARNVOX_SRC_DIR}/protos/protos.cpp
  ${TARNVOX_SRC_DIR}/protos/text.cpp
  ${TARNVOX_SRC_DIR}/protos/declarations.cpp
  ${TARNVOX_SRC_DIR}/protos/headers.cpp
  ${TARNVOX_SRC_DIR}/protos/units.cpp
  ${TARNVOX_SRC_DIR}/protos/kinds.cpp
  ${TARNVOX_SRC_DIR}/protos/mapping.cpp
  ${TARNVOX_SRC_DIR}/protos/source.cpp
  ${TARNVOX_SRC_DIR}/protos/free.cpp
  ${TARNVOX_SRC_DIR}/protos/output.cpp
  ${TARNVOX_SRC_DIR}/protos/files.cpp)
set(PROTOS_INCLUDE_DIRS ${TARNVOX_SRC_DIR}/protos ${TARNVOX_SRC_DIR}/shared)
