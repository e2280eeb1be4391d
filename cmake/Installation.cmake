# Installing Tauvolt like a desktop application, and its packages:
#   cmake --install <build> [--prefix DIR]   the programs, images, desktop entry, icons, AppStream file
#   cpack -G DEB (scripts/package)           a Debian package of that tree
#   cpack -G NSIS (on Windows)               an installer with a Start-menu shortcut
# Linux follows GNUInstallDirs (bin/, share/tauvolt/images, share/applications...). Windows gets
# one flat folder: the programs, the toolkit's DLLs and `images` side by side, which is where the
# program looks when started from a shortcut.
if(TAUVOLT_SANITIZE)
  return()
endif()

include(GNUInstallDirs)
# Installing and packaging take the programs as built: they do not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TAUVOLT_ID fr.tauvolt.Tauvolt)  # desktop file, icon and AppStream component
set(TAUVOLT_DATE_VERSION 2026-12-14)
set(TAUVOLT_MAINTENEUR "Équipe Tauvolt <tauvolt@example.org>"
    CACHE STRING "Maintainer written in the Debian package (name <e-mail>)")
set(TAUVOLT_ADRESSE_CAPTURES "" CACHE STRING
    "Web address of a folder holding docs/*.png, for the screenshots of the AppStream file (empty: none)")

if(WIN32)
  set(TAUVOLT_DOSSIER_PROGRAMMES .)
  set(TAUVOLT_DOSSIER_DONNEES .)
else()
  set(TAUVOLT_DOSSIER_PROGRAMMES ${CMAKE_INSTALL_BINDIR})
  set(TAUVOLT_DOSSIER_DONNEES ${CMAKE_INSTALL_DATADIR}/tauvolt)
endif()

# The program finds its installed images relative to its own folder, so an unpacked or moved
# tree works as well as the installed one.
file(RELATIVE_PATH _donnees_relatives /racine/${TAUVOLT_DOSSIER_PROGRAMMES} /racine/${TAUVOLT_DOSSIER_DONNEES})
if(_donnees_relatives STREQUAL "")
  set(_donnees_relatives .)
endif()
target_compile_definitions(tauvolt_ui PRIVATE TAUVOLT_DONNEES_RELATIVES="${_donnees_relatives}")
target_compile_definitions(tauvolt PRIVATE TAUVOLT_VERSION="${PROJECT_VERSION}")

set(_programmes tauvolt)
foreach(outil tauvolt-sim tauvolt-fit tauvolt-carte)
  if(TARGET ${outil})
    list(APPEND _programmes ${outil})
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/images/ DESTINATION ${TAUVOLT_DOSSIER_DONNEES}/images)

if(NOT WIN32)
  install(TARGETS ${_programmes} RUNTIME DESTINATION ${TAUVOLT_DOSSIER_PROGRAMMES})

  # The AppStream file; its screenshots only when they have a web address to point at.
  set(TAUVOLT_CAPTURES_APPSTREAM "")
  if(TAUVOLT_ADRESSE_CAPTURES)
    string(REGEX REPLACE "/+$" "" _adresse "${TAUVOLT_ADRESSE_CAPTURES}")
    set(TAUVOLT_CAPTURES_APPSTREAM "  <screenshots>\n")
    foreach(capture
        "main-window.png|La fenêtre principale : tension en direct, graphique et tableau de bord"
        "recording.png|Un enregistrement en cours"
        "model-discharge.png|Modélisation d'une décharge avec ses constructions"
        "detached-chart.png|Le graphique détaché, pour le vidéoprojecteur")
      string(REPLACE "|" ";" capture "${capture}")
      list(GET capture 0 fichier)
      list(GET capture 1 legende)
      if(fichier STREQUAL "main-window.png")
        string(APPEND TAUVOLT_CAPTURES_APPSTREAM "    <screenshot type=\"default\">\n")
      else()
        string(APPEND TAUVOLT_CAPTURES_APPSTREAM "    <screenshot>\n")
      endif()
      string(APPEND TAUVOLT_CAPTURES_APPSTREAM "      <caption>${legende}</caption>\n"
             "      <image>${_adresse}/${fichier}</image>\n    </screenshot>\n")
    endforeach()
    string(APPEND TAUVOLT_CAPTURES_APPSTREAM "  </screenshots>\n")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${TAUVOLT_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/packaging/${TAUVOLT_ID}.metainfo.xml @ONLY)

  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TAUVOLT_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # Debian wants the copyright file of every package at this place.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tauvolt)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${TAUVOLT_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(taille 48 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icones/tauvolt-${taille}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${taille}x${taille}/apps RENAME ${TAUVOLT_ID}.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icones/tauvolt.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TAUVOLT_ID}.svg)
else()
  # The icon and version shown by Explorer, compiled into tauvolt.exe.
  set(TAUVOLT_ICONE_RC ${CMAKE_SOURCE_DIR}/images/logo.ico)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/tauvolt.rc.in ${CMAKE_BINARY_DIR}/packaging/tauvolt.rc @ONLY)
  target_sources(tauvolt PRIVATE ${CMAKE_BINARY_DIR}/packaging/tauvolt.rc)

  if(MINGW)
    include(${CMAKE_SOURCE_DIR}/packaging/windows/installation_mingw.cmake)
  else()
    # The DLLs that are not Qt's (QCustomPlot, cminpack, libxlsxwriter, minizip: vcpkg copies them
    # next to the built programs), then the Visual C++ runtime, then Qt itself with its plugins and
    # French translations through Qt's deployment script (windeployqt).
    set(_dossiers_dll $<TARGET_FILE_DIR:tauvolt>)
    get_target_property(_genre_qcp QCustomPlotQt6 TYPE)
    if(_genre_qcp STREQUAL "SHARED_LIBRARY")
      list(APPEND _dossiers_dll $<TARGET_FILE_DIR:QCustomPlotQt6>)
    endif()
    if(DEFINED VCPKG_INSTALLED_DIR AND DEFINED VCPKG_TARGET_TRIPLET)
      list(APPEND _dossiers_dll ${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin)
    endif()
    install(TARGETS ${_programmes} RUNTIME_DEPENDENCY_SET tauvolt_dll RUNTIME DESTINATION .)
    install(RUNTIME_DEPENDENCY_SET tauvolt_dll
            PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-" "^qt6"
            POST_EXCLUDE_REGEXES ".*[/\\\\][Ss]ystem32[/\\\\].*"
            DIRECTORIES ${_dossiers_dll}
            DESTINATION .)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
    include(InstallRequiredSystemLibraries)
    qt_generate_deploy_app_script(TARGET tauvolt FILENAME_VARIABLE _deploiement_qt)
    install(CODE "set(QT_DEPLOY_BIN_DIR .)")  # the programs' folder, read by the script below
    install(SCRIPT ${_deploiement_qt})
  endif()
endif()

# Packages.
set(CPACK_PACKAGE_NAME tauvolt)
set(CPACK_PACKAGE_VENDOR Tauvolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Acquisition et modélisation de la charge d'un condensateur (TP circuit RC)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Tauvolt accompagne le TP de physique sur le circuit RC : il lit le voltmètre\n"
       "Arduino branché en USB, affiche la tension en direct, enregistre deux courbes,\n"
       "modélise la charge ou la décharge (E et τ) avec les constructions classiques\n"
       "et exporte les mesures vers le presse-papiers, un fichier CSV ou un classeur\n"
       "Excel. Un voltmètre simulé permet de s'exercer sans carte.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tauvolt)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR NSIS)
else()
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAUVOLT_MAINTENEUR}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by the library scan: the fonts of the interface (Carlito stands in for Calibri) and the
# toolkit's French texts for its standard dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-roboto, fonts-crosextra-carlito, qt6-translations-l10n")

set(CPACK_NSIS_PACKAGE_NAME Tauvolt)
set(CPACK_NSIS_DISPLAY_NAME Tauvolt)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/images/logo.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/images/logo.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME tauvolt.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The Start-menu shortcut. SetOutPath makes the installation folder, which holds `images`, its
# working folder.
string(CONCAT CPACK_NSIS_CREATE_ICONS_EXTRA
       "SetOutPath '$INSTDIR'\n"
       "  CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Tauvolt.lnk' '$INSTDIR\\\\tauvolt.exe'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Tauvolt.lnk'")

if(MINGW)
  include(${CMAKE_SOURCE_DIR}/packaging/windows/nsis.cmake)
endif()

include(CPack)
