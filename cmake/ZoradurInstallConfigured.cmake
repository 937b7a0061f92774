# Runs inside `cmake --install`, where CMAKE_INSTALL_PREFIX is the prefix of this install (see
# zoradur_install_configured). file(INSTALL) adds DESTDIR itself and records the file in the
# install manifest.
cmake_path(ABSOLUTE_PATH ZORADUR_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
    OUTPUT_VARIABLE CMAKE_INSTALL_FULL_BINDIR)
string(REGEX REPLACE "(.)/+$" "\\1" CMAKE_INSTALL_FULL_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}")

# A desktop entry's Exec argument sits in double quotes, where ", `, $ and \ are escaped and %
# is doubled (a field code otherwise).
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" ZORADUR_EXECUTABLE
    "${CMAKE_INSTALL_FULL_BINDIR}/zoradur-app")
string(REPLACE "%" "%%" ZORADUR_EXECUTABLE "${ZORADUR_EXECUTABLE}")

cmake_path(ABSOLUTE_PATH ZORADUR_DESTINATION BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
configure_file("${ZORADUR_TEMPLATE}" "${ZORADUR_STAGED}" @ONLY)
file(INSTALL DESTINATION "${ZORADUR_DESTINATION}" TYPE FILE FILES "${ZORADUR_STAGED}")
