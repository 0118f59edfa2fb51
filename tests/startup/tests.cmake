# Memory sizes beyond the machine: the argument and the ini key are cut to the memory limit.
foreach(case argument iniKey)
    add_test(NAME memoryLimit/${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/startup/memoryLimit.py
            $<TARGET_FILE:quon> ${case})
    set_tests_properties(memoryLimit/${case} PROPERTIES LABELS robustness)
endforeach()
