# Writes the udev rule for the models of a device list file:
#   cmake -DLIST=<VeskPIDVID.xml> -DOUTPUT=<rules file> -P generate_udev_rule.cmake
# Reads the list as the tool does: the child elements of the first HIDPIDVID,
# each naming a model by its characters 0-7 (VID_hhhh) and 9-16 (PID_hhhh),
# the character between them free, anything after them ignored.
cmake_minimum_required(VERSION 3.25)

file(READ "${LIST}" xml)

# Comments may mention element names; they are no entries.
while(TRUE)
  string(FIND "${xml}" "<!--" start)
  if(start EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${xml}" ${start} -1 rest)
  string(FIND "${rest}" "-->" length)
  if(length EQUAL -1)
    string(SUBSTRING "${xml}" 0 ${start} xml)
  else()
    string(SUBSTRING "${xml}" 0 ${start} before)
    math(EXPR after "${length} + 3")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    set(xml "${before}${rest}")
  endif()
endwhile()

set(entries "")
# The start tag may carry attributes; without them it is one fixed text to find.
string(REGEX REPLACE "<HIDPIDVID([ \t\r\n][^>]*)?>" "<HIDPIDVID>" xml "${xml}")
string(FIND "${xml}" "<HIDPIDVID>" open)
string(FIND "${xml}" "</HIDPIDVID>" close)
if(open GREATER -1 AND close GREATER open)
  math(EXPR from "${open} + 11")
  math(EXPR length "${close} - ${from}")
  string(SUBSTRING "${xml}" ${from} ${length} models)
  string(REGEX MATCHALL "<[A-Za-z_][^ \t\r\n/>]*" tags "${models}")
  set(hex "[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
  foreach(tag IN LISTS tags)
    string(SUBSTRING "${tag}" 1 -1 name)
    if(name MATCHES "^[Vv][Ii][Dd]_(${hex}).[Pp][Ii][Dd]_(${hex})")
      string(TOLOWER "${CMAKE_MATCH_1}" vendor)
      string(TOLOWER "${CMAKE_MATCH_2}" product)
      list(APPEND entries "${vendor}:${product}")
    else()
      message(WARNING "${LIST}: ${name} names no vendor and product id; no rule for it")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES entries)
endif()
if(NOT entries)
  message(WARNING "${LIST} lists no models; the rule gives access to nothing")
endif()

set(rules "# Generated from VeskPIDVID.xml; add models there, not here.\n")
string(APPEND rules "# Gives the logged-in user access to the hidraw nodes of the listed models.\n")
foreach(entry IN LISTS entries)
  string(REPLACE ":" ";" ids "${entry}")
  list(GET ids 0 vendor)
  list(GET ids 1 product)
  string(APPEND rules
    "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"${vendor}\", ATTRS{idProduct}==\"${product}\", TAG+=\"uaccess\"\n")
endforeach()

# Rewritten only when it changes, so that nothing downstream rebuilds for nothing.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL rules)
  file(WRITE "${OUTPUT}" "${rules}")
endif()
