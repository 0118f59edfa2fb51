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

# The stronger profile with the hand-written evaluation (the developer's switch): the search
# the network's profile grew from, node for node.
add_test(NAME search/strongHandSignature
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/checkSignature.py
        $<TARGET_FILE:quon-tool> ${CMAKE_CURRENT_SOURCE_DIR}/search/signaturePositions.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/data/signatureStrongHand.txt --profile Strong --eval hand)
set_tests_properties(search/strongHandSignature PROPERTIES LABELS signature)
