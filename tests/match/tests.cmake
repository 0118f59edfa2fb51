# Full games against real xboard engines with a referee; they need Debian's stockfish, fairymax,
# phalanx and sjeng, and skip (status 77) where those are missing outside CI. The games run on
# the clock, so nothing else runs beside them.
add_test(NAME match/games
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/match/matchTest.py
        $<TARGET_FILE:quon>)
set_tests_properties(match/games PROPERTIES LABELS match TIMEOUT 900 SKIP_RETURN_CODE 77
    RUN_SERIAL TRUE)

# Games at one strength level through the match script: the level must play every move legally
# and within its clock (the script exits 1 on any fault of the first engine, and skips where an
# engine is missing outside CI).
add_test(NAME match/strengthLevel
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/match.py --quon $<TARGET_FILE:quon>
        --tc 40/4 --games 4 --concurrency 2 quon@1200 fairymax)
set_tests_properties(match/strengthLevel PROPERTIES LABELS match TIMEOUT 300
    SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)

# Quon speaking UCI against stockfish at skill level 0, pondering in two of the games, with the
# same referee.
add_test(NAME match/uciGames
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/match/matchTest.py --uci
        $<TARGET_FILE:quon>)
set_tests_properties(match/uciGames PROPERTIES LABELS match TIMEOUT 600 SKIP_RETURN_CODE 77
    RUN_SERIAL TRUE)

# The stronger search profile in the games against phalanx and sjeng at an increment and at a
# bullet control: no illegal move, no time loss under its own soft and hard limits.
add_test(NAME match/strongProfileGames
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/match/matchTest.py
        $<TARGET_FILE:quon> "--option=Search Profile=Strong" 3 4 5 8)
set_tests_properties(match/strongProfileGames PROPERTIES LABELS match TIMEOUT 900
    SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)

# The stronger profile under UCI's clocks, where its soft and hard limits apply as well: an
# increment game with each colour.
add_test(NAME match/strongProfileUciGames
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/match/matchTest.py --uci
        $<TARGET_FILE:quon> "--option=Search Profile=Strong" 1 2)
set_tests_properties(match/strongProfileUciGames PROPERTIES LABELS match TIMEOUT 600
    SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
