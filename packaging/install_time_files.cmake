# Run by cmake --install: writes the files that name installed folders, which are known only then
# (cmake --install --prefix may change them): the desktop entries, each starting its launcher by
# its full path, and the manual pages, which name the installed game folder.
# Set before: bindir, applications, gamedir and mandir (install folders, relative to the prefix or
# absolute), version and date (the release's), templates (the folder of the *.desktop.in and
# *.6.in files) and work (a scratch folder in the build).

function(absolute out folder)
  if(IS_ABSOLUTE "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${folder}" PARENT_SCOPE)
  endif()
endfunction()

# The Exec value for a program path: quoted when it holds characters the desktop entry format
# reserves, with the escapes of a quoted argument and then of a string value.
function(exec_value out path)
  if(path MATCHES "[\n\r]")
    message(FATAL_ERROR "cannot name ${path} in a desktop entry: the path has a line break")
  endif()
  string(REPLACE "%" "%%" path "${path}")
  if(path MATCHES "^[A-Za-z0-9_./+,@=:%-]+$")
    set(${out} "${path}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "\\\\\\\\" path "${path}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\\\${special}" path "${path}")
  endforeach()
  set(${out} "\"${path}\"" PARENT_SCOPE)
endfunction()

absolute(launchers "${bindir}")
absolute(destination "${applications}")
foreach(program vornhale vornhale-editor)
  exec_value(exec "${launchers}/${program}")
  configure_file("${templates}/${program}.desktop.in" "${work}/${program}.desktop" @ONLY)
  file(INSTALL "${work}/${program}.desktop" DESTINATION "${destination}")
endforeach()

# A path as roff text, also as a macro's argument: backslashes, hyphens and quotes as roff writes
# them, so that the page shows the path as it is.
function(roff_text out path)
  if(path MATCHES "[\n\r]")
    message(FATAL_ERROR "cannot name ${path} in a manual page: the path has a line break")
  endif()
  string(REPLACE "\\" "\\e" path "${path}")
  string(REPLACE "-" "\\-" path "${path}")
  string(REPLACE "\"" "\\(dq" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

absolute(game_folder "${gamedir}")
roff_text(gamedir "${game_folder}")
absolute(destination "${mandir}")
foreach(page vornhale.6 vornhale-editor.6)
  configure_file("${templates}/${page}.in" "${work}/${page}" @ONLY)
  file(INSTALL "${work}/${page}" DESTINATION "${destination}")
endforeach()
