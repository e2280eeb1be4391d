# The installation tree of the MinGW build (scripts/windows), included by cmake/Installation.cmake:
# one flat folder that runs where it is unpacked. The programs; Qt's DLLs and the plugins Tauvolt
# needs (the Windows platform, the Windows 10 style); QCustomPlot; the compiler's runtime; Qt's
# French texts for its standard dialogs in translations/; the Roboto and Carlito fonts in polices/
# (a bare Windows has neither; the program loads that folder at start-up). There is no
# windeployqt on Debian, hence plain install(FILES). Everything is stripped: MinGW's libstdc++
# alone weighs 24 MB with its symbols.
install(TARGETS ${_programmes} RUNTIME DESTINATION .)

set(_dll)
foreach(cible Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Svg QCustomPlotQt6)
  if(TARGET ${cible})
    get_target_property(_genre ${cible} TYPE)
    if(_genre STREQUAL "SHARED_LIBRARY")
      list(APPEND _dll $<TARGET_FILE:${cible}>)
    endif()
  endif()
endforeach()
install(FILES ${_dll} DESTINATION .)

# The ICO reader is a plugin: without it the program cannot read its icon (images/logo.ico).
foreach(greffon "QWindowsIntegrationPlugin|platforms" "QWindowsVistaStylePlugin|styles" "QICOPlugin|imageformats"
                "QSvgPlugin|imageformats" "QSvgIconPlugin|iconengines")
  string(REPLACE "|" ";" greffon "${greffon}")
  list(GET greffon 0 cible)
  list(GET greffon 1 dossier)
  if(TARGET Qt6::${cible})
    install(FILES $<TARGET_FILE:Qt6::${cible}> DESTINATION ${dossier})
  elseif(cible STREQUAL "QWindowsIntegrationPlugin" OR cible STREQUAL "QICOPlugin")
    message(FATAL_ERROR "Qt's ${cible} (${dossier}) is missing from this Qt")
  endif()
endforeach()

foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _chemin OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_chemin}" OR NOT EXISTS "${_chemin}")
    message(FATAL_ERROR "${dll} not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  install(FILES ${_chemin} DESTINATION .)
endforeach()

# The translation files are the same on every system: Debian's qt6-translations-l10n has them.
set(TAUVOLT_TRADUCTIONS_QT /usr/share/qt6/translations CACHE PATH "Folder holding qtbase_fr.qm")
if(NOT EXISTS ${TAUVOLT_TRADUCTIONS_QT}/qtbase_fr.qm)
  message(FATAL_ERROR "qtbase_fr.qm not found in ${TAUVOLT_TRADUCTIONS_QT} (TAUVOLT_TRADUCTIONS_QT)")
endif()
install(FILES ${TAUVOLT_TRADUCTIONS_QT}/qtbase_fr.qm DESTINATION translations)

set(TAUVOLT_POLICES
    /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf
    /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf
    /usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf
    /usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf
    CACHE STRING "Font files shipped in polices/")
foreach(police ${TAUVOLT_POLICES})
  if(NOT EXISTS ${police})
    message(FATAL_ERROR "${police} not found (TAUVOLT_POLICES)")
  endif()
endforeach()
install(FILES ${TAUVOLT_POLICES} DESTINATION polices)
# The fonts' licences travel with them (Apache 2.0 for Roboto, OFL 1.1 for Carlito).
foreach(licence /usr/share/doc/fonts-roboto-unhinted/copyright /usr/share/doc/fonts-crosextra-carlito/copyright)
  if(EXISTS ${licence})
    get_filename_component(_paquet ${licence} DIRECTORY)
    get_filename_component(_paquet ${_paquet} NAME)
    install(FILES ${licence} DESTINATION polices RENAME ${_paquet}.txt)
  endif()
endforeach()

# Strips what was installed (the programs, Qt, the runtime).
install(CODE "
  file(GLOB_RECURSE _binaires \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
  foreach(f \${_binaires})
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${f}\" RESULT_VARIABLE r)
    if(NOT r EQUAL 0)
      message(FATAL_ERROR \"strip failed on \${f}\")
    endif()
  endforeach()")
