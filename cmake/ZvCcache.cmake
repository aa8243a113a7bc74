# Compiler cache. CCACHE_BASEDIR makes paths inside the source tree relative, so
# a clone in another folder hits the same cache entries; NOHASHDIR keeps the
# build folder out of the hash for the same reason.
find_program(ZV_CCACHE ccache)
if(ZV_CCACHE)
  set(ZV_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${ZV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZV_LAUNCHER})
endif()
