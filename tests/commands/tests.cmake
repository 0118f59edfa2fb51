# Timed UCI sessions: the engine as a process, lines sent with pauses, answers checked for their
# content and their timing (label slow: the sanitizer pass leaves them out).
foreach(case movetimeIsKept isreadyDuringInfiniteLeavesTheSearch lineSplitAcrossWritesDuringSearch
        ponderhitStartsTheClock ponderEndsOnStop finishedPonderWaitsForPonderhit
        finishedInfiniteWaitsForStop clockNeverOverrun quitEndsTheSearchAndTheProgram
        endOfInputEndsTheSearchAndTheProgram)
    add_test(NAME uci/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/commands/uciSession.py
            $<TARGET_FILE:quon> ${case})
    set_tests_properties(uci/${case} PROPERTIES LABELS slow TIMEOUT 60)
endforeach()
