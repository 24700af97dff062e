# Run by cmake --install: writes the desktop entries, each starting its launcher by its full path.
# Set before: bindir and applications (install folders, relative to the prefix or absolute),
# templates (the folder of the *.desktop.in files) and work (a scratch folder in the build).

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
