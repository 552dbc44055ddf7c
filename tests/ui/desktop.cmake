# The real desktop program, started and driven as a person would, under a
# virtual X server and through its accessibility tree (Xvfb, AT-SPI and
# pyatspi come from Debian packages that ./run installs). Once on the
# emulator's default pages and once on bare pages (the sign-out address only
# where the sign-in lands, an empty album in every group); once more under a
# plain window manager without a notification area, where the viewer must
# stay reachable.
foreach(pages default bare plainwm)
  set(name tst_harvelladesktop)
  if(pages STREQUAL "bare")
    set(name tst_harvelladesktop_barepages)
  elseif(pages STREQUAL "plainwm")
    set(name tst_harvelladesktop_plainwm)
  endif()
  harvella_add_script_test(${name}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop/run-desktop-test.sh ${CMAKE_BINARY_DIR}/bin ${pages}
    TIMEOUT 600 LABELS browser)
  # One desktop program runs per user at a time: a second start only brings
  # the first forward, so these tests take turns.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK harvella-desktop)
endforeach()
