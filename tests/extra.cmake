# The desktop front end's own tests (they link SDL, so they are not in the core test binary):
# unit tests of its logic and an offscreen run of `cubimora --script` with screenshot checks.
if(TARGET cubimora_front)
  file(GLOB SDL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sdl/*_test.cpp)
  add_executable(cubimora_sdl_tests ${SDL_TEST_SOURCES})
  target_link_libraries(cubimora_sdl_tests PRIVATE cubimora_front GTest::gtest GTest::gtest_main)
  target_compile_definitions(cubimora_sdl_tests PRIVATE
    CUBIMORA_GAME="$<TARGET_FILE:cubimora>"
    CUBIMORA_SDL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/sdl")
  add_dependencies(cubimora_sdl_tests cubimora)
  gtest_discover_tests(cubimora_sdl_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

# The real game in a real X window (Xvfb), played with real mouse and key events (xdotool).
# Where Xvfb or xdotool is missing the test says so and counts as skipped.
if(TARGET cubimora)
  add_executable(xwd_probe ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/xwd_probe.cpp)
  add_test(NAME xvfb.real_input
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/run_xvfb_test.sh $<TARGET_FILE:cubimora>
            $<TARGET_FILE:cubimora-sim> $<TARGET_FILE:xwd_probe>)
  set_tests_properties(xvfb.real_input PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
endif()

# The Debian package, built and unpacked into a temporary root and run from there. A
# sanitizer build is no package anyone ships, so only the plain build makes one.
if(TARGET cubimora AND NOT CUBIMORA_SANITIZE)
  add_test(NAME package.deb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/run_package_test.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
  set_tests_properties(package.deb PROPERTIES TIMEOUT 300)
endif()

# The core, cubimora-sim and the core tests configure and build where no SDL2 can be found.
if(NOT CUBIMORA_SANITIZE)
  add_test(NAME build.without_sdl
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/build_without_sdl.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/without-sdl 3)
  set_tests_properties(build.without_sdl PROPERTIES TIMEOUT 900)
endif()

# The window's size, place and full-screen state between runs, and F11 on and off, in a real
# X window without a window manager.
if(TARGET cubimora)
  add_test(NAME xvfb.window
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/run_window_test.sh $<TARGET_FILE:cubimora>
            $<TARGET_FILE:cubimora-sim> $<TARGET_FILE:xwd_probe>)
  # A real game waits on what it draws: beside the sanitizer build's long solver runs it can
  # miss a wait, so the real-window tests run alone.
  set_tests_properties(xvfb.window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL ON)
  if(TEST xvfb.real_input)
    set_tests_properties(xvfb.real_input PROPERTIES RUN_SERIAL ON)
  endif()
endif()
