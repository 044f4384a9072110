# Run with cmake -DCHECK=<CheckFileOpens.cmake> -DWORK=<scratch folder> -P file_opens_planted.cmake.
# The check of the files opened by path finds a new one however it is
# written: one planted in a small tree is refused, naming its file and
# what to use instead; a call through platform/files/, a comment, a test,
# platform/files/ itself and one the list allows pass.

set(failed "")

# A tree whose database/dati/Planted.cpp holds line, with allowed as its
# list of those allowed.
function(check name line allowed expect)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/database/dati/Planted.cpp "#include <QFile>\nvoid planted()\n{\n    ${line}\n}\n")
  file(WRITE ${root}/database/tests/tst_planted.cpp "void t() { QFile f(\"x\"); f.open(QIODevice::ReadOnly); }\n")
  file(WRITE ${root}/platform/files/Own.cpp "int own() { return ::open(\"x\", 0); }\n")
  file(WRITE ${root}/allowed.txt "${allowed}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DALLOWED=${root}/allowed.txt -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${root})
  if(expect STREQUAL "refused_list")
    if(rc EQUAL 0 OR NOT err MATCHES "nokind")
      set(failed "${failed}\n  ${name}: a list naming no kind not refused\n${err}" PARENT_SCOPE)
    endif()
  elseif(expect STREQUAL "refused")
    if(rc EQUAL 0 OR NOT err MATCHES "database/dati/Planted.cpp" OR NOT err MATCHES "platform/files/")
      set(failed "${failed}\n  ${name}: not refused: ${line}\n${out}${err}" PARENT_SCOPE)
    endif()
  elseif(NOT rc EQUAL 0)
    set(failed "${failed}\n  ${name}: refused: ${line}\n${err}" PARENT_SCOPE)
  endif()
endfunction()

set(none "# nothing allowed")
check(qfile_open "QFile f(path) f.open(QIODevice::ReadOnly)" "${none}" refused)
check(qfile_open_flags "QFile f(path) if (!f.open(QFile::ReadOnly)) return" "${none}" refused)
check(qfile_remove "QFile::remove(path)" "${none}" refused)
check(qfile_member_remove "QFile f(path) f.remove()" "${none}" refused)
check(qfile_rename "QFile::rename(a, b)" "${none}" refused)
check(qdir_mkpath "QDir().mkpath(folder)" "${none}" refused)
check(qdir_remove "QDir(folder).removeRecursively()" "${none}" refused)
check(save_file "QSaveFile file(path)" "${none}" refused)
check(fopen "FILE* f = fopen(name, \"r\")" "${none}" refused)
check(posix_open "const int fd = ::open(name, O_RDONLY)" "${none}" refused)
check(posix_openat "const int fd = openat(dir, name, O_RDONLY)" "${none}" refused)
check(posix_unlink "::unlink(name)" "${none}" refused)
check(posix_rename "::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE)" "${none}" refused)
check(posix_mkdir "mkdir(name, 0777)" "${none}" refused)
check(filesystem "std::filesystem::remove(path)" "${none}" refused)
check(engine "sqlite3_open_v2(name, &db, SQLITE_OPEN_READWRITE, nullptr)" "${none}" refused)
check(picture "QImageReader reader(path)" "${none}" refused)
check(more_than_allowed "::unlink(a) ::unlink(b)" "database/dati/Planted.cpp | posix_name | 1 | one allowed" refused)
check(allowed "::unlink(a) ::unlink(b)" "database/dati/Planted.cpp | posix_name | 2 | both allowed" accepted)
check(folder_allowed "::unlink(a)" "database/ | * | * | the whole folder" accepted)
check(through_the_platform "plat::removeRegular(path) plat::readRegular(path, data) plat::renameName(a, b, false)"
      "${none}" accepted)
check(by_descriptor "QFile f f.open(fd, QIODevice::ReadOnly) painter.save() m_list.remove(3)" "${none}" accepted)
check(in_a_comment "// QFile::remove(path) would follow a link" "${none}" accepted)
check(unknown_kind "int x = 0" "database/dati/Planted.cpp | nokind | 1 | a kind the check lacks" refused_list)

if(failed)
  message(FATAL_ERROR "The check of the files opened by path misread:${failed}")
endif()
message(STATUS "Every way of opening, making, renaming or removing a file by path is found by the check.")
