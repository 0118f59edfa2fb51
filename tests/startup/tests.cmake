# Memory sizes beyond the machine: the argument, the ini key and the UCI option Hash are cut to
# the memory limit; a large table comes back at its size after book work. The engine takes
# that table (half of the machine) as it starts, so these run alone.
foreach(case argument iniKey uciHash afterBookWork)
    add_test(NAME memoryLimit/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/startup/memoryLimit.py
            $<TARGET_FILE:quon> ${case})
    set_tests_properties(memoryLimit/${case} PROPERTIES LABELS robustness RUN_SERIAL TRUE)
endforeach()

# The installation as users meet it: cmake --install into a scratch prefix (and with DESTDIR),
# then the installed quon started from an empty directory it cannot write finds its ini file
# and book, plays a book move and a game, and writes nothing. CI runs the same check against
# the Debian package.
add_test(NAME install/installedEngineFindsItsFiles
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/startup/checkInstalled.py
        --install ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(install/installedEngineFindsItsFiles PROPERTIES LABELS install TIMEOUT 300)
# The version that --version prints is the project's version, which names the package.
add_test(NAME startup/versionIsTheProjectVersion COMMAND $<TARGET_FILE:quon> --version)
string(REPLACE "." "\\." versionPattern "${PROJECT_VERSION}")
set_tests_properties(startup/versionIsTheProjectVersion PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "^Quon ${versionPattern} ")
