/*
 * Writes a flash image to an Arduino board through its serial bootloader, then reads every page
 * back to compare it. programmer_carte tries the known bootloaders one speed at a time, and once
 * one is in step it checks the chip's signature and the image's size before the first page is
 * sent. Session carries the STK500 dialogue over the transport and reports each exchange as an
 * Echange, which programmer_carte turns into an outcome and a French message. The cancel flag is
 * looked at between short reads and before each page. The transport is closed on every way out.
 */
#include "carte/programmation.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

using namespace std::chrono_literals;

// STK500 version 1, the part the bootloaders implement.
constexpr char stk_ok = 0x10;
constexpr char stk_insync = 0x14;
constexpr char crc_eop = 0x20;
constexpr char stk_get_sync = 0x30;
constexpr char stk_enter_progmode = 0x50;
constexpr char stk_leave_progmode = 0x51;
constexpr char stk_load_address = 0x55;
constexpr char stk_prog_page = 0x64;
constexpr char stk_read_page = 0x74;
constexpr char stk_read_sign = 0x75;

// A bootloader's receiver holds three bytes: a sync sent before the previous one was answered
// overruns it and leaves it out of step, so each waits this long for its answer.
constexpr auto attente_synchronisation = 500ms;
// With a board that stays silent, one reset costs 100 + 50 + 3 * 500 = 1650 ms, so one speed takes
// about 3.3 s and both about 6.6 s, besides the time to open the port.
constexpr int synchronisations_par_reset = 3;
constexpr int resets_par_chargeur = 2;
// A page takes about 8 ms to erase and write; Optiboot's watchdog gives up after 1 s of silence.
constexpr auto attente_reponse = 1000ms;

// QByteArray's own braces would read two chars as a size and a filler.
QByteArray octets_de(std::initializer_list<char> liste) { return QByteArray(liste.begin(), qsizetype(liste.size())); }

QString octets_hexa(const QByteArray& octets) { return QString::fromLatin1(octets.toHex(' ').toUpper()); }

QString texte_bauds(qint32 bauds) { return QStringLiteral("%1 bauds").arg(bauds); }

// Silence means that the time ran out, Incorrect that bytes came but not the expected ones,
// Coupure that the transport failed to open, read or write, Annule that the cancel flag was seen.
enum class Echange { Ok, Silence, Incorrect, Coupure, Annule };

// One dialogue with the board. Each command starts by emptying recus_, so that a late answer
// already read is not taken for the next one. The transport and the cancel flag are borrowed and
// must outlive the session.
class Session {
public:
    Session(TransportOctets& t, const std::atomic<bool>& annuler) : t_(t), annuler_(annuler) {}

    // Waits until `n` bytes are there or `attente` has passed.
    Echange recevoir(int n, std::chrono::milliseconds attente) {
        // The deadline is fixed once, on the transport's clock: bytes that trickle in do not push
        // it back.
        const auto fin = t_.maintenant() + attente;
        while (recus_.size() < n) {
            if (annuler_.load()) return Echange::Annule;
            const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - t_.maintenant());
            if (reste <= 0ms) return Echange::Silence;
            // Reading in slices of at most 50 ms brings the loop back to the cancel flag during a
            // long wait. lire has to add to recus_, since the loop counts the bytes of all slices
            // together.
            if (!t_.lire(recus_, std::min<std::chrono::milliseconds>(reste, 50ms))) return Echange::Coupure;
        }
        return Echange::Ok;
    }

    // Reads and forgets what arrives within `duree` (the end of an answer, a sketch's output).
    Echange vider(std::chrono::milliseconds duree) {
        // This count is out of reach, so the wait ends by its time limit and Silence is the normal
        // outcome; the call takes the whole duree even when nothing arrives.
        const Echange e = recevoir(std::numeric_limits<int>::max(), duree);
        recus_.clear();
        return e == Echange::Silence ? Echange::Ok : e;
    }

    // Sends a command and its end mark; expects INSYNC, `n` bytes of data (into `donnees`), OK.
    Echange commande(QByteArray octets, int n = 0, QByteArray* donnees = nullptr,
                     std::chrono::milliseconds attente = attente_reponse) {
        recus_.clear();
        octets.append(crc_eop);
        if (!t_.ecrire(octets)) return Echange::Coupure;
        const Echange e = recevoir(n + 2, attente);
        // Nothing at all is a board that does not answer; a partial answer, such as INSYNC without
        // OK, is a damaged one. The final message tells the two apart.
        if (e == Echange::Silence) return recus_.isEmpty() ? Echange::Silence : Echange::Incorrect;
        if (e != Echange::Ok) return e;
        // For n = 3, INSYNC is at 0, the data at 1 to 3, OK at 4 and the size is 5. One byte more
        // is refused too: it shows that the two sides are out of step.
        const bool juste = recus_[0] == stk_insync && recus_[n + 1] == stk_ok && recus_.size() == n + 2;
        // Filled even when the framing is wrong: read donnees only after Ok, which also guarantees
        // its n bytes.
        if (donnees) *donnees = recus_.mid(1, n);
        recus_.clear();
        return juste ? Echange::Ok : Echange::Incorrect;
    }

    // One GET_SYNC, answered within its window: true with INSYNC OK among what came back (a
    // sketch still running before the reset may have sent lines first).
    Echange synchroniser_une_fois() {
        recus_.clear();
        if (!t_.ecrire(octets_de({stk_get_sync, crc_eop}))) return Echange::Coupure;
        const auto fin = t_.maintenant() + attente_synchronisation;
        for (;;) {
            // The buffer keeps growing across reads, so the pair is found even when its two bytes
            // come in separate slices or after other output. It is looked for before the time
            // check, so an answer from the last slice still counts.
            if (recus_.contains(octets_de({stk_insync, stk_ok}))) return Echange::Ok;
            const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - t_.maintenant());
            if (reste <= 0ms) return Echange::Silence;
            if (annuler_.load()) return Echange::Annule;
            if (!t_.lire(recus_, std::min<std::chrono::milliseconds>(reste, 50ms))) return Echange::Coupure;
        }
    }

    // Resets the board and finds its bootloader at `bauds`.
    Echange synchroniser(qint32 bauds, bool& ouvert) {
        // ouvert tells the caller whether a Coupure came from opening the port or from a link lost
        // later. Each round closes and reopens the port, because a bootloader listens only for a
        // short time after a reset.
        for (int r = 0; r < resets_par_chargeur; ++r) {
            if (annuler_.load()) return Echange::Annule;
            t_.fermer();
            ouvert = t_.ouvrir(bauds);
            if (!ouvert) return Echange::Coupure;
            // Opening reset an Uno; a pulse on DTR and RTS resets the boards that missed it. A
            // pseudo-terminal has no such lines: the reset of the opening is the one there is.
            if (t_.regler_dtr_rts(false)) {
                t_.patienter(100ms);
                t_.regler_dtr_rts(true);
            }
            if (const Echange e = vider(50ms); e != Echange::Ok) return e;
            for (int s = 0; s < synchronisations_par_reset; ++s) {
                const Echange e = synchroniser_une_fois();
                if (e == Echange::Annule || e == Echange::Coupure) return e;
                if (e != Echange::Ok) continue;
                // Late answers to nothing else are drained, then one more sync must be answered
                // exactly: the bootloader and the tool are in step.
                if (const Echange v = vider(50ms); v != Echange::Ok) return v;
                const Echange confirmation = commande(QByteArray(1, stk_get_sync));
                if (confirmation == Echange::Ok || confirmation == Echange::Annule ||
                    confirmation == Echange::Coupure)
                    return confirmation;
            }
        }
        // Incorrect does not come out of here: a board that answers badly through all the tries
        // ends as Silence, and the caller goes on to the next speed.
        return Echange::Silence;
    }

    // octet must be even. Page 3 starts at byte 384, word 192 = 0xC0, sent as C0 00; byte 32640 is
    // word 16320 = 0x3FC0, sent as C0 3F.
    Echange charger_adresse(int octet) {
        const int mot = octet / 2;  // the flash's address is a word address, low byte first
        return commande(octets_de({stk_load_address, char(mot & 0xFF), char((mot >> 8) & 0xFF)}));
    }

private:
    TransportOctets& t_;
    const std::atomic<bool>& annuler_;
    QByteArray recus_;
};

QString autre_vitesse(qint32 bauds) {
    for (const auto& c : chargeurs_connus())
        if (c.bauds != bauds) return texte_bauds(c.bauds);
    return {};
}

const QString conseil_connexion = QStringLiteral(
    "dans l'ordre : appuyer sur le bouton RESET de la carte juste quand la programmation "
    "commence ; un autre câble USB (certains ne transportent que le courant) ; un autre port USB de "
    "l'ordinateur.");

ResultatProgrammation resultat(IssueProgrammation issue, QString message, const ChargeurDemarrage* chargeur = nullptr,
                               QString microcontroleur = {}) {
    ResultatProgrammation r;
    r.issue = issue;
    r.message = std::move(message);
    if (chargeur) r.chargeur = QStringLiteral("%1, %2").arg(chargeur->nom, texte_bauds(chargeur->bauds));
    r.microcontroleur = std::move(microcontroleur);
    return r;
}

}  // namespace

// The order of the list is the order of the tries. programmer_carte keeps a pointer to an entry,
// which stays valid because the list is built once and not changed. The message for an unknown
// speed names both entries in plain text and has to follow any change here.
const std::vector<ChargeurDemarrage>& chargeurs_connus() {
    static const std::vector<ChargeurDemarrage> chargeurs{{QStringLiteral("Optiboot"), 115200, 512},
                                                          {QStringLiteral("ATmegaBOOT"), 57600, 2048}};
    return chargeurs;
}

// Serves the messages only: a chip added here gets a name, but programmer_carte still accepts just
// the signature 1E 95 0F. The fallback is worded to fit after « La carte porte ».
QString nom_microcontroleur(quint8 s0, quint8 s1, quint8 s2) {
    static const struct {
        quint8 s[3];
        const char* nom;
    } connus[] = {{{0x1E, 0x95, 0x0F}, "ATmega328P"}, {{0x1E, 0x95, 0x14}, "ATmega328"},
                  {{0x1E, 0x95, 0x16}, "ATmega328PB"}, {{0x1E, 0x94, 0x06}, "ATmega168"},
                  {{0x1E, 0x94, 0x0B}, "ATmega168P"}, {{0x1E, 0x93, 0x07}, "ATmega8"},
                  {{0x1E, 0x95, 0x87}, "ATmega32U4"}, {{0x1E, 0x97, 0x03}, "ATmega1280"},
                  {{0x1E, 0x98, 0x01}, "ATmega2560"}, {{0x1E, 0x93, 0x0A}, "ATmega88"}};
    for (const auto& c : connus)
        if (c.s[0] == s0 && c.s[1] == s1 && c.s[2] == s2) return QString::fromLatin1(c.nom);
    return QStringLiteral("un microcontrôleur inconnu");
}

std::optional<QString> carte_sans_chargeur_serie(const QString& id_materiel) {
    static const QRegularExpression usb(QStringLiteral("VID:PID=([0-9A-F]{4}):([0-9A-F]{4})"));
    const auto m = usb.match(id_materiel);
    if (!m.hasMatch()) return std::nullopt;
    const QString vendeur = m.captured(1);
    const quint16 produit = m.captured(2).toUShort(nullptr, 16);
    // Product numbers have a meaning only within their vendor's range, so the table and the 0x8000
    // test below apply to these two vendors alone.
    if (vendeur != QLatin1String("2341") && vendeur != QLatin1String("2A03")) return std::nullopt;
    static const struct {
        quint16 produit;
        const char* nom;
    } natives[] = {{0x0069, "Arduino UNO R4 Minima"}, {0x0369, "Arduino UNO R4 Minima"},
                   {0x1002, "Arduino UNO R4 WiFi"},   {0x006D, "Arduino UNO R4 WiFi"},
                   {0x0058, "Arduino Nano Every"},    {0x0036, "Arduino Leonardo"},
                   {0x0037, "Arduino Micro"}};
    QString nom;
    for (const auto& n : natives)
        if (n.produit == produit) nom = QString::fromLatin1(n.nom);
    // Arduino numbers the boards whose microcontroller runs the USB link itself from 0x8000 (the
    // running program; the bootloader has the same number without that bit).
    if (nom.isEmpty() && (produit & 0x8000)) nom = QStringLiteral("Cette carte Arduino");
    // Three cases: 0x0036 is in the table and gives « Cette carte (Arduino Leonardo) »; 0x8036 is
    // not, but has the high bit and gives « Cette carte Arduino »; 0x0043 has neither, so there is
    // no objection to the board.
    if (nom.isEmpty()) return std::nullopt;
    if (!nom.startsWith(QLatin1String("Cette"))) nom = QStringLiteral("Cette carte (%1)").arg(nom);
    return nom + QStringLiteral(
                     " a un microcontrôleur qui gère lui-même l'USB : elle ne se programme pas par le chargeur "
                     "série qu'utilise Tauvolt. Téléversez-y une fois le croquis du voltmètre "
                     "(firmware/voltmetre/voltmetre.ino) avec l'IDE Arduino ou arduino-cli, puis rebranchez-la.");
}

ResultatProgrammation programmer_carte(TransportOctets& transport, const ImageFlash& image,
                                       const ProgressionProgrammation& progression, const std::atomic<bool>& annuler,
                                       std::optional<qint32> bauds_imposes) {
    const int pages = image.nombre_pages();
    // Writing and verifying each count for one step per page: with 3 pages, writing reports 1 to 3
    // and verification 4 to 6, out of 6.
    const int total = 2 * pages;
    auto progres = [&](int fait, const QString& etape) {
        if (progression) progression(fait, total, etape);
    };
    Session s(transport, annuler);
    // The returned result is built before this destructor runs, so a message can still read
    // transport.erreur() before the port closes.
    struct Fermeture {
        TransportOctets& t;
        ~Fermeture() { t.fermer(); }
    } fermeture{transport};

    const QString annulee = QStringLiteral("Programmation annulée.");
    progres(0, QStringLiteral("Recherche de la carte"));
    const ChargeurDemarrage* chargeur = nullptr;
    QStringList essayes;
    for (const auto& c : chargeurs_connus()) {
        if (bauds_imposes && c.bauds != *bauds_imposes) continue;
        essayes << texte_bauds(c.bauds);
        bool ouvert = false;
        const Echange e = s.synchroniser(c.bauds, ouvert);
        if (e == Echange::Annule) return resultat(IssueProgrammation::Annulee, annulee);
        // Has to come before the general Coupure case: ouvert is false here only because ouvrir
        // failed, on the first opening or on the one for the second reset.
        if (e == Echange::Coupure && !ouvert)
            return resultat(IssueProgrammation::PortInaccessible,
                            QStringLiteral("Le port de la carte ne s'ouvre pas (%1). Vérifiez que la carte est "
                                           "branchée et qu'aucun autre programme (moniteur série de l'IDE "
                                           "Arduino…) ne l'utilise.")
                                .arg(transport.erreur()));
        if (e == Echange::Coupure)
            return resultat(IssueProgrammation::LiaisonCoupee,
                            QStringLiteral("La liaison avec la carte s'est coupée pendant sa recherche (câble "
                                           "débranché ?). Rebranchez-la et recommencez."));
        if (e == Echange::Ok) {
            chargeur = &c;
            break;
        }
    }
    if (!chargeur) {
        // Nothing was tried, which happens only when the imposed speed matches no known
        // bootloader; bauds_imposes therefore holds a value.
        if (essayes.isEmpty())
            return resultat(IssueProgrammation::PasDeReponse,
                            QStringLiteral("Aucun chargeur de démarrage connu n'écoute à %1 bauds : Tauvolt "
                                           "connaît 115200 bauds (Optiboot) et 57600 bauds (ancien chargeur des Nano).")
                                .arg(*bauds_imposes));
        QString message = QStringLiteral("La carte ne répond pas : aucun chargeur de démarrage n'a répondu à %1. ")
                              .arg(essayes.join(QStringLiteral(" ni à ")));
        message += bauds_imposes ? QStringLiteral("Essayez d'abord l'autre vitesse (%1), ou laissez Tauvolt "
                                                  "essayer les deux ; puis, ")
                                       .arg(autre_vitesse(*bauds_imposes))
                                 : QStringLiteral("Essayez, ");
        message += conseil_connexion +
                   QStringLiteral(" Une carte dont le microcontrôleur gère lui-même l'USB (Arduino Uno R4, "
                                  "Leonardo, Micro) ne se programme pas ainsi : téléversez-y le croquis du "
                                  "voltmètre avec l'IDE Arduino.");
        return resultat(IssueProgrammation::PasDeReponse, message);
    }

    // Once in step, a failure is the link's: what to try is the same at each step.
    auto echec = [&](Echange e, const QString& pendant, bool ecriture_commencee) {
        // ecriture_commencee says whether the flash may already have changed: it decides if the
        // message warns of an incomplete program. chargeur must be set by now, as its speed is
        // read below.
        if (e == Echange::Annule)
            return resultat(IssueProgrammation::Annulee,
                            ecriture_commencee
                                ? annulee + QStringLiteral(" Le programme de la carte est incomplet : "
                                                           "programmez-la de nouveau avant de mesurer.")
                                : annulee,
                            chargeur);
        const QString suite = ecriture_commencee
                                  ? QStringLiteral(" Le programme de la carte est incomplet, mais son chargeur de "
                                                   "démarrage est intact : elle peut être reprogrammée.")
                                  : QString();
        if (e == Echange::Coupure)
            return resultat(IssueProgrammation::LiaisonCoupee,
                            QStringLiteral("La liaison avec la carte s'est coupée pendant %1 (câble débranché ?).%2 "
                                           "Rebranchez la carte et recommencez.")
                                .arg(pendant, suite),
                            chargeur);
        return resultat(IssueProgrammation::ReponseIncorrecte,
                        QStringLiteral("La carte a %1 pendant %2 : la liaison perd ou abîme des octets.%3 "
                                       "Recommencez ; si cela se répète, essayez un autre câble USB, ou l'autre "
                                       "vitesse (%4).")
                            .arg(e == Echange::Silence ? QStringLiteral("cessé de répondre")
                                                       : QStringLiteral("mal répondu"),
                                 pendant, suite, autre_vitesse(chargeur->bauds)),
                        chargeur);
    };

    if (const Echange e = s.commande(QByteArray(1, stk_enter_progmode)); e != Echange::Ok)
        return echec(e, QStringLiteral("l'entrée en programmation"), false);
    QByteArray signature;
    if (const Echange e = s.commande(QByteArray(1, stk_read_sign), 3, &signature); e != Echange::Ok)
        return echec(e, QStringLiteral("la lecture de sa signature"), false);
    const auto s0 = quint8(signature[0]), s1 = quint8(signature[1]), s2 = quint8(signature[2]);
    const QString puce = nom_microcontroleur(s0, s1, s2);
    // Checked before anything is written, so the message can say that the board was left
    // unmodified. Close relatives are refused as well, the ATmega328 (1E 95 14) and the
    // ATmega328PB (1E 95 16) included.
    if (!(s0 == 0x1E && s1 == 0x95 && s2 == 0x0F)) {
        s.commande(QByteArray(1, stk_leave_progmode));
        return resultat(IssueProgrammation::AutreMicrocontroleur,
                        QStringLiteral("La carte porte %1 (signature %2), pas l'ATmega328P d'une Arduino Uno "
                                       "ou Nano pour lequel est fait le programme du voltmètre : elle n'a pas été "
                                       "modifiée. Utilisez une carte Uno ou Nano à ATmega328P.")
                            .arg(puce, octets_hexa(signature)),
                        chargeur, puce);
    }
    // lire_hex checks against the limit it was given, by default the whole flash; the room that
    // this bootloader leaves is known only now that it has answered.
    if (image.octets.size() > chargeur->taille_application()) {
        s.commande(QByteArray(1, stk_leave_progmode));
        return resultat(IssueProgrammation::ProgrammeTropGrand,
                        QStringLiteral("Le programme (%1 octets) ne tient pas sur cette carte : son chargeur de "
                                       "démarrage (%2) occupe la mémoire à partir de %3 octets. La carte n'a pas "
                                       "été modifiée.")
                            .arg(image.octets.size())
                            .arg(chargeur->nom)
                            .arg(chargeur->taille_application()),
                        chargeur, puce);
    }

    const QString ecriture = QStringLiteral("Écriture"), verification = QStringLiteral("Vérification");
    for (int p = 0; p < pages; ++p) {
        const int adresse = p * taille_page_atmega328p;
        const QString pendant = QStringLiteral("l'écriture (page %1 sur %2)").arg(p + 1).arg(pages);
        // Before page 0 nothing has been written, hence p > 0: a cancel or a failed address
        // command there leaves the old program whole.
        if (annuler.load()) return echec(Echange::Annule, pendant, p > 0);
        if (const Echange e = s.charger_adresse(adresse); e != Echange::Ok) return echec(e, pendant, p > 0);
        // The page length goes high byte first, 00 80 for 128, unlike the word address of
        // charger_adresse; 'F' selects the flash.
        QByteArray commande = octets_de({stk_prog_page, 0x00, char(taille_page_atmega328p), 'F'});
        commande += image.octets.mid(adresse, taille_page_atmega328p);
        // true even for page 0: once the command is sent, the board may have written the page
        // although its answer was lost.
        if (const Echange e = s.commande(commande); e != Echange::Ok) return echec(e, pendant, true);
        progres(p + 1, ecriture);
    }
    for (int p = 0; p < pages; ++p) {
        const int adresse = p * taille_page_atmega328p;
        const QString pendant = QStringLiteral("la vérification (page %1 sur %2)").arg(p + 1).arg(pages);
        if (annuler.load()) return echec(Echange::Annule, pendant, true);
        if (const Echange e = s.charger_adresse(adresse); e != Echange::Ok) return echec(e, pendant, true);
        QByteArray relue;
        if (const Echange e = s.commande(octets_de({stk_read_page, 0x00, char(taille_page_atmega328p), 'F'}),
                                         taille_page_atmega328p, &relue);
            e != Echange::Ok)
            return echec(e, pendant, true);
        const QByteArray attendue = image.octets.mid(adresse, taille_page_atmega328p);
        if (relue != attendue) {
            // relue and attendue both hold 128 bytes, the image being whole pages, and they
            // differ, so the loop stops within them. On page 2 with k = 5 the message gives 256 +
            // 5 = 261 = 0x0105.
            int k = 0;
            while (relue[k] == attendue[k]) ++k;
            return resultat(IssueProgrammation::VerificationEchouee,
                            QStringLiteral("La vérification a échoué : relu à l'adresse 0x%1, l'octet 0x%2 au lieu "
                                           "de 0x%3 écrit. La liaison abîme des octets, ou la mémoire de la carte "
                                           "est usée. Recommencez ; si cela se répète, essayez un autre câble USB "
                                           "ou une autre carte.")
                                .arg(QString::number(adresse + k, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                                .arg(QString::number(quint8(relue[k]), 16).toUpper().rightJustified(2, QLatin1Char('0')))
                                .arg(QString::number(quint8(attendue[k]), 16).toUpper().rightJustified(2, QLatin1Char('0'))),
                            chargeur, puce);
        }
        progres(pages + p + 1, verification);
    }
    // The program is written and checked: the bootloader starts it as it leaves; an answer lost here
    // changes nothing of that.
    s.commande(QByteArray(1, stk_leave_progmode));
    // The size counts the 0xFF filling too: a program of 129 bytes is reported as 256.
    return resultat(IssueProgrammation::Verifiee,
                    QStringLiteral("Carte programmée et vérifiée : %1 octets écrits par %2 à %3.")
                        .arg(image.octets.size())
                        .arg(chargeur->nom, texte_bauds(chargeur->bauds)),
                    chargeur, puce);
}
