/*
 * Picks the French text for facts gathered beforehand: a short verdict for each port shown in the
 * chooser, and a longer explanation for a notice when connecting or starting up stalls. The
 * helpers each word one situation; the public functions at the end rank the situations and return
 * the first that applies. Nothing here keeps state or questions the system, so equal facts give
 * equal results, and a caller can compare two diagnoses to know whether its notice must change.
 */
#include "instrument/diagnostic.h"

namespace {

// An identity outside the table is shown by its digits, so the text still says something useful:
// 0x2341 and 0x0043 give "2341:0043".
QString nom_puce(IdentiteUsb id) {
    const QString puce = puce_compatible(id);
    return puce.isEmpty() ? QStringLiteral("%1:%2")
                                .arg(id.vendeur, 4, 16, QLatin1Char('0'))
                                .arg(id.produit, 4, 16, QLatin1Char('0'))
                                .toUpper()
                          : puce;
}

QString texte_candidat(const PortDecrit& port) {
    // The genuine board's rules are asked first because a port may satisfy both sets; the chip is
    // then not mentioned.
    if (est_arduino(port)) return QStringLiteral("candidat : carte Arduino");
    // juger_port() calls this for candidates only. One that is not a genuine board was accepted
    // through puce_compatible(), so its identity can be read and its chip has a name.
    const auto id = identite_usb(port.id_materiel);
    return QStringLiteral("candidat : puce %1 (carte compatible)").arg(id ? nom_puce(*id) : QString());
}

QString texte_non_candidat(const PortDecrit& port) {
    const auto id = identite_usb(port.id_materiel);
    // This also covers an identifier text with only one of the two numbers, since identite_usb()
    // needs both.
    if (!id) return QStringLiteral("pas une carte : port sans identité USB");
    return QStringLiteral("pas une carte connue (identité USB %1)").arg(nom_puce(*id));
}

QString liste_programmes(const QStringList& detenteurs) { return detenteurs.join(QStringLiteral(", ")); }

QString texte_permission(const QString& nom, Systeme systeme) {
    if (systeme == Systeme::Linux)
        return QStringLiteral(
                   "Le port %1 est celui d'une carte, mais vous n'avez pas le droit de l'ouvrir.\n"
                   "Dans un terminal, tapez : sudo usermod -a -G dialout $USER\n"
                   "puis fermez votre session et rouvrez-la : le droit ne compte qu'à la connexion suivante.")
            .arg(nom);
    return QStringLiteral("Le port %1 est celui d'une carte, mais le système refuse de l'ouvrir.\n"
                          "Demandez à l'administrateur de l'ordinateur le droit d'utiliser les ports série.")
        .arg(nom);
}

QString texte_occupe(const QString& nom, const QStringList& detenteurs) {
    // The list is empty when the system does not tell who holds the port; the sentence then names
    // no program.
    const QString qui = detenteurs.isEmpty() ? QStringLiteral("par un autre programme")
                                             : QStringLiteral("par un autre programme : %1").arg(liste_programmes(detenteurs));
    // Both values go in with one arg() call, so a "%1" inside a program's name is not taken for a
    // place to fill.
    return QStringLiteral("Le port %1 est déjà utilisé %2.\n"
                          "Fermez ce programme (le moniteur série de l'IDE Arduino, par exemple) :\n"
                          "Tauvolt prendra la carte aussitôt.")
        .arg(nom, qui);
}

QString texte_sans_port(const PeripheriqueSansPort& p, bool brltty, Systeme systeme) {
    const QString puce = nom_puce(p.id);
    // Only the vendor is compared, so a product of this vendor that is absent from
    // puce_compatible()'s table counts too.
    const bool ch34x = p.id.vendeur == 0x1A86;
    // All three conditions are needed: with brltty running but a chip from another vendor, such as
    // an FTDI one, the text falls through to the cable advice at the end.
    if (systeme == Systeme::Linux && brltty && ch34x)
        return QStringLiteral(
                   "Une carte à puce %1 est branchée, mais le programme brltty (pour les plages braille)\n"
                   "s'en empare. Si personne n'utilise de plage braille sur cet ordinateur, tapez dans un\n"
                   "terminal : sudo apt remove brltty\npuis débranchez et rebranchez la carte.")
            .arg(puce);
    // The test is whether a code was given, not its value. Without one, a Windows device gets the
    // general advice below.
    if (systeme == Systeme::Windows && p.code_probleme) {
        // 28 is the code for a missing driver; every other code is worded as a driver that does
        // not work.
        const QString etat = *p.code_probleme == 28 ? QStringLiteral("son pilote n'est pas installé")
                                                    : QStringLiteral("son pilote ne fonctionne pas");
        return QStringLiteral("Une carte à puce %1 est branchée, mais %2 (code %3 du Gestionnaire de\n"
                              "périphériques). Installez le pilote %1 (un administrateur peut devoir le faire),\n"
                              "puis rebranchez la carte.")
            .arg(puce, etat)
            .arg(*p.code_probleme);
    }
    return QStringLiteral("Une carte à puce %1 est branchée, mais aucun port série n'est apparu.\n"
                          "Débranchez-la et rebranchez-la ; si rien ne change, essayez un autre câble.")
        .arg(puce);
}

}  // namespace

VerdictPort juger_port(const PortDecrit& port, const FaitsPort& faits, Systeme systeme) {
    VerdictPort v;
    // Set before the failure is looked at: a refused or busy port keeps `candidat` true while
    // `genre` tells what stops it.
    v.candidat = est_candidat(port);
    // A busy CH340 held by arduino-ide reads "candidat, mais occupé par arduino-ide"; a busy port
    // that is no candidate reads just "occupé par arduino-ide".
    const QString qui = v.candidat ? QStringLiteral("candidat, mais ") : QString();
    switch (faits.echec) {
        case EchecOuverture::Permission:
            v.genre = GenreVerdict::Permission;
            v.texte = qui + (systeme == Systeme::Linux ? QStringLiteral("accès refusé (groupe dialout)")
                                                       : QStringLiteral("accès refusé"));
            return v;
        case EchecOuverture::Occupe:
            v.genre = GenreVerdict::Occupe;
            v.texte = qui + (faits.detenteurs.isEmpty()
                                 ? QStringLiteral("occupé par un autre programme")
                                 : QStringLiteral("occupé par %1").arg(liste_programmes(faits.detenteurs)));
            return v;
        // A port that opened, was not tried, has gone or failed in some other way is judged on its
        // identity alone.
        default:
            break;
    }
    v.genre = v.candidat ? GenreVerdict::Candidat : GenreVerdict::NonCandidat;
    v.texte = v.candidat ? texte_candidat(port) : texte_non_candidat(port);
    return v;
}

Diagnostic diagnostic_connexion(const ConstatConnexion& constat, Systeme systeme) {
    // The kind of failure is the outer loop, so it outweighs the order of the attempts: if the
    // first port was busy and the second refused, the refused one is reported. Within one kind,
    // the first port tried wins.
    for (const EchecOuverture genre : {EchecOuverture::Permission, EchecOuverture::Occupe})
        for (const auto& e : constat.essais) {
            if (e.faits.echec != genre) continue;
            return {genre == EchecOuverture::Permission ? texte_permission(e.nom, systeme)
                                                        : texte_occupe(e.nom, e.faits.detenteurs),
                    {}};
        }
    // A device with a problem code says more than one that is merely without a port.
    for (const auto& p : constat.sans_port)
        if (p.code_probleme) return {texte_sans_port(p, constat.brltty, systeme), {}};
    // No device has a problem code at this point, so the first one speaks for them all.
    if (!constat.sans_port.empty()) return {texte_sans_port(constat.sans_port.front(), constat.brltty, systeme), {}};
    return {};
}

Diagnostic diagnostic_initialisation(const ConstatInitialisation& c) {
    // Must come before the share of samples is examined: silence may also mean a blocked board,
    // which the last text does not mention.
    if (c.octets == 0)
        return {QStringLiteral("La carte (%1) ne répond pas : la carte ne contient pas le programme du voltmètre,\n"
                               "ou elle est bloquée. Appuyez sur son bouton reset, ou programmez-la.")
                    .arg(c.port),
                c.port};
    // At least half of the lines must be samples, which tolerates some garbled ones: 5 of 10
    // passes (10 >= 10), 4 of 10 does not (8 < 10). The first condition is needed when bytes came
    // without any line, as 0 >= 0 would otherwise pass. `port_a_programmer` stays empty here
    // because the board is sending measurements.
    if (c.lignes_mesure > 0 && 2 * c.lignes_mesure >= c.lignes)
        return {QStringLiteral("La carte (%1) envoie des mesures mais ne s'est pas annoncée.\n"
                               "Appuyez sur son bouton reset, ou débranchez-la et rebranchez-la.")
                    .arg(c.port),
                {}};
    return {QStringLiteral("La carte (%1) envoie autre chose que des mesures :\n"
                           "la carte ne contient pas le programme du voltmètre. Programmez-la.")
                .arg(c.port),
            c.port};
}
