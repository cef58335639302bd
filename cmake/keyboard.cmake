# The keyboard and small-screen tests press keys as the keyboard delivers them, access
# keys and shortcuts included (QTest).
function(kurslyn_keyboard_tests_use_qttest)
  foreach(test keyboard_test small_screen_test)
    if(TARGET ${test})
      find_package(Qt6 REQUIRED COMPONENTS Test)
      target_link_libraries(${test} PRIVATE Qt6::Test)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL kurslyn_keyboard_tests_use_qttest)
