# Warnings as errors on our own code only; dependencies come in as SYSTEM includes.
function(game_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O3; keep them visible, not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()

# Each target's headers are reached through a directory of its own under the build tree that holds one link,
# <root>/<folder> -> <source>/<folder>. Includes keep their root-relative form ("engine/core/Context.h"), yet a
# target only finds headers of itself and of what it links: a missing DEPS entry is a compile error.
set(GAME_HEADER_ROOT ${CMAKE_BINARY_DIR}/headers)

# game_stage_folder(<out-var> <stage> <folder>): the include root for <stage> that exposes <folder> (root-relative).
function(game_stage_folder out stage folder)
  set(root ${GAME_HEADER_ROOT}/${stage})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  set(target ${PROJECT_SOURCE_DIR}/${folder})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(NOT current STREQUAL target)
      file(REMOVE ${link})  # a build tree configured from another source tree
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${target} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# game_expose(<target> [FOLDER <folder>]): <target> offers the headers of <folder> (default: the calling folder) to
# itself and its users, and the test kits in tests/<folder> to test programs that link it.
function(game_expose target)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(NOT ARG_FOLDER)
    file(RELATIVE_PATH ARG_FOLDER ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  game_stage_folder(root ${target} ${ARG_FOLDER})
  target_include_directories(${target} ${scope} ${root})
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${ARG_FOLDER})
    # Seen only by targets marked GAME_TEST_CODE (tests and benchmarks): evaluated on the consuming target.
    game_stage_folder(kit ${target}.testkit tests/${ARG_FOLDER})
    target_include_directories(${target} INTERFACE "$<$<BOOL:$<TARGET_PROPERTY:GAME_TEST_CODE>>:${kit}>")
  endif()
endfunction()

# Test and benchmark programs see their own folder, tests/support, and the test kits of the libraries they link.
function(game_test_code target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  game_stage_folder(own ${target} ${folder})
  game_stage_folder(support tests_support tests/support)
  target_include_directories(${target} PRIVATE ${own} ${support})
  set_target_properties(${target} PROPERTIES GAME_TEST_CODE ON)
endfunction()

# game_library(<name> [DEPS targets...]): every .cpp below the calling folder; its headers from that folder only.
function(game_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    game_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  game_expose(${name})
endfunction()

# game_test(<name> DEPS targets...): one GoogleTest binary from every .cpp below the calling folder.
function(game_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  game_test_code(${name})
  game_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# game_bench(<name> SOURCES files... DEPS targets...)
function(game_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  game_test_code(${name})
  game_warnings(${name})
endfunction()
