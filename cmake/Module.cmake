# velmora_module(NAME [QT] [DEPS lib...] [TEST_DEPS lib...] [GUI_TESTS])
#
# Builds every *.cpp of the current folder into the library NAME, and every
# tests/*.cpp into NAME_tests (registered with CTest, one test per suite). A tests/main.cpp, when
# present, replaces gtest's own main. QT switches on moc for the folder.
# GUI_TESTS runs the tests on Qt's offscreen platform and labels them "gui"; the
# other suites are labelled "plain".
function(velmora_module NAME)
  cmake_parse_arguments(M "QT;GUI_TESTS" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_src)
    add_library(${NAME} STATIC ${_src} ${_hdr})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${M_DEPS})
    if(M_QT)
      set_target_properties(${NAME} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${M_DEPS})
  endif()

  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB _thdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(_tests)
    add_executable(${NAME}_tests ${_tests} ${_thdr})
    target_link_libraries(${NAME}_tests PRIVATE ${NAME} ${M_TEST_DEPS} GTest::gtest GTest::gmock)
    # Tables of cases leave their optional trailing fields out on purpose.
    target_compile_options(${NAME}_tests PRIVATE -Wno-missing-field-initializers)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
      target_link_libraries(${NAME}_tests PRIVATE GTest::gtest_main)
    endif()
    if(M_QT)
      set_target_properties(${NAME}_tests PROPERTIES AUTOMOC ON)
    endif()
    set(_env "VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    # The label lets a build run only the suites that start no Qt (ctest -L plain).
    set(_label plain)
    if(M_GUI_TESTS)
      list(APPEND _env "QT_QPA_PLATFORM=offscreen")
      set(_label gui)
      # GUI tests send real key and mouse events through Qt's test functions.
      find_package(Qt6 REQUIRED COMPONENTS Test)
      target_link_libraries(${NAME}_tests PRIVATE Qt6::Test)
    endif()
    velmora_suite_tests(${NAME}_tests LABELS ${_label} ENVIRONMENT ${_env})
  endif()
endfunction()
