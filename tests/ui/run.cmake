# The download run's windows: settings, download options and reorder dialogs,
# the progress window and the launcher.
harvella_add_test(tst_settingsdialog GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settingsdialog.cpp
  LIBS harvella_ui)
harvella_add_test(tst_downloadoptionsdialog GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_downloadoptionsdialog.cpp LIBS harvella_ui)
harvella_add_test(tst_progresswindow GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_progresswindow.cpp
  LIBS harvella_ui harvella_webtestsupport)
harvella_add_test(tst_downloadcommand GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_downloadcommand.cpp
  LIBS harvella_ui harvella_webtestsupport)
# The run from "Start Download" on the service emulator through the real console.
harvella_add_test(tst_downloadrunendtoend GUI BROWSER
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_downloadrunendtoend.cpp
  LIBS harvella_ui harvella_console harvella_simtestsupport)
harvella_add_test(tst_checkarchive GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_checkarchive.cpp
  LIBS harvella_ui harvella_download)
