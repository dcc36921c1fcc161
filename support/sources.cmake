# The sources and include folders of the two cores, written once for the
# project (CMakeLists.txt) and the fuzzers (fuzz/CMakeLists.txt).
set(TARNVOX_SRC_DIR ${CMAKE_CURRENT_LIST_DIR}/src)
set(TARNVOX_SOURCES
  ${TARNVOX_SRC_DIR}/tarnvox/tarnvox.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/output.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/parse.cpp
  ${TARNVOX_SRC_DIR}/tarnvox/lex.cpp)
set(TARNVOX_INCLUDE_DIRS ${TARNVOX_SRC_DIR}/tarnvox ${TARNVOX_SRC_DIR}/shared)
set(BRASTEL_SOURCES ${TARNVOX_SRC_DIR}/makefile-assembler/brastel.cpp)
set(BRASTEL_INCLUDE_DIRS ${TARNVOX_SRC_DIR}/makefile-assembler ${TARNVOX_SRC_DIR}/shared)
set(PROTOS_SOURCES ${TARNVOX_SRC_DIR}/protos/protos.cpp)
set(PROTOS_INCLUDE_DIRS ${TARNVOX_SRC_DIR}/protos ${TARNVOX_SRC_DIR}/shared)
