add_library(harvella_uitestsupport STATIC ${CMAKE_CURRENT_LIST_DIR}/modalanswers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modalanswers.h)
target_link_libraries(harvella_uitestsupport PUBLIC harvella_common Qt6::Widgets Qt6::Test)

foreach(t tst_commondialogs tst_profileeditor tst_mainwindow tst_grouptreewidget tst_windowtexts)
  harvella_add_test(${t} GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp
    LIBS harvella_ui harvella_uitestsupport)
endforeach()
# The window texts are also checked in German, from the built catalogue.
add_dependencies(tst_windowtexts harvella_translations)

# Every window of both programs, in every shipped language: no text cut.
harvella_add_test(tst_cuttext GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cuttext.cpp
  LIBS harvella_ui harvella_uitestsupport vistelle_ui)
add_dependencies(tst_cuttext harvella_translations)
