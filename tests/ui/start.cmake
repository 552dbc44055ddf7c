harvella_add_test(tst_programstart GUI BROWSER SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_programstart.cpp
  LIBS harvella_ui harvella_uitestsupport)
