# Helpers shared by every folder of the build.

# orvio_add_test(<name> SOURCES <files...> LIBS <targets...> [XVFB] [DBUS] [TIMEOUT <s>])
#
# Builds one QtTest executable and registers it with CTest. Tests run on the
# offscreen platform; XVFB runs the test under xvfb-run instead (for OpenGL
# widgets), DBUS inside a private session bus with an unlocked keyring (for the
# Secret Service).
function(orvio_add_test name)
  cmake_parse_arguments(T "XVFB;DBUS" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set(cmd $<TARGET_FILE:${name}>)
  if(T_DBUS)
    set(cmd ${CMAKE_SOURCE_DIR}/scripts/with-keyring.sh ${cmd})
  endif()
  if(T_XVFB)
    set(cmd xvfb-run -a -s "-screen 0 1280x800x24" ${cmd})
  endif()
  add_test(NAME ${name} COMMAND ${cmd})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  if(T_XVFB)
    set(env "QT_QPA_PLATFORM=xcb")
  endif()
  if(T_XVFB)
    # A real X display and GL: the sanitizer pass leaves these out (see scripts/run-tests.sh).
    set_tests_properties(${name} PROPERTIES LABELS display)
  endif()
  if(ORVIO_SANITIZE MATCHES "thread")
    # halt_on_error: a report fails the test; the suppressions name only
    # libraries that are not built with the sanitizer.
    set(env "${env};TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 history_size=7 suppressions=${ORVIO_TSAN_SUPPRESSIONS}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${env};ORVIO_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORVIO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(name IN_LIST ORVIO_TSAN_TESTS)
    set_property(TEST ${name} APPEND PROPERTY LABELS tsan)
    add_dependencies(orvio_tsan_tests ${name})
  endif()
endfunction()

# The thread-sanitizer pass (scripts/run-tests.sh --sanitize thread) runs the
# tests of the call road, images, caches, session and playback: the code that
# hands work between the GUI thread and pools. They carry the CTest label
# "tsan"; the target orvio_tsan_tests builds just them and the stand-in.
set(ORVIO_TSAN_TESTS
  tst_mainqueue
  tst_httpclient tst_urlloader tst_urlloader_threads tst_apiaccessor
  tst_caches tst_view_webimage tst_screens_home
  tst_session_signin tst_session_user tst_session_viewerdata tst_viewing_session
  tst_playback_player tst_playback_mpv tst_playback_mpvlibrary)
set(ORVIO_TSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/toolkit/tsan.supp)
add_custom_target(orvio_tsan_tests)
add_dependencies(orvio_tsan_tests orvio-devservice orvio_devservice_certs)

include(${CMAKE_CURRENT_LIST_DIR}/OrvioForms.cmake)
