# cmake -DFROM=<folder> -DTO=<folder> [-DFILES=<a;b;...>] [-DREFRESH=<c;d;...>] -P place.cmake
# Puts each delivered file of FILES from FROM into TO where TO has none. An
# existing file is never written over: it may hold the user's data (a
# database, an edited template). The files of REFRESH are the program's own
# and follow the delivered ones.
foreach(name ${FILES})
  set(target "${TO}/${name}")
  # A copy a killed build (target.placing) or program (target.<pid>.placing,
  # its process gone) left behind.
  file(REMOVE "${target}.placing")
  file(GLOB placings "${target}.*.placing")
  foreach(placing ${placings})
    string(REGEX MATCH "\\.([0-9]+)\\.placing$" pid "${placing}")
    if(NOT pid OR NOT EXISTS "/proc/${CMAKE_MATCH_1}")
      file(REMOVE "${placing}")
    endif()
  endforeach()
  if(EXISTS "${target}")
    continue()
  endif()
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${FROM}/${name}" "${target}.placing" RESULT failed)
  if(failed)
    message(FATAL_ERROR "Cannot copy ${FROM}/${name}: ${failed}")
  endif()
  # NO_REPLACE: a file made meanwhile by a starting program is kept.
  file(RENAME "${target}.placing" "${target}" NO_REPLACE RESULT failed)
  file(REMOVE "${target}.placing")
  if(NOT failed)
    message(STATUS "Placed ${target}")
  endif()
endforeach()
foreach(name ${REFRESH})
  get_filename_component(folder "${TO}/${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${FROM}/${name}" "${TO}/${name}" ONLY_IF_DIFFERENT)
endforeach()
