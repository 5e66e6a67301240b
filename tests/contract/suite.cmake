# The runtime contract against the GTK runtime: one process on a display of
# its own, with openbox, since placement, focus and window states are the
# window manager's. The fake's run of the same cases is among the unit tests.
add_executable(talvenor_gtk_contract ${CMAKE_CURRENT_LIST_DIR}/gtk_runtime_contract_test.cpp)
target_include_directories(talvenor_gtk_contract PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The probe asks the X server itself whether a window manager has shown a
# window; the shipped program does not link libX11 directly.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(talvenor_gtk_contract PRIVATE talvenor_gtk PkgConfig::X11 GTest::gtest talvenor_warnings)
add_test(NAME window.runtime_contract
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-session ${CMAKE_CURRENT_LIST_DIR}/with-window-manager
                 $<TARGET_FILE:talvenor_gtk_contract>)
set_tests_properties(window.runtime_contract PROPERTIES LABELS window TIMEOUT 300)
