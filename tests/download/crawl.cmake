# Tests of the crawl job.
harvella_add_test(tst_tfilethread SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tfilethread.cpp
  LIBS harvella_download harvella_webtestsupport)

# The crawl end to end: the browser console signs in to the service emulator,
# and the walker's direct fetches carry the console's cookies.
harvella_add_test(tst_crawlendtoend GUI BROWSER SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_crawlendtoend.cpp
  LIBS harvella_download harvella_console harvella_simtestsupport)
