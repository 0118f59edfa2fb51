# Hostile and extreme input for the whole program: clean exits and a silent standard error,
# which is where the sanitizer build reports its faults.
foreach(case longForceGame deepCheckSearch largeHashSize smallMemory hugeMemory randomLines)
    add_test(NAME robustness/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/robustness.py
            $<TARGET_FILE:quon> ${case})
    set_tests_properties(robustness/${case} PROPERTIES LABELS robustness)
endforeach()
# The engine takes a table of half the machine as it starts: two of them would not fit.
set_tests_properties(robustness/hugeMemory PROPERTIES RUN_SERIAL TRUE)

# Book creation, pruning, the benchmark report and the game log on a full disk, in a directory
# the engine may not write, and killed in the middle of their work; books, ini and PGN files
# that are no regular files; work files left behind, planted or made by two creations at once (status 77: a case that this
# machine cannot stage, such as mounting a tmpfs or tracing with strace).
foreach(case makebookFullDisk makebookNoSpace makebookUnwritable menuCreationFullDisk
        pruneFullDisk pruneUnwritable createKilled pruneKilled benchFullDisk benchUnwritable
        gameLogFullDisk saveFullDisk syncBeforeRename nonRegularFiles leftWorkFiles
        concurrentCreations)
    add_test(NAME files/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fileFailures.py
            $<TARGET_FILE:quon> $<TARGET_FILE:quon-tool> ${CMAKE_SOURCE_DIR}/data/openings.pgn
            ${case})
    set_tests_properties(files/${case} PROPERTIES LABELS robustness SKIP_RETURN_CODE 77)
endforeach()
