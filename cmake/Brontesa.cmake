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

# Registers test (one CTest test of a QtTest program) with its time limit
# and environment, and with the work it does: SYNCS, the syncs its
# processes make in all, and STARTS, the programs it starts (both counted
# by scripts/test-slow-disk.sh count). A slow disk raises its limit by its
# syncs (cmake/TestTimeScale.cmake). A heavy test (many starts or syncs)
# takes one of BRONTESA_HEAVY_LANES locks, so that a -j run never holds
# more heavy tests at once than that, the others running beside them; one
# that starts many programs counts as two processors (the test and the
# program it waits on). COST: its seconds on a calm machine, so that a
# first run (no times of its own yet) starts the longest first.
# Syncs a test that gives none is taken to make; program starts and syncs
# that make a test heavy; heavy tests at most at once.
set(BRONTESA_TEST_DEFAULT_SYNCS 300)
set(BRONTESA_HEAVY_STARTS 40)
set(BRONTESA_HEAVY_SYNCS 1000)
set(BRONTESA_HEAVY_LANES 3)
function(brontesa_register_test test)
  cmake_parse_arguments(ARG "" "TIMEOUT;SYNCS;STARTS;COST" "ENV;COMMAND" ${ARGN})
  if(NOT ARG_SYNCS)
    set(ARG_SYNCS ${BRONTESA_TEST_DEFAULT_SYNCS})
  endif()
  if(NOT ARG_STARTS)
    set(ARG_STARTS 1)
  endif()
  add_test(NAME ${test} COMMAND ${ARG_COMMAND})
  set(env ${ARG_ENV} BRONTESA_TEST_NAME=${test} BRONTESA_TEST_SYNCS=${ARG_SYNCS})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_STARTS GREATER_EQUAL BRONTESA_HEAVY_STARTS)
    list(APPEND props PROCESSORS 2)
  endif()
  if(ARG_STARTS GREATER_EQUAL BRONTESA_HEAVY_STARTS OR ARG_SYNCS GREATER_EQUAL BRONTESA_HEAVY_SYNCS)
    # The lanes taken in turn, in the order the tests are made.
    get_property(_n GLOBAL PROPERTY BRONTESA_HEAVY_TESTS)
    if(NOT _n)
      set(_n 0)
    endif()
    math(EXPR _lane "${_n} % ${BRONTESA_HEAVY_LANES} + 1")
    math(EXPR _n "${_n} + 1")
    set_property(GLOBAL PROPERTY BRONTESA_HEAVY_TESTS ${_n})
    list(APPEND props RESOURCE_LOCK brontesa_heavy_${_lane})
  endif()
  # A heavy test with no cost of its own starts ahead of the light ones:
  # left to the end, two processors each, they would run two at a time
  # after everything else.
  if(NOT ARG_COST AND (ARG_STARTS GREATER_EQUAL BRONTESA_HEAVY_STARTS OR ARG_SYNCS GREATER_EQUAL BRONTESA_HEAVY_SYNCS))
    set(ARG_COST 60)
  endif()
  if(ARG_COST)
    list(APPEND props COST ${ARG_COST})
  endif()
  set_tests_properties(${test} PROPERTIES ${props})
endfunction()

# brontesa_test(<name> SOURCES ... LIBS ... [TIMEOUT s] [PARTS n] [RUNS ...]
#               [SYNCS n] [STARTS n] [COST s] [ENV var=value ...])
# One QtTest executable = one CTest test, headless, in the build's tests/ folder.
# PARTS n: n CTest tests <name>_1 .. <name>_n instead, each running every n-th
# test function of the executable (TestParts.h), each with the whole time.
# RUNS "<part>|<argument>|...": one CTest test <name>_<part> for each, running
# the functions (or "function:row") its arguments name, each with the whole
# time; together they name every function.
# SYNCS, STARTS and COST (brontesa_register_test) are each part's.
# ENV: more of the environment (a display of another size).
function(brontesa_test name)
  if(NOT BRONTESA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT;PARTS;SYNCS;STARTS;COST" "SOURCES;LIBS;RUNS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test brontesa_testing ${ARG_LIBS})
  brontesa_test_runs(${name} ${name} ${ARGN})
endfunction()

# The CTest tests of the QtTest program exe, named after name, as
# brontesa_test gives them (its arguments but SOURCES and LIBS): another
# set of runs of a program already made (the same checks on another
# display).
function(brontesa_test_runs name exe)
  cmake_parse_arguments(ARG "" "TIMEOUT;PARTS;SYNCS;STARTS;COST" "SOURCES;LIBS;RUNS;ENV" ${ARGN})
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
  set(_platform "offscreen")
  set(_more "")
  foreach(_e IN LISTS ARG_ENV)
    if(_e MATCHES "^QT_QPA_PLATFORM=(.*)")
      set(_platform "${CMAKE_MATCH_1}")
    else()
      string(APPEND _more ";${_e}")
    endif()
  endforeach()
  set(_env "QT_QPA_PLATFORM=${_platform};BRONTESA_DELIVERED_DIR=${BRONTESA_PROGRAM_DIR};LC_ALL=C.UTF-8${BRONTESA_SANITIZER_ENV};QTEST_FUNCTION_TIMEOUT=${_function_ms}${_more}")
  set(_work TIMEOUT ${ARG_TIMEOUT})
  foreach(_k SYNCS STARTS COST)
    if(ARG_${_k})
      list(APPEND _work ${_k} ${ARG_${_k}})
    endif()
  endforeach()
  if(ARG_RUNS)
    foreach(_run IN LISTS ARG_RUNS)
      string(REPLACE "|" ";" _words "${_run}")
      list(POP_FRONT _words _part)
      brontesa_register_test(${name}_${_part} COMMAND ${exe} ${_words} ENV "${_env}" ${_work})
    endforeach()
    return()
  endif()
  if(NOT ARG_PARTS)
    brontesa_register_test(${name} COMMAND ${exe} ENV "${_env}" ${_work})
    return()
  endif()
  foreach(_part RANGE 1 ${ARG_PARTS})
    brontesa_register_test(${name}_${_part} COMMAND ${exe} ENV "${_env};BRONTESA_TEST_PART=${_part}/${ARG_PARTS}" ${_work})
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
