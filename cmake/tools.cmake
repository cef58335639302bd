# A demo build of the library for its own test: the same sources compiled with the
# three build-time modes switched on (screenshots with demo values, the glyph lines,
# random colours), so that they can be tested beside the normal build.
if(KURSLYN_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/demo_build/demo_modes_test.cpp)
  find_package(GTest REQUIRED)
  get_target_property(KURSLYN_CORE_ALL_SOURCES kurslyn_core SOURCES)
  add_library(kurslyn_core_demo STATIC ${KURSLYN_CORE_ALL_SOURCES})
  target_include_directories(kurslyn_core_demo PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(kurslyn_core_demo PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::SerialPort
    PkgConfig::SNDFILE PkgConfig::ALSA util)
  target_compile_options(kurslyn_core_demo PRIVATE -Wall -Wextra)
  target_compile_definitions(kurslyn_core_demo PUBLIC
    KURSLYN_VERSION="${PROJECT_VERSION}"
    KURSLYN_SCREENSHOT_MODE_ON=1
    KURSLYN_GLYPH_TEST_MODE_ON=1
    KURSLYN_RANDOM_COLOR_MODE_ON=1)
  target_precompile_headers(kurslyn_core_demo PRIVATE <QtWidgets> <QString>)

  file(GLOB KURSLYN_DEMO_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(demo_modes_test
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/demo_build/demo_modes_test.cpp
    ${KURSLYN_DEMO_TEST_SUPPORT})
  target_link_libraries(demo_modes_test PRIVATE kurslyn_core_demo GTest::gtest)
  target_include_directories(demo_modes_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_options(demo_modes_test PRIVATE -Wall -Wextra)
  target_compile_definitions(demo_modes_test PRIVATE
    KURSLYN_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    KURSLYN_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  enable_testing()
  add_test(NAME demo_modes_test COMMAND demo_modes_test)
  set_tests_properties(demo_modes_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KURSLYN_SHARED_NMEA=${CMAKE_CURRENT_SOURCE_DIR}/../shared/nmea"
    TIMEOUT 300)
endif()
