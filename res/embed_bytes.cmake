# SPDX-License-Identifier: MIT
# Writes a C++ source that holds the bytes of a file as an array, so that the
# program carries its icons without reading files at run time:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<name> -P embed_bytes.cmake
# defines `const unsigned char <name>[]` and `const std::size_t <name>Size`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
set(bytes "")
math(EXPR last "${digits} - 1")
if(last GREATER_EQUAL 0)
  foreach(line_start RANGE 0 ${last} 32)
    string(SUBSTRING "${hex}" ${line_start} 32 line)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
    string(STRIP "${line}" line)
    string(APPEND bytes "    ${line}\n")
  endforeach()
endif()
get_filename_component(name "${INPUT}" NAME)
# The trailing 0 keeps the array non-empty; it is not counted in the size.
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${name} by embed_bytes.cmake; do not edit.\n"
  "#include <cstddef>\n\n"
  "extern const unsigned char ${SYMBOL}[] = {\n${bytes}    0};\n"
  "extern const std::size_t ${SYMBOL}Size = ${size};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
