# The user guide as the PDF that the README button opens, placed beside the program.
set(KURSLYN_GUIDE_MD ${CMAKE_CURRENT_SOURCE_DIR}/docs/user-guide.md)
if(EXISTS ${KURSLYN_GUIDE_MD} AND TARGET make_guide_pdf)
  # The folder of the program (an output path may not name a target's folder by expression).
  get_target_property(KURSLYN_PROGRAM_DIR kurslyn RUNTIME_OUTPUT_DIRECTORY)
  if(NOT KURSLYN_PROGRAM_DIR)
    set(KURSLYN_PROGRAM_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(KURSLYN_GUIDE_PDF ${KURSLYN_PROGRAM_DIR}/Kurslyn-for-Windows-README.pdf)
  file(GLOB KURSLYN_GUIDE_PICTURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.png)
  add_custom_command(
    OUTPUT ${KURSLYN_GUIDE_PDF}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:make_guide_pdf> ${KURSLYN_GUIDE_MD} ${KURSLYN_GUIDE_PDF}
    DEPENDS ${KURSLYN_GUIDE_MD} ${KURSLYN_GUIDE_PICTURES} make_guide_pdf
    COMMENT "Making Kurslyn-for-Windows-README.pdf from the user guide"
    VERBATIM)
  add_custom_target(kurslyn_guide_pdf ALL DEPENDS ${KURSLYN_GUIDE_PDF})
  include(GNUInstallDirs)
  install(FILES ${KURSLYN_GUIDE_PDF} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The tool tests look at the PDF beside the program: it is made before them.
function(kurslyn_guide_before_tests)
  if(TARGET tools_test AND TARGET kurslyn_guide_pdf)
    add_dependencies(tools_test kurslyn_guide_pdf)
  endif()
endfunction()
cmake_language(DEFER CALL kurslyn_guide_before_tests)
