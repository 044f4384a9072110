# Helpers shared by every library folder.

# brontesa_library(<target> OUTPUT <name> [LIBS ...])
# A shared library of the program folder built from every source of its folder
# (tests/ excluded), include root = the repository.
function(brontesa_library target)
  cmake_parse_arguments(ARG "" "OUTPUT" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  add_library(${target} SHARED ${sources})
  if(ARG_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# brontesa_test(<name> SOURCES ... LIBS ... [TIMEOUT s] [PARTS n] [RUNS ...])
# One QtTest executable = one CTest test, headless, in the build's tests/ folder.
# PARTS n: n CTest tests <name>_1 .. <name>_n instead, each running every n-th
# test function of the executable (TestParts.h), each with the whole time.
# RUNS "<part>|<argument>|...": one CTest test <name>_<part> for each, running
# the functions (or "function:row") its arguments name, each with the whole
# time; together they name every function.
function(brontesa_test name)
  if(NOT BRONTESA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT;PARTS" "SOURCES;LIBS;RUNS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test brontesa_testing ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(BRONTESA_SANITIZE)
    # Checked code runs some five times slower: the test and each of its
    # functions get four times their time.
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
  endif()
  # A function may use the test's whole time (the toolkit's own bound, five
  # minutes, would cut one short that a test given more time needs).
  math(EXPR _function_ms "${ARG_TIMEOUT} * 1000")
  set(_env ";QTEST_FUNCTION_TIMEOUT=${_function_ms}")
  set(_env "QT_QPA_PLATFORM=offscreen;BRONTESA_DELIVERED_DIR=${BRONTESA_PROGRAM_DIR};LC_ALL=C.UTF-8${BRONTESA_SANITIZER_ENV}${_env}")
  if(ARG_RUNS)
    foreach(_run IN LISTS ARG_RUNS)
      string(REPLACE "|" ";" _words "${_run}")
      list(POP_FRONT _words _part)
      add_test(NAME ${name}_${_part} COMMAND ${name} ${_words})
      set_tests_properties(${name}_${_part} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${_env}")
    endforeach()
    return()
  endif()
  if(NOT ARG_PARTS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${_env}")
    return()
  endif()
  foreach(_part RANGE 1 ${ARG_PARTS})
    add_test(NAME ${name}_${_part} COMMAND ${name})
    set_tests_properties(${name}_${_part} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${_env};BRONTESA_TEST_PART=${_part}/${ARG_PARTS}")
  endforeach()
endfunction()

# A report program (previewer, designer): its executable in the program
# folder's ComponenteStampa/, finding the suite's libraries one level up.
function(brontesa_print_program name core)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${core})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${BRONTESA_PROGRAM_DIR}/ComponenteStampa
    BUILD_RPATH "$ORIGIN/..;${BRONTESA_PROGRAM_DIR}"
    INSTALL_RPATH "$ORIGIN/..")
endfunction()
