#pragma once
// A scripted serial bootloader behind a TransportOctets, for the tests of programmer_carte: it
// answers STK500 version 1 as Optiboot and ATmegaBOOT do (same commands, same replies, a word
// address for LOAD_ADDRESS, a malformed command makes it leave for the sketch and go silent until
// the next reset), keeps a flash of its own, and can be told to fail in the ways boards fail. Its
// clock is virtual: a board that does not answer costs no real time. One thread.

#include <QByteArray>
#include <functional>

#include "carte/transport.h"

class FauxChargeur : public TransportOctets {
public:
    // The board.
    qint32 bauds_chargeur = 115200;
    QByteArray signature = QByteArray("\x1E\x95\x0F", 3);
    QByteArray flash = QByteArray(32 * 1024, char(0xFF));
    bool muet = false;               // never answers (no bootloader, a charge-only cable)
    bool ouverture_refusee = false;  // the port does not open
    int page_relue_alteree = -1;     // the byte address of a page whose reading back differs
    bool repond_de_travers = false;  // answers the first sync, then garbage
    int coupure_apres_pages = -1;    // the port fails once this many pages are written
    std::function<void(int)> apres_page;  // called with the number of pages written

    // What happened.
    int pages_ecrites = 0;
    int resets = 0;
    bool sorti = false;  // LEAVE_PROGMODE was answered

    bool ouvrir(qint32 bauds) override {
        if (ouverture_refusee) return false;
        ouvert_ = true;
        bauds_port_ = bauds;
        ++resets;
        en_chargeur_ = true;
        entree_.clear();
        sortie_.clear();
        return true;
    }
    void fermer() override { ouvert_ = false; }
    bool ecrire(const QByteArray& octets) override {
        if (!ouvert_ || coupe_) return false;
        if (!en_chargeur_ || muet) return true;
        if (bauds_port_ != bauds_chargeur) {
            en_chargeur_ = false;  // garbage at the wrong rate: the bootloader gives up
            return true;
        }
        entree_ += octets;
        traiter();
        return true;
    }
    bool lire(QByteArray& recus, std::chrono::milliseconds attente) override {
        if (!ouvert_ || coupe_) return false;
        if (sortie_.isEmpty()) {
            temps_ += attente;
            return true;
        }
        temps_ += std::chrono::milliseconds(1);
        recus += sortie_;
        sortie_.clear();
        return true;
    }
    bool regler_vitesse(qint32 bauds) override {
        bauds_port_ = bauds;
        return true;
    }
    bool regler_dtr_rts(bool) override { return false; }  // as on a pseudo-terminal
    QString erreur() const override { return QStringLiteral("Permission non accordée"); }
    std::chrono::steady_clock::time_point maintenant() const override { return std::chrono::steady_clock::time_point{} + temps_; }
    void patienter(std::chrono::milliseconds duree) override { temps_ += duree; }

private:
    void repondre(const QByteArray& donnees = {}) { sortie_ += '\x14' + donnees + '\x10'; }

    // Handles the complete commands at the start of the input.
    void traiter() {
        while (!entree_.isEmpty() && en_chargeur_) {
            const char c = entree_[0];
            int longueur = 2;  // the command and its end mark
            if (c == 'U') longueur = 4;
            else if (c == 'd') longueur = entree_.size() >= 3 ? 5 + ((quint8(entree_[1]) << 8) | quint8(entree_[2])) : 1000;
            else if (c == 't') longueur = 5;
            if (entree_.size() < longueur) return;
            const QByteArray commande = entree_.left(longueur);
            entree_.remove(0, longueur);
            if (commande.back() != ' ') {
                en_chargeur_ = false;  // out of step: to the sketch, silent
                return;
            }
            if (repond_de_travers && c != '0') {
                sortie_ += "\x14\x14\x14";
                continue;
            }
            switch (c) {
                case '0':
                case 'P':
                    repondre();
                    break;
                case 'u':
                    repondre(signature);
                    break;
                case 'U':
                    adresse_ = 2 * ((quint8(commande[2]) << 8) | quint8(commande[1]));
                    repondre();
                    break;
                case 'd': {
                    const QByteArray donnees = commande.mid(4, commande.size() - 5);
                    flash.replace(adresse_, donnees.size(), donnees);
                    ++pages_ecrites;
                    if (pages_ecrites == coupure_apres_pages) coupe_ = true;
                    repondre();
                    if (apres_page) apres_page(pages_ecrites);
                    break;
                }
                case 't': {
                    const int n = (quint8(commande[1]) << 8) | quint8(commande[2]);
                    QByteArray page = flash.mid(adresse_, n);
                    if (adresse_ == page_relue_alteree) page[5] = char(page[5] ^ 0x10);
                    repondre(page);
                    break;
                }
                case 'Q':
                    repondre();
                    sorti = true;
                    en_chargeur_ = false;
                    break;
                default:
                    en_chargeur_ = false;
                    return;
            }
        }
    }

    bool ouvert_ = false, coupe_ = false, en_chargeur_ = false;
    qint32 bauds_port_ = 0;
    int adresse_ = 0;
    QByteArray entree_, sortie_;
    std::chrono::milliseconds temps_{0};
};
