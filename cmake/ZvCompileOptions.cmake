# Compile options shared by every engine target.
#   ZV_WERROR        warnings are errors (on by default when the CI variable is "true")
#   ZV_SANITIZE      "address,undefined" or "thread"
#   ZV_FUZZ          every object also carries libFuzzer's coverage hooks
#                    (-fsanitize=fuzzer-no-link, clang only) and the fuzz targets
#                    are linked from the same objects as the tests
#   ZV_UNITY         compile each target in unity batches of ZV_UNITY_BATCH sources
#   ZV_TESTS_MATCHING  build only the test files whose text matches this regular
#                    expression ("Concurrency" for the thread-sanitizer build)
#   ZV_TEST_SHARDS   0: one ctest entry per test case (each in its own process);
#                    N: each test program runs as N shards, so a program starts
#                    N times instead of once per test (CI: start-up under the
#                    sanitizers costs about a second per process)

if("$ENV{CI}" STREQUAL "true")
  set(ZV_WERROR_DEFAULT ON)
else()
  set(ZV_WERROR_DEFAULT OFF)
endif()
option(ZV_WERROR "Treat warnings as errors" ${ZV_WERROR_DEFAULT})
set(ZV_SANITIZE "" CACHE STRING "Sanitizers: address,undefined or thread")
option(ZV_FUZZ "Add libFuzzer coverage hooks everywhere and build the fuzz targets (clang)" OFF)
option(ZV_UNITY "Compile in unity batches" OFF)
set(ZV_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
set(ZV_TESTS_MATCHING "" CACHE STRING "Build only the test files matching this regular expression")
set(ZV_TEST_SHARDS 0 CACHE STRING "Run each test program as this many shards (0: one process per test case)")

if(ZV_FUZZ AND NOT ZV_SANITIZE)
  set(ZV_SANITIZE address,undefined CACHE STRING "Sanitizers: address,undefined or thread" FORCE)
endif()
if(ZV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZV_UNITY_BATCH})
endif()

add_library(zv_options INTERFACE)
target_include_directories(zv_options INTERFACE ${CMAKE_SOURCE_DIR})
# Numeric results are part of the contract with stored files and scripts:
# no contraction into fused multiply-add and never fast-math.
target_compile_options(zv_options INTERFACE -Wall -Wextra -ffp-contract=off -fno-fast-math)
# Error reports print source files relative to the repository root, whether the
# compiler sees them by absolute path or, through ccache, by relative path.
file(RELATIVE_PATH ZV_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
target_compile_options(zv_options INTERFACE -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=
                                            -fmacro-prefix-map=${ZV_SOURCE_FROM_BUILD}/=)
if(ZV_WERROR)
  target_compile_options(zv_options INTERFACE -Werror)
endif()

if(ZV_SANITIZE)
  set(ZV_SANITIZE_FLAGS -fsanitize=${ZV_SANITIZE} -fno-omit-frame-pointer)
  if(ZV_SANITIZE MATCHES "undefined")
    list(APPEND ZV_SANITIZE_FLAGS -fno-sanitize-recover=all)
  endif()
  target_compile_options(zv_options INTERFACE ${ZV_SANITIZE_FLAGS})
  target_link_options(zv_options INTERFACE ${ZV_SANITIZE_FLAGS})
endif()
if(ZV_FUZZ)
  # Only the hooks: libFuzzer's main is linked into the fuzz targets alone, and
  # the sanitizer runtime serves the hooks in every other program.
  target_compile_options(zv_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Adds a static library of one engine area from every source under its folder.
function(zv_add_area_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(ARGC GREATER 2)
    list(FILTER sources EXCLUDE REGEX "${ARGV2}")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC zv_options)
endfunction()

# Adds the test program of one area from every test source under
# tests/<folder>: one ctest entry per test case. Suites whose name ends in
# "Concurrency" run real threads and carry the label "concurrency", so the
# thread-sanitizer build can select them. The program links the shared test
# support and the given libraries; with ZV_TESTS_MATCHING set, only the files
# that match are built, and an area left without any builds no program.
function(zv_add_test_program name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(ZV_TESTS_MATCHING)
    set(matching "")
    foreach(source ${sources})
      # A program's own support files serve every test file, so they always stay.
      file(STRINGS ${source} hits REGEX "${ZV_TESTS_MATCHING}" LIMIT_COUNT 1)
      if(hits OR source MATCHES "/support/")
        list(APPEND matching ${source})
      endif()
    endforeach()
    set(sources ${matching})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE zv_test_support ${ARGN})
  if(ZV_TEST_SHARDS GREATER 0)
    zv_add_test_shards(${name} "-*Concurrency*" "")
    zv_add_test_shards(${name} "*Concurrency*" concurrency)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*Concurrency*")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "*Concurrency*"
                         PROPERTIES LABELS concurrency)
  endif()
endfunction()

# Registers ZV_TEST_SHARDS ctest entries that together run the program's tests
# matching the filter once, through GoogleTest's sharding variables.
function(zv_add_test_shards name filter label)
  if(label)
    set(suffix "${label}")
  else()
    set(suffix "main")
  endif()
  math(EXPR last "${ZV_TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(test "${name}.${suffix}.shard${index}")
    add_test(NAME ${test} COMMAND ${name} --gtest_filter=${filter} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ZV_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    if(label)
      set_tests_properties(${test} PROPERTIES LABELS ${label})
    endif()
  endforeach()
endfunction()

# Checks that every header of an area compiles on its own: one generated
# source per header that includes only that header. Not part of the default
# build: `cmake --build <dir> --target zv_header_check` runs every area's check
# (CI does it once, in one stage).
add_custom_target(zv_header_check)
function(zv_add_header_check name folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} "${folder}/*.h")
  if(ARGC GREATER 2)
    list(FILTER headers EXCLUDE REGEX "${ARGV2}")
  endif()
  set(sources "")
  foreach(header ${headers})
    set(source "${CMAKE_CURRENT_BINARY_DIR}/header_check/${header}.cpp")
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${sources})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE zv_options)
  add_dependencies(zv_header_check ${name})
endfunction()
