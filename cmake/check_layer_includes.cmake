# SPDX-License-Identifier: MIT
# Fails when a file of layer LAYER includes a header of the project that it may
# not, naming every such include: a header outside the ALLOWED paths (folders
# ending in "/", or files), or one inside a folder that another layer keeps to
# itself (INNER: entries "<inner folder>=<the folder whose files may include
# it>"). An include counts however it is written: in quotes or in angle
# brackets, through "..", from the root or from the including file's folder.
# Run by the build (cmake/layers.cmake); writes STAMP when all is well.

# Whether `path` is one of `paths` or lies under one of them.
function(_quillon_under path paths out)
  set(found FALSE)
  foreach(prefix IN LISTS paths)
    if(prefix MATCHES "/$")
      string(FIND "${path}" "${prefix}" at)
      if(at EQUAL 0)
        set(found TRUE)
      endif()
    elseif(path STREQUAL prefix)
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(include_line "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>)")
set(wrong "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "${include_line}")
  cmake_path(GET file PARENT_PATH folder)
  cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE shown)
  foreach(line IN LISTS lines)
    # A ";" behind the include splits the line among the list's items.
    string(REGEX MATCH "${include_line}" named "${line}")
    if(NOT named)
      continue()
    endif()
    string(REGEX REPLACE "${include_line}" "\\1" named "${named}")
    string(SUBSTRING "${named}" 0 1 opening)
    string(LENGTH "${named}" length)
    math(EXPR length "${length} - 2")
    string(SUBSTRING "${named}" 1 ${length} header)
    # As the compiler looks: quotes first beside the including file, then,
    # like angle brackets, from the root, the project's one include folder.
    set(found "")
    if(opening STREQUAL "\"" AND EXISTS "${folder}/${header}")
      set(found "${folder}/${header}")
    elseif(EXISTS "${ROOT}/${header}")
      set(found "${ROOT}/${header}")
    else()
      continue()  # generated or not the project's
    endif()
    cmake_path(NORMAL_PATH found)
    cmake_path(IS_PREFIX ROOT "${found}" NORMALIZE inside)
    if(NOT inside)
      continue()
    endif()
    cmake_path(RELATIVE_PATH found BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE path)

    _quillon_under("${path}" "${ALLOWED}" linked)
    if(NOT linked)
      list(APPEND wrong "  ${shown}: ${path} (of a layer it does not link to)")
      continue()
    endif()
    foreach(entry IN LISTS INNER)
      string(REPLACE "=" ";" entry "${entry}")
      list(GET entry 0 inner)
      list(GET entry 1 owner)
      _quillon_under("${path}" "${inner}" kept)
      _quillon_under("${shown}" "${owner}" own)
      if(kept AND NOT own)
        list(APPEND wrong "  ${shown}: ${path} (inside ${owner}, for its own files only)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  list(JOIN wrong "\n" listed)
  list(JOIN ALLOWED " " may)
  message(FATAL_ERROR "${LAYER} includes headers that it may not:\n${listed}\n"
                      "It may include: ${may}")
endif()
# Ninja makes the folders of a command's outputs, Makefiles do not.
cmake_path(GET STAMP PARENT_PATH stamp_folder)
file(MAKE_DIRECTORY "${stamp_folder}")
file(TOUCH "${STAMP}")
