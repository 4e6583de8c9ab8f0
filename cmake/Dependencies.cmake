# System libraries, all from the packages that scripts/setup.sh installs. Each one is required only by the
# builds that use it: the host build (ZX_HOST_BUILD) needs neither SDL nor a test framework nor a JVM.
find_package(Threads REQUIRED)
if(NOT ANDROID)
  find_package(PkgConfig REQUIRED)
endif()

# Tests and benchmarks.
if(ZX_BUILD_TESTS)
  find_package(GTest CONFIG QUIET)
  if(NOT GTest_FOUND)
    find_package(GTest REQUIRED)
  endif()
  # The tests' HTTP servers on the loopback; its compile flags (TLS support) come with it.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(ZX_BUILD_BENCH)
  find_package(benchmark QUIET)
endif()

# Every build: the engine and the game.
find_package(CURL REQUIRED)
find_package(RapidJSON QUIET)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_package(pugixml REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
# Pictures from outside: PNG and JPEG only, through decoders made for hostile input (stb stays for writing).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL QUIET)
# Resources packed in a zip archive (a packed resource tree, or the phone's package itself).
if(ANDROID)
  find_library(ZX_LIBZIP_LIBRARY zip REQUIRED)
  add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
  set_target_properties(PkgConfig::LIBZIP PROPERTIES INTERFACE_LINK_LIBRARIES ${ZX_LIBZIP_LIBRARY})
else()
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
endif()
# Text: shaping, Thai word breaks and the installed fonts.
if(ANDROID)
  # Cross-built into the find root; the phone has no fontconfig (its fonts come from its font list).
  foreach(_zx_lib HARFBUZZ:harfbuzz LIBTHAI:thai)
    string(REPLACE ":" ";" _zx_lib ${_zx_lib})
    list(GET _zx_lib 0 _zx_name)
    list(GET _zx_lib 1 _zx_file)
    find_library(ZX_${_zx_name}_LIBRARY ${_zx_file} REQUIRED)
    add_library(PkgConfig::${_zx_name} INTERFACE IMPORTED)
    set_target_properties(PkgConfig::${_zx_name} PROPERTIES INTERFACE_LINK_LIBRARIES ${ZX_${_zx_name}_LIBRARY})
  endforeach()
else()
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  pkg_check_modules(LIBTHAI REQUIRED IMPORTED_TARGET libthai)
  if(ZX_FONT_LOOKUP STREQUAL "fontconfig" OR ZX_BUILD_TESTS)
    # The tests make fixtures from the installed fonts through it, whichever lookup the engine uses.
    pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  endif()
endif()

# The renderer: OpenGL ES 2.0, and EGL to tell whether a context is current.
if(ANDROID)
  # The NDK has both libraries but no pkg-config files; the targets keep the names the engine links.
  find_library(ZX_GLES2_LIBRARY GLESv2 REQUIRED)
  find_library(ZX_EGL_LIBRARY EGL REQUIRED)
  add_library(PkgConfig::GLES2 INTERFACE IMPORTED)
  set_target_properties(PkgConfig::GLES2 PROPERTIES INTERFACE_LINK_LIBRARIES ${ZX_GLES2_LIBRARY})
  add_library(PkgConfig::EGL INTERFACE IMPORTED)
  set_target_properties(PkgConfig::EGL PROPERTIES INTERFACE_LINK_LIBRARIES ${ZX_EGL_LIBRARY})
else()
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
endif()

# The desktop window and message box, and the desktop audio backend.
if(ZX_BUILD_DESKTOP OR ZX_AUDIO_BACKEND STREQUAL "sdl")
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
if(ZX_AUDIO_BACKEND STREQUAL "sdl")
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
endif()

# JNI. The library only needs jni.h: the VM's functions come through the JavaVM/JNIEnv tables. libjvm and
# javac are for the programs that create a VM themselves (tests, the desktop runner).
if(ANDROID)
  # jni.h is in the NDK's sysroot and the VM is the phone's own: nothing to find.
elseif(CMAKE_CROSSCOMPILING)
  # A Debian cross build: javac and jni.h are this machine's JDK (class files and the header are the same on
  # every processor), the VM the tests start is the target's JRE, installed beside it as <jdk>-<target arch>.
  find_program(ZX_JAVAC_PROGRAM javac)
  if(ZX_JAVAC_PROGRAM)
    file(REAL_PATH ${ZX_JAVAC_PROGRAM} _zx_javac)
    get_filename_component(_zx_java_home ${_zx_javac} DIRECTORY)
    get_filename_component(_zx_java_home ${_zx_java_home} DIRECTORY)
    set(Java_JAVAC_EXECUTABLE ${_zx_javac} CACHE FILEPATH "javac of this machine")
    find_path(JAVA_INCLUDE_PATH jni.h PATHS ${_zx_java_home}/include NO_DEFAULT_PATH)
    find_path(JAVA_INCLUDE_PATH2 jni_md.h PATHS ${_zx_java_home}/include/linux NO_DEFAULT_PATH)
    string(REGEX REPLACE "-[^-/]+$" "-${ZX_CROSS_DEBIAN_ARCH}" _zx_target_java_home ${_zx_java_home})
    set(ZX_CROSS_JAVA_HOME ${_zx_target_java_home} CACHE PATH "The target's Java runtime")
    find_library(JAVA_JVM_LIBRARY jvm PATHS ${ZX_CROSS_JAVA_HOME}/lib/server NO_DEFAULT_PATH)
  endif()
  if(JAVA_INCLUDE_PATH AND JAVA_INCLUDE_PATH2 AND JAVA_JVM_LIBRARY)
    set(JNI_FOUND TRUE)
    set(JNI_INCLUDE_DIRS ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
  endif()
  if(ZX_BUILD_TESTS AND NOT JNI_FOUND)
    message(FATAL_ERROR "The tests need javac, jni.h and the target's libjvm: install them with scripts/setup.sh cross.")
  endif()
else()
  # Debian's headless JDK installs no default-java link, so FindJNI needs JAVA_HOME: take it from javac on PATH.
  if(NOT DEFINED ENV{JAVA_HOME})
    find_program(ZX_JAVAC_PROGRAM javac)
    if(ZX_JAVAC_PROGRAM)
      file(REAL_PATH ${ZX_JAVAC_PROGRAM} _zx_javac)
      get_filename_component(_zx_java_home ${_zx_javac} DIRECTORY)
      get_filename_component(_zx_java_home ${_zx_java_home} DIRECTORY)
      set(ENV{JAVA_HOME} ${_zx_java_home})
    endif()
  endif()
  # The headless JDK has no AWT, so only the VM is asked for.
  find_package(JNI QUIET COMPONENTS JVM)
  find_package(Java QUIET COMPONENTS Development)
  if(ZX_BUILD_TESTS AND NOT (JNI_FOUND AND Java_JAVAC_EXECUTABLE))
    message(FATAL_ERROR "The tests need libjvm and javac: install the JDK with scripts/setup.sh or set JAVA_HOME.")
  endif()
endif()
