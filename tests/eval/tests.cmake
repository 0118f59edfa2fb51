# quon-tool eval as its users run it: one line with the hand-written value for the side to move,
# one with the network's value and its checksum, and an error line with a failing status for a
# malformed position.
set(evalToolCases
    "initial|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|^0\nnetwork -?[0-9]+ \\([0-9a-f]+\\)\n$"
    "afterKingPawn|rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1|^-66\nnetwork -?[0-9]+ \\([0-9a-f]+\\)\n$"
    "bareKingInBishopsCorner|8/8/8/5K2/8/8/8/k1B1N3 w - - 0 1|^729\nnetwork -?[0-9]+ \\([0-9a-f]+\\)\n$")
foreach(case ${evalToolCases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 fen)
    list(GET fields 2 expected)
    separate_arguments(fenWords UNIX_COMMAND "${fen}")
    add_test(NAME evalTool/${name} COMMAND $<TARGET_FILE:quon-tool> eval ${fenWords})
    set_tests_properties(evalTool/${name} PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
add_test(NAME evalTool/noPositionMeansTheInitialOne COMMAND $<TARGET_FILE:quon-tool> eval)
set_tests_properties(evalTool/noPositionMeansTheInitialOne PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "^0\nnetwork -?[0-9]+ \\([0-9a-f]+\\)\n$")
add_test(NAME evalTool/malformedPositionFails
    COMMAND $<TARGET_FILE:quon-tool> eval rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1)
set_tests_properties(evalTool/malformedPositionFails PROPERTIES LABELS unit WILL_FAIL TRUE)

# Self-play data: two runs on one directory, the second resuming after a cut-off record.
add_test(NAME evalTool/datagenWritesWholeRecordsAndResumes
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/eval/checkDatagen.py
        $<TARGET_FILE:quon-tool> ${CMAKE_SOURCE_DIR}/data/openings.pgn)
set_tests_properties(evalTool/datagenWritesWholeRecordsAndResumes PROPERTIES LABELS unit)

# The trainer's smoke run, where Debian's torch is installed (the training itself is not a test).
execute_process(COMMAND /usr/bin/python3 -c "import torch, numpy, matplotlib"
    RESULT_VARIABLE torchMissing OUTPUT_QUIET ERROR_QUIET)
if(torchMissing EQUAL 0)
    add_test(NAME evalTool/trainerSmokeRun
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/eval/trainSmoke.sh $<TARGET_FILE:quon-tool>
            ${CMAKE_SOURCE_DIR}/data/openings.pgn ${CMAKE_SOURCE_DIR}/tools/trainNetwork.py)
    set_tests_properties(evalTool/trainerSmokeRun PROPERTIES LABELS unit)
endif()
