# Tests of the download engine: helpers, manager, walker.
harvella_add_test(tst_tmsnintlist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tmsnintlist.cpp
  LIBS harvella_download)
harvella_add_test(tst_downloadnames SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_downloadnames.cpp
  LIBS harvella_download harvella_webtestsupport)
harvella_add_test(tst_tmsndlmanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tmsndlmanager.cpp
  LIBS harvella_download harvella_webtestsupport)
harvella_add_test(tst_albumwalker SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_albumwalker.cpp
  LIBS harvella_download harvella_webtestsupport)

# The engine end to end on the service emulator with the real HTTP client.
harvella_add_test(tst_downloadengine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_downloadengine.cpp
  LIBS harvella_download harvella_simtestsupport)
# The bounds of one transfer against hostile servers on loopback.
harvella_add_test(tst_transferbounds SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_transferbounds.cpp
  LIBS harvella_download harvella_httptestsupport)
