# zx_add_java_classes(<target> OUTPUT_DIR <dir> SOURCES a.java b.java)
# Compiles test Java sources into <dir> (a class-path root) before <target> is built.
function(zx_add_java_classes target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES" ${ARGN})
  if(NOT Java_JAVAC_EXECUTABLE)
    message(FATAL_ERROR "javac not found: install the JDK with scripts/setup.sh or set JAVA_HOME.")
  endif()
  set(stamp ${ARG_OUTPUT_DIR}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARG_OUTPUT_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}
    COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -encoding UTF-8 -d ${ARG_OUTPUT_DIR} ${ARG_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ARG_SOURCES}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Compiling Java classes for ${target}"
    VERBATIM)
  add_custom_target(${target}_java DEPENDS ${stamp})
  add_dependencies(${target} ${target}_java)
endfunction()
