# Included by ctest ahead of the tests. On a slow disk (BRONTESA_SLOW_SYNC_MS
# in its environment, scripts/test-slow-disk.sh) a test waits that long at
# each of its syncs: its time limit, and its functions' where it sets one,
# grow by three times the wait of the syncs it declares (BRONTESA_TEST_SYNCS,
# from cmake/Brontesa.cmake), so that it keeps the room it has on a plain
# disk. A test that does more on the disk than it declares is cut short.
if(DEFINED ENV{BRONTESA_SLOW_SYNC_MS} AND "$ENV{BRONTESA_SLOW_SYNC_MS}" GREATER 0)
  function(set_tests_properties)
    set(syncs "")
    foreach(arg IN LISTS ARGV)
      if(arg MATCHES "(^|;)BRONTESA_TEST_SYNCS=([0-9]+)")
        set(syncs ${CMAKE_MATCH_2})
      endif()
    endforeach()
    if(syncs STREQUAL "")
      _set_tests_properties(${ARGV})
      return()
    endif()
    # Whole seconds, rounded up.
    math(EXPR extra "(3 * ${syncs} * $ENV{BRONTESA_SLOW_SYNC_MS} + 999) / 1000")
    set(call "_set_tests_properties(")
    set(limit FALSE)
    math(EXPR last "${ARGC} - 1")
    foreach(k RANGE ${last})
      set(arg "${ARGV${k}}")
      if(limit)
        math(EXPR arg "${arg} + ${extra}")
        set(limit FALSE)
      elseif(arg STREQUAL "TIMEOUT")
        set(limit TRUE)
      elseif(arg MATCHES "(^|;)QTEST_FUNCTION_TIMEOUT=([0-9]+)")
        math(EXPR ms "${CMAKE_MATCH_2} + ${extra} * 1000")
        string(REGEX REPLACE "QTEST_FUNCTION_TIMEOUT=[0-9]+" "QTEST_FUNCTION_TIMEOUT=${ms}" arg "${arg}")
      endif()
      string(APPEND call " [==[${arg}]==]")
    endforeach()
    cmake_language(EVAL CODE "${call})")
  endfunction()
endif()
