# The test of the simulated receiver runs the simulator program: build it first.
function(kurslyn_gps_test_dependencies)
  if(TARGET gps_simulator_test AND TARGET gps_simulator)
    add_dependencies(gps_simulator_test gps_simulator)
  endif()
endfunction()
cmake_language(DEFER CALL kurslyn_gps_test_dependencies)
