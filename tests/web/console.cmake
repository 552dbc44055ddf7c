harvella_add_test(tst_pagesequences SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagesequences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scriptedconsole.h ${CMAKE_CURRENT_LIST_DIR}/tracerecorder.h
  LIBS harvella_web)

find_package(PkgConfig REQUIRED)
pkg_check_modules(CONSOLE_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
harvella_add_test(tst_browserconsole GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_browserconsole.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pageserver.h ${CMAKE_CURRENT_LIST_DIR}/consolepages.h ${CMAKE_CURRENT_LIST_DIR}/webenginetest.h
  LIBS harvella_console PkgConfig::CONSOLE_HTTPLIB)
