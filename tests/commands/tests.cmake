# Saved games read back by Debian's pgn-extract (skips with status 77 where it is missing,
# outside CI).
add_test(NAME pgn/savedGamesReadBack
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/commands/checkSavedGames.py
        $<TARGET_FILE:quon>
        ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/console/saveFinishedAndSetUpGames.in
        ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/console/gameTypedInSan.in)
set_tests_properties(pgn/savedGamesReadBack PROPERTIES LABELS transcript SKIP_RETURN_CODE 77)
