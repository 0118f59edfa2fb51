# The search signature: node total of fixed-depth searches over a fixed list of positions.
add_test(NAME search/signature
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/checkSignature.py
        $<TARGET_FILE:quon-tool> ${CMAKE_CURRENT_SOURCE_DIR}/search/signaturePositions.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/data/signature.txt)
set_tests_properties(search/signature PROPERTIES LABELS signature)

# The stronger profile's own signature over the same positions, with the built-in network.
add_test(NAME search/strongSignature
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/checkSignature.py
        $<TARGET_FILE:quon-tool> ${CMAKE_CURRENT_SOURCE_DIR}/search/signaturePositions.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/data/signatureStrong.txt --profile Strong)
set_tests_properties(search/strongSignature PROPERTIES LABELS signature)

# quon bench: its last line carries the signatures; bad arguments get the usage line.
add_test(NAME threads/bench
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/threadsProcess.py
        $<TARGET_FILE:quon> bench ${CMAKE_CURRENT_SOURCE_DIR}/data/signature.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/data/signatureStrong.txt)
set_tests_properties(threads/bench PROPERTIES LABELS signature)
# Searches with helper threads as users meet them: the settings and their bad values, the end
# of the program during a search; then, on the clock and alone, the answers during a search
# and the speed of two threads against one.
foreach(case settings quitDuringSearch)
    add_test(NAME threads/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/threadsProcess.py
            $<TARGET_FILE:quon> ${case})
    set_tests_properties(threads/${case} PROPERTIES LABELS threads)
endforeach()
foreach(case stopAndIsready moreNodes)
    add_test(NAME threads/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/threadsProcess.py
            $<TARGET_FILE:quon> ${case})
    set_tests_properties(threads/${case} PROPERTIES LABELS "slow;threads" RUN_SERIAL TRUE)
endforeach()
# The stronger profile with the hand-written evaluation (the developer's switch): the search
# the network's profile grew from, node for node.
add_test(NAME search/strongHandSignature
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/checkSignature.py
        $<TARGET_FILE:quon-tool> ${CMAKE_CURRENT_SOURCE_DIR}/search/signaturePositions.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/data/signatureStrongHand.txt --profile Strong --eval hand)
set_tests_properties(search/strongHandSignature PROPERTIES LABELS signature)
