// tauvolt-fit: fits the law of a charge or a discharge to a curve read from a file and prints the
// law, E, tau, the law's origin t0, their standard uncertainties, the residual and the number of
// points; in French for people, or as one JSON object with --json. The file reader and the fit are
// the application's own, with the same default: the origin estimated, or fixed at t = 0 on demand.
//
// Exit status: 0 a model; 1 the fit failed (the application's failure text); 2 a bad command
// line, a file that cannot be read or fewer than two points.

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "fichiers/lecture_mesures.h"
#include "model/ajustement.h"

namespace {

// Runs one command from start to finish: main turns the arguments into a path, a curve number and
// an OptionsModelisation, reads the file, picks one curve, hands its times and voltages to
// modeliser, then prints the model as text or JSON. Each stage returns at once on failure, so
// nothing reaches stdout unless a model or the help is printed. Errors go to stderr with a
// non-zero status, which lets a script read stdout without filtering it.
constexpr int sortie_echec_ajustement = 1;
constexpr int sortie_erreur = 2;

const char* const usage =
    "usage : tauvolt-fit FICHIER [--json] [--loi charge|decharge] [--courbe 1|2] [--origine-fixe]\n"
    "                    [--entre A B]\n"
    "Ajuste la loi de charge E(1 - e^(-(t-t0)/τ)) ou de décharge E e^(-(t-t0)/τ) à la courbe du\n"
    "fichier (export CSV ou classeur de Tauvolt, ou tout texte à deux colonnes : temps en s,\n"
    "tension en V). L'origine t0 de la loi est estimée, et le premier point, lu avant le\n"
    "déclenchement et daté t = 0, n'entre pas dans l'ajustement.\n"
    "  --json          un objet JSON : loi, E, tau, t0, u_E, u_tau, u_t0, residu, points\n"
    "  --loi           impose la loi ; sinon charge si la première tension est inférieure à la dernière\n"
    "  --courbe        la courbe à ajuster quand le fichier en contient deux (par défaut la première)\n"
    "  --origine-fixe  la loi passant par l'origine, E(1 - e^(-t/τ)) ou E e^(-t/τ), sur tous les points\n"
    "  --entre A B     n'ajuste que les points de temps compris entre A et B (en s)\n";

// Encodes as UTF-8 whatever the locale, so accents and τ come out as the same bytes everywhere.
void ecrire(std::FILE* f, const QString& texte) { std::fputs(texte.toUtf8().constData(), f); }

// Hands statut back so that a caller can report and leave in one statement, "return erreur(...)".
// It adds the final newline itself; a message that goes on with the usage text supplies only the
// newline between the two.
int erreur(const QString& message, int statut) {
    ecrire(stderr, QStringLiteral("tauvolt-fit : ") + message + QLatin1Char('\n'));
    return statut;
}

// The shortest text that reads back as the same double; null for a value JSON cannot hold.
std::string nombre_json(double v) {
    // to_chars would write "inf" or "nan" here, which JSON parsers reject.
    if (!std::isfinite(v)) return "null";
    // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so 32
    // leave room. to_chars writes no terminating zero, hence the string built from the two
    // pointers below.
    std::array<char, 32> tampon{};
    const auto [fin, ec] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), v);
    return ec == std::errc{} ? std::string(tampon.data(), fin) : std::string("null");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // The first entry is the program's name, which would otherwise be taken for the file.
    arguments.removeFirst();

    QString chemin;
    bool json = false;
    // Stays empty unless --loi is given; it is passed on in that state, leaving the choice of law
    // to the fit.
    std::optional<Loi> loi;
    // 0 means that --courbe was not given; the accepted values are 1 and 2.
    int numero_courbe = 0;
    OptionsModelisation options;
    // An option that takes values moves i past them itself. Its test also requires those values to
    // exist, so "--loi" as the last argument matches no option branch and ends up reported as an
    // unknown option.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--loi") && i + 1 < arguments.size()) {
            const QString valeur = arguments[++i];
            if (valeur == QLatin1String("charge"))
                loi = Loi::Charge;
            else if (valeur == QLatin1String("decharge") || valeur == QStringLiteral("décharge"))
                loi = Loi::Decharge;
            else
                return erreur(QStringLiteral("loi inconnue « %1 » : charge ou decharge.\n").arg(valeur) +
                                  QString::fromUtf8(usage),
                              sortie_erreur);
        } else if (a == QLatin1String("--courbe") && i + 1 < arguments.size()) {
            const QString valeur = arguments[++i];
            if (valeur != QLatin1String("1") && valeur != QLatin1String("2"))
                return erreur(QStringLiteral("courbe inconnue « %1 » : 1 ou 2.").arg(valeur), sortie_erreur);
            numero_courbe = valeur.toInt();
        } else if (a == QLatin1String("--origine-fixe")) {
            options.origine_fixe = true;
        } else if (a == QLatin1String("--entre") && i + 2 < arguments.size()) {
            // Decimal point or comma, as the numbers of the files themselves.
            auto nombre = [](QString texte, double& valeur) {
                bool ok = false;
                // texte is taken by value because replace edits it in place. "2,5" becomes 2.5,
                // while "1.234,5" becomes "1.234.5" and is refused.
                valeur = texte.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                return ok && std::isfinite(valeur);
            };
            double debut = 0, fin = 0;
            // The two declarators are initialised in order, so the first ++i reads A and the
            // second B. Taking them directly also lets a negative bound such as -1 through without
            // being mistaken for an option.
            const QString texte_debut = arguments[++i], texte_fin = arguments[++i];
            if (!nombre(texte_debut, debut) || !nombre(texte_fin, fin))
                return erreur(
                    QStringLiteral("bornes illisibles « %1 » « %2 » : deux temps en s.").arg(texte_debut, texte_fin),
                    sortie_erreur);
            // The bounds may come in either order: "--entre 8 2" gives debut = 2 and fin = 8.
            options.debut = std::min(debut, fin);
            options.fin = std::max(debut, fin);
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("--aide")) {
            ecrire(stdout, QString::fromUtf8(usage));
            return 0;
        } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            // A lone "-" is let through and treated as a file path.
            return erreur(QStringLiteral("option inconnue « %1 ».\n").arg(a) + QString::fromUtf8(usage), sortie_erreur);
        } else if (chemin.isEmpty()) {
            chemin = a;
        } else {
            return erreur(QStringLiteral("un seul fichier à la fois.\n") + QString::fromUtf8(usage), sortie_erreur);
        }
    }
    if (chemin.isEmpty())
        return erreur(QStringLiteral("aucun fichier donné.\n") + QString::fromUtf8(usage), sortie_erreur);

    // courbe points into this result, so it must live until the fit and the output are done.
    const ResultatLecture lecture = lire_fichier_mesures(chemin);
    if (!lecture.ok()) return erreur(lecture.erreur, sortie_erreur);
    if (lecture.courbes.empty())
        return erreur(QStringLiteral("%1 ne contient aucune mesure.").arg(chemin), sortie_erreur);

    // A file that names its curves is searched by number, otherwise the curves count in order.
    const CourbeLue* courbe = &lecture.courbes.front();
    if (numero_courbe > 0) {
        courbe = nullptr;
        // There is no break, so if two curves carry the same number the last one is kept.
        for (const CourbeLue& c : lecture.courbes)
            if (c.numero == numero_courbe) courbe = &c;
        // Position counts only for a curve whose numero is 0. If the file holds a single curve
        // numbered 2, asking for 1 is an error instead of silently fitting curve 2.
        if (!courbe && static_cast<size_t>(numero_courbe) <= lecture.courbes.size() &&
            lecture.courbes[numero_courbe - 1].numero == 0)
            courbe = &lecture.courbes[numero_courbe - 1];
        if (!courbe)
            return erreur(QStringLiteral("%1 ne contient pas de courbe %2.").arg(chemin).arg(numero_courbe),
                          sortie_erreur);
    }

    // Counts the points as read; the --entre bounds are not applied here but travel to modeliser
    // in options.
    const size_t points = courbe->temps.size();
    if (points < 2)
        return erreur(QStringLiteral("Fichier « %1 » : un seul point ; il en faut au moins 2 pour modéliser.")
                          .arg(QFileInfo(chemin).fileName()),
                      sortie_erreur);

    options.loi = loi;
    const std::optional<Modelisation> m = modeliser(courbe->temps, courbe->tensions, options);
    if (!m) {
        ecrire(stderr,
               QStringLiteral("Modélisation impossible. Les valeurs expérimentales obtenues sont trop éloignées "
                              "du modèle théorique.\n"));
        return sortie_echec_ajustement;
    }

    // Unaccented, to match the spelling --loi accepts; the text output below writes "décharge".
    const char* nom_loi = m->charge ? "charge" : "decharge";
    if (json) {
        // The temporary strings behind each c_str() last until printf returns. t0 is null when the
        // origin was not estimated, so a reader can tell a fixed origin from an estimate of 0.
        std::printf(
            "{\"loi\": \"%s\", \"E\": %s, \"tau\": %s, \"t0\": %s, \"u_E\": %s, \"u_tau\": %s, \"u_t0\": %s, "
            "\"residu\": %s, \"points\": %d}\n",
            nom_loi, nombre_json(m->E).c_str(), nombre_json(m->tau).c_str(),
            (m->t0_estime() ? nombre_json(m->t0) : std::string("null")).c_str(), nombre_json(m->u_E).c_str(),
            nombre_json(m->u_tau).c_str(), nombre_json(m->u_t0).c_str(), nombre_json(m->residu).c_str(), m->points);
        return 0;
    }
    // The t0 lines appear only when the origin was estimated, so the number of lines varies with
    // the options.
    ecrire(stdout,
           QStringLiteral("Loi : ") + (m->charge ? QStringLiteral("charge") : QStringLiteral("décharge")) +
               QLatin1Char('\n') + m->texte_E + QLatin1Char('\n') + m->texte_tau + QLatin1Char('\n') + m->texte_u_E +
               QLatin1Char('\n') + m->texte_u_tau + QLatin1Char('\n') +
               (m->t0_estime() ? m->texte_t0 + QLatin1Char('\n') + m->texte_u_t0 + QLatin1Char('\n') : QString()) +
               m->texte_residu + QStringLiteral("\nPoints : ") + QString::number(m->points) + QLatin1Char('\n'));
    return 0;
}
