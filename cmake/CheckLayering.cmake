# The layering checks itself: reads the folder table of CONTRIBUTING.md (the
# rows whose first cell is a folder in backticks and whose last cell names the
# folders it may include from, in backticks, or "nothing of ours") and fails
# when a source file of a listed folder includes a header of a folder its row
# does not name. A file belongs to the deepest listed folder that holds it.
#
# cmake -DSOURCE_DIR=<checkout> -P cmake/CheckLayering.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<checkout> -P CheckLayering.cmake")
endif()

file(STRINGS ${SOURCE_DIR}/CONTRIBUTING.md rows REGEX "^\\| `[a-z/]+/` \\|")
set(folders "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\\| `([a-z/]+)/` \\|" _ "${row}")
  set(folder ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^.*\\|([^|]*)\\|[ ]*$" "\\1" allowedCell "${row}")
  string(REGEX MATCHALL "`[a-z/]+/?`" allowed "${allowedCell}")
  list(TRANSFORM allowed REPLACE "[`]" "")
  list(TRANSFORM allowed REPLACE "/$" "")
  if(NOT allowed AND NOT allowedCell MATCHES "nothing of ours")
    message(FATAL_ERROR "CONTRIBUTING.md: the row of ${folder}/ names no folder it may include from")
  endif()
  list(APPEND folders ${folder})
  set(allowed_${folder} ${folder} ${allowed})
endforeach()
if(NOT folders)
  message(FATAL_ERROR "CONTRIBUTING.md: no folder table found")
endif()

# The deepest listed folder first, so that web/console/ is not taken for web/.
list(SORT folders COMPARE STRING ORDER DESCENDING)

set(faults 0)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source IN LISTS sources)
  set(owner "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${source}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      set(owner ${folder})
      break()
    endif()
  endforeach()
  if(NOT owner)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)/[^/\"]+\".*$" "\\1" includedFolder "${line}")
    if(NOT includedFolder IN_LIST allowed_${owner})
      message(SEND_ERROR "${source}: includes from ${includedFolder}/, which ${owner}/ may not (CONTRIBUTING.md)")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layering")
endif()
message(STATUS "layering: every include of the listed folders is allowed")
