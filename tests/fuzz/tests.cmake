# Hostile and extreme input for the whole program: clean exits and a silent standard error,
# which is where the sanitizer build reports its faults.
foreach(case longForceGame deepCheckSearch largeHashSize smallMemory hugeMemory randomLines)
    add_test(NAME robustness/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/robustness.py
            $<TARGET_FILE:quon> ${case})
    set_tests_properties(robustness/${case} PROPERTIES LABELS robustness)
endforeach()
# Asking for more memory than the machine has touches gigabytes before the table fits.
set_tests_properties(robustness/hugeMemory PROPERTIES LABELS "robustness;slow")
