# Perft suite: every line of tests/data/perft.epd ("<fen> ;D1 n ;D2 n ...") is counted by
# quon-tool. Per line, the deepest depth whose count is small runs with the unit tests; the
# deepest moderate one carries the label slow; deeper counts are left to tools/perftBench.sh.
set(PERFT_UNIT_LIMIT 200000)
set(PERFT_SLOW_LIMIT 25000000)
# The semicolons of the file would split CMake lists, so they become bars on reading.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/data/perft.epd perftText)
string(REPLACE ";" "|" perftText "${perftText}")
string(REPLACE "\n" ";" perftLines "${perftText}")
set(perftIndex 0)
foreach(line IN LISTS perftLines)
    string(FIND "${line}" " |" split)
    if(split LESS 0)
        continue()
    endif()
    math(EXPR perftIndex "${perftIndex} + 1")
    string(SUBSTRING "${line}" 0 ${split} fen)
    string(SUBSTRING "${line}" ${split} -1 counts)
    string(REGEX MATCHALL "\\|D[0-9]+ [0-9]+" entries "${counts}")
    set(unitDepth "")
    set(slowDepth "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "\\|D([0-9]+) ([0-9]+)" "\\1" depth "${entry}")
        string(REGEX REPLACE "\\|D([0-9]+) ([0-9]+)" "\\2" count "${entry}")
        # Compared as text lengths first: the counts may exceed CMake's integer range.
        string(LENGTH "${count}" digits)
        if(digits LESS 10 AND count LESS_EQUAL PERFT_UNIT_LIMIT)
            set(unitDepth ${depth})
            set(unitCount ${count})
        elseif(digits LESS 10 AND count LESS_EQUAL PERFT_SLOW_LIMIT)
            set(slowDepth ${depth})
            set(slowCount ${count})
        endif()
    endforeach()
    separate_arguments(fenWords UNIX_COMMAND "${fen}")
    foreach(kind unit slow)
        if(${kind}Depth)
            set(name perft/${perftIndex}-D${${kind}Depth})
            add_test(NAME ${name}
                COMMAND $<TARGET_FILE:quon-tool> perft ${${kind}Depth} ${fenWords})
            set_tests_properties(${name} PROPERTIES LABELS ${kind}
                PASS_REGULAR_EXPRESSION "^${${kind}Count} leaves")
        endif()
    endforeach()
endforeach()

# The tool's own checks: generation order, divide totals and the refusal of a broken FEN.
add_test(NAME quonTool/movesInGenerationOrder COMMAND $<TARGET_FILE:quon-tool> moves)
set_tests_properties(quonTool/movesInGenerationOrder PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "^a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 b1a3 b1c3 g1f3 g1h3\n$")
add_test(NAME quonTool/divideEndsWithTheTotal
    COMMAND $<TARGET_FILE:quon-tool> divide 3 r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1)
set_tests_properties(quonTool/divideEndsWithTheTotal PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "\ne1g1: [0-9]+\ntotal: 12647\n$")
add_test(NAME quonTool/malformedFenFails
    COMMAND $<TARGET_FILE:quon-tool> perft 1 rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w)
set_tests_properties(quonTool/malformedFenFails PROPERTIES LABELS unit WILL_FAIL TRUE)
