# Fails unless the portable archive ARCHIVE holds exactly brisora.exe, brisora-cli.exe and
# README.md, each a non-empty file (cmake -P, run by ctest).
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${ARCHIVE} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  # "-rwxr-xr-x  0 0  0  763158 13 Dec 00:07 brisora.exe": mode, links, owner, group, size,
  # three words of date, name.
  if(NOT line MATCHES "^[-a-z]+ +[0-9]+ +[^ ]+ +[^ ]+ +([0-9]+) +[^ ]+ +[^ ]+ +[^ ]+ +(.+)$")
    message(FATAL_ERROR "unexpected entry: ${line}")
  endif()
  if(CMAKE_MATCH_1 EQUAL 0)
    message(FATAL_ERROR "empty entry: ${CMAKE_MATCH_2}")
  endif()
  list(APPEND names "${CMAKE_MATCH_2}")
endforeach()
list(SORT names)
if(NOT names STREQUAL "README.md;brisora-cli.exe;brisora.exe")
  message(FATAL_ERROR "the archive holds ${names}")
endif()
