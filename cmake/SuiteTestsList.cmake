# Run by CTest through the include file of velmora_suite_tests: lists the suites of
# VELMORA_SUITE_EXE (in the tests' environment) and writes one add_test per suite
# into VELMORA_SUITE_OUT.
set(_names)
foreach(_e IN LISTS VELMORA_SUITE_ENV)
  if(_e MATCHES "^([^=]+)=(.*)$")
    list(APPEND _names ${CMAKE_MATCH_1})
    if(DEFINED ENV{${CMAKE_MATCH_1}})
      set(_old_${CMAKE_MATCH_1} "$ENV{${CMAKE_MATCH_1}}")
    endif()
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endif()
endforeach()
execute_process(
  COMMAND "${VELMORA_SUITE_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _rc
  TIMEOUT 120)
foreach(_n IN LISTS _names)
  if(DEFINED _old_${_n})
    set(ENV{${_n}} "${_old_${_n}}")
  else()
    unset(ENV{${_n}})
  endif()
endforeach()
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
    if(VELMORA_SUITE_ENV_MODIFICATION)
      string(APPEND _script
        "set_tests_properties([==[${VELMORA_SUITE_PREFIX}/${_suite}]==] PROPERTIES ENVIRONMENT_MODIFICATION [==[${VELMORA_SUITE_ENV_MODIFICATION}]==])\n")
    endif()
  endif()
endforeach()
file(WRITE "${VELMORA_SUITE_OUT}" "${_script}")
