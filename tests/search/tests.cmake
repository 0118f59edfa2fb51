# The search signature: node total of fixed-depth searches over a fixed list of positions.
add_test(NAME search/signature
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/checkSignature.py
        $<TARGET_FILE:quon-tool> ${CMAKE_CURRENT_SOURCE_DIR}/search/signaturePositions.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/data/signature.txt)
set_tests_properties(search/signature PROPERTIES LABELS signature)
