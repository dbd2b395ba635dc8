# SPDX-License-Identifier: MIT
# The layer check on a scratch project (scratch/): each case is a layer that
# links middle, with one header of one include; the check must let it build, or
# fail it naming the header and why. The scratch layers' own files must build:
# lower's reach into its own inside, middle's into what it links privately.
# cmake -DQUILLON_CMAKE=<cmake folder> -DWORK=<scratch folder> -DGENERATOR=<generator> -P this
cmake_minimum_required(VERSION 3.25)

set(cases "")
# layer_case(<name> <include line> [<the header refused> <why>])
function(layer_case name line)
  set(cases ${cases} ${name} PARENT_SCOPE)
  set(${name}_line "${line}" PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${name}_refused "use/${name}.h: ${ARGV2} (${ARGV3}" PARENT_SCOPE)
  endif()
endfunction()

set(unlinked "of a layer it does not link to")
set(inner "inside lower/")
layer_case(linked_quoted [[#include "lower/lower.h"]])
layer_case(linked_angled [[#include <lower/lower.h>]])
layer_case(system_header [[#include <stddef.h>]])
layer_case(unlinked_quoted [[#include "unlinked/unlinked.h"]] unlinked/unlinked.h ${unlinked})
layer_case(unlinked_angled [[  #  include <unlinked/unlinked.h>]] unlinked/unlinked.h ${unlinked})
layer_case(privately_linked [[#include <hidden/hidden.h>]] hidden/hidden.h ${unlinked})
layer_case(inner_quoted [[#include "lower/inside/inside.h"]] lower/inside/inside.h ${inner})
layer_case(inner_angled [[#include <lower/inside/inside.h>]] lower/inside/inside.h ${inner})
layer_case(inner_from_beside [[#include "../lower/inside/inside.h"]] lower/inside/inside.h ${inner})
layer_case(inner_roundabout [[#include <lower/./inside/../inside/inside.h>]] lower/inside/inside.h ${inner})

file(REMOVE_RECURSE ${WORK})
file(COPY ${CMAKE_CURRENT_LIST_DIR}/scratch/ DESTINATION ${WORK}/source)
foreach(name IN LISTS cases)
  file(WRITE ${WORK}/source/use/${name}.h "${${name}_line}\n")
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G ${GENERATOR} -DQUILLON_CMAKE=${QUILLON_CMAKE}
  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The scratch project does not configure:\n${said}")
endif()

set(wrong "")
foreach(name IN ITEMS lower middle ${cases})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target ${name}_includes
                  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
  # The message wraps its lines at the width of the terminal.
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  string(REPLACE ";" "," said "${said}")
  if(DEFINED ${name}_refused)
    string(FIND "${said}" "${${name}_refused}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      list(APPEND wrong "${name}: not refused as \"${${name}_refused}\": ${said}")
    endif()
  elseif(NOT result EQUAL 0)
    list(APPEND wrong "${name}: refused: ${said}")
  endif()
endforeach()
if(wrong)
  list(JOIN wrong "\n\n" listed)
  message(FATAL_ERROR "${listed}")
endif()
