#pragma once
// The voltmeter's own program (firmware/voltmetre/voltmetre.ino), built for the Uno with the
// application and kept inside it, so that programming a board needs no other file. Any thread.

#include <QByteArray>

#include "carte/image_flash.h"

// Its Intel HEX text; empty when the application was built without the AVR toolchain.
QByteArray texte_hex_voltmetre();

// Its image, or the French text saying that this build of Tauvolt does not include it.
LectureHex programme_voltmetre();
