# The real desktop program, started and driven as a person would, under a
# virtual X server and through its accessibility tree (Xvfb, AT-SPI and
# pyatspi come from Debian packages that ./run installs).
harvella_add_script_test(tst_harvelladesktop
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop/run-desktop-test.sh ${CMAKE_BINARY_DIR}/bin
  TIMEOUT 600 LABELS browser)
