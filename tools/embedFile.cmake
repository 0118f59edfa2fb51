# Turns the file INPUT into a C++ source OUTPUT defining the byte array NAME and its length
# NAME_BYTES (run as cmake -DINPUT=... -DOUTPUT=... -DNAME=... -DHEADER=... -P embedFile.cmake).
file(READ ${INPUT} content HEX)
string(LENGTH "${content}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT} by the build; do not edit.\n#include \"${HEADER}\"\n\nconst unsigned char ${NAME}[] = {\n${bytes}};\nconst size_t ${NAME}_BYTES = ${byteCount};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
