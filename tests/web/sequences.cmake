# The page sequences on a scripted console.
harvella_add_test(tst_pagesequences SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagesequences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scriptedconsole.h ${CMAKE_CURRENT_LIST_DIR}/tracerecorder.h
  LIBS harvella_web)
