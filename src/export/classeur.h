#pragma once
// Writes the workbook export: one sheet per curve that holds data ("Courbe_1", "Courbe_2"),
// each with the banner, the logo, the two-column table and a smoothed scatter chart of the
// curve; then, when a curve has a model, the sheet "Modélisation" with each model's results and
// their comparison with R·C. No widgets; UI thread (it reads the state record's series it is given).

#include <QString>
#include <vector>

#include "core/ecriture_fichier.h"
#include "core/resultats.h"

struct CourbeClasseur {
    const std::vector<double>* temps = nullptr;
    const std::vector<double>* tensions = nullptr;
};

struct DonneesClasseur {
    CourbeClasseur courbe1, courbe2;  // a curve with no point gets no sheet
    QString titre;                    // the chart title (titre_graphique)
    QString logo;                     // empty: the program's logo.png, looked for where every image is (chemin_image)
    std::vector<ResultatsModele> resultats;  // one per curve that has a model; none: no sheet "Modélisation"
    SaisieRC saisie_rc;                      // R and C as typed, for the comparison
};

// Writes the whole file at `chemin`, or leaves what was there when anything failed (building the
// workbook or writing the file), and says why.
ResultatEcriture ecrire_classeur(const QString& chemin, const DonneesClasseur& donnees);
