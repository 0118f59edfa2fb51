# Saved games read back by Debian's pgn-extract (skips with status 77 where it is missing,
# outside CI).
add_test(NAME pgn/savedGamesReadBack
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/commands/checkSavedGames.py
        $<TARGET_FILE:quon>
        ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/console/saveFinishedAndSetUpGames.in
        ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/console/gameTypedInSan.in)
set_tests_properties(pgn/savedGamesReadBack PROPERTIES LABELS transcript SKIP_RETURN_CODE 77)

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
# Eight seconds of timed searches in each profile, measured to 30 ms: alone on the machine.
add_test(NAME uci/fixedTimeIsSearchedToItsEnd
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/commands/uciSession.py
        $<TARGET_FILE:quon> fixedTimeIsSearchedToItsEnd)
set_tests_properties(uci/fixedTimeIsSearchedToItsEnd PROPERTIES LABELS slow TIMEOUT 90
    RUN_SERIAL TRUE)
