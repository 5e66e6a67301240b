# Window tests: the real program under Xvfb, driven over X11 and a loopback
# page server. The e2e build differs from the shipped one only in its entry URL.
# A cache entry so that two work trees on one machine can test side by side.
set(TALVENOR_E2E_PORT 47391 CACHE STRING "Loopback port of the window tests' page server")
talvenor_add_shell(talvenor_e2e "http://127.0.0.1:${TALVENOR_E2E_PORT}/")

# Debian's interpreter, which sees Debian's python3-xlib.
set(TALVENOR_TEST_PYTHON /usr/bin/python3)
# What every Python test here runs with: the shared harness package
# (tests/support/talvenor_harness) on the module path, no bytecode left in the
# source tree.
set(TALVENOR_TEST_PYTHON_ENV "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support;PYTHONDONTWRITEBYTECODE=1")

# Under the sanitizers the programs leave out the checks ubsan.supp names
# (and says why).
set(talvenor_window_sanitizer_env "")
if(TALVENOR_SANITIZE)
  set(talvenor_window_sanitizer_env
      "UBSAN_OPTIONS=print_stacktrace=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/ubsan.supp")
endif()

function(talvenor_add_window_test NAME SCRIPT)
  add_test(NAME window.${NAME}
           COMMAND ${TALVENOR_TEST_PYTHON} -m unittest -v ${SCRIPT}
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(window.${NAME} PROPERTIES
    LABELS window
    TIMEOUT 180
    # One loopback port is compiled into the e2e build.
    RESOURCE_LOCK talvenor_e2e_port
    ENVIRONMENT "TALVENOR_BINARY=$<TARGET_FILE:talvenor>;TALVENOR_E2E_BINARY=$<TARGET_FILE:talvenor_e2e>;TALVENOR_E2E_PORT=${TALVENOR_E2E_PORT};${TALVENOR_TEST_PYTHON_ENV}")
  if(talvenor_window_sanitizer_env)
    set_property(TEST window.${NAME} APPEND PROPERTY ENVIRONMENT "${talvenor_window_sanitizer_env}")
  endif()
endfunction()

# A test-only variant of the e2e program: its own main, the same entry URL.
function(talvenor_add_e2e_program NAME)
  add_executable(${NAME} ${ARGN})
  target_compile_definitions(${NAME} PRIVATE
    TALVENOR_ENTRY_URL_TEXT="http://127.0.0.1:${TALVENOR_E2E_PORT}/")
  target_link_libraries(${NAME} PRIVATE talvenor_program talvenor_warnings)
endfunction()

talvenor_add_window_test(main_window test_main_window)

# The same program writing the drag events it puts on its event bus on standard
# error, for the tests of file drops: no page can listen to those events.
talvenor_add_e2e_program(talvenor_e2e_traced ${CMAKE_CURRENT_LIST_DIR}/drag_trace_main.cpp)

talvenor_add_window_test(webview_behaviours test_webview_behaviours)
set_property(TEST window.webview_behaviours APPEND PROPERTY ENVIRONMENT
  "TALVENOR_E2E_TRACED_BINARY=$<TARGET_FILE:talvenor_e2e_traced>")
set_tests_properties(window.webview_behaviours PROPERTIES TIMEOUT 400)

talvenor_add_window_test(bridge test_bridge)

talvenor_add_window_test(menu_bar test_menu_bar)

# The e2e program with the test command family and the event commands
# granted to its own pages by its grant file.
talvenor_add_e2e_program(talvenor_bridge_e2e ${CMAKE_CURRENT_LIST_DIR}/bridge_e2e_main.cpp
                         ${PROJECT_SOURCE_DIR}/tests/support/test_family.cpp)
target_include_directories(talvenor_bridge_e2e PRIVATE ${PROJECT_SOURCE_DIR}/tests)
talvenor_compile_grants(talvenor_bridge_e2e ${CMAKE_CURRENT_LIST_DIR}/grants/bridge_e2e.json)
set_property(TEST window.bridge APPEND PROPERTY ENVIRONMENT
  "TALVENOR_BRIDGE_E2E_BINARY=$<TARGET_FILE:talvenor_bridge_e2e>")

# The bridge benchmark's floor program, and a quick pass of the benchmark
# harness against it and the program above, its event part included (the
# program grants the event commands): the figures come from
# scripts/bench-bridge, this only keeps the harness working.
include(${PROJECT_SOURCE_DIR}/bench/bridge/floor.cmake)
add_test(NAME window.bridge_bench_harness
         COMMAND ${TALVENOR_TEST_PYTHON} ${PROJECT_SOURCE_DIR}/bench/bridge/run_bench.py --smoke
                 --shell $<TARGET_FILE:talvenor_bridge_e2e> --floor $<TARGET_FILE:talvenor_bridge_floor>
                 --port ${TALVENOR_E2E_PORT})
set_tests_properties(window.bridge_bench_harness PROPERTIES
  LABELS window TIMEOUT 180 RESOURCE_LOCK talvenor_e2e_port ENVIRONMENT "${TALVENOR_TEST_PYTHON_ENV}")
if(talvenor_window_sanitizer_env)
  set_property(TEST window.bridge_bench_harness APPEND PROPERTY ENVIRONMENT "${talvenor_window_sanitizer_env}")
endif()

talvenor_add_window_test(events test_events)
set_property(TEST window.events APPEND PROPERTY ENVIRONMENT
  "TALVENOR_BRIDGE_E2E_BINARY=$<TARGET_FILE:talvenor_bridge_e2e>")

# The e2e program writing what its windows report to the shell on standard
# error, for the tests of native window reports.
talvenor_add_e2e_program(talvenor_e2e_window_reports ${CMAKE_CURRENT_LIST_DIR}/window_report_trace_main.cpp)

talvenor_add_window_test(window_reports test_window_reports)
set_property(TEST window.window_reports APPEND PROPERTY ENVIRONMENT
  "TALVENOR_E2E_WINDOW_REPORTS_BINARY=$<TARGET_FILE:talvenor_e2e_window_reports>")

talvenor_add_window_test(single_instance test_single_instance)

# Load and churn with granted commands, and the invoke key's secrecy over a
# whole run, both against the program with the test family granted.
# TALVENOR_LOAD_SCALE sizes the load test: 1 is the full run quoted in
# docs/testing.md; the suite runs a smaller one to stay quick, smaller still
# under the sanitizers.
if(TALVENOR_SANITIZE)
  set(talvenor_load_scale 0.1)
  # AddressSanitizer's quarantine keeps freed memory, so the shell's RSS
  # bound holds only in the optimised build.
  set(talvenor_load_rss_bound none)
else()
  set(talvenor_load_scale 0.25)
  set(talvenor_load_rss_bound 32)
endif()
set(TALVENOR_LOAD_SCALE ${talvenor_load_scale} CACHE STRING "Size of the window load test, as a fraction of the full run")
talvenor_add_window_test(load test_load)
set_property(TEST window.load APPEND PROPERTY ENVIRONMENT
  "TALVENOR_BRIDGE_E2E_BINARY=$<TARGET_FILE:talvenor_bridge_e2e>;TALVENOR_LOAD_SCALE=${TALVENOR_LOAD_SCALE};TALVENOR_LOAD_RSS_BOUND_MIB=${talvenor_load_rss_bound}")
set_tests_properties(window.load PROPERTIES TIMEOUT 600)
talvenor_add_window_test(invoke_key test_invoke_key)
set_property(TEST window.invoke_key APPEND PROPERTY ENVIRONMENT
  "TALVENOR_BRIDGE_E2E_BINARY=$<TARGET_FILE:talvenor_bridge_e2e>")
# Attacks from page code on the key, on the crediting of calls and on what
# one document leaves for the next, against the same program.
talvenor_add_window_test(bridge_isolation test_bridge_isolation)
set_property(TEST window.bridge_isolation APPEND PROPERTY ENVIRONMENT
  "TALVENOR_BRIDGE_E2E_BINARY=$<TARGET_FILE:talvenor_bridge_e2e>")

# Desktop integration: QA tooling driving the program over WebDriver (the
# driver launches the e2e program), and the program under a headless Wayland
# compositor and at scale 2.
talvenor_add_window_test(webdriver test_webdriver)
talvenor_add_window_test(desktops test_desktops)

# The shipped program with the path, app, resources, image and menu commands
# granted to its own pages by its grant file.
talvenor_add_shell(talvenor_families_e2e "http://127.0.0.1:${TALVENOR_E2E_PORT}/"
                   GRANTS ${CMAKE_CURRENT_LIST_DIR}/grants/families_e2e.json)
talvenor_add_window_test(families test_families)
set_property(TEST window.families APPEND PROPERTY ENVIRONMENT
  "TALVENOR_FAMILIES_E2E_BINARY=$<TARGET_FILE:talvenor_families_e2e>")

# The shipped program with every window and web view command, and the event
# commands, granted to its own pages by its grant file.
talvenor_add_shell(talvenor_windows_e2e "http://127.0.0.1:${TALVENOR_E2E_PORT}/"
                   GRANTS ${CMAKE_CURRENT_LIST_DIR}/grants/window_webview_e2e.json)
foreach(family IN ITEMS window webview)
  talvenor_add_window_test(${family}_family test_${family}_family)
  set_property(TEST window.${family}_family APPEND PROPERTY ENVIRONMENT
    "TALVENOR_WINDOWS_E2E_BINARY=$<TARGET_FILE:talvenor_windows_e2e>")
endforeach()

# The engine's sandbox and the profile's privacy, played from outside: the web
# process's mount namespace, a user without user namespaces (played as nobody
# in a namespace of its own, which needs root), the profile's modes after a
# run; a store kept by identifier is opened through the granted program.
talvenor_add_window_test(sandbox test_sandbox)
set_property(TEST window.sandbox APPEND PROPERTY ENVIRONMENT
  "TALVENOR_WINDOWS_E2E_BINARY=$<TARGET_FILE:talvenor_windows_e2e>")

# The stateful command fuzzer (tests/command_fuzz): the shipped program with
# every family granted to its own pages, played random sequences of calls
# from two windows. It looks for crashes, hangs and sanitizer reports, so it
# runs in the sanitizer build: a minute of fuzzing from a fixed seed, and
# the recorded cases of faults it found.
talvenor_add_shell(talvenor_command_fuzz_e2e "http://127.0.0.1:${TALVENOR_E2E_PORT}/"
                   GRANTS ${CMAKE_CURRENT_LIST_DIR}/grants/command_fuzz.json)
if(TALVENOR_SANITIZE)
  set(TALVENOR_COMMAND_FUZZ_SECONDS 60 CACHE STRING "How long the suite's command fuzzing runs")
  set(TALVENOR_COMMAND_FUZZ_SEED 1000 CACHE STRING "The first seed of the suite's command fuzzing")
  set(talvenor_command_fuzz_dir ${PROJECT_SOURCE_DIR}/tests/command_fuzz)
  file(GLOB talvenor_command_fuzz_cases CONFIGURE_DEPENDS ${talvenor_command_fuzz_dir}/cases/*.json)
  add_test(NAME window.command_fuzz
           COMMAND ${TALVENOR_TEST_PYTHON} command_fuzz.py fuzz ${TALVENOR_COMMAND_FUZZ_SECONDS}
                   ${TALVENOR_COMMAND_FUZZ_SEED} --steps 150
           WORKING_DIRECTORY ${talvenor_command_fuzz_dir})
  set(talvenor_command_fuzz_tests window.command_fuzz)
  if(talvenor_command_fuzz_cases)
    add_test(NAME window.command_fuzz_cases
             COMMAND ${TALVENOR_TEST_PYTHON} command_fuzz.py replay ${talvenor_command_fuzz_cases}
             WORKING_DIRECTORY ${talvenor_command_fuzz_dir})
    list(APPEND talvenor_command_fuzz_tests window.command_fuzz_cases)
  endif()
  set_tests_properties(${talvenor_command_fuzz_tests} PROPERTIES
    LABELS window
    TIMEOUT 600
    RESOURCE_LOCK talvenor_e2e_port
    ENVIRONMENT "TALVENOR_COMMAND_FUZZ_BINARY=$<TARGET_FILE:talvenor_command_fuzz_e2e>;TALVENOR_E2E_PORT=${TALVENOR_E2E_PORT};TALVENOR_COMMAND_FUZZ_OUT=${CMAKE_BINARY_DIR}/command-fuzz;${TALVENOR_TEST_PYTHON_ENV}")
endif()

# The engine's processes killed or stuck under the program.
talvenor_add_window_test(engine_failures test_engine_failures)
set_property(TEST window.engine_failures APPEND PROPERTY ENVIRONMENT
  "TALVENOR_WINDOWS_E2E_BINARY=$<TARGET_FILE:talvenor_windows_e2e>")
set_tests_properties(window.engine_failures PROPERTIES TIMEOUT 400)
