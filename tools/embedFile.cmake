# Turns the file INPUT into a C++ source OUTPUT defining the byte array NAME and its length
# NAME_BYTES (run as cmake -DINPUT=... -DOUTPUT=... -DNAME=... -DHEADER=... -P embedFile.cmake).
# With -DEXPECTED_BYTES=EXPRESSION (a constant of HEADER) the source does not compile unless the
# file has that length.
# The bytes are written as string literals of hexadecimal escapes, which compilers and static
# checkers read far faster than a list of numbers.
file(READ ${INPUT} content HEX)
string(LENGTH "${content}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${content}")
set(group "\\\\x..")
string(REPEAT "${group}" 32 line)
string(REGEX REPLACE "(${line})" "    \"\\1\"\n" lines "${escaped}")
# The last, shorter line.
string(REGEX REPLACE "\n([^\n\"]+)$" "\n    \"\\1\"\n" lines "${lines}")
if(NOT lines MATCHES "\n$")
    set(lines "    \"${lines}\"\n")
endif()
set(check "")
if(DEFINED EXPECTED_BYTES)
    set(check "static_assert(sizeof ${NAME} - 1 == ${EXPECTED_BYTES},\n              \"${INPUT} does not have the size this build reads\");\n")
endif()
# The one literal is far longer than the least length compilers must support, which every
# compiler this builds with reads all the same; clang's pedantic warning about it is silenced.
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT} by the build; do not edit.\n#include \"${HEADER}\"\n\n"
    "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n"
    "// The literal's closing NUL is not part of the file.\nconst unsigned char ${NAME}[] =\n${lines};\n"
    "const size_t ${NAME}_BYTES = ${byteCount};\n${check}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
