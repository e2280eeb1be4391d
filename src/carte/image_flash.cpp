/*
 * Turns the text of an Intel HEX file into a flash image made of whole pages, or into a French
 * message that says why it can't. lire_hex walks the lines once, and each record has to pass the
 * checks of form, length and checksum before it is acted on. Data records land in a buffer of the
 * whole flash, at their own address plus the base set by the last extended address record. The end
 * record is the one way to a successful result: it cuts the buffer after the last page that holds
 * data.
 */
#include "carte/image_flash.h"

#include <QList>
#include <algorithm>

namespace {

QString hexa(quint32 v) {
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// The line number is filled in first: a percent sign in texte, which may quote the file, is then
// not read as a place marker.
LectureHex refus(int ligne, const QString& texte) {
    return {std::nullopt, QStringLiteral("Fichier HEX illisible, ligne %1 : %2").arg(ligne).arg(texte)};
}

// The value of two hexadecimal digits, or -1.
int octet_hexa(char fort, char faible) {
    auto chiffre = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    const int a = chiffre(fort), b = chiffre(faible);
    return a < 0 || b < 0 ? -1 : a * 16 + b;
}

}  // namespace

LectureHex lire_hex(const QByteArray& texte, int taille_application) {
    QByteArray memoire(taille_flash_atmega328p, char(0xFF));
    int fin_donnees = 0;
    quint32 base = 0;
    const QList<QByteArray> lignes = texte.split('\n');
    for (int i = 0; i < lignes.size(); ++i) {
        const int numero = i + 1;
        const QByteArray ligne = lignes[i].trimmed();
        if (ligne.isEmpty()) continue;
        if (ligne[0] != ':') return refus(numero, QStringLiteral("un enregistrement commence par « : »."));
        // A colon and two digits per byte make an odd length, and the smallest record has five
        // bytes (length, two of address, type, checksum): 1 + 2 * 5 = 11 characters.
        if (ligne.size() % 2 == 0 || ligne.size() < 11)
            return refus(numero, QStringLiteral("l'enregistrement est tronqué."));
        QByteArray octets;
        for (int j = 1; j + 1 < ligne.size(); j += 2) {
            const int v = octet_hexa(ligne[j], ligne[j + 1]);
            if (v < 0) return refus(numero, QStringLiteral("« %1 » n'est pas un nombre hexadécimal.")
                                                .arg(QString::fromLatin1(ligne.mid(j, 2))));
            octets.append(char(v));
        }
        const auto u = [&](int k) { return quint8(octets[k]); };
        const int longueur = u(0);
        if (octets.size() != longueur + 5)
            return refus(numero, QStringLiteral("l'enregistrement annonce %1 octets de données et en porte %2.")
                                     .arg(longueur)
                                     .arg(octets.size() - 5));
        // The last byte makes the sum of the record a multiple of 256: for :00000001FF, 0x01 +
        // 0xFF = 0x100, which is 0 in eight bits.
        quint8 somme = 0;
        for (char c : octets) somme = quint8(somme + quint8(c));
        if (somme != 0)
            return refus(numero, QStringLiteral("la somme de contrôle est fausse (le fichier est abîmé)."));
        const quint32 adresse = (quint32(u(1)) << 8) | u(2);
        const int type = u(3);
        switch (type) {
            case 0x00:
                for (int k = 0; k < longueur; ++k) {
                    const quint32 a = base + adresse + quint32(k);
                    if (a >= quint32(taille_application))
                        return {std::nullopt,
                                QStringLiteral("Le programme déborde de la zone d'application : il écrit à "
                                               "l'adresse %1, dans la section du chargeur de démarrage qui "
                                               "commence à %2. Il ne peut pas être écrit par ce chargeur.")
                                    .arg(hexa(a), hexa(quint32(taille_application)))};
                    memoire[int(a)] = octets[4 + k];
                    fin_donnees = std::max(fin_donnees, int(a) + 1);
                }
                break;
            case 0x01: {
                if (fin_donnees == 0)
                    return {std::nullopt, QStringLiteral("Le fichier HEX ne contient aucun programme.")};
                ImageFlash image;
                // Rounded up: data that ends after 129 bytes gives (129 + 127) / 128 = 2 pages, so
                // 256 bytes, the last 127 of them 0xFF.
                const int pages = (fin_donnees + taille_page_atmega328p - 1) / taille_page_atmega328p;
                image.octets = memoire.left(pages * taille_page_atmega328p);
                return {image, {}};
            }
            case 0x02:
            case 0x04:
                if (longueur != 2) return refus(numero, QStringLiteral("une adresse étendue tient en deux octets."));
                // Holds for the data records that follow, until another address record replaces
                // it. 0x1000 as a segment (<< 4) and 0x0001 as the upper half (<< 16) both give
                // 0x10000.
                base = type == 0x02 ? ((quint32(u(4)) << 8) | u(5)) << 4 : ((quint32(u(4)) << 8) | u(5)) << 16;
                break;
            case 0x03:
            case 0x05:
                break;  // the start address: the chip starts at its reset vector whatever the file says
            default:
                return refus(numero, QStringLiteral("type d'enregistrement %1 inconnu.").arg(type));
        }
    }
    return {std::nullopt, QStringLiteral("Fichier HEX incomplet : il s'arrête avant son enregistrement de fin "
                                         "(copie interrompue ?).")};
}
