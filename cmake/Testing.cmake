include(GoogleTest)

# Every test program shares one main, which ends each test as a frame ends (deferred releases run).
add_library(zx_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/main/TestMain.cpp)
target_link_libraries(zx_test_main PUBLIC engine_base engine_net GTest::gtest)
target_include_directories(zx_test_main PRIVATE ${PROJECT_SOURCE_DIR})

# A Java VM in the test process: the VM every VM test starts (TestJavaVm), and the fixture that hands it to the
# engine's JNI helper (TestJvm). Tests that load the library through the VM take the first alone.
set(ZX_TEST_JAVA_VM_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/TestJavaVm.cpp)
set(ZX_TEST_JVM_SOURCES ${PROJECT_SOURCE_DIR}/tests/engine/jni/TestJvm.cpp ${ZX_TEST_JAVA_VM_SOURCES})

# zx_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One test executable per module; each TEST becomes its own CTest entry. Programs that start a Java VM carry
# the label jvm, so a run where no VM can start (a processor under emulation) can leave them out.
function(zx_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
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
endfunction()
