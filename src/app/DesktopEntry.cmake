# Run by cmake --install: writes the desktop entry with the installed program's absolute path, so that it
# starts from a menu whose PATH lacks the prefix's bin folder (root's PATH has no ~/.local/bin).
# Given: LEXIGRID_DESKTOP_TEMPLATE, LEXIGRID_BINDIR and LEXIGRID_APPLICATIONSDIR (below the prefix).
set(program "${CMAKE_INSTALL_PREFIX}/${LEXIGRID_BINDIR}/lexigrid")
# Quoted as the desktop entry format wants: \ " ` $ escaped inside the quotes, then every \ doubled
# for the string value and % doubled for the field codes.
string(REPLACE "\\" "\\\\" quoted "${program}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" quoted "${quoted}")
endforeach()
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(LEXIGRID_DESKTOP_EXEC "\"${quoted}\"")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LEXIGRID_APPLICATIONSDIR}/lexigrid.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${LEXIGRID_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
