# The game's resources for the tests of a cross build: the generator cannot run from the build's own output,
# so the one of a build for this machine writes them into <build>/resources, as tools/resgen does in a
# native build. Defines zx_resources as tools/resgen does.
set(ZX_RESGEN "" CACHE FILEPATH "zx-resgen of a build for the build machine")
if(NOT ZX_RESGEN)
  message(FATAL_ERROR "A cross build of the tests needs -DZX_RESGEN=<a native build>/tools/resgen/zx-resgen")
endif()
find_program(ZX_ESPEAK_PROGRAM espeak-ng)
set(_zx_espeak_args)
if(ZX_ESPEAK_PROGRAM)
  set(_zx_espeak_args --espeak ${ZX_ESPEAK_PROGRAM})
endif()

set(ZX_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
add_custom_command(
  OUTPUT ${ZX_RESOURCE_DIR}/.generated
  COMMAND ${ZX_RESGEN} --out ${ZX_RESOURCE_DIR} ${_zx_espeak_args}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZX_RESOURCE_DIR}/.generated
  DEPENDS ${ZX_RESGEN}
  COMMENT "Generating game resources"
  VERBATIM)
add_custom_target(zx_resources_generate ALL DEPENDS ${ZX_RESOURCE_DIR}/.generated)

add_library(zx_resources INTERFACE)
add_dependencies(zx_resources zx_resources_generate)
target_compile_definitions(zx_resources INTERFACE ZX_RESOURCE_DIR="${ZX_RESOURCE_DIR}")
