# Compile options shared by every engine target.
#   ZV_WERROR     warnings are errors (on by default when the CI variable is "true")
#   ZV_SANITIZE   "address,undefined" or "thread"

if("$ENV{CI}" STREQUAL "true")
  set(ZV_WERROR_DEFAULT ON)
else()
  set(ZV_WERROR_DEFAULT OFF)
endif()
option(ZV_WERROR "Treat warnings as errors" ${ZV_WERROR_DEFAULT})
set(ZV_SANITIZE "" CACHE STRING "Sanitizers: address,undefined or thread")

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

# Adds a static library of one engine area from every source under its folder.
function(zv_add_area_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC zv_options)
endfunction()

# Checks that every header of an area compiles on its own: one generated
# source per header that includes only that header.
function(zv_add_header_check name folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} "${folder}/*.h")
  set(sources "")
  foreach(header ${headers})
    set(source "${CMAKE_CURRENT_BINARY_DIR}/header_check/${header}.cpp")
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE zv_options)
endfunction()
