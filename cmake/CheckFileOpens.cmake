# Run with cmake -DROOT=<source folder> [-DALLOWED=<list>] -P CheckFileOpens.cmake.
# Every open, creation, rename and removal of a file or folder by its path
# goes through platform/files/: there a name is opened in one step that
# never follows a link another user of the group put there nor waits on a
# pipe, and the file is checked through its descriptor, never looked at
# first and opened after. This lists every such call in the sources
# outside platform/files/ (tests and their support apart), counted per
# file and kind, and fails where a file has more of a kind than the list
# of those allowed (cmake/FileOpensAllowed.txt) gives it, each with its
# reason: a new one has to go through platform/files/, or be added there
# with why the path can never be another user's.

cmake_minimum_required(VERSION 3.25)

if(NOT ALLOWED)
  set(ALLOWED ${CMAKE_CURRENT_LIST_DIR}/FileOpensAllowed.txt)
endif()

# Each kind: a name and what finds it in a source (comments left out).
set(kinds
  qfile_open   "\\.open\\((QIODevice|QIODeviceBase|QFile|QFileDevice)::"
  qfile_name   "QFile::(remove|rename|copy|link|moveToTrash)\\(|\\.(remove|moveToTrash)\\(\\)"
  qdir_name    "QDir\\([^)]*\\)\\.(remove|rename|mkdir|mkpath|rmdir|rmpath)\\(|\\.(mkpath|mkdir|rmpath|rmdir|removeRecursively)\\(|\\.rename\\("
  qsavefile    "QSaveFile"
  qtemporary   "QTemporary(File|Dir)"
  qlockfile    "QLockFile"
  qsettings    "QSettings [a-zA-Z_]+\\([^)]*IniFormat|QSettings\\([^)]*IniFormat"
  qt_path_io   "\\.save\\([a-zA-Z_]|Q(ImageReader|ImageWriter|PdfWriter|Movie)( [a-zA-Z_]+)?\\([a-zA-Z_]"
  fopen        "(^|[^a-zA-Z0-9_])f(re)?open\\("
  streams      "std::(i|o)?fstream"
  posix_open   "::(open|open64|openat|openat2|creat)\\(|(^|[^a-zA-Z0-9_:.>])(openat|openat2|creat)\\("
  posix_name   "(^|[^a-zA-Z0-9_:.>])(::)?(unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|mkdir|mkdirat|rmdir|mkfifo|mkfifoat|mknod)\\([^)]"
  filesystem   "std::filesystem|<filesystem>"
  sqlite_open  "sqlite3_open"
  qsql_file    "setDatabaseName"
)

# The allowed counts: "<file or folder/> | <kind or *> | <count or *> | <why>".
set(allowed_keys "")
set(faults "")
file(STRINGS ${ALLOWED} entries)
foreach(entry ${entries})
  if(entry MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT entry MATCHES "^[ \t]*([^ \t|]+)[ \t]*\\|[ \t]*([a-z_*]+)[ \t]*\\|[ \t]*([0-9]+|\\*)[ \t]*\\|[ \t]*(.+)$")
    list(APPEND faults "${ALLOWED}: a line not of the form 'file | kind | count | why': ${entry}")
    continue()
  endif()
  set(where ${CMAKE_MATCH_1})
  set(kind ${CMAKE_MATCH_2})
  set(count ${CMAKE_MATCH_3})
  if(NOT kind STREQUAL "*" AND NOT kind IN_LIST kinds)
    list(APPEND faults "${ALLOWED}: no kind '${kind}' (${entry})")
    continue()
  endif()
  if(NOT EXISTS ${ROOT}/${where})
    message(STATUS "Allowed, but gone: ${where} (its line can go)")
  endif()
  string(MAKE_C_IDENTIFIER "${where}|${kind}" key)
  set(allow_${key} ${count})
  list(APPEND allowed_keys ${key})
endforeach()

# How many of kind the file may hold: its own line, or its folder's.
function(allowed_count f kind out)
  set(result 0)
  set(candidates ${f})
  get_filename_component(dir ${f} DIRECTORY)
  while(dir)
    list(APPEND candidates ${dir}/)
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
  foreach(where ${candidates})
    foreach(k ${kind} *)
      string(MAKE_C_IDENTIFIER "${where}|${k}" key)
      if(DEFINED allow_${key})
        set(${out} ${allow_${key}} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h ${ROOT}/*.c ${ROOT}/*.cc ${ROOT}/*.hpp)
set(listed 0)
foreach(f ${sources})
  if(f MATCHES "^build" OR f MATCHES "(^|/)(tests|CMakeFiles)/" OR f MATCHES "_autogen/" OR
     f MATCHES "^platform/(files|testing)/" OR f MATCHES "^\\.")
    continue()
  endif()
  file(READ ${ROOT}/${f} text)
  # What comments say is no call (a "//" inside a string goes too: the
  # rest of that line is no call either).
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "#[ \t]*include[^\n]*" "" text "${text}")
  string(REPLACE ";" "," text "${text}")
  set(k_list ${kinds})
  while(k_list)
    list(POP_FRONT k_list kind regex)
    string(REGEX MATCHALL "${regex}" found "${text}")
    list(LENGTH found n)
    if(n EQUAL 0)
      continue()
    endif()
    math(EXPR listed "${listed} + ${n}")
    allowed_count(${f} ${kind} may)
    if(may STREQUAL "*" OR n LESS_EQUAL may)
      if(NOT may STREQUAL "*" AND n LESS may)
        message(STATUS "${f}: ${n} of ${kind}, ${may} allowed (its count can go down)")
      endif()
      continue()
    endif()
    string(REGEX MATCHALL "[^\n]*(${regex})[^\n]*" lines "${text}")
    set(shown "")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      string(APPEND shown "\n      ${line}")
    endforeach()
    list(APPEND faults "${f}: ${n} of ${kind}, ${may} allowed:${shown}")
  endwhile()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR
    "Files opened, made, renamed or removed by their path outside platform/files/:\n  ${text}\n"
    "Go through platform/files/ instead: plat::openRegular / readRegular / copyRegular (or openName) to open "
    "or read, createFile to make, removeRegular to remove, renameName to rename, makeFolders for folders, "
    "writeFile / replaceFile / placeCopy to write a whole file (DataFiles.h, SafeFile.h, SideFiles.h); "
    "they open a name in one step that follows no link and waits on no pipe, and check the file through its "
    "descriptor. Only where the path can never be another user's (the build tree, the user's own cache, the "
    "read-only program folder), add to ${ALLOWED} a line 'file | kind | count | why'.")
endif()
message(STATUS "${listed} opens, creations, renames and removals by path outside platform/files/, each allowed.")
