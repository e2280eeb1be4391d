#include "export/classeur.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/ecriture_fichier.h"
#include "ui/ressources.h"

namespace {

// libxlsxwriter's default chart size, which the scales below turn into 800 x 500 pixels.
constexpr double largeur_graphique_defaut = 480;
constexpr double hauteur_graphique_defaut = 288;

// The most points of which a chart keeps its own copy (libxlsxwriter counts them in 16 bits).
constexpr std::size_t points_copie_maxi = 65535;

// The formats belong to the workbook and are freed with it, so these pointers must not be used
// after workbook_close. titre and libelle stay null unless there are results to write.
struct Formats {
    lxw_format* banniere = nullptr;
    lxw_format* entete = nullptr;
    lxw_format* donnee = nullptr;
    lxw_format* titre = nullptr;    // the sheet "Modélisation": its title
    lxw_format* libelle = nullptr;  // and its row labels
};

bool ok(lxw_error e) { return e == LXW_NO_ERROR; }

// libxlsxwriter reads a chart title that begins with '=' as a cell reference; a zero-width
// space in front keeps such a title a plain text that shows as typed.
std::string titre_litteral(const QString& titre) {
    QString t = titre;
    if (t.startsWith(QLatin1Char('='))) t.prepend(QChar(0x200B));
    return t.toStdString();
}

bool ajouter_feuille(lxw_workbook* classeur, const Formats& f, const char* nom, const CourbeClasseur& courbe,
                     const DonneesClasseur& donnees) {
    lxw_worksheet* feuille = workbook_add_worksheet(classeur, nom);
    if (!feuille) return false;

    if (!ok(worksheet_set_row(feuille, 2, 30, nullptr))) return false;
    if (!ok(worksheet_set_column(feuille, 1, 2, 18, nullptr))) return false;
    if (!ok(worksheet_merge_range(feuille, 2, 1, 2, 15, "Tauvolt", f.banniere))) return false;

    // A logo that is missing or not a picture leaves the sheet without it: the data matter more.
    const QString chemin_logo = donnees.logo.isEmpty() ? chemin_image(QStringLiteral("logo.png")) : donnees.logo;
    const QByteArray logo = QFile::encodeName(chemin_logo);
    if (QFileInfo(chemin_logo).isReadable()) {
        lxw_image_options image{};
        image.x_offset = 10;
        image.y_offset = 2;
        worksheet_insert_image_opt(feuille, 0, 1, logo.constData(), &image);
    }

    if (!ok(worksheet_write_string(feuille, 5, 1, "Temps (s)", f.entete))) return false;
    if (!ok(worksheet_write_string(feuille, 5, 2, "Tension (V)", f.entete))) return false;
    const std::size_t n = std::min(courbe.temps->size(), courbe.tensions->size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ligne = static_cast<lxw_row_t>(6 + i);
        const double valeurs[2] = {(*courbe.temps)[i], (*courbe.tensions)[i]};
        for (lxw_col_t c = 0; c < 2; ++c) {
            // A value that is not finite has no cell form; a blank cell keeps the file valid.
            const lxw_error e = std::isfinite(valeurs[c])
                                    ? worksheet_write_number(feuille, ligne, 1 + c, valeurs[c], f.donnee)
                                    : worksheet_write_blank(feuille, ligne, 1 + c, f.donnee);
            if (!ok(e)) return false;
        }
    }

    lxw_chart* graphique = workbook_add_chart(classeur, LXW_CHART_SCATTER_SMOOTH);
    if (!graphique) return false;
    const std::string fin = std::to_string(n + 6);
    const std::string categories = std::string(nom) + "!$B$7:$B$" + fin;
    const std::string valeurs = std::string(nom) + "!$C$7:$C$" + fin;
    lxw_chart_series* serie = chart_add_series(graphique, categories.c_str(), valeurs.c_str());
    if (!serie) return false;
    // The chart keeps a copy of its points beside the sheet's columns, which the library counts in
    // 16 bits: past 65,535 points it would write a wrong count and repeat the points' numbers,
    // reading every cell back to do so. Such a curve's chart is written without the copy, which
    // Excel and LibreOffice do not need: they draw the chart from the columns the series names.
    if (n > points_copie_maxi) {
        serie->categories->ignore_cache = LXW_TRUE;
        serie->values->ignore_cache = LXW_TRUE;
    }
    lxw_chart_line trait{};
    trait.color = LXW_COLOR_RED;
    chart_series_set_line(serie, &trait);

    // An empty title is kept empty: without a title of its own the chart would show the
    // series name instead.
    if (donnees.titre.isEmpty()) {
        chart_title_off(graphique);
    } else {
        chart_title_set_name(graphique, titre_litteral(donnees.titre).c_str());
    }
    chart_axis_set_name(graphique->x_axis, "Temps (s)");
    chart_axis_major_gridlines_set_visible(graphique->x_axis, LXW_TRUE);
    chart_axis_set_min(graphique->x_axis, 0);
    chart_axis_set_name(graphique->y_axis, "Tension (V)");
    chart_axis_set_min(graphique->y_axis, 0);

    lxw_chart_options place{};
    place.x_offset = 20;
    place.y_offset = 10;
    place.x_scale = 800 / largeur_graphique_defaut;
    place.y_scale = 500 / hauteur_graphique_defaut;
    return ok(worksheet_insert_chart_opt(feuille, 5, 3, graphique, &place));
}

// One row of the sheet "Modélisation": a label, then one cell per model, then the unit.
struct LigneModele {
    // Both pointers refer to string literals and own nothing; an empty unite leaves the unit cell
    // unwritten. Each row must set either nombre or texte: with neither, calling the empty
    // std::function would throw.
    const char* libelle;
    const char* unite;
    std::function<double(const ResultatsModele&, const Comparaison&)> nombre;  // NaN: blank cell
    std::function<QString(const ResultatsModele&, const Comparaison&)> texte;  // used when set
};

// A NaN becomes a blank cell that still carries the format, so the row keeps its place for the
// other models.
bool ecrire_cellule(lxw_worksheet* feuille, lxw_row_t ligne, lxw_col_t col, double x, lxw_format* f) {
    return ok(std::isfinite(x) ? worksheet_write_number(feuille, ligne, col, x, f)
                               : worksheet_write_blank(feuille, ligne, col, f));
}

// The sheet "Modélisation": a title, then a table with one column per model. Written after the
// curve sheets, so that their shared strings and formats keep the numbers they always had.
bool ajouter_feuille_modelisation(lxw_workbook* classeur, const Formats& f, const DonneesClasseur& donnees) {
    lxw_worksheet* feuille = workbook_add_worksheet(classeur, "Modélisation");
    if (!feuille) return false;
    if (!ok(worksheet_set_column(feuille, 1, 1, 30, nullptr))) return false;
    if (!ok(worksheet_set_column(feuille, 2, 1 + static_cast<lxw_col_t>(donnees.resultats.size()), 18, nullptr)))
        return false;
    if (!ok(worksheet_write_string(feuille, 1, 1, "Modélisation", f.titre))) return false;

    std::vector<Comparaison> comparaisons;
    bool avec_comparaison = false;
    for (const ResultatsModele& r : donnees.resultats) {
        comparaisons.push_back(comparer(donnees.saisie_rc, r.tau, r.u_tau));
        avec_comparaison = avec_comparaison || comparaisons.back().genre != Comparaison::Genre::Rien;
    }

    lxw_row_t ligne = 3;
    if (!ok(worksheet_write_string(feuille, ligne, 1, "Grandeur", f.entete))) return false;
    for (std::size_t i = 0; i < donnees.resultats.size(); ++i) {
        const std::string nom = "Courbe " + std::to_string(donnees.resultats[i].courbe);
        if (!ok(worksheet_write_string(feuille, ligne, 2 + static_cast<lxw_col_t>(i), nom.c_str(), f.entete)))
            return false;
    }
    const auto col_unite = static_cast<lxw_col_t>(2 + donnees.resultats.size());
    if (!ok(worksheet_write_string(feuille, ligne, col_unite, "Unité", f.entete))) return false;

    using R = const ResultatsModele&;
    using C = const Comparaison&;
    std::vector<LigneModele> lignes = {
        {"Loi", "", nullptr, [](R r, C) { return texte_loi(r.charge); }},
        {"Expression", "", nullptr, [](R r, C) { return expression_loi(r.charge, r.t0_estime()); }},
        {"E", "V", [](R r, C) { return r.E; }, nullptr},
        {"u(E)", "V", [](R r, C) { return r.u_E; }, nullptr},
        {"τ", "s", [](R r, C) { return r.tau; }, nullptr},
        {"u(τ)", "s", [](R r, C) { return r.u_tau; }, nullptr},
        {"t₀", "s", [](R r, C) { return r.t0; }, nullptr},
        {"u(t₀)", "s", [](R r, C) { return r.u_t0; }, nullptr},
        {"Écart quadratique moyen", "V", [](R r, C) { return r.residu; }, nullptr},
        {"Nombre de points", "", [](R r, C) { return static_cast<double>(r.points); }, nullptr},
        {"Début de l'ajustement", "s", [](R r, C) { return r.debut; }, nullptr},
        {"Fin de l'ajustement", "s", [](R r, C) { return r.fin; }, nullptr},
        {"Plage", "", nullptr,
         [](R r, C) { return r.plage ? QStringLiteral("entre les curseurs") : QStringLiteral("toute la courbe"); }},
    };
    // The τ of each classroom method used on the shown model, beside the fit's (rows only for
    // the methods some model used).
    const auto utilisee = [&](double ResultatsModele::*champ) {
        return std::any_of(donnees.resultats.begin(), donnees.resultats.end(),
                           [champ](R r) { return std::isfinite(r.*champ); });
    };
    if (utilisee(&ResultatsModele::tau_tangente))
        lignes.push_back({"τ, tangente à l'origine", "s", [](R r, C) { return r.tau_tangente; }, nullptr});
    if (utilisee(&ResultatsModele::tau_lecture_k))
        lignes.push_back({"τ, lecture à 0,63 E ou 0,37 E", "s", [](R r, C) { return r.tau_lecture_k; }, nullptr});
    if (utilisee(&ResultatsModele::tau_logarithme)) {
        lignes.push_back({"τ, méthode du logarithme", "s", [](R r, C) { return r.tau_logarithme; }, nullptr});
        lignes.push_back({"u(τ), méthode du logarithme", "s", [](R r, C) { return r.u_tau_logarithme; }, nullptr});
    }
    if (avec_comparaison) {
        const auto refus = [](C c) { return c.genre == Comparaison::Genre::Refus; };
        lignes.push_back({"Comparaison avec les composants", "", nullptr,
                          [refus](R, C c) { return refus(c) ? c.erreur : QString(); }});
        lignes.push_back({"R", "Ω", [](R, C c) { return c.R; }, nullptr});
        lignes.push_back({"Tolérance de R", "%", [](R, C c) { return c.tol_R * 100; }, nullptr});
        lignes.push_back({"C", "F", [](R, C c) { return c.C; }, nullptr});
        lignes.push_back({"Tolérance de C", "%", [](R, C c) { return c.tol_C * 100; }, nullptr});
        lignes.push_back({"τ théorique = R·C", "s", [](R, C c) { return c.tau_th; }, nullptr});
        lignes.push_back({"u(τ théorique), type B", "s", [](R, C c) { return c.u_tau_th; }, nullptr});
        lignes.push_back({"Écart relatif", "%", [](R, C c) { return c.ecart_relatif; }, nullptr});
        lignes.push_back({"Écart normalisé z", "", [](R, C c) { return c.z; }, nullptr});
        lignes.push_back({"Conclusion", "", nullptr, [](R, C c) { return verdict(c); }});
        lignes.push_back({"C = τ / R", "F",
                          [](R, C c) { return c.genre == Comparaison::Genre::Capacite ? c.deduite : NAN; }, nullptr});
        lignes.push_back({"u(C)", "F",
                          [](R, C c) { return c.genre == Comparaison::Genre::Capacite ? c.u_deduite : NAN; }, nullptr});
        lignes.push_back({"R = τ / C", "Ω",
                          [](R, C c) { return c.genre == Comparaison::Genre::Resistance ? c.deduite : NAN; }, nullptr});
        lignes.push_back({"u(R)", "Ω",
                          [](R, C c) { return c.genre == Comparaison::Genre::Resistance ? c.u_deduite : NAN; }, nullptr});
    }

    for (const LigneModele& l : lignes) {
        ++ligne;
        if (!ok(worksheet_write_string(feuille, ligne, 1, l.libelle, f.libelle))) return false;
        for (std::size_t i = 0; i < donnees.resultats.size(); ++i) {
            const auto col = static_cast<lxw_col_t>(2 + i);
            if (l.texte) {
                const QByteArray t = l.texte(donnees.resultats[i], comparaisons[i]).toUtf8();
                if (!ok(t.isEmpty() ? worksheet_write_blank(feuille, ligne, col, f.donnee)
                                    : worksheet_write_string(feuille, ligne, col, t.constData(), f.donnee)))
                    return false;
            } else if (!ecrire_cellule(feuille, ligne, col, l.nombre(donnees.resultats[i], comparaisons[i]), f.donnee)) {
                return false;
            }
        }
        if (*l.unite && !ok(worksheet_write_string(feuille, ligne, col_unite, l.unite, f.donnee))) return false;
    }
    return true;
}

// The pointers are tested before the vectors they lead to. A curve that fails this test simply
// gets no sheet; the export goes on.
bool a_des_points(const CourbeClasseur& c) {
    return c.temps && c.tensions && !c.temps->empty() && !c.tensions->empty();
}

// Writes the complete workbook at chemin. Once workbook_new has succeeded there must be no early
// return: failures go through reussi so that execution reaches workbook_close, which releases the
// memory.
bool ecrire_classeur_sous(const QString& chemin, const DonneesClasseur& donnees) {
    const QByteArray nom_fichier = QFile::encodeName(chemin);
    lxw_workbook* classeur = workbook_new(nom_fichier.constData());
    if (!classeur) return false;

    Formats f;
    f.banniere = workbook_add_format(classeur);
    f.entete = workbook_add_format(classeur);
    f.donnee = workbook_add_format(classeur);
    // Checked before the setters below, which write through these pointers.
    bool reussi = f.banniere && f.entete && f.donnee;
    if (reussi) {
        format_set_bold(f.banniere);
        format_set_font_size(f.banniere, 22);
        format_set_font_color(f.banniere, 0xFFAE00);
        format_set_align(f.banniere, LXW_ALIGN_CENTER);
        format_set_align(f.banniere, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(f.banniere, LXW_BORDER_MEDIUM);
        format_set_border_color(f.banniere, 0x969696);

        format_set_bold(f.entete);
        format_set_align(f.entete, LXW_ALIGN_CENTER);

        format_set_align(f.donnee, LXW_ALIGN_CENTER);
    }
    // Each stage runs only if the previous ones succeeded, and the calls fix the order of the
    // sheets: curve 1, curve 2, then the models.
    if (reussi && a_des_points(donnees.courbe1))
        reussi = ajouter_feuille(classeur, f, "Courbe_1", donnees.courbe1, donnees);
    if (reussi && a_des_points(donnees.courbe2))
        reussi = ajouter_feuille(classeur, f, "Courbe_2", donnees.courbe2, donnees);
    if (reussi && !donnees.resultats.empty()) {
        // Created only when needed, after the curve sheets, so a workbook without results carries
        // no unused formats. They must be set in f before the call below, which uses them for the
        // title and the row labels.
        f.titre = workbook_add_format(classeur);
        f.libelle = workbook_add_format(classeur);
        reussi = f.titre && f.libelle;
        if (reussi) {
            format_set_bold(f.titre);
            format_set_font_size(f.titre, 16);
            format_set_font_color(f.titre, 0xFFAE00);
            format_set_bold(f.libelle);
            reussi = ajouter_feuille_modelisation(classeur, f, donnees);
        }
    }

    // workbook_close frees the workbook whatever happens; it is the only call that writes the file.
    // A half-built workbook that it managed to write must not pass for an export.
    const lxw_error fermeture = workbook_close(classeur);
    // The close has already run by this point, so a false reussi cannot skip it.
    return reussi && ok(fermeture);
}

}  // namespace

ResultatEcriture ecrire_classeur(const QString& chemin, const DonneesClasseur& donnees) {
    // The library writes by file name: into a temporary file, which replaces the user's only once
    // the workbook is whole: a zip archive ends with its end-of-directory record (22 bytes, the
    // library writes no comment).
    return ecrire_par_nom(
        chemin, [&donnees](const QString& nom) { return ecrire_classeur_sous(nom, donnees); },
        [](const QByteArray& ecrit) { return ecrit.size() >= 22 && ecrit.sliced(ecrit.size() - 22).startsWith("PK\x05\x06"); });
}
