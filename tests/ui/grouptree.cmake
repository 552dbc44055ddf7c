harvella_add_test(tst_grouptreemodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_grouptreemodel.cpp
  LIBS harvella_ui harvella_session)
