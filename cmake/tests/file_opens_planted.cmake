# Run with cmake -DCHECK=<CheckFileOpens.cmake> -DWORK=<scratch folder>
#                -DPLANTED=<folder of the planted sources> -DOBJECTS=<their objects, ","-separated>
#                -P file_opens_planted.cmake.
# The check of the files opened by path finds a new one however it is
# written: each planted source (its first line names the kind the check
# must call it, or "none"), built as a screen's, is refused, naming its
# file, its kind and what to use instead; a call through platform/files/,
# by a descriptor, in a test, in platform/files/ itself and one the list
# allows pass; an allowed call swapped for another kind, one more than
# allowed and a build that lacks a source's object are refused.

cmake_minimum_required(VERSION 3.25)

set(failed "")
set(screen "base/registries/Planted.cpp")
file(MAKE_DIRECTORY ${WORK})

string(REPLACE "," ";" objects "${OBJECTS}")
foreach(object ${objects})
  get_filename_component(name ${object} NAME)
  string(REGEX REPLACE "\\.cpp\\.o$" "" name "${name}")
  file(STRINGS ${PLANTED}/${name}.cpp first LIMIT_COUNT 1)
  string(REGEX REPLACE "^// kind: " "" kind "${first}")
  set(object_${name} ${object})
  set(kind_${name} ${kind})
  list(APPEND names ${name})
endforeach()
list(LENGTH names count)
file(GLOB sources ${PLANTED}/*.cpp)
list(LENGTH sources planted)
if(NOT count EQUAL planted)
  message(FATAL_ERROR "${planted} sources planted, ${count} objects given")
endif()

# The check run on one planted object standing as source, with allowed as
# its list; expect: a kind it must name, "accepted", "refused_list" or
# "unseen".
function(check case name source allowed expect)
  file(WRITE ${WORK}/${case}.objects "${source}|${object_${name}}\n")
  file(WRITE ${WORK}/${case}.allowed "${allowed}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJECTS=${WORK}/${case}.objects -DALLOWED=${WORK}/${case}.allowed
                          -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect STREQUAL "accepted")
    if(NOT rc EQUAL 0)
      set(failed "${failed}\n  ${case}: refused:\n${err}" PARENT_SCOPE)
    endif()
  elseif(expect STREQUAL "refused_list")
    if(rc EQUAL 0 OR NOT err MATCHES "no kind 'nokind'")
      set(failed "${failed}\n  ${case}: a list naming no kind not refused\n${out}${err}" PARENT_SCOPE)
    endif()
  else()
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" quoted "${source}")
    if(rc EQUAL 0 OR NOT err MATCHES "${quoted}: [0-9]+ of ${expect}," OR NOT err MATCHES "plat::openRegular")
      set(failed "${failed}\n  ${case}: not refused as ${expect}\n${out}${err}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(none "# nothing allowed")
foreach(name ${names})
  if(kind_${name} STREQUAL "none")
    check(${name} ${name} ${screen} "${none}" accepted)
  else()
    check(${name} ${name} ${screen} "${none}" ${kind_${name}})
  endif()
endforeach()

check(allowed_kind through_a_macro ${screen} "${screen} | qfile_change | 1 | allowed" accepted)
check(allowed_folder posix_unlink ${screen} "base/ | * | * | the whole folder" accepted)
check(allowed_kind_swapped posix_unlink ${screen} "${screen} | qfile_change | 1 | another kind allowed" c_change)
check(more_than_allowed two_calls ${screen} "${screen} | c_change | 1 | one allowed" c_change)
check(as_many_as_allowed two_calls ${screen} "${screen} | c_change | 2 | both allowed" accepted)
check(in_a_test posix_unlink "base/tests/tst_planted.cpp" "${none}" accepted)
check(in_platform_files posix_unlink "platform/files/Own.cpp" "${none}" accepted)
check(unknown_kind posix_unlink ${screen} "${screen} | nokind | 1 | a kind the check lacks" refused_list)

# A build that lacks a source's object cannot be checked: it is refused,
# never passed for clean.
file(REMOVE_RECURSE ${WORK}/tree)
file(WRITE ${WORK}/tree/base/registries/Planted.cpp "void planted() {}\n")
file(MAKE_DIRECTORY ${WORK}/tree/build)
file(WRITE ${WORK}/tree/allowed.txt "${none}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/tree -DBUILD=${WORK}/tree/build
                        -DALLOWED=${WORK}/tree/allowed.txt -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "with no object.*base/registries/Planted.cpp")
  set(failed "${failed}\n  unbuilt: a source with no object passed\n${err}")
endif()

if(failed)
  message(FATAL_ERROR "The check of the files opened by path misread:${failed}")
endif()
message(STATUS "Every way of opening, making, renaming or removing a file by path is found by the check (${count} planted).")
