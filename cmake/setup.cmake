# The test of the set-up script configures a build of the program alone with this CMake.
function(kurslyn_setup_test_knows_cmake)
  if(TARGET setup_test)
    target_compile_definitions(setup_test PRIVATE KURSLYN_CMAKE="${CMAKE_COMMAND}")
  endif()
endfunction()
cmake_language(DEFER CALL kurslyn_setup_test_knows_cmake)
