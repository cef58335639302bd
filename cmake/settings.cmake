# The default settings file and the language file go beside the program when it is
# installed. A user's own copies (changed by the options, or with another language
# chosen) are kept: an installation only adds the files that are missing.
include(GNUInstallDirs)
foreach(kurslyn_beside_name Kurslyn.ini Kurslyn-languages.txt)
  install(CODE "
    set(kurslyn_target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${kurslyn_beside_name}\")
    if(EXISTS \"\${kurslyn_target}\")
      message(STATUS \"Kept: \${kurslyn_target}\")
    else()
      file(INSTALL \"${CMAKE_CURRENT_SOURCE_DIR}/data/${kurslyn_beside_name}\"
           DESTINATION \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    endif()")
endforeach()
