#pragma once
// The program to write to the board's flash, read from an Intel HEX file (what avr-objcopy makes
// of the sketch), and the size of the application area a bootloader leaves it. Plain functions over
// bytes: any thread, no state.

#include <QByteArray>
#include <QString>
#include <optional>

// The flash of the ATmega328P: 32 KiB in pages of 128 bytes.
constexpr int taille_flash_atmega328p = 32 * 1024;
constexpr int taille_page_atmega328p = 128;

// The bytes to write from address 0: what the file gives, the gaps between its records filled with
// 0xFF (an erased cell), the end filled up to a whole page.
struct ImageFlash {
    QByteArray octets;
    // The number of pages that the image covers.
    int nombre_pages() const { return int(octets.size()) / taille_page_atmega328p; }
};

// An image, or the French text that says what is wrong with the file and where.
struct LectureHex {
    std::optional<ImageFlash> image;
    QString erreur;
};

// Reads Intel HEX text: data records (00), the end record (01), extended segment (02) and linear
// (04) addresses; start addresses (03, 05) are read and ignored. Every record's checksum is checked,
// and a file without its end record is refused (a copy cut short). A data byte at or beyond
// `taille_application` (the bootloader's section, or past the flash) is refused: writing it would
// overwrite the bootloader, which the chip forbids anyway.
LectureHex lire_hex(const QByteArray& texte, int taille_application = taille_flash_atmega328p);
