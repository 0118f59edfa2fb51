# xboard dialogues held as an interface holds them: each line sent when the engine has answered
# the one before it where the dialogue waits. Dialogues that check how long an answer took run
# on the clock and carry the label slow.
file(GLOB xboardDialogues CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/commands/dialogues/*.dialogue)
foreach(dialogue ${xboardDialogues})
    get_filename_component(name ${dialogue} NAME_WE)
    add_test(NAME dialogue/xboard/${name}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/commands/runXboardDialogue.py
            $<TARGET_FILE:quon> ${dialogue})
    file(READ ${dialogue} text)
    if(text MATCHES "#took ")
        set_tests_properties(dialogue/xboard/${name} PROPERTIES LABELS slow RUN_SERIAL TRUE)
    else()
        set_tests_properties(dialogue/xboard/${name} PROPERTIES LABELS transcript)
    endif()
endforeach()
