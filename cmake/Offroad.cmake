# Shared build settings and helpers for every target of the project.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(OFFROAD_WARNINGS -Wall -Wextra)
# Debug information at line-table level: enough for a debugger's backtrace and the sanitizers'
# reports, and a tenth of the full level's size, which put the three build folders of a test run
# over the disk a CI machine has.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
if(OFFROAD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The engine's contract checks (platform/core/DebugCheck.h): in debug and sanitizer builds, for every
# file alike, since inline code in headers uses them.
option(OFFROAD_DEBUG_CHECKS "Compile the engine's contract checks" OFF)
if(OFFROAD_DEBUG_CHECKS OR OFFROAD_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_definitions(OFFROAD_DEBUG_CHECKS)
endif()

# offroad_library(name SOURCES ... DEPS ... PRIVATE_DEPS ...), called from the library's folder.
# A library's include root holds its own folder and nothing else, so a file of it can include its
# own headers and those of the libraries it depends on (their roots come with them), never a header
# of a library above it. The roots are trees of links under the build folder:
#   build/include/offroad_physics/platform/physics -> <source>/platform/physics
function(offroad_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  offroad_include_root(${name} PUBLIC)
  target_compile_options(${name} PRIVATE ${OFFROAD_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Gives target the include root of the folder it is declared in.
function(offroad_include_root target scope)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Programs run from the build tree take the game's name and this source tree's content folder.
add_library(offroad_source_identity OBJECT ${CMAKE_CURRENT_LIST_DIR}/SourceTreeIdentity.cpp)
target_include_directories(offroad_source_identity PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(offroad_source_identity PRIVATE OFFROAD_SOURCE_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

# offroad_test(name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest executable, its cases listed
# in CTest with those labels ("e2e" for the cases that start the real executables: `ctest -LE e2e`
# leaves them out).
# SERIAL runs its cases alone, for those whose several processes keep time on the wall clock.
function(offroad_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${OFFROAD_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} offroad_source_identity GTest::gmock GTest::gtest_main)
  set(labels)
  if(ARG_LABELS)
    list(JOIN ARG_LABELS "\\;" joined)
    set(labels LABELS "${joined}")
  endif()
  if(ARG_SERIAL)
    list(APPEND labels RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OFFROAD_SOURCE_DIR=${PROJECT_SOURCE_DIR};ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy" ${labels})
endfunction()

# offroad_bench(name SOURCES ... DEPS ...)
function(offroad_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${OFFROAD_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} offroad_source_identity benchmark::benchmark benchmark::benchmark_main)
endfunction()
