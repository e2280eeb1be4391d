# The Windows packages of the MinGW build (scripts/windows): a per-user installer made by NSIS from
# our own template (NSIS.template.in beside this file) and a portable zip of the same tree.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME "Tauvolt-${PROJECT_VERSION}-windows-x64")
# The template is looked for on this path before CPack's own.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# NSIS's default 32-bit stub does not start where only 64-bit Windows programs run (Wine's
# 64-bit prefix); the installer carries the 64-bit programs anyway.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The zip unpacks into one folder named like the package (CPack's default for archives).
