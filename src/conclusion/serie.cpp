/*
 * Computes the statistics and histogram of a series and converts it to and from its stored and
 * exported forms. Both text exports start from the same tab-separated lines and differ only in the
 * replacements made afterwards. The JSON writer and reader mirror each other: a field added to one
 * must be added to the other, or it is lost at the next start. NaN marks a value not given
 * throughout, and becomes null in JSON and an empty field in the exports.
 */
#include "conclusion/serie.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <numeric>

#include "core/texte_nombre.h"

namespace {

// Exports carry the full date, while the JSON file uses the ISO form.
constexpr const char* format_date = "yyyy-MM-dd HH:mm:ss";

// JSON has no NaN or infinity, so these are written as null. nombre_lu turns null, a missing key
// or a value of another type back into NaN, while a real 0 stays 0.
QJsonValue nombre_json(double x) { return std::isfinite(x) ? QJsonValue(x) : QJsonValue(QJsonValue::Null); }
double nombre_lu(const QJsonValue& v) { return v.isDouble() ? v.toDouble() : NAN; }

// One field of the text exports: empty for a value not given.
QString champ(double x) { return std::isfinite(x) ? QString::fromStdString(texte_nombre(x)) : QString(); }

// Lines carry no ending, as each export joins them with its own. The tab serves purely as
// separator, which lets the CSV replace it blindly.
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

// An empty series leaves the NaN defaults in place. Taus of 1, 2 and 3 give a mean of 2, squares
// adding up to 2, s = √(2 / 2) = 1 and u_a = 1 / √3, about 0.577.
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
        s.ecart_type = std::sqrt(carres / (s.n - 1));
        s.u_a = s.ecart_type / std::sqrt(static_cast<double>(s.n));
        s.u_moyenne = s.u_a;
    } else {
        // One value has no spread, and N − 1 would divide by zero. The measurement's own
        // uncertainty is used, and it may itself be NaN.
        s.u_moyenne = serie.front().u_tau;
    }
    return s;
}

Histogramme histogramme(const std::vector<double>& valeurs) {
    Histogramme h;
    std::vector<double> v;
    for (double x : valeurs)
        if (std::isfinite(x)) v.push_back(x);
    // No finite value leaves effectifs empty, which callers must test before looking for a
    // maximum.
    if (v.empty()) return h;
    const auto [mini, maxi] = std::minmax_element(v.begin(), v.end());
    const std::size_t classes =
        maxi == mini || *maxi == *mini ? 1 : static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(v.size()))));
    if (*maxi == *mini) {
        // A zero range would give a zero width and a division by zero below. Equal values of 2
        // give a class 0.2 wide starting at 1.9; equal zeros get a width of 1, since 10 % of 0 is
        // still 0.
        h.largeur = *mini != 0 ? std::fabs(*mini) * 0.1 : 1;
        h.debut = *mini - h.largeur / 2;
    } else {
        h.largeur = (*maxi - *mini) / static_cast<double>(classes);
        h.debut = *mini;
    }
    h.effectifs.assign(classes, 0);
    for (double x : v) {
        auto i = static_cast<std::size_t>(std::floor((x - h.debut) / h.largeur));
        // The greatest value falls just past the last class and is brought back into it. For 1, 2,
        // 3 and 5, there are 2 classes of width 2: 5 gives index (5 − 1) / 2 = 2, limited to 1.
        h.effectifs[std::min(i, classes - 1)]++;
    }
    return h;
}

QByteArray contenu_fichier_serie(const std::vector<MesureSerie>& serie) {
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
    QJsonObject racine;
    racine[QStringLiteral("serie_de_mesures")] = mesures;
    return QJsonDocument(racine).toJson(QJsonDocument::Indented);
}

// One unusable entry refuses the whole list, so a partly read series never replaces the file at
// the next save.
std::optional<std::vector<MesureSerie>> lire_contenu_serie(const QByteArray& contenu) {
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(contenu, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonValue liste = doc.object().value(QStringLiteral("serie_de_mesures"));
    if (!liste.isArray()) return std::nullopt;
    std::vector<MesureSerie> serie;
    for (const QJsonValue& v : liste.toArray()) {
        if (!v.isObject()) return std::nullopt;
        const QJsonObject o = v.toObject();
        MesureSerie m;
        m.tau = nombre_lu(o.value(QStringLiteral("tau")));
        // A measurement without a usable tau is no measurement: the file is not one of ours.
        if (!std::isfinite(m.tau) || m.tau <= 0) return std::nullopt;
        m.u_tau = nombre_lu(o.value(QStringLiteral("u_tau")));
        m.E = nombre_lu(o.value(QStringLiteral("E")));
        // Anything but "decharge", even a missing law, reads as a charge.
        m.charge = o.value(QStringLiteral("loi")).toString() != QLatin1String("decharge");
        m.R = nombre_lu(o.value(QStringLiteral("R")));
        m.C = nombre_lu(o.value(QStringLiteral("C")));
        m.date = QDateTime::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
        serie.push_back(m);
    }
    return serie;
}

// A failed or short write never reaches commit, so the previous file stays in place.
bool ecrire_serie(const QString& chemin, const std::vector<MesureSerie>& serie) {
    if (chemin.isEmpty()) return false;
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath())) return false;
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) return false;
    const QByteArray contenu = contenu_fichier_serie(serie);
    if (fichier.write(contenu) != contenu.size()) {
        fichier.cancelWriting();
        return false;
    }
    return fichier.commit();
}

QString texte_presse_papiers_serie(const std::vector<MesureSerie>& serie) {
    QString t = lignes(serie).join(QChar('\n')) + QChar('\n');
    // Replaces every point in the text, which is right only while the header, laws and date format
    // contain none.
    t.replace(QChar('.'), QChar(','));
    return t;
}

QByteArray contenu_csv_serie(const std::vector<MesureSerie>& serie) {
    QString t = lignes(serie).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    t.replace(QChar('\t'), QChar(';'));
    return t.toLatin1();
}
