# harvella_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [BROWSER]
#                   [LABELS <labels...>] [TIMEOUT <s>])
#
# One Qt Test executable per tested unit. Every test runs with its own
# temporary HOME and XDG folders, so nothing ever reaches the real home.
# GUI tests get the offscreen platform through CTest's environment.
#
# Labels: every test carries the name of its folder under tests/ (core, web,
# download, ...) and "browser" when it starts the browser engine: those that
# link the console get it by themselves, BROWSER marks one that starts it
# through another program. `ctest -LE browser` runs the fast suites alone,
# `ctest -L download` one subsystem. The sanitizer builds leave the browser
# tests out, since the engine's own processes are not built with the
# sanitizers.
function(harvella_add_test name)
  cmake_parse_arguments(T "GUI;BROWSER" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(T_BROWSER OR "harvella_console" IN_LIST T_LIBS OR "harvella_cli" IN_LIST T_LIBS)
    list(APPEND T_LABELS browser)
  elseif(HARVELLA_SANITIZE)
    add_dependencies(sanitizer_tests ${name})
  endif()
  # The guard ends the program outside its sandbox before any test runs.
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/sandboxguard.cpp)
  target_link_libraries(${name} PRIVATE harvella_common harvella_testsupport Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(gui)
  if(T_GUI)
    set(gui GUI)
  endif()
  harvella_sandbox_test(${name} ${gui} TIMEOUT "${T_TIMEOUT}" LABELS ${T_LABELS})
endfunction()

# harvella_add_script_test(<name> COMMAND <command...> [TIMEOUT <s>] [LABELS <labels...>])
#
# A test that is a script rather than a Qt Test program, in the same sandbox.
function(harvella_add_script_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  harvella_sandbox_test(${name} TIMEOUT "${T_TIMEOUT}" LABELS ${T_LABELS})
endfunction()

# The private HOME and XDG folders of one registered test, made fresh before each run.
function(harvella_sandbox_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "LABELS" ${ARGN})
  set(sandbox ${CMAKE_BINARY_DIR}/test-home/${name})
  set(env
    "HOME=${sandbox}/home"
    "XDG_DATA_HOME=${sandbox}/data"
    "XDG_CONFIG_HOME=${sandbox}/config"
    "XDG_CACHE_HOME=${sandbox}/cache"
    "XDG_RUNTIME_DIR=${sandbox}/runtime"
    "HARVELLA_TEST_SANDBOX=${sandbox}"
    "HARVELLA_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # A fresh sandbox for every run of the test.
  add_test(NAME ${name}.sandbox
    COMMAND ${CMAKE_COMMAND} -DSANDBOX=${sandbox} -P ${CMAKE_SOURCE_DIR}/cmake/ResetSandbox.cmake)
  set_tests_properties(${name}.sandbox PROPERTIES FIXTURES_SETUP ${name}.fx)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
    FIXTURES_REQUIRED ${name}.fx)
  # Every folder of the test's place under tests/ is a label: the tests in
  # tests/web/console/ run with -L web and with -L console.
  file(RELATIVE_PATH place ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" labels "${place}")
  list(APPEND labels ${T_LABELS})
  list(REMOVE_DUPLICATES labels)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()
