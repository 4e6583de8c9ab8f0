# The game's resources for the tests of a cross build: the generator cannot run from the build's own output,
# so the one of a build for this machine writes them into <build>/resources, as tools/resgen does in a
# native build. Defines zx_resources as tools/resgen does.
set(ZX_RESGEN "" CACHE FILEPATH "zx-resgen of a build for the build machine")
if(NOT ZX_RESGEN)
  message(FATAL_ERROR "A cross build of the tests needs -DZX_RESGEN=<a native build>/tools/resgen/zx-resgen")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
zx_generate_resources(GENERATOR ${ZX_RESGEN} DEPENDS ${ZX_RESGEN})
