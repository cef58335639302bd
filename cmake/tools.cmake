# The demo build for its own test: the program library as every program links it, with
# the three build-time modes switched on (screenshots with demo values, the glyph lines,
# random colours), so that they can be tested beside the normal build. Only the small
# unit of the modes is compiled a second time.
if(KURSLYN_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/demo_build/demo_modes_test.cpp)
  kurslyn_add_modes(kurslyn_modes_demo 1 1 1)

  add_executable(demo_modes_test ${CMAKE_CURRENT_SOURCE_DIR}/tests/demo_build/demo_modes_test.cpp)
  # kurslyn_testmain (the test support on the program library) is made with the tests.
  target_link_libraries(demo_modes_test PRIVATE kurslyn_testmain kurslyn_modes_demo)
  target_compile_options(demo_modes_test PRIVATE -Wall -Wextra)
  enable_testing()
  kurslyn_add_test(demo_modes_test)
endif()
