# ccache with the source folder as base dir, so a fresh clone in another folder hits the cache.
find_program(VELMORA_CCACHE ccache)
if(VELMORA_CCACHE AND NOT VELMORA_NO_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VELMORA_CCACHE})
endif()
