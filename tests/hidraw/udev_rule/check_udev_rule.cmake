# Generates the udev rule from a device list that shows the list's corner cases
# (a comment, a free separator, lower case, a suffix, a duplicate, a malformed
# name, a second HIDPIDVID) and compares it with the expected rule.
#   cmake -DGENERATOR=<script> -DDIR=<this folder> -DOUTPUT=<file> -P check_udev_rule.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE "${OUTPUT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DLIST=${DIR}/device_list.xml -DOUTPUT=${OUTPUT} -P ${GENERATOR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT}" "${DIR}/expected.rules" RESULT_VARIABLE differs)
if(differs)
  file(READ "${OUTPUT}" got)
  message(FATAL_ERROR "unexpected rule:\n${got}")
endif()
