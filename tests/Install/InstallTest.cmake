# Installs the build into a scratch prefix, and stages it for another with DESTDIR, and checks
# what a person relies on: every executable the app starts is installed beside it, the paths
# written into the filter's unit and the desktop entry name the prefix (never DESTDIR),
# nothing lands outside the prefix, the icon the entry names is there, the agent skills ship,
# and the installed app, filter, command-line tool (under both its names, and as an agent's
# hook) and sampler start.
# cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DVERSION=<version> -P InstallTest.cmake

function(fail message)
    message(SEND_ERROR "${message}")
    set_property(GLOBAL APPEND PROPERTY install_test_failures "${message}")
endfunction()

function(require_file path what)
    if(NOT EXISTS "${path}")
        fail("${what} is not installed (${path})")
    endif()
endfunction()

# Installs into `prefix`, staged under `destdir` when one is given: every file the install
# names must lie under the prefix, and be there (under the staging folder).
function(install_into prefix destdir)
    set(environment)
    if(destdir)
        set(environment DESTDIR=${destdir})
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${environment}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake --install --prefix ${prefix} failed:\n${output}")
    endif()
    file(STRINGS ${BUILD_DIR}/install_manifest.txt installed)
    foreach(file IN LISTS installed)
        string(FIND "${file}" "${prefix}/" position)
        if(NOT position EQUAL 0)
            fail("installed outside ${prefix}: ${file}")
        elseif(NOT EXISTS "${destdir}${file}")
            fail("not installed where the install says: ${destdir}${file}")
        endif()
    endforeach()
endfunction()

# The value of the first line of `file` that starts with `key=`.
function(entry_value file key variable)
    file(STRINGS ${file} lines REGEX "^${key}=")
    list(GET lines 0 line)
    string(LENGTH "${key}=" skip)
    string(SUBSTRING "${line}" ${skip} -1 value)
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The unit under `root` starts the filter of `prefix`, and the desktop entry the app of
# `prefix` with an icon that is installed.
function(check_written_paths root prefix)
    set(unit ${root}/lib/systemd/system/co.orvel.zoradur.filter.service)
    set(entry ${root}/share/applications/co.orvel.zoradur.desktop)
    require_file(${unit} "the filter's unit")
    require_file(${entry} "the desktop entry")
    if(EXISTS ${unit})
        entry_value(${unit} ExecStart start)
        string(FIND "${start}" "${prefix}/bin/zoradur-filter " position)
        if(NOT position EQUAL 0)
            fail("the unit starts ${start}, not ${prefix}/bin/zoradur-filter")
        endif()
    endif()
    if(EXISTS ${entry})
        entry_value(${entry} Exec exec)
        if(NOT exec STREQUAL "\"${prefix}/bin/zoradur-app\" %U")
            fail("the desktop entry runs ${exec}, not ${prefix}/bin/zoradur-app")
        endif()
        entry_value(${entry} Icon icon)
        require_file(${root}/share/icons/hicolor/scalable/apps/${icon}.svg "the entry's icon")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

install_into(${prefix} "")
foreach(program zoradur-app zoradur-filter zoradur-traffic-sampler zoradur pb)
    require_file(${prefix}/bin/${program} ${program})
endforeach()
# `pb` is the command's short name: a link beside it, so that both run the same program.
if(IS_SYMLINK ${prefix}/bin/pb)
    file(READ_SYMLINK ${prefix}/bin/pb alias)
    if(NOT alias STREQUAL "zoradur")
        fail("pb links to ${alias}, not to zoradur beside it")
    endif()
else()
    fail("pb is not a link to zoradur")
endif()
require_file(${prefix}/share/mime/packages/co.orvel.zoradur.xml "the file type")
check_written_paths(${prefix} ${prefix})

execute_process(COMMAND ${prefix}/bin/zoradur-filter --version
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
    OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT output STREQUAL "zoradur-filter ${VERSION}")
    fail("the installed filter does not start (${result}): ${output}")
endif()

foreach(name zoradur pb)
    execute_process(COMMAND ${prefix}/bin/${name} --version
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
        OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 60)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "zoradur ${VERSION}")
        fail("the installed ${name} does not start (${result}): ${output}")
    endif()
endforeach()

# The agent skills ship with the app, each folder with its SKILL.md, for the app to copy into
# the agents' own skills folders.
file(GLOB skills LIST_DIRECTORIES true ${prefix}/share/zoradur/skills/*)
if(NOT skills)
    fail("no agent skill is installed in ${prefix}/share/zoradur/skills")
endif()
foreach(skill IN LISTS skills)
    require_file(${skill}/SKILL.md "the skill file of ${skill}")
endforeach()

# What an agent's hook runs: the installed command takes a payload quietly and spools it.
file(MAKE_DIRECTORY ${WORK_DIR}/hook-home)
file(WRITE ${WORK_DIR}/stop.json
    "{\"session_id\":\"s1\",\"cwd\":\"/tmp\",\"hook_event_name\":\"Stop\"}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ZORADUR_HOME=${WORK_DIR}/hook-home HOME=${WORK_DIR}/hook-home
        ${prefix}/bin/zoradur agent-event --agent claude --stdin-json
    INPUT_FILE ${WORK_DIR}/stop.json
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT output STREQUAL "" OR NOT errors STREQUAL "")
    fail("the installed hook command answered (${result}): ${output}${errors}")
endif()
require_file(${WORK_DIR}/hook-home/agent-events.jsonl "the hook's spooled event")

execute_process(
    COMMAND ${prefix}/bin/zoradur-traffic-sampler --samples 1 --columns bytes_in,bytes_out
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0 OR output STREQUAL "")
    fail("the installed sampler does not run (${result}): ${errors}")
endif()

# The installed app starts every service (the traffic sampler among them, which it runs from
# its own folder), loads every window offscreen and stops again.
file(MAKE_DIRECTORY ${WORK_DIR}/home ${WORK_DIR}/config ${WORK_DIR}/runtime)
file(CHMOD ${WORK_DIR}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ZORADUR_HOME=${WORK_DIR}/home
        XDG_CONFIG_HOME=${WORK_DIR}/config XDG_RUNTIME_DIR=${WORK_DIR}/runtime
        QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
        ${prefix}/bin/zoradur-app --smoke
    WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
if(NOT result EQUAL 0)
    fail("the installed app's smoke run failed (${result}):\n${output}")
endif()
string(FIND "${output}" "cannot start" position)
if(NOT position EQUAL -1)
    fail("the installed app could not start a helper:\n${output}")
endif()

# Staged for packaging: the files under DESTDIR, the paths written in them without it.
set(stage ${WORK_DIR}/stage)
install_into(/opt/zoradur ${stage})
check_written_paths(${stage}/opt/zoradur /opt/zoradur)

# A passing run leaves no copies of the build behind; a failing one keeps them to look at.
get_property(failures GLOBAL PROPERTY install_test_failures)
if(NOT failures)
    file(REMOVE_RECURSE ${WORK_DIR})
endif()
