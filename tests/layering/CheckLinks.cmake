# Configures a small project of engine modules, one of which links a module of its own layer, with the
# engine's layer check; prints what the configure step said. Its test expects the refusal.
# Run as: cmake -DSCRIPT=<source dir>/engine/EngineLayers.cmake -DWORK=<scratch folder> -P CheckLinks.cmake
cmake_minimum_required(VERSION 3.24)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/CMakeLists.txt "cmake_minimum_required(VERSION 3.24)
project(LayeringLinks NONE)
set(ENGINE_LAYERS \"base\" \"io render\")
set(ENGINE_MODULES base io render)
foreach(module IN LISTS ENGINE_MODULES)
  add_subdirectory(\${module})
endforeach()
include(${SCRIPT})
zx_check_engine_layers()
")
file(WRITE ${WORK}/src/base/CMakeLists.txt "add_library(engine_base INTERFACE)\n")
file(WRITE ${WORK}/src/io/CMakeLists.txt "add_library(engine_io INTERFACE)\ntarget_link_libraries(engine_io INTERFACE engine_base)\n")
file(WRITE ${WORK}/src/render/CMakeLists.txt
  "add_library(engine_render INTERFACE)\ntarget_link_libraries(engine_render INTERFACE engine_base engine_io)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "configure status ${status}: ${out}${err}")
