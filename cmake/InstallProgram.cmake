# brontesa_install_program(<folder>): cmake --install copies the program
# folder <folder> (named "program", as the build lays it out) to
# BRONTESA_INSTALL_DIR, then points the copied programs and libraries at
# each other and names the data folder (BRONTESA_DATA_DIR).
#
# The working databases, the templates the user edits and every side file
# stay out: an installed program makes its own from the delivered ones
# (Iniziali/) on first start, in its data folder.
set(_brontesa_install_scripts ${CMAKE_CURRENT_LIST_DIR})
function(brontesa_install_program folder)
  install(DIRECTORY ${folder}/ DESTINATION ${BRONTESA_INSTALL_DIR} USE_SOURCE_PERMISSIONS
          PATTERN "ConnStr.INI" EXCLUDE
          PATTERN "CartellaDati.txt" EXCLUDE
          REGEX "/program/(tessaro|tmp)\\.db$" EXCLUDE
          REGEX "/program/ComponenteStampa/RPTDATA\\.db$" EXCLUDE
          REGEX "/program/ComponenteStampa/Report/[^/]+/[^/]+\\.tvr$" EXCLUDE
          # Beside a database, wherever it is: the workstations' file, the
          # copy's notice, the engine's journals, a restore's replaced
          # database, what a killed backup, restore, placing or save left.
          REGEX "\\.postazioni$" EXCLUDE
          REGEX "\\.copia-in-corso$" EXCLUDE
          REGEX "-(journal|wal|shm)$" EXCLUDE
          REGEX "-sostituito-[^/]*$" EXCLUDE
          REGEX "\\.parziale$" EXCLUDE
          REGEX "\\.placing$" EXCLUDE
          REGEX "\\.nuovo$" EXCLUDE)
  install(CODE "set(BRONTESA_INSTALL_DIR \"${BRONTESA_INSTALL_DIR}\")\nset(BRONTESA_DATA_DIR \"${BRONTESA_DATA_DIR}\")")
  install(SCRIPT ${_brontesa_install_scripts}/InstallRpath.cmake)
  install(SCRIPT ${_brontesa_install_scripts}/InstallDataFolder.cmake)
endfunction()
