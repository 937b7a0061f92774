# Install rules that must follow the prefix the install runs with, not the one configured:
# `cmake --install <build> --prefix <folder>` and DESTDIR staging both land every file under
# that prefix and write paths into it, never into the configured one.
include(GNUInstallDirs)

# Installs `template` as `name` in `destination` (relative to the prefix), configured when the
# install runs: @CMAKE_INSTALL_FULL_BINDIR@ becomes the prefix's bin folder and
# @ZORADUR_EXECUTABLE@ the app's path there, quoted for a desktop entry's Exec key. Paths never
# include DESTDIR: they name where the files will be once the staging is unpacked.
function(zoradur_install_configured template name destination)
    cmake_path(ABSOLUTE_PATH template BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set(staged ${CMAKE_CURRENT_BINARY_DIR}/install-time/${name})
    install(CODE "
        set(ZORADUR_TEMPLATE [[${template}]])
        set(ZORADUR_STAGED [[${staged}]])
        set(ZORADUR_DESTINATION [[${destination}]])
        set(ZORADUR_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
        include([[${PROJECT_SOURCE_DIR}/cmake/ZoradurInstallConfigured.cmake]])
    ")
endfunction()
