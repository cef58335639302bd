# A screenshot build of the library for its own test: the same sources compiled with
# the screenshot mode switched on, so that the demo values, the grey frame and the
# numbered screenshots can be tested beside the normal build.
if(KURSLYN_BUILD_TESTS AND NOT KURSLYN_SCREENSHOT_MODE
   AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/screenshot_build/screenshot_mode_test.cpp)
  find_package(GTest REQUIRED)
  get_target_property(KURSLYN_CORE_ALL_SOURCES kurslyn_core SOURCES)
  add_library(kurslyn_core_screenshot STATIC ${KURSLYN_CORE_ALL_SOURCES})
  target_include_directories(kurslyn_core_screenshot PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(kurslyn_core_screenshot PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::SerialPort
    PkgConfig::SNDFILE PkgConfig::ALSA util)
  target_compile_options(kurslyn_core_screenshot PRIVATE -Wall -Wextra)
  target_compile_definitions(kurslyn_core_screenshot PUBLIC
    KURSLYN_VERSION="${PROJECT_VERSION}"
    KURSLYN_SCREENSHOT_MODE_ON=1
    KURSLYN_GLYPH_TEST_MODE_ON=$<BOOL:${KURSLYN_GLYPH_TEST_MODE}>
    KURSLYN_RANDOM_COLOR_MODE_ON=$<BOOL:${KURSLYN_RANDOM_COLOR_MODE}>)
  target_precompile_headers(kurslyn_core_screenshot PRIVATE <QtWidgets> <QString>)

  file(GLOB KURSLYN_SCREENSHOT_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(screenshot_mode_test
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/screenshot_build/screenshot_mode_test.cpp
    ${KURSLYN_SCREENSHOT_TEST_SUPPORT})
  target_link_libraries(screenshot_mode_test PRIVATE kurslyn_core_screenshot GTest::gtest)
  target_include_directories(screenshot_mode_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_options(screenshot_mode_test PRIVATE -Wall -Wextra)
  target_compile_definitions(screenshot_mode_test PRIVATE
    KURSLYN_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    KURSLYN_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  enable_testing()
  add_test(NAME screenshot_mode_test COMMAND screenshot_mode_test)
  set_tests_properties(screenshot_mode_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KURSLYN_SHARED_NMEA=${CMAKE_CURRENT_SOURCE_DIR}/../shared/nmea"
    TIMEOUT 300)
endif()
