# Writes SORTIE, a C++ file defining texte_hex_voltmetre() with the text of HEX (empty when HEX is
# empty: the sketch was not built). Run by the build: cmake -DHEX=… -DSORTIE=… -P incorporer_hex.cmake
set(_texte "")
if(HEX)
  # file(READ), not file(STRINGS), which turns an Intel HEX file into its binary.
  file(READ ${HEX} _contenu)
  string(REPLACE "\r" "" _contenu "${_contenu}")
  string(STRIP "${_contenu}" _contenu)
  string(REPLACE "\n" "\\n\"\n    \"" _contenu "${_contenu}")
  set(_texte "    \"${_contenu}\\n\"\n")
endif()
if(_texte STREQUAL "")
  set(_texte "    \"\"\n")
endif()
file(WRITE ${SORTIE}.tmp
  "// Made by src/carte/incorporer_hex.cmake from the sketch's build: do not edit.\n"
  "#include \"carte/programme_voltmetre.h\"\n\n"
  "QByteArray texte_hex_voltmetre() {\n"
  "    static const char texte[] =\n${_texte};\n"
  "    return QByteArray::fromRawData(texte, int(sizeof texte) - 1);\n"
  "}\n")
file(COPY_FILE ${SORTIE}.tmp ${SORTIE} ONLY_IF_DIFFERENT)
file(REMOVE ${SORTIE}.tmp)
