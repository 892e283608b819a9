# Build helpers shared by the three components: unity builds of the libraries, test executables
# and embedded files.

# The sources of one library read mostly the same headers, and parsing them is most of a compile:
# a library compiles as a few unity sources, which more than halves its build. Names private to a
# source (its anonymous namespace) must therefore differ within the library.
option(VELKOR_UNITY "Compile each library as a few unity sources" ON)
function(velkor_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VELKOR_UNITY} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# The test executables share one precompiled header of GoogleTest and the standard headers they
# use most: each test file then compiles its own code only.
function(velkor_test_pch)
  if(TARGET velkor_test_pch)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/velkor_test_pch.cpp "// The precompiled header's own object.\n")
  add_library(velkor_test_pch STATIC ${CMAKE_BINARY_DIR}/velkor_test_pch.cpp)
  target_link_libraries(velkor_test_pch PRIVATE GTest::gtest)
  # Some components' libraries bring -pthread and some do not; clang refuses a header compiled
  # with different thread settings, so every test compiles with it.
  target_compile_options(velkor_test_pch PRIVATE -pthread ${VELKOR_TEST_COMPILE_OPTIONS})
  target_compile_definitions(velkor_test_pch PRIVATE
    VELKOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELKOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_precompile_headers(velkor_test_pch PRIVATE <gtest/gtest.h> <cmath> <string> <vector>
    <optional> <algorithm> <map> <set> <limits> <thread> <sstream> <fstream>)
endfunction()

# Every tests/NAME_test.cpp becomes its own executable whose tests are named "NAME.Suite.Case",
# so `ctest -R NAME` selects them. With VELKOR_TEST_PER_EXECUTABLE (CI's choice) each executable
# is one test named NAME that runs all its cases in one process: a process per executable instead
# of per case, which matters most for the sanitized ones.
option(VELKOR_TEST_PER_EXECUTABLE "One ctest test per test executable" OFF)
function(velkor_add_tests dir)
  velkor_test_pch()
  set(libs ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src ${test_sources})
    get_filename_component(exe ${src} NAME_WE)
    string(REGEX REPLACE "_test$" "" prefix ${exe})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${libs} GTest::gtest GTest::gtest_main)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_definitions(${exe} PRIVATE
      VELKOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELKOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_compile_options(${exe} PRIVATE -pthread ${VELKOR_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${exe} REUSE_FROM velkor_test_pch)
    if(VELKOR_TEST_PER_EXECUTABLE)
      add_test(NAME ${prefix} COMMAND ${exe})
      set_tests_properties(${prefix} PROPERTIES TIMEOUT 1800)
    else()
      gtest_discover_tests(${exe} TEST_PREFIX "${prefix}." DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT 600)
    endif()
  endforeach()
endfunction()

# Embeds FILE into TARGET at build time. The bytes are reachable through the generated header
# <embed/NAME.h> as `std::string_view embedded_NAME()`, NUL-terminated one byte past the end.
function(velkor_embed target name file)
  get_filename_component(abs ${file} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/embed)
  set(asm ${dir}/${name}.S)
  file(WRITE ${asm}.in
"  .section .rodata.velkor_${name},\"a\",@progbits
  .balign 16
  .global velkor_embed_${name}_begin
velkor_embed_${name}_begin:
  .incbin \"${abs}\"
  .global velkor_embed_${name}_end
velkor_embed_${name}_end:
  .byte 0
  .section .note.GNU-stack,\"\",@progbits
")
  configure_file(${asm}.in ${asm} COPYONLY)
  file(WRITE ${dir}/embed/${name}.h.in
"#pragma once
#include <string_view>
std::string_view embedded_${name}();
")
  configure_file(${dir}/embed/${name}.h.in ${dir}/embed/${name}.h COPYONLY)
  file(WRITE ${dir}/${name}.cpp.in
"#include <cstddef>
#include <string_view>
extern \"C\" const char velkor_embed_${name}_begin[];
extern \"C\" const char velkor_embed_${name}_end[];
std::string_view embedded_${name}() {
  return {velkor_embed_${name}_begin, static_cast<std::size_t>(velkor_embed_${name}_end - velkor_embed_${name}_begin)};
}
")
  configure_file(${dir}/${name}.cpp.in ${dir}/${name}.cpp COPYONLY)
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${abs})
  target_sources(${target} PRIVATE ${asm} ${dir}/${name}.cpp)
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
