# Packs the files under FOLDER into the zip archive OUTPUT (entries named relative to FOLDER; names starting
# with a dot are build stamps, left out).
# Run as: cmake -DFOLDER=<folder> -DOUTPUT=<file.zip> -P ZipFolder.cmake
file(GLOB entries RELATIVE ${FOLDER} ${FOLDER}/*)
list(FILTER entries EXCLUDE REGEX "^\\.")
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip -- ${entries}
                WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not pack ${FOLDER} into ${OUTPUT}")
endif()
