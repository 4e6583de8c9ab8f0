# Fails unless LIBRARY is a library the phone's host can load: it needs no SDL library, no libjvm and no
# fontconfig (none of them is on the phone), and exports the engine's host entry points beside the game's
# JNI functions.
# Run as: cmake -DLIBRARY=<libzantrix.so> -DREADELF=<readelf> -DNM=<nm> -P CheckHostLibrary.cmake
foreach(var LIBRARY READELF NM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "${LIBRARY} does not exist")
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

set(problems "")
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" name "${entry}")
  if(name MATCHES "SDL|jvm|fontconfig")
    list(APPEND problems "needs ${name}")
  endif()
endforeach()

set(entries nativeSetResourceFolder nativeSetWritableFolder nativeSurfaceCreated nativeSurfaceChanged
    nativeSurfaceDestroyed nativeContextLost nativeDrawFrame nativeTouchesBegan nativeTouchesMoved nativeTouchesEnded nativeTouchesCancelled
    nativeBackKey nativePause nativeResume nativeInsertText nativeSetComposingText nativeDeleteBackward
    nativeTextDone nativeKeyboardClosed)
foreach(entry IN LISTS entries)
  if(NOT symbols MATCHES " T Java_org_zxengine_EngineHost_${entry}\n")
    list(APPEND problems "does not export the host entry ${entry}")
  endif()
endforeach()
foreach(symbol JNI_OnLoad Java_com_tessaly_base_Activity_MultiplayerReceiveMessage
               Java_com_vorlaneworks_zantrixmain_TapjoyXBridge_earnedTapPoints)
  if(NOT symbols MATCHES " T ${symbol}\n")
    list(APPEND problems "does not export ${symbol}")
  endif()
endforeach()

if(problems)
  foreach(problem IN LISTS problems)
    message(STATUS "${LIBRARY} ${problem}")
  endforeach()
  message(FATAL_ERROR "Not a host library")
endif()
list(LENGTH needed count)
message(STATUS "${LIBRARY}: ${count} libraries needed, none from the desktop; host entry points exported")
