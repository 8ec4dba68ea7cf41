# velmora_module(NAME [QT] [DEPS lib...] [TEST_DEPS lib...] [GUI_TESTS] [LIFETIME_TESTS source...])
#
# Builds every *.cpp of the current folder into the library NAME, and every
# tests/*.cpp into NAME_tests (registered with CTest, one test per suite). A tests/main.cpp, when
# present, replaces gtest's own main. QT switches on moc for the folder.
# GUI_TESTS runs the tests on Qt's offscreen platform and labels them "gui"; the
# other suites are labelled "plain". LIFETIME_TESTS names the test sources (of tests/ or of
# another folder of the library's) that free objects while others still hold them: they form
# NAME_lifetime_tests instead, whose suites are labelled "lifetime" too, so the checking build
# (scripts/sanitize.sh) builds and runs them without building every test of the folder. Its
# main is a main.cpp among them, or else tests/main.cpp.
#
# With CMAKE_UNITY_BUILD (scripts/build.sh and scripts/sanitize.sh switch it on when they
# configure a new build folder) the library and its test program are compiled in batches of
# several .cpp files, so the Qt, standard and GoogleTest headers are parsed once per batch
# instead of once per file. A file that cannot share a translation unit with its neighbours
# is kept out with the source property SKIP_UNITY_BUILD_INCLUSION.
set(VELMORA_UNITY_BATCH 8 CACHE STRING "Sources per unity batch of a folder library")
set(VELMORA_UNITY_TEST_BATCH 8 CACHE STRING "Sources per unity batch of a folder's test program")
function(velmora_module NAME)
  cmake_parse_arguments(M "QT;GUI_TESTS" "" "DEPS;TEST_DEPS;LIFETIME_TESTS" ${ARGN})
  # The folder libraries this one uses, for the cycle check at the end of the configure.
  set(_own_deps "")
  foreach(_dep IN LISTS M_DEPS)
    if(_dep MATCHES "^velmora_")
      list(APPEND _own_deps ${_dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELMORA_MODULES ${NAME})
  set_property(GLOBAL PROPERTY VELMORA_DEPS_${NAME} "${_own_deps}")
  set(_test_deps "")
  foreach(_dep IN LISTS M_TEST_DEPS)
    if(_dep MATCHES "^velmora_")
      list(APPEND _test_deps ${_dep})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY VELMORA_TEST_DEPS_${NAME} "${_test_deps}")
  file(RELATIVE_PATH _dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY VELMORA_DIR_${NAME} "${_dir}")
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_src)
    add_library(${NAME} STATIC ${_src} ${_hdr})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${M_DEPS})
    set_target_properties(${NAME} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH})
    if(M_QT)
      velmora_automoc(${NAME})
      _velmora_moc_follows_new_files(${NAME} ${_src} ${_hdr})
      _velmora_pch(${NAME} QtLibrary)
    endif()
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${M_DEPS})
  endif()

  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB _thdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  # The sources of the lifetime program leave the folder's test program.
  set(_lifetime "")
  foreach(_f IN LISTS M_LIFETIME_TESTS)
    get_filename_component(_abs ${_f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${_abs})
      message(FATAL_ERROR "${NAME}: LIFETIME_TESTS names ${_f}, which is not there")
    endif()
    list(APPEND _lifetime ${_abs})
    list(REMOVE_ITEM _tests ${_abs})
  endforeach()
  if(_lifetime)
    # Its main is the one it names, or else the folder's tests/main.cpp, or else gtest's.
    set(_mains ${_lifetime})
    list(FILTER _mains INCLUDE REGEX "/main\\.cpp$")
    if(NOT _mains AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
      list(APPEND _lifetime ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
    endif()
    _velmora_test_program(${NAME} ${NAME}_lifetime_tests "${_lifetime};${_thdr}" "${M_TEST_DEPS}" "${M_QT}"
                          "${M_GUI_TESTS}" lifetime)
  endif()
  if(_tests)
    _velmora_test_program(${NAME} ${NAME}_tests "${_tests};${_thdr}" "${M_TEST_DEPS}" "${M_QT}" "${M_GUI_TESTS}" "")
  endif()
endfunction()

# A test program's own code is built at -Og in the optimised configurations: the test
# programs are two thirds of what a cold build compiles; at -O1 they took a fifth less than at
# -O2 (1,703 -> 1,378 s of compiling on two cores), and at -Og a quarter less again, while
# what the tests run most, the libraries, keeps its own optimisation. Floating point gives the
# same results at every level (no contraction, no fast math).
function(velmora_test_optimisation TARGET)
  target_compile_options(${TARGET} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
endfunction()

# A test program of the folder library LIBRARY: TARGET built from SOURCES (gtest's own main
# unless one of them is a main.cpp), registered with CTest one test per suite, its suites
# labelled "gui" or "plain" and EXTRA_LABEL too when given.
function(_velmora_test_program LIBRARY TARGET SOURCES TEST_DEPS QT GUI EXTRA_LABEL)
  add_executable(${TARGET} ${SOURCES})
  target_link_libraries(${TARGET} PRIVATE ${LIBRARY} ${TEST_DEPS} GTest::gtest GTest::gmock)
  set_target_properties(${TARGET} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_TEST_BATCH})
  # Tables of cases leave their optional trailing fields out on purpose.
  target_compile_options(${TARGET} PRIVATE -Wno-missing-field-initializers)
  velmora_test_optimisation(${TARGET})
  # Test data is found in the source tree the build was configured from, whatever folder
  # the test program runs in.
  target_compile_definitions(${TARGET} PRIVATE VELMORA_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  set(_mains ${SOURCES})
  list(FILTER _mains INCLUDE REGEX "/main\\.cpp$")
  if(NOT _mains)
    target_link_libraries(${TARGET} PRIVATE GTest::gtest_main)
  endif()
  if(QT)
    velmora_automoc(${TARGET})
    _velmora_moc_follows_new_files(${TARGET} ${SOURCES})
  endif()
  set(_env "VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # The label lets a build run only the suites that start no Qt (ctest -L plain).
  set(_label plain)
  if(GUI)
    list(APPEND _env "QT_QPA_PLATFORM=offscreen")
    set(_label gui)
    # GUI tests send real key and mouse events through Qt's test functions.
    find_package(Qt6 REQUIRED COMPONENTS Test)
    target_link_libraries(${TARGET} PRIVATE Qt6::Test)
    _velmora_pch(${TARGET} QtTests)
  else()
    _velmora_pch(${TARGET} Tests)
  endif()
  velmora_suite_tests(${TARGET} LABELS ${_label} ${EXTRA_LABEL} ENVIRONMENT ${_env})
endfunction()

# moc's dependency file lists only the files it read last time, so a header added to a folder
# would not be scanned until something else made moc run again (the link then misses its
# meta-object code). The folder's globs re-run the configure when a file comes or goes; the
# configure then drops moc's stamp, so the build runs moc again.
function(_velmora_moc_follows_new_files TARGET)
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_moc_files.txt")
  string(JOIN "\n" _content ${ARGN})
  set(_old "")
  if(EXISTS "${_list}")
    file(READ "${_list}" _old)
  endif()
  if(NOT _old STREQUAL "${_content}")
    file(WRITE "${_list}" "${_content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_autogen/timestamp")
  endif()
endfunction()

# One precompiled header per kind of target (cmake/pch/KIND.h), made by the first target of
# that kind and reused by the others, whose compile options and definitions are the same.
function(_velmora_pch TARGET KIND)
  if(NOT VELMORA_PCH)
    return()
  endif()
  get_property(_owner GLOBAL PROPERTY VELMORA_PCH_OWNER_${KIND})
  if(_owner)
    target_precompile_headers(${TARGET} REUSE_FROM ${_owner})
  else()
    target_precompile_headers(${TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${KIND}.h)
    set_property(GLOBAL PROPERTY VELMORA_PCH_OWNER_${KIND} ${TARGET})
  endif()
endfunction()

# Refuses a cycle among the folder libraries: every folder uses only folders below it,
# so that each can be built, tested and understood without the ones above. A source
# that includes a header of a folder its library does not use is refused too, since
# that is how a cycle creeps back in without a link error.
function(_velmora_visit NAME PATH)
  get_property(_state GLOBAL PROPERTY VELMORA_VISIT_${NAME})
  set(_path ${PATH})
  list(APPEND _path ${NAME})
  if(_state STREQUAL "open")
    string(REPLACE ";" " -> " _chain "${_path}")
    message(FATAL_ERROR "Folder libraries depend on each other in a cycle: ${_chain}")
  endif()
  if(_state STREQUAL "done")
    return()
  endif()
  set_property(GLOBAL PROPERTY VELMORA_VISIT_${NAME} open)
  get_property(_deps GLOBAL PROPERTY VELMORA_DEPS_${NAME})
  set(_closure ${NAME})
  foreach(_dep IN LISTS _deps)
    _velmora_visit(${_dep} "${_path}")
    get_property(_sub GLOBAL PROPERTY VELMORA_CLOSURE_${_dep})
    list(APPEND _closure ${_sub})
  endforeach()
  list(REMOVE_DUPLICATES _closure)
  set_property(GLOBAL PROPERTY VELMORA_CLOSURE_${NAME} "${_closure}")
  set_property(GLOBAL PROPERTY VELMORA_VISIT_${NAME} done)
endfunction()

function(velmora_check_cycles)
  get_property(_modules GLOBAL PROPERTY VELMORA_MODULES)
  foreach(_m IN LISTS _modules)
    _velmora_visit(${_m} "")
    get_property(_dir GLOBAL PROPERTY VELMORA_DIR_${_m})
    set(_folder_of_${_dir} ${_m})
  endforeach()
  foreach(_m IN LISTS _modules)
    get_property(_dir GLOBAL PROPERTY VELMORA_DIR_${_m})
    get_property(_closure GLOBAL PROPERTY VELMORA_CLOSURE_${_m})
    get_property(_test_deps GLOBAL PROPERTY VELMORA_TEST_DEPS_${_m})
    foreach(_dep IN LISTS _test_deps)
      get_property(_sub GLOBAL PROPERTY VELMORA_CLOSURE_${_dep})
      list(APPEND _closure ${_sub})
    endforeach()
    # The tests may also use what their TEST_DEPS bring. Headers of a tests folder are
    # helpers that the tests of folders above include too; their users are checked.
    file(GLOB _files ${PROJECT_SOURCE_DIR}/${_dir}/*.cpp ${PROJECT_SOURCE_DIR}/${_dir}/*.h
         ${PROJECT_SOURCE_DIR}/${_dir}/tests/*.cpp)
    foreach(_f IN LISTS _files)
      file(STRINGS ${_f} _includes REGEX "^#include \"[a-z]+(/[a-z]+)*/[A-Za-z0-9_]+\\.h\"")
      foreach(_inc IN LISTS _includes)
        string(REGEX REPLACE "^#include \"(.*)/[A-Za-z0-9_]+\\.h\".*" "\\1" _incdir "${_inc}")
        if(DEFINED _folder_of_${_incdir})
          list(FIND _closure ${_folder_of_${_incdir}} _found)
          if(_found EQUAL -1)
            file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_f})
            message(FATAL_ERROR "${_rel} includes a header of ${_incdir}/, which ${_m} does not use")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
