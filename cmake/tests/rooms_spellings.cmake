# Run with cmake -DCHECK=<CheckRooms.cmake> -DWORK=<scratch folder> -P rooms_spellings.cmake.
# The check of the floors reads an include however it is spelled: one of
# a higher room planted in a small tree is refused, naming the file, in
# every spelling; the same spellings of a lower room, or of the file's own
# room, pass.

set(failed "")

# A tree of two rooms (core/ below work/) and room/Planted.h holding line.
function(check name room line expect)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/platform/core/Low.h "#pragma once\n")
  # A fifth argument: what LongWork.h includes.
  file(WRITE ${root}/platform/work/LongWork.h "#pragma once\n${ARGV4}\n")
  file(WRITE ${root}/platform/${room}/Planted.h "#pragma once\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${root})
  if(expect STREQUAL "refused")
    if(rc EQUAL 0 OR NOT err MATCHES "platform/${room}/Planted.h")
      set(failed "${failed}\n  ${name}: not refused: ${line}" PARENT_SCOPE)
    endif()
  elseif(NOT rc EQUAL 0)
    set(failed "${failed}\n  ${name}: refused: ${line}\n${err}" PARENT_SCOPE)
  endif()
endfunction()

check(from_root core "#include \"platform/work/LongWork.h\"" refused)
check(from_the_folder core "#include \"../work/LongWork.h\"" refused)
check(angled core "#include <platform/work/LongWork.h>" refused)
check(angled_from_the_folder core "#include <../work/LongWork.h>" refused)
check(no_space core "#include\"platform/work/LongWork.h\"" refused)
check(spaced core "  #  include   \"../work/LongWork.h\"" refused)
check(round_about core "#include \"../core/../work/LongWork.h\"" refused)
check(lower_from_root work "#include \"platform/core/Low.h\"" accepted)
check(lower_from_the_folder work "#include \"../core/Low.h\"" accepted)
check(lower_angled work "#include<platform/core/Low.h>" accepted)
check(own_room core "#include \"Low.h\"" accepted)
check(toolkit core "#include <QString>" accepted)
# Within work/, no file's includes come back to it.
check(circle work "#include \"LongWork.h\"" refused "#include \"platform/work/Planted.h\"")
check(circle_from_the_folder work "#include \"../work/LongWork.h\"" refused "#include \"Planted.h\"")
check(no_circle work "#include \"LongWork.h\"" accepted "#include \"platform/core/Low.h\"")

if(failed)
  message(FATAL_ERROR "The check of the floors misread:${failed}")
endif()
message(STATUS "Every spelling of an include is read by the check of the floors.")
