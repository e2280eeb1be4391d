/*
 * Computes the statistics and histogram of a list of measurements, formats it as text, and keeps
 * it in a JSON file that can be recovered entry by entry when damaged. Opening runs from
 * ouvrir_fichier_serie to lire_contenu_serie, which hands each entry to lire_mesure and its range
 * check in hors_limites. Writing runs from ecrire_serie through contenu_fichier_serie and
 * mesures_json, whose keys must match those that lire_mesure looks up. Nothing is remembered
 * between calls: refusals, notices and the read-only flag travel in the returned structures. A
 * file that was read but cannot be taken whole is renamed before anything is written at its path.
 */
#include "conclusion/serie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <numeric>
#include <tuple>

#include "core/texte_nombre.h"

namespace {

// Serves the text exports only; the JSON file uses Qt::ISODate, the format lire_mesure parses
// back.
constexpr const char* format_date = "yyyy-MM-dd HH:mm:ss";

// JSON has no NaN or infinity, so both become null, which lire_mesure takes as "not given" for
// every number except tau, where null gets the entry refused.
QJsonValue nombre_json(double x) { return std::isfinite(x) ? QJsonValue(x) : QJsonValue(QJsonValue::Null); }

// One field of the text exports: empty for a value not given.
QString champ(double x) { return std::isfinite(x) ? QString::fromStdString(texte_nombre(x)) : QString(); }

// Header plus one tab-separated row per measurement, numbered from 1. Both text exports start from
// these rows and then replace characters in the whole text, so a tab or a point added to a header
// or a field would be changed along with the separators or the decimals.
QStringList lignes(const std::vector<MesureSerie>& serie) {
    QStringList l;
    l << QStringLiteral("mesure\ttau (s)\tu(tau) (s)\tE (V)\tloi\tR (ohm)\tC (F)\theure");
    int i = 0;
    for (const MesureSerie& m : serie)
        l << QStringList{QString::number(++i),
                         champ(m.tau),
                         champ(m.u_tau),
                         champ(m.E),
                         m.charge ? QStringLiteral("charge") : QStringLiteral("decharge"),
                         champ(m.R),
                         champ(m.C),
                         m.date.toString(QString::fromLatin1(format_date))}
                 .join(QChar('\t'));
    return l;
}

}  // namespace

// Returns the reason for the first field out of range, tau first, or an empty text when the
// measurement is acceptable. The date is not checked.
QString hors_limites(const MesureSerie& m) {
    using L = LimitesMesure;
    // Both bounds are included. An infinite value fails here and is not NaN, so donne_dans refuses
    // it for the optional fields too.
    const auto dans = [](double x, double mini, double maxi) { return std::isfinite(x) && x >= mini && x <= maxi; };
    // Not given (NaN) is allowed for every field but tau.
    const auto donne_dans = [&dans](double x, double mini, double maxi) { return std::isnan(x) || dans(x, mini, maxi); };
    if (!dans(m.tau, L::tau_mini, L::tau_maxi)) return QStringLiteral("τ hors des limites (1 µs à 10⁶ s)");
    if (!donne_dans(m.u_tau, 0, L::tau_maxi)) return QStringLiteral("u(τ) hors des limites (0 à 10⁶ s)");
    if (!donne_dans(m.E, -L::E_maxi, L::E_maxi)) return QStringLiteral("E hors des limites (−1000 V à 1000 V)");
    if (!donne_dans(m.R, L::R_mini, L::R_maxi)) return QStringLiteral("R hors des limites (1 Ω à 100 MΩ)");
    if (!donne_dans(m.C, L::C_mini, L::C_maxi)) return QStringLiteral("C hors des limites (1 pF à 10 F)");
    return {};
}

// With tau = 1, 2 and 3 s: the mean is 2, the squares add up to 2, s = √(2/2) = 1 and u = 1/√3 ≈
// 0.577. An empty series returns the structure's defaults with n = 0, before any division by n.
StatistiquesSerie statistiques(const std::vector<MesureSerie>& serie) {
    StatistiquesSerie s;
    s.n = static_cast<int>(serie.size());
    if (s.n == 0) return s;
    double somme = 0;
    for (const MesureSerie& m : serie) somme += m.tau;
    s.moyenne = somme / s.n;
    if (s.n >= 2) {
        double carres = 0;
        for (const MesureSerie& m : serie) carres += (m.tau - s.moyenne) * (m.tau - s.moyenne);
        // Dividing by n − 1 is why this branch needs at least two measurements: with one it would
        // be 0/0.
        s.ecart_type = std::sqrt(carres / (s.n - 1));
        s.u_a = s.ecart_type / std::sqrt(static_cast<double>(s.n));
        s.u_moyenne = s.u_a;
    } else {
        // A single value has no spread to estimate from, so its own uncertainty stands for that of
        // the mean; it is NaN if none was given.
        s.u_moyenne = serie.front().u_tau;
    }
    return s;
}

// About √n classes of equal width from the smallest to the largest finite value. For 1, 2, 3 and
// 5: √4 = 2 classes of width (5 − 1)/2 = 2 starting at 1, with counts 2 and 2. Without a finite
// value the default histogram is returned.
Histogramme histogramme(const std::vector<double>& valeurs) {
    Histogramme h;
    std::vector<double> v;
    for (double x : valeurs)
        if (std::isfinite(x)) v.push_back(x);
    if (v.empty()) return h;
    const auto [mini, maxi] = std::minmax_element(v.begin(), v.end());
    const std::size_t classes =
        maxi == mini || *maxi == *mini ? 1 : static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(v.size()))));
    // Equal values would give a width of 0 and a division by zero below. They get one class
    // centred on the value, a tenth of it wide: for 5, from 4.75 to 5.25. Around 0 a tenth would
    // be 0 again, hence the width of 1.
    if (*maxi == *mini) {
        h.largeur = *mini != 0 ? std::fabs(*mini) * 0.1 : 1;
        h.debut = *mini - h.largeur / 2;
    } else {
        h.largeur = (*maxi - *mini) / static_cast<double>(classes);
        h.debut = *mini;
    }
    h.effectifs.assign(classes, 0);
    for (double x : v) {
        auto i = static_cast<std::size_t>(std::floor((x - h.debut) / h.largeur));
        // The largest value falls exactly on the upper edge, one index too far: in 1, 2, 3, 5 the
        // 5 gives floor(4/2) = 2, brought back to class 1.
        h.effectifs[std::min(i, classes - 1)]++;
    }
    return h;
}

QJsonArray mesures_json(const std::vector<MesureSerie>& serie) {
    QJsonArray mesures;
    for (const MesureSerie& m : serie) {
        QJsonObject o;
        o[QStringLiteral("tau")] = nombre_json(m.tau);
        o[QStringLiteral("u_tau")] = nombre_json(m.u_tau);
        o[QStringLiteral("E")] = nombre_json(m.E);
        o[QStringLiteral("loi")] = m.charge ? QStringLiteral("charge") : QStringLiteral("decharge");
        o[QStringLiteral("R")] = nombre_json(m.R);
        o[QStringLiteral("C")] = nombre_json(m.C);
        o[QStringLiteral("date")] = m.date.toString(Qt::ISODate);
        mesures.append(o);
    }
    return mesures;
}

// The key is also searched for as raw text when the file is damaged, so renaming it means changing
// both lookups in lire_contenu_serie.
QByteArray contenu_fichier_serie(const std::vector<MesureSerie>& serie) {
    QJsonObject racine;
    racine[QStringLiteral("serie_de_mesures")] = mesures_json(serie);
    return QJsonDocument(racine).toJson(QJsonDocument::Indented);
}

namespace {

// Reads one entry into `m`; the reason it is refused, or an empty text.
QString lire_mesure(const QJsonObject& o, MesureSerie& m) {
    // An optional number: absent or null is "not given"; anything else must be a number.
    const auto facultatif = [&o](const char* cle, double& x) {
        const QJsonValue v = o.value(QLatin1String(cle));
        // The field keeps the default it has in MesureSerie; hors_limites then judges that value
        // like any other.
        if (v.isUndefined() || v.isNull()) return true;
        x = v.toDouble();
        return v.isDouble();
    };
    // The only number an entry must have: absent, null or text, it refuses the whole entry.
    if (!o.value(QStringLiteral("tau")).isDouble()) return QStringLiteral("τ manque ou n'est pas un nombre");
    m.tau = o.value(QStringLiteral("tau")).toDouble();
    // Stops at the first field of the wrong type and names it. The first element spells out
    // std::tuple so that the braced ones after it take the same type.
    for (auto [cle, x, nom] : {std::tuple{"u_tau", &m.u_tau, "u(τ)"}, {"E", &m.E, "E"}, {"R", &m.R, "R"}, {"C", &m.C, "C"}})
        if (!facultatif(cle, *x)) return QString::fromUtf8(nom) + QStringLiteral(" n'est pas un nombre");
    const QString loi = o.value(QStringLiteral("loi")).toString();
    if (loi != QLatin1String("charge") && loi != QLatin1String("decharge"))
        return QStringLiteral("la loi n'est ni « charge » ni « decharge »");
    m.charge = loi == QLatin1String("charge");
    // A missing or unreadable date gives an invalid QDateTime and does not refuse the measurement.
    m.date = QDateTime::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
    return hors_limites(m);
}

// Where each entry of the list starts and ends, found by matching braces outside strings, so that an
// entry whose text is damaged, or the last one of a file cut short, costs that entry alone. `debut`
// is just past the list's '['. The last span may be open (fin = npos): the file ends inside it.
struct Portee {
    // `fin` is one past the closing brace, so fin − debut is the length of the entry; −1 marks the
    // open span.
    qsizetype debut, fin;
};
// From 0, the text {"a":1},{"b" gives the spans 0 to 7 and 8 to −1. Only braces, quotes and the
// closing bracket count; whatever else stands between entries is skipped.
std::vector<Portee> entrees(const QByteArray& t, qsizetype debut) {
    std::vector<Portee> p;
    int profondeur = 0;
    bool chaine = false, echappe = false;
    qsizetype ouverte = -1;
    for (qsizetype i = debut; i < t.size(); ++i) {
        const char c = t[i];
        if (chaine) {
            // The character after a backslash is passed over, so \" does not end the string, while
            // in \\" the second backslash is the escaped one and the quote does end it.
            if (echappe) echappe = false;
            else if (c == '\\') echappe = true;
            else if (c == '"') chaine = false;
            continue;
        }
        if (c == '"') {
            chaine = true;
        } else if (c == '{') {
            // Only the outermost brace records a start; nested objects just raise the depth and
            // stay within their entry's span.
            if (profondeur++ == 0) ouverte = i;
        } else if (c == '}' && profondeur > 0) {
            if (--profondeur == 0) p.push_back({ouverte, i + 1});
        } else if (c == ']' && profondeur == 0) {
            // A ']' at a greater depth belongs to an array inside an entry and does not end the
            // list.
            return p;  // the end of the list
        }
    }
    if (profondeur > 0) p.push_back({ouverte, -1});
    return p;
}

}  // namespace

// Well-formed JSON is walked as a document; otherwise the entries are cut out of the raw text and
// parsed one at a time. Both ways pass through `prendre`, so the limit, the numbering and the
// refusals are the same.
LectureSerie lire_contenu_serie(const QByteArray& contenu) {
    LectureSerie l;
    const auto prendre = [&l](const QJsonObject& o, std::size_t numero) {
        // The limit counts accepted measurements, not entries. Once it is reached, the entries
        // handed over are only counted, without being checked, so they add no refusals.
        if (l.mesures.size() >= mesures_serie_maxi) {
            ++l.en_trop;
            return;
        }
        MesureSerie m;
        if (const QString raison = lire_mesure(o, m); !raison.isEmpty())
            l.refus << QStringLiteral("mesure n° %1 : %2").arg(numero).arg(raison);
        else
            l.mesures.push_back(m);
    };

    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(contenu, &erreur);
    if (erreur.error == QJsonParseError::NoError) {
        // Valid JSON without this list is `illisible`, not `abime`: it is some other file, and
        // there are no entries to rescue.
        const QJsonValue liste = doc.isObject() ? doc.object().value(QStringLiteral("serie_de_mesures")) : QJsonValue();
        if (!liste.isArray()) {
            l.illisible = true;
            return l;
        }
        std::size_t numero = 0;
        for (const QJsonValue& v : liste.toArray()) {
            ++numero;
            if (v.isObject())
                prendre(v.toObject(), numero);
            else
                l.refus << QStringLiteral("mesure n° %1 : ce n'est pas une mesure").arg(numero);
        }
        return l;
    }

    // Damaged text: each entry is read on its own, from the list of measurements.
    const qsizetype cle = contenu.indexOf("\"serie_de_mesures\"");
    const qsizetype crochet = cle < 0 ? -1 : contenu.indexOf('[', cle);
    if (crochet < 0) {
        l.illisible = true;
        return l;
    }
    l.abime = true;
    std::size_t numero = 0;
    for (const Portee& p : entrees(contenu, crochet + 1)) {
        // Numbers follow the position in the file, refused entries included, so that a message
        // points to the right entry.
        ++numero;
        // An open span has no end to cut at; entrees puts it last, so nothing follows it.
        if (p.fin < 0) {
            l.refus << QStringLiteral("mesure n° %1 : incomplète (le fichier s'arrête au milieu)").arg(numero);
            break;
        }
        const QJsonDocument entree = QJsonDocument::fromJson(contenu.mid(p.debut, p.fin - p.debut), &erreur);
        if (erreur.error != QJsonParseError::NoError || !entree.isObject())
            l.refus << QStringLiteral("mesure n° %1 : texte abîmé").arg(numero);
        else
            prendre(entree.object(), numero);
    }
    return l;
}

// Creates the folder when needed; an empty path and a folder that cannot be made report the same
// cause. What ecrire_fichier returns is passed on unchanged.
ResultatEcriture ecrire_serie(const QString& chemin, const std::vector<MesureSerie>& serie) {
    if (chemin.isEmpty()) return {ResultatEcriture::Cause::dossier_absent, QString()};
    const QString dossier = QFileInfo(chemin).absolutePath();
    if (!QDir().mkpath(dossier)) return {ResultatEcriture::Cause::dossier_absent, QString()};
    return ecrire_fichier(chemin, contenu_fichier_serie(serie));
}

namespace {

// A name beside `chemin` that no file holds: "serie_mesures.illisible-2027-01-04-153012.json",
// then "-2", "-3"… when several are set aside within the same second.
QString nom_mis_de_cote(const QString& chemin, const QDateTime& maintenant) {
    const QFileInfo f(chemin);
    const QString base = f.dir().filePath(f.completeBaseName() + QStringLiteral(".illisible-") +
                                          maintenant.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    const QString extension = f.suffix().isEmpty() ? QString() : QChar('.') + f.suffix();
    QString nom = base + extension;
    // exists() follows links and is false for one whose target is gone, so isSymLink() is needed
    // to see that such a name is taken too.
    for (int i = 2; QFileInfo::exists(nom) || QFileInfo(nom).isSymLink(); ++i)
        nom = base + QStringLiteral("-%1").arg(i) + extension;
    return nom;
}

QString natif(const QString& chemin) { return QDir::toNativeSeparators(chemin); }

}  // namespace

// Four outcomes: no file gives an empty series that may be saved; an unreadable file is left alone
// and the session is read-only; a complete file gives its measurements without a notice; anything
// else is set aside, then what was recovered is written again at `chemin`.
OuvertureSerie ouvrir_fichier_serie(const QString& chemin, const QDateTime& maintenant) {
    OuvertureSerie o;
    const QFileInfo info(chemin);
    // A link whose target is gone does not count as "no file": it goes on to the opening, which
    // fails and makes the session read-only.
    if (!info.exists() && !info.isSymLink()) return o;

    QFile f(chemin);
    QByteArray contenu;
    bool lu = !info.isDir() && f.open(QIODevice::ReadOnly);
    if (lu) {
        // Reads no more than the limit, however big the file is; the size is compared further down
        // to know whether the text was cut.
        contenu = f.read(taille_fichier_serie_maxi);
        lu = f.error() == QFileDevice::NoError;
    }
    if (!lu) {
        o.lecture_seule = true;
        o.avis = QStringLiteral("Le fichier de la série ne peut pas être lu (%1) :\n%2\n"
                                "Il reste tel quel, et la série de cette séance ne sera pas enregistrée.")
                     .arg(info.isDir() ? QStringLiteral("c'est un dossier") : f.errorString(), natif(chemin));
        return o;
    }
    const bool trop_long = f.size() > taille_fichier_serie_maxi;
    f.close();

    LectureSerie l = lire_contenu_serie(contenu);
    // A text cut at the limit can still parse, for instance if only blanks were lost, so the
    // length is tested separately.
    if (l.complete() && !trop_long) {
        o.mesures = std::move(l.mesures);
        return o;
    }

    // Kept whole under a name of its own; what could be read goes on in the series.
    const QString cote = nom_mis_de_cote(chemin, maintenant);
    // The rename comes before any writing, so the original is never overwritten. If it fails, the
    // recovered measurements are still shown, but lecture_seule is set because saving would
    // replace the damaged file.
    if (!QFile::rename(chemin, cote)) {
        o.lecture_seule = true;
        o.mesures = std::move(l.mesures);
        o.avis = QStringLiteral("Le fichier de la série est abîmé et ne peut pas être mis de côté :\n%1\n"
                                "Il reste tel quel, et la série de cette séance ne sera pas enregistrée.")
                     .arg(natif(chemin));
        return o;
    }
    o.mesures = std::move(l.mesures);
    QStringList avis;
    if (l.illisible) {
        avis << QStringLiteral("Le fichier de la série n'a pas pu être lu : ce n'est pas une série de mesures.");
    } else {
        if (l.abime) avis << QStringLiteral("Le fichier de la série était abîmé ou incomplet.");
        // Entries seen, not only those kept: 7 kept, 2 refused and none over the limit read as "2
        // mesures sur 9".
        const std::size_t total = o.mesures.size() + static_cast<std::size_t>(l.refus.size()) + l.en_trop;
        if (!l.refus.isEmpty()) {
            // At most five reasons are quoted, then an ellipsis, to keep the notice short for a
            // badly damaged file.
            QStringList noms = l.refus.mid(0, 5);
            if (l.refus.size() > 5) noms << QStringLiteral("…");
            avis << (l.refus.size() == 1 ? QStringLiteral("%1 mesure sur %2 du fichier n'a pas pu être lue :\n  %3")
                                         : QStringLiteral("%1 mesures sur %2 du fichier n'ont pas pu être lues :\n  %3"))
                        .arg(l.refus.size())
                        .arg(total)
                        .arg(noms.join(QStringLiteral("\n  ")));
        }
        if (l.en_trop > 0 || trop_long)
            avis << QStringLiteral("La série garde au plus %1 mesures : les suivantes n'ont pas été reprises.")
                        .arg(mesures_serie_maxi);
        avis << (o.mesures.size() == 1 ? QStringLiteral("1 mesure reprise.")
                                       : QStringLiteral("%1 mesures reprises.").arg(o.mesures.size()));
    }
    avis << QStringLiteral("Le fichier d'origine est gardé tel quel sous le nom :\n%1").arg(natif(cote));
    // With nothing recovered, no empty file is written: `chemin` stays free after the rename.
    if (!o.mesures.empty()) {
        if (const ResultatEcriture r = ecrire_serie(chemin, o.mesures); !r) {
            o.lecture_seule = true;
            avis << QStringLiteral("La série reprise n'a pas pu être enregistrée : elle ne le sera pas pendant cette séance.");
        }
    }
    o.avis = avis.join(QChar('\n'));
    return o;
}

// Replaces every point by a comma, not just those in numbers, so 0.5 becomes 0,5; the header and
// the date format contain none. Tabs separate the columns, and the last row also ends with a
// newline.
QString texte_presse_papiers_serie(const std::vector<MesureSerie>& serie) {
    QString t = lignes(serie).join(QChar('\n')) + QChar('\n');
    t.replace(QChar('.'), QChar(','));
    return t;
}

// Unlike the clipboard text, decimals keep their point; columns are split by semicolons and rows
// end in CRLF. The header and the law names are plain ASCII; a character outside Latin-1 added
// there would be lost in the conversion.
QByteArray contenu_csv_serie(const std::vector<MesureSerie>& serie) {
    QString t = lignes(serie).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    t.replace(QChar('\t'), QChar(';'));
    return t.toLatin1();
}
