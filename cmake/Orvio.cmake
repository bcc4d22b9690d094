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
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${env};ORVIO_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORVIO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/OrvioForms.cmake)
