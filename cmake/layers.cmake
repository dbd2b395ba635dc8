# SPDX-License-Identifier: MIT
# The layers' boundaries, enforced by the build. A layer is a target that owns
# the headers under its folders (quillon_layer). Its files may include only
# the headers of the layers it links to, directly or through their public
# links: the arrows of the link lines are the one statement of what may use
# what. A layer may keep folders of its own to itself (INNER): their headers
# are for the files under its folders, not for the layers that link it. Every
# layer's sources and headers are scanned at build time, whichever way they
# include, and a header they may not include fails the build, before any
# symbol is looked for. Tests, benchmarks and fuzzers are no layers and
# include what they test.

set(QUILLON_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_layer_includes.cmake)

# quillon_layer(<target> [OWNS <folder/ or file>...] [INNER <folder/>...])
# Declares <target> a layer owning the headers under the given paths
# (relative to the project's root; a path ending in "/" is a folder). Each
# INNER folder lies in one of the folders it owns, and only the files under
# that folder may include its headers.
function(quillon_layer target)
  cmake_parse_arguments(LAYER "" "" "OWNS;INNER" ${ARGN})
  set(inner "")
  foreach(folder IN LISTS LAYER_INNER)
    set(owner "")
    foreach(path IN LISTS LAYER_OWNS)
      string(FIND "${folder}" "${path}" at)
      if(path MATCHES "/$" AND NOT folder STREQUAL path AND at EQUAL 0)
        set(owner ${path})
      endif()
    endforeach()
    if(NOT folder MATCHES "/$" OR NOT owner)
      message(FATAL_ERROR "${target}: the inner folder ${folder} is not a folder inside one it owns")
    endif()
    list(APPEND inner "${folder}=${owner}")
  endforeach()
  set_property(TARGET ${target} PROPERTY QUILLON_LAYER TRUE)
  set_property(TARGET ${target} PROPERTY QUILLON_OWNS ${LAYER_OWNS})
  set_property(GLOBAL APPEND PROPERTY QUILLON_LAYERS ${target})
  set_property(GLOBAL APPEND PROPERTY QUILLON_INNER ${inner})
endfunction()

# The target's property `name` (LINK_LIBRARIES, SOURCES), which an interface
# library keeps as INTERFACE_<name>.
function(_quillon_own_property target name out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(name INTERFACE_${name})
  endif()
  get_target_property(value ${target} ${name})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The layers that `target` may use: itself and every layer reachable through
# its links (public ones only beyond the first step).
function(_quillon_reachable target out)
  set(seen ${target})
  _quillon_own_property(${target} LINK_LIBRARIES queue)
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next OR next MATCHES "^\\$<" OR NOT TARGET ${next} OR next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    get_target_property(more ${next} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_quillon_check_layer target)
  _quillon_reachable(${target} reachable)
  set(allowed "")
  foreach(layer IN LISTS reachable)
    get_target_property(is_layer ${layer} QUILLON_LAYER)
    if(is_layer)
      get_target_property(owns ${layer} QUILLON_OWNS)
      if(owns)
        list(APPEND allowed ${owns})
      endif()
    endif()
  endforeach()

  # The target's own sources, and the headers under what it owns.
  _quillon_own_property(${target} SOURCES sources)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files "")
  foreach(source IN LISTS sources)
    if(NOT source OR source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    # Generated sources are made from the project's own files.
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE inside)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" NORMALIZE generated)
    if(inside AND NOT generated)
      list(APPEND files "${source}")
    endif()
  endforeach()
  get_target_property(owns ${target} QUILLON_OWNS)
  foreach(path IN LISTS owns)
    if(path MATCHES "/$")
      file(GLOB_RECURSE headers "${PROJECT_SOURCE_DIR}/${path}*.h")
      list(APPEND files ${headers})
    elseif(path MATCHES "\\.h$")
      list(APPEND files "${PROJECT_SOURCE_DIR}/${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)

  # Every layer's inner folders, whether the target links the layer or not.
  get_property(inner GLOBAL PROPERTY QUILLON_INNER)

  set(stamp ${CMAKE_BINARY_DIR}/layers/${target}.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DLAYER=${target}" "-DROOT=${PROJECT_SOURCE_DIR}"
            "-DALLOWED=${allowed}" "-DINNER=${inner}" "-DFILES=${files}" "-DSTAMP=${stamp}"
            -P ${QUILLON_LAYER_CHECK}
    DEPENDS ${files} ${QUILLON_LAYER_CHECK}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes ALL DEPENDS ${stamp})
  # An interface library builds nothing; the others wait for their check.
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    add_dependencies(${target} ${target}_includes)
  endif()
endfunction()

# Runs once every target is defined.
function(quillon_check_layers)
  get_property(layers GLOBAL PROPERTY QUILLON_LAYERS)
  foreach(layer IN LISTS layers)
    _quillon_check_layer(${layer})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quillon_check_layers)
