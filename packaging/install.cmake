# Installing: the two programs in a folder of their own, the game folder they run in (the shipped
# world, the pictures and the sounds) under the data folder, a launcher for each program in the
# command folder, desktop entries with the icon, the software centre's metainfo and the manual
# pages. A Debian package can move the folders the
# way games there are laid out, e.g. -DCMAKE_INSTALL_BINDIR=games
# -DVORNHALE_INSTALL_PROGRAMDIR=lib/games/vornhale -DVORNHALE_INSTALL_GAMEDIR=share/games/vornhale
include(GNUInstallDirs)

set(VORNHALE_INSTALL_PROGRAMDIR "${CMAKE_INSTALL_LIBEXECDIR}/vornhale"
    CACHE STRING "Folder of the programs that the launchers start")
set(VORNHALE_INSTALL_GAMEDIR "${CMAKE_INSTALL_DATADIR}/vornhale"
    CACHE STRING "Folder of the installed game folder: the world, pictures and sounds")

# A shell expression for an installed folder as seen by a launcher in the command folder: relative
# to the launcher's own place ($here) when both lie under the prefix, so that the installation can
# be moved or installed with another --prefix; the absolute folder otherwise.
function(launcher_path out folder)
  if(IS_ABSOLUTE "${folder}")
    set(path "${folder}")
    set(base "")
  elseif(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
    set(base "")
  else()
    file(RELATIVE_PATH path "/${CMAKE_INSTALL_BINDIR}" "/${folder}")
    set(base "\"$here\"/")
  endif()
  string(REPLACE "'" "'\\''" path "${path}")
  set(${out} "${base}'${path}'" PARENT_SCOPE)
endfunction()
launcher_path(launch_game "${VORNHALE_INSTALL_GAMEDIR}")
launcher_path(launch_programs "${VORNHALE_INSTALL_PROGRAMDIR}")
foreach(launcher vornhale vornhale-editor)
  configure_file(packaging/${launcher}.in launchers/${launcher} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(TARGETS vornhale vornhale-editor RUNTIME DESTINATION ${VORNHALE_INSTALL_PROGRAMDIR})
install(FILES packaging/user-folder.sh DESTINATION ${VORNHALE_INSTALL_PROGRAMDIR})

# The pictures and sounds are made by the build into the source tree's game folder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/game/sprites ${CMAKE_SOURCE_DIR}/game/sound
        DESTINATION ${VORNHALE_INSTALL_GAMEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/game/data/world.tga ${CMAKE_SOURCE_DIR}/game/data/objects
        DESTINATION ${VORNHALE_INSTALL_GAMEDIR}/data)

install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The metainfo names its screenshots, the README's own, by web addresses under the place where the
# project's files are published; a software centre shows them from there.
set(VORNHALE_WEB_ADDRESS "https://vornhale.example"
    CACHE STRING "Web address under which the project's files (docs/*.png) are published")
foreach(component vornhale vornhale-editor)
  configure_file(packaging/${component}.metainfo.xml.in metainfo/${component}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/metainfo/${component}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

# The desktop entries start the launchers by their full installed path, and the manual pages name
# the installed game folder, known only when installing (cmake --install --prefix may change it),
# so they are written then.
install(CODE "
  set(bindir [[${CMAKE_INSTALL_BINDIR}]])
  set(applications [[${CMAKE_INSTALL_DATADIR}/applications]])
  set(gamedir [[${VORNHALE_INSTALL_GAMEDIR}]])
  set(mandir [[${CMAKE_INSTALL_MANDIR}/man6]])
  set(version [[${PROJECT_VERSION}]])
  set(date [[${VORNHALE_RELEASE_DATE}]])
  set(templates [[${CMAKE_SOURCE_DIR}/packaging]])
  set(work [[${CMAKE_BINARY_DIR}/install-time]])
")
install(SCRIPT packaging/install_time_files.cmake)
