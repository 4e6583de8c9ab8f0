# The game's generated resources in <build>/resources, and zx_resources, the interface target that hands
# their folder to whoever links it. The generator writes the folder (with espeak-ng's voices when the
# machine has it); each COMMAND after it then runs on the folder (the native build makes the compressed
# siblings of the pictures). Everything is made again when a program in DEPENDS changes; files whose bytes
# stay the same keep their times.
set(ZX_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
find_program(ZX_ESPEAK_PROGRAM espeak-ng)

function(zx_generate_resources)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "GENERATOR" "THEN;DEPENDS")
  set(espeak)
  if(ZX_ESPEAK_PROGRAM)
    set(espeak --espeak ${ZX_ESPEAK_PROGRAM})
  else()
    message(WARNING "espeak-ng not found: character voices will be chirps")
  endif()
  set(then)
  foreach(program IN LISTS arg_THEN)
    list(APPEND then COMMAND ${program} ${ZX_RESOURCE_DIR})
  endforeach()
  add_custom_command(
    OUTPUT ${ZX_RESOURCE_DIR}/.generated
    COMMAND ${arg_GENERATOR} --out ${ZX_RESOURCE_DIR} ${espeak}
    ${then}
    COMMAND ${CMAKE_COMMAND} -E touch ${ZX_RESOURCE_DIR}/.generated
    DEPENDS ${arg_DEPENDS}
    COMMENT "Generating game resources"
    VERBATIM)
  add_custom_target(zx_resources_generate ALL DEPENDS ${ZX_RESOURCE_DIR}/.generated)

  add_library(zx_resources INTERFACE)
  add_dependencies(zx_resources zx_resources_generate)
  target_compile_definitions(zx_resources INTERFACE ZX_RESOURCE_DIR="${ZX_RESOURCE_DIR}")
endfunction()
