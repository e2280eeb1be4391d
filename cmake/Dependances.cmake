# cminpack and libxlsxwriter as the targets tauvolt::cminpack and tauvolt::xlsxwriter: through
# pkg-config where it exists (Debian), else by plain header and library search (Windows, vcpkg).
find_package(PkgConfig QUIET)

function(tauvolt_dependance cible module entete nom_lib)
  if(PkgConfig_FOUND)
    pkg_check_modules(${cible}_PC QUIET IMPORTED_TARGET ${module})
  endif()
  add_library(tauvolt::${cible} INTERFACE IMPORTED GLOBAL)
  if(${cible}_PC_FOUND)
    target_link_libraries(tauvolt::${cible} INTERFACE PkgConfig::${cible}_PC)
    return()
  endif()
  find_path(${cible}_INCLUDE ${entete} PATH_SUFFIXES cminpack-1 cminpack)
  find_library(${cible}_LIB NAMES ${nom_lib})
  if(NOT ${cible}_INCLUDE OR NOT ${cible}_LIB)
    message(FATAL_ERROR "${module} not found (header ${entete}, library ${nom_lib})")
  endif()
  target_include_directories(tauvolt::${cible} INTERFACE ${${cible}_INCLUDE})
  target_link_libraries(tauvolt::${cible} INTERFACE ${${cible}_LIB})
endfunction()

tauvolt_dependance(cminpack cminpack cminpack.h "cminpack;cminpack_s")
tauvolt_dependance(xlsxwriter xlsxwriter xlsxwriter.h xlsxwriter)
