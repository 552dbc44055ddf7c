# The HTTP client, the shared cookie store and the page utility, tested
# against small servers on loopback.
find_package(ZLIB REQUIRED) # compressed answers
harvella_add_test(tst_wininet SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wininet.cpp
  LIBS harvella_web harvella_httptestsupport ZLIB::ZLIB)
harvella_add_test(tst_requestpacer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_requestpacer.cpp
  LIBS harvella_web harvella_httptestsupport)
harvella_add_test(tst_cookiestore SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cookiestore.cpp
  LIBS harvella_web harvella_httptestsupport)
harvella_add_test(tst_generalutils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_generalutils.cpp
  LIBS harvella_web harvella_httptestsupport)
harvella_add_test(tst_linkresolver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_linkresolver.cpp
  LIBS harvella_web)
harvella_add_test(tst_htmlreader SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_htmlreader.cpp
  LIBS harvella_web)

# The page utility against the service emulator.
harvella_add_test(tst_directfetch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_directfetch.cpp
  LIBS harvella_web harvella_simtestsupport)
# What a saved file keeps of its answer: its date and the hash of its bytes.
harvella_add_test(tst_savedfilefacts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_savedfilefacts.cpp
  LIBS harvella_web harvella_httptestsupport)
# The one rule of a picture's end (a transfer's and the archive check's).
harvella_add_test(tst_pictureend SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pictureend.cpp
  LIBS harvella_web)
