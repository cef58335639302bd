# The instrument's screenshot program reads the shipped settings from the source tree.
if(TARGET instrument_screenshots)
  target_compile_definitions(instrument_screenshots PRIVATE KURSLYN_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
endif()
