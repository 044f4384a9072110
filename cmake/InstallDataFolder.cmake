# Run by cmake --install: names the data folder in the installed program
# folder's CartellaDati.txt ($BRONTESA_DATA_DIR at install time, else the
# one an earlier install named, else the configured one). The data folder
# itself is never created or changed here: a re-install leaves the
# laboratory's data and its permissions as they are.
if(IS_ABSOLUTE "${BRONTESA_INSTALL_DIR}")
  set(program "${BRONTESA_INSTALL_DIR}")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${BRONTESA_INSTALL_DIR}")
endif()
set(named "$ENV{DESTDIR}${program}/CartellaDati.txt")
set(data "${BRONTESA_DATA_DIR}")
if(NOT "$ENV{BRONTESA_DATA_DIR}" STREQUAL "")
  set(data "$ENV{BRONTESA_DATA_DIR}")
elseif(EXISTS "${named}")
  file(STRINGS "${named}" earlier LIMIT_COUNT 1)
  if(IS_ABSOLUTE "${earlier}")
    set(data "${earlier}")
  endif()
endif()
file(WRITE "${named}" "${data}\n")
message(STATUS "Data folder: ${data}")
if(NOT EXISTS "$ENV{DESTDIR}${data}")
  message(STATUS "Make it the suite's users' with: sudo ${program}/brontesa-dati condividi GROUP")
endif()
