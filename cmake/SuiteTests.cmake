# velmora_suite_tests(TARGET [LABELS label...] ENVIRONMENT env... [ENVIRONMENT_MODIFICATION op...])
#
# Registers one CTest test per GoogleTest suite of TARGET, run as
# "TARGET --gtest_filter=Suite.*". A GUI test program starts Qt once per process, and
# that start costs more than most of its cases, so the cases of a suite share one
# process; suites still run in parallel and apart from each other. The suites are
# listed when CTest starts (as gtest_discover_tests' PRE_TEST mode does), so adding a
# suite needs no reconfigure. A failing suite's output names every failed case.
set(_VELMORA_SUITE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsList.cmake)

function(velmora_suite_tests TARGET)
  cmake_parse_arguments(S "" "" "LABELS;ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  string(REGEX REPLACE "^velmora_(.*)_tests$" "\\1" _short ${TARGET})
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_suites)
  string(CONCAT _content
    "if(EXISTS \"$<TARGET_FILE:${TARGET}>\")\n"
    "  if(NOT EXISTS \"${_base}_list.cmake\" OR\n"
    "     NOT \"${_base}_list.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${TARGET}>\")\n"
    "    set(VELMORA_SUITE_EXE [==[$<TARGET_FILE:${TARGET}>]==])\n"
    "    set(VELMORA_SUITE_PREFIX [==[${_short}]==])\n"
    "    set(VELMORA_SUITE_ENV [==[${S_ENVIRONMENT}]==])\n"
    "    set(VELMORA_SUITE_LABELS [==[${S_LABELS}]==])\n"
    "    set(VELMORA_SUITE_ENV_MODIFICATION [==[${S_ENVIRONMENT_MODIFICATION}]==])\n"
    "    set(VELMORA_SUITE_OUT [==[${_base}_list.cmake]==])\n"
    "    include([==[${_VELMORA_SUITE_SCRIPT}]==])\n"
    "  endif()\n"
    "  include(\"${_base}_list.cmake\")\n"
    "else()\n"
    "  add_test(${TARGET}_NOT_BUILT ${TARGET}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${_base}_include.cmake CONTENT "${_content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_base}_include.cmake)
endfunction()
