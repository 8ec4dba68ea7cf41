# Run by CTest through the include file of velmora_suite_tests: lists the suites of
# VELMORA_SUITE_EXE and writes one add_test per suite into VELMORA_SUITE_OUT.
set(_env_args)
foreach(_e IN LISTS VELMORA_SUITE_ENV)
  list(APPEND _env_args "${_e}")
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${_env_args} "${VELMORA_SUITE_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _rc
  TIMEOUT 120)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${VELMORA_SUITE_EXE} failed (${_rc}):\n${_out}\n${_err}")
endif()

string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
set(_script "")
foreach(_line IN LISTS _lines)
  # Suite lines start in column one and end with a dot (a comment may follow for typed
  # suites); the indented lines below them are the cases.
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    string(APPEND _script
      "add_test([==[${VELMORA_SUITE_PREFIX}/${_suite}]==] [==[${VELMORA_SUITE_EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${VELMORA_SUITE_PREFIX}/${_suite}]==] PROPERTIES ENVIRONMENT [==[${VELMORA_SUITE_ENV}]==] LABELS [==[${VELMORA_SUITE_LABELS}]==])\n")
  endif()
endforeach()
file(WRITE "${VELMORA_SUITE_OUT}" "${_script}")
