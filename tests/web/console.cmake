harvella_add_test(tst_pagesequences SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagesequences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scriptedconsole.h ${CMAKE_CURRENT_LIST_DIR}/tracerecorder.h
  LIBS harvella_web)

# The console's engine and its window on pages of a loopback server.
harvella_add_test(tst_browserconsole GUI BROWSER SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_browserconsole.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consolepages.h
  LIBS harvella_console harvella_ui harvella_httptestsupport)
