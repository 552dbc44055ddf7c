# Tests of the crawl job.
harvella_add_test(tst_tfilethread SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tfilethread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fakeweb.cpp ${CMAKE_CURRENT_LIST_DIR}/fakeweb.h
  LIBS harvella_download)
