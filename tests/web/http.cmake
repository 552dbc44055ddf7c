# The HTTP client, the shared cookie store and the page utility, tested
# against small servers on loopback.
find_package(Threads REQUIRED)
pkg_check_modules(HARVELLA_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(harvella_httptestsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/loopbackserver.cpp ${CMAKE_CURRENT_LIST_DIR}/loopbackserver.h
  ${CMAKE_CURRENT_LIST_DIR}/rawreplyserver.cpp ${CMAKE_CURRENT_LIST_DIR}/rawreplyserver.h)
target_link_libraries(harvella_httptestsupport PUBLIC harvella_common harvella_testsupport harvella_web
  PkgConfig::HARVELLA_HTTPLIB Threads::Threads)

harvella_add_test(tst_wininet SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wininet.cpp
  LIBS harvella_web harvella_httptestsupport)
harvella_add_test(tst_cookiestore SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cookiestore.cpp
  LIBS harvella_web harvella_httptestsupport)
harvella_add_test(tst_generalutils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_generalutils.cpp
  LIBS harvella_web harvella_httptestsupport)
harvella_add_test(tst_htmlreader SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_htmlreader.cpp
  LIBS harvella_web)

# The page utility against the service emulator, once it is part of the build.
if(TARGET groupsim_lib)
  harvella_add_test(tst_directfetch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_directfetch.cpp
    LIBS harvella_web groupsim_lib)
endif()
