# The search signature: node total of fixed-depth searches over a fixed list of positions.
add_test(NAME search/signature
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/checkSignature.py
        $<TARGET_FILE:quon-tool> ${CMAKE_CURRENT_SOURCE_DIR}/search/signaturePositions.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/data/signature.txt)
set_tests_properties(search/signature PROPERTIES LABELS signature)

# Console dialogues held line by line (each line sent after the prompt), so that searches run to
# their depth before the next command arrives.
file(GLOB searchDialogues CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/search/dialogues/*.dialogue)
foreach(dialogue ${searchDialogues})
    get_filename_component(name ${dialogue} NAME_WE)
    add_test(NAME dialogue/search/${name}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/search/runDialogue.py
            $<TARGET_FILE:quon> ${dialogue})
    set_tests_properties(dialogue/search/${name} PROPERTIES LABELS transcript)
endforeach()
