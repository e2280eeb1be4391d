#include "export/classeur.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/ressources.h"

namespace {

// libxlsxwriter's default chart size, which the scales below turn into 800 x 500 pixels.
constexpr double largeur_graphique_defaut = 480;
constexpr double hauteur_graphique_defaut = 288;

struct Formats {
    lxw_format* banniere = nullptr;
    lxw_format* entete = nullptr;
    lxw_format* donnee = nullptr;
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

bool a_des_points(const CourbeClasseur& c) {
    return c.temps && c.tensions && !c.temps->empty() && !c.tensions->empty();
}

}  // namespace

bool ecrire_classeur(const QString& chemin, const DonneesClasseur& donnees) {
    if (chemin.isEmpty()) return false;
    const QByteArray nom_fichier = QFile::encodeName(chemin);
    lxw_workbook* classeur = workbook_new(nom_fichier.constData());
    if (!classeur) return false;

    Formats f;
    f.banniere = workbook_add_format(classeur);
    f.entete = workbook_add_format(classeur);
    f.donnee = workbook_add_format(classeur);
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
    if (reussi && a_des_points(donnees.courbe1))
        reussi = ajouter_feuille(classeur, f, "Courbe_1", donnees.courbe1, donnees);
    if (reussi && a_des_points(donnees.courbe2))
        reussi = ajouter_feuille(classeur, f, "Courbe_2", donnees.courbe2, donnees);

    // workbook_close frees the workbook whatever happens; it is the only call that writes the file.
    const lxw_error fermeture = workbook_close(classeur);
    if (!reussi) {
        // A half-built workbook that workbook_close managed to write must not pass for an export.
        // When the close failed the file was not replaced, so whatever was there stays.
        if (ok(fermeture)) QFile::remove(chemin);
        return false;
    }
    return ok(fermeture);
}
