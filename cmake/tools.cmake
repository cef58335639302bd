# A demo build of the library for its own test: the same sources compiled with the
# three build-time modes switched on (screenshots with demo values, the glyph lines,
# random colours), so that they can be tested beside the normal build.
if(KURSLYN_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/demo_build/demo_modes_test.cpp)
  find_package(GTest REQUIRED)
  kurslyn_add_core(kurslyn_core_demo 1 1 1)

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
  kurslyn_add_test(demo_modes_test)
endif()
