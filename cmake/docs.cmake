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

# The test of the guide's text makes a PDF with the same tool and reads the built guide.
function(kurslyn_guide_pdf_test_knows_the_tool)
  if(TARGET guide_pdf_test AND TARGET kurslyn_guide_pdf)
    add_dependencies(guide_pdf_test kurslyn_guide_pdf)
    target_compile_definitions(guide_pdf_test PRIVATE KURSLYN_MAKE_GUIDE_PDF="$<TARGET_FILE:make_guide_pdf>"
                                                      KURSLYN_GUIDE_PDF="${KURSLYN_GUIDE_PDF}")
  endif()
endfunction()
cmake_language(DEFER CALL kurslyn_guide_pdf_test_knows_the_tool)

# The pictures of docs/ made again from this build: the instrument in each look the guide
# shows and the control panel, on Qt's offscreen platform with a screen of 1920 x 1080.
#   cmake --build build --target guide_screenshots
if(TARGET instrument_screenshots)
  set(KURSLYN_SHOT_SCREEN ${CMAKE_CURRENT_BINARY_DIR}/guide-screenshot-screen.json)
  file(WRITE ${KURSLYN_SHOT_SCREEN}
    "{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":1920,\"height\":1080,"
    "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}\n")
  add_custom_target(guide_screenshots
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen:configfile=${KURSLYN_SHOT_SCREEN}
            $<TARGET_FILE:instrument_screenshots> ${CMAKE_CURRENT_SOURCE_DIR}/docs
    DEPENDS instrument_screenshots
    COMMENT "Making the pictures of docs/ from the current build"
    VERBATIM)
endif()
