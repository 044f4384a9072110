# Run with cmake -DROOT=<source folder> -DBUILD=<build folder> [-DALLOWED=<list>]
#                [-DOBJECTS=<file of "source|object" lines>] -P CheckFileOpens.cmake.
# Every open, creation, rename and removal of a file or folder by its path
# goes through platform/files/: there a name is opened in one step that
# never follows a link another user of the group put there nor waits on a
# pipe, and the file is checked through its descriptor, never looked at
# first and opened after. The built objects are asked, not the sources: a
# call is a relocation against the function it reaches, however the source
# spells it (a macro, a using-declaration, a pointer, a string holding
# "//" before it). This counts, per object of the sources outside
# platform/files/ (tests and their support apart), the calls of each kind
# and fails where an object has more of a kind than the list of those
# allowed (cmake/FileOpensAllowed.txt) gives its source, each with its
# reason: a new one has to go through platform/files/, or be added there
# with why the path can never be another user's.

cmake_minimum_required(VERSION 3.25)

if(NOT ALLOWED)
  set(ALLOWED ${CMAKE_CURRENT_LIST_DIR}/FileOpensAllowed.txt)
endif()
if(NOT OBJDUMP)
  find_program(OBJDUMP NAMES objdump REQUIRED)
endif()

# Each kind: a name and what finds it among the functions an object calls
# (demangled, as objdump names them).
set(kinds
  qfile_by_name  "^QFile::(QFile\\(QString const&|setFileName\\(|open\\(QFlags<QIODeviceBase::OpenModeFlag>)"
  qfile_change   "^QFile(Device)?::(remove|rename|copy|link|moveToTrash)\\(|^QFile::(resize|setPermissions)\\(QString const&"
  qdir_change    "^QDir::(remove|rename|mkdir|mkpath|rmdir|rmpath|removeRecursively)\\("
  qdir_list      "^QDirIterator::QDirIterator\\(|^QDir::(entryList|entryInfoList)\\("
  qsavefile      "^QSaveFile::QSaveFile\\(|^QSaveFile::setFileName\\("
  qtemporary     "^QTemporary(File|Dir)::QTemporary(File|Dir)\\("
  qlockfile      "^QLockFile::QLockFile\\("
  qsettings      "^QSettings::QSettings\\(QString const&"
  picture_file   "^(QImage|QPixmap)::(QImage|QPixmap|load|save)\\(QString const&|^QIcon::(QIcon\\(QString const&|addFile\\()|^QImage(Reader|Writer)::(QImage(Reader|Writer)\\(QString const&|setFileName\\()|^QMovie::(QMovie\\(QString const&|setFileName\\()|^QPicture::(load|save)\\(QString const&"
  print_file     "^QPdfWriter::QPdfWriter\\(QString const&|^QPrinter::setOutputFileName\\(|^QTextDocumentWriter::(QTextDocumentWriter\\(QString const&|setFileName\\()"
  c_open         "^(fopen|fopen64|freopen|freopen64|open|open64|openat|openat64|creat|creat64|__open_2|__open64_2|__openat_2|__openat64_2|tmpfile|tmpfile64)$"
  c_list         "^(opendir|scandir|scandir64|scandirat|nftw|nftw64|ftw|ftw64|glob|glob64)$"
  c_change       "^(remove|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|mkdir|mkdirat|rmdir|mkfifo|mkfifoat|mknod|mknodat|truncate|truncate64|chmod|fchmodat|lchmod|chown|lchown|fchownat|utime|utimes|lutimes|utimensat|mkstemp|mkstemp64|mkostemp|mkostemp64|mkstemps|mkstemps64|mkostemps|mkdtemp|tmpnam|tempnam|setxattr|lsetxattr|removexattr|lremovexattr)$"
  c_syscall      "^syscall$"
  streams        "^std::basic_(i|o)?fstream<.*>::(basic_(i|o)?fstream\\([^)]|open\\()|^std::basic_filebuf<.*>::open\\("
  filesystem     "^std::filesystem::(__cxx11::)?(remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_hard_link|create_symlink|create_directory_symlink|resize_file|permissions|last_write_time|(recursive_)?directory_iterator::(recursive_)?directory_iterator)\\("
  sqlite_open    "^sqlite3_open(_v2|16)?$"
)

set(faults "")

# The allowed counts: "<file or folder/> | <kind or *> | <count or *> | <why>".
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
  if(ROOT AND NOT EXISTS ${ROOT}/${where})
    message(STATUS "Allowed, but gone: ${where} (its line can go)")
  endif()
  string(MAKE_C_IDENTIFIER "${where}|${kind}" key)
  set(allow_${key} ${count})
endforeach()

# How many of kind the file may hold: its own line, or its folder's.
function(allowed_count f kind out)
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
  set(${out} 0 PARENT_SCOPE)
endfunction()

function(checked source out)
  if(source MATCHES "(^|/)tests/" OR source MATCHES "^platform/(files|testing)/" OR source MATCHES "^\\.")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# The objects and the source each was built from: given, or every object of
# the build (an object's path below its target's folder is its source's
# below the target's source folder, "__" standing for "..").
set(pairs "")
if(OBJECTS)
  file(STRINGS ${OBJECTS} given)
  foreach(pair ${given})
    string(REGEX MATCH "^[^|]*" source "${pair}")
    checked("${source}" is_checked)
    if(is_checked)
      list(APPEND pairs "${pair}")
    endif()
  endforeach()
else()
  if(NOT BUILD OR NOT ROOT)
    message(FATAL_ERROR "CheckFileOpens.cmake: give -DROOT and -DBUILD (or -DOBJECTS)")
  endif()
  file(GLOB_RECURSE objects LIST_DIRECTORIES false ${BUILD}/*.o)
  set(built_sources "")
  foreach(object ${objects})
    file(RELATIVE_PATH rel ${BUILD} ${object})
    if(NOT rel MATCHES "^(.*/)?CMakeFiles/[^/]+\\.dir/(.+)\\.o$")
      continue()
    endif()
    set(dir "${CMAKE_MATCH_1}")
    string(REPLACE "__/" "../" below "${CMAKE_MATCH_2}")
    get_filename_component(source "${ROOT}/${dir}${below}" ABSOLUTE)
    if(NOT EXISTS "${source}")
      continue() # made by the build (the toolkit's generated code)
    endif()
    file(RELATIVE_PATH source ${ROOT} ${source})
    checked("${source}" is_checked)
    if(is_checked)
      list(APPEND pairs "${source}|${object}")
      list(APPEND built_sources "${source}")
    endif()
  endforeach()
  # A source with no object is a source the check never saw: the build is
  # not the one of these sources, or not whole.
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.c ${ROOT}/*.cc)
  set(unseen "")
  foreach(source ${sources})
    checked("${source}" is_checked)
    if(is_checked AND NOT source MATCHES "^build" AND NOT source IN_LIST built_sources)
      string(APPEND unseen "\n      ${source}")
    endif()
  endforeach()
  if(unseen)
    list(APPEND faults "Sources with no object in ${BUILD} (build everything first, with this source folder):${unseen}")
  endif()
endif()

# One run of objdump over every object, keeping only the lines that name an
# object, a section and a call of some kind.
set(any "")
set(k_list ${kinds})
while(k_list)
  list(POP_FRONT k_list kind regex)
  string(REGEX REPLACE "^\\^" "" bare "${regex}")
  string(REPLACE "|^" "|" bare "${bare}")
  string(REPLACE "$" "" bare "${bare}")
  string(APPEND any "|[ \t](${bare})")
endwhile()
set(object_files "")
foreach(pair ${pairs})
  string(REGEX REPLACE "^[^|]*\\|" "" object "${pair}")
  list(APPEND object_files "${object}")
endforeach()
set(dumped "")
if(object_files)
  execute_process(COMMAND ${OBJDUMP} -r -C ${object_files}
                  COMMAND grep -E "(file format|^RELOCATION RECORDS FOR${any})"
                  OUTPUT_VARIABLE dumped RESULTS_VARIABLE rcs ERROR_VARIABLE dump_err)
  list(GET rcs 0 rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump could not read the objects: ${dump_err}")
  endif()
endif()

# Counted per object, in its code only (what a call leaves in the debug
# information is no call).
string(REPLACE ";" "," dumped "${dumped}")
string(REPLACE "\n" ";" lines "${dumped}")
set(current "")
set(in_code FALSE)
set(calls_counted 0)
foreach(line ${lines})
  if(line MATCHES "^(.+):[ \t]+file format")
    set(current "${CMAKE_MATCH_1}")
    set(in_code FALSE)
    continue()
  endif()
  if(line MATCHES "^RELOCATION RECORDS FOR \\[([^]]*)\\]")
    if(CMAKE_MATCH_1 MATCHES "^\\.(text|data\\.rel|init_array|fini_array)")
      set(in_code TRUE)
    else()
      set(in_code FALSE)
    endif()
    continue()
  endif()
  if(NOT in_code OR NOT line MATCHES "^[0-9a-f]+[ \t]+[A-Z0-9_]+[ \t]+(.+)$")
    continue()
  endif()
  string(REGEX REPLACE "[-+]0x[0-9a-f]+$" "" callee "${CMAKE_MATCH_1}")
  set(k_list ${kinds})
  while(k_list)
    list(POP_FRONT k_list kind regex)
    if(callee MATCHES "${regex}")
      string(MAKE_C_IDENTIFIER "${current}" okey)
      if(NOT DEFINED n_${okey}_${kind})
        set(n_${okey}_${kind} 0)
        list(APPEND kinds_${okey} ${kind})
      endif()
      math(EXPR n_${okey}_${kind} "${n_${okey}_${kind}} + 1")
      list(APPEND what_${okey}_${kind} "${callee}")
      math(EXPR calls_counted "${calls_counted} + 1")
      break()
    endif()
  endwhile()
endforeach()

foreach(pair ${pairs})
  string(REGEX MATCH "^[^|]*" source "${pair}")
  string(REGEX REPLACE "^[^|]*\\|" "" object "${pair}")
  string(MAKE_C_IDENTIFIER "${object}" okey)
  foreach(kind ${kinds_${okey}})
    set(n ${n_${okey}_${kind}})
    allowed_count(${source} ${kind} may)
    if(may STREQUAL "*" OR n LESS_EQUAL may)
      if(NOT may STREQUAL "*" AND n LESS may)
        message(STATUS "${source}: ${n} of ${kind}, ${may} allowed (its count can go down)")
      endif()
      continue()
    endif()
    list(REMOVE_DUPLICATES what_${okey}_${kind})
    list(JOIN what_${okey}_${kind} "\n      " shown)
    list(APPEND faults "${source}: ${n} of ${kind}, ${may} allowed:\n      ${shown}")
  endforeach()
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
list(LENGTH pairs objects_seen)
message(STATUS "${objects_seen} objects asked; ${calls_counted} calls opening, making, renaming or removing "
               "a file by its path outside platform/files/, each allowed.")
