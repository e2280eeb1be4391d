/*
 * Turns the embedded Intel HEX text into a flash image through lire_hex; an empty text gives no
 * image and a French message telling how to get one.
 */
#include "carte/programme_voltmetre.h"

LectureHex programme_voltmetre() {
    const QByteArray texte = texte_hex_voltmetre();
    if (texte.isEmpty())
        return {std::nullopt, QStringLiteral("Le programme du voltmètre n'est pas inclus dans cette version de "
                                             "Tauvolt (construite sans la chaîne de compilation AVR). Construisez "
                                             "Tauvolt après scripts/setup, ou téléversez firmware/voltmetre/"
                                             "voltmetre.ino avec l'IDE Arduino.")};
    return lire_hex(texte);
}
