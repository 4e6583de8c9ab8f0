include(GoogleTest)

# Every test program shares one main, which ends each test as a frame ends (deferred releases run).
add_library(zx_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/main/TestMain.cpp)
target_link_libraries(zx_test_main PUBLIC engine_base engine_net GTest::gtest)
target_include_directories(zx_test_main PRIVATE ${PROJECT_SOURCE_DIR})

# Helpers shared by test programs of more than one folder live in tests/support and are included as
# "support/NAME.h".
set(ZX_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/support)

# A Java VM in the test process: the VM every VM test starts (TestJavaVm), and the fixture that hands it to the
# engine's JNI helper (TestJvm). Tests that load the library through the VM take the first alone.
set(ZX_TEST_JAVA_VM_SOURCES ${ZX_TEST_SUPPORT}/TestJavaVm.cpp)
set(ZX_TEST_JVM_SOURCES ${ZX_TEST_SUPPORT}/TestJvm.cpp ${ZX_TEST_JAVA_VM_SOURCES})

# zx_java_classes(<name> OUTPUT_DIR <dir> SOURCES a.java ... [CLASSPATH <dir> ...])
# A target <name> that compiles Java sources into <dir> (a class-path root).
function(zx_java_classes name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;CLASSPATH" ${ARGN})
  set(stamp ${ARG_OUTPUT_DIR}.stamp)
  set(classpath)
  if(ARG_CLASSPATH)
    list(JOIN ARG_CLASSPATH ":" joined)
    set(classpath -classpath ${joined})
  endif()
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARG_OUTPUT_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}
    COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -encoding UTF-8 ${classpath} -d ${ARG_OUTPUT_DIR} ${ARG_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ARG_SOURCES}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Compiling the Java classes of ${name}"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${stamp})
endfunction()

# zx_add_java_classes(<target> OUTPUT_DIR <dir> SOURCES a.java ... [CLASSPATH <dir> ...])
# Java classes of one test program alone, compiled before it is built.
function(zx_add_java_classes target)
  zx_java_classes(${target}_java ${ARGN})
  add_dependencies(${target} ${target}_java)
endfunction()

# The recording host: the game's host classes at the phone's class paths, each call recorded
# (tests/support/java), compiled once for every test program that plays the game against them.
set(ZX_RECORDING_HOST_CLASSES ${CMAKE_BINARY_DIR}/tests/recording-host-classes)
file(GLOB_RECURSE ZX_RECORDING_HOST_JAVA CONFIGURE_DEPENDS ${ZX_TEST_SUPPORT}/java/*.java)
zx_java_classes(zx_recording_host_classes OUTPUT_DIR ${ZX_RECORDING_HOST_CLASSES} SOURCES ${ZX_RECORDING_HOST_JAVA})

# zx_use_recording_host(<target>): a real JVM in the test program with the recording host's classes on its
# class path (ZX_RECORDING_HOST_CLASSES) and their C++ side (support/HostRecord.h).
function(zx_use_recording_host target)
  target_sources(${target} PRIVATE ${ZX_TEST_SUPPORT}/HostRecord.cpp ${ZX_TEST_JVM_SOURCES})
  target_link_libraries(${target} PRIVATE ${JAVA_JVM_LIBRARY} ${CMAKE_DL_LIBS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/game ${JNI_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ZX_RECORDING_HOST_CLASSES="${ZX_RECORDING_HOST_CLASSES}")
  add_dependencies(${target} zx_recording_host_classes)
endfunction()

# zx_add_gtest(NAME [RECORDING_HOST] SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One test executable per module; each TEST becomes its own CTest entry. Programs that start a Java VM carry
# the label jvm, so a run where no VM can start (a processor under emulation) can leave them out.
# RECORDING_HOST: the program plays against the recording host in a real JVM (zx_use_recording_host).
function(zx_add_gtest name)
  cmake_parse_arguments(ARG "RECORDING_HOST" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_RECORDING_HOST)
    list(APPEND ARG_LIBS ${JAVA_JVM_LIBRARY})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zx_test_main GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  set(labels)
  if(JAVA_JVM_LIBRARY AND JAVA_JVM_LIBRARY IN_LIST ARG_LIBS)
    set(labels LABELS jvm)
  endif()
  # Under user-mode emulation a program runs several times slower.
  set(discovery 60)
  set(timeout 300)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(discovery 180)
    set(timeout 900)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${discovery} PROPERTIES TIMEOUT ${timeout} ${labels})
  if(ARG_RECORDING_HOST)
    zx_use_recording_host(${name})
  endif()
endfunction()
