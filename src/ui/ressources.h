#pragma once
// Fonts, colours and images of the whole program, made once at start-up (after the screen's
// pixel density is known) and shared read-only by the main window, the notices and the dialogs.
// UI thread only.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <stdexcept>

// An image or icon file that could not be read; what() names the file.
class ErreurRessource : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const QColor couleur_bk{0x81, 0x79, 0x79};  // #817979

// The folders searched for the image files, in this order, so that Tauvolt starts from anywhere:
//   1. `images` in the working directory (the source tree, scripts/run, a Windows shortcut whose
//      working folder holds them);
//   2. `images` next to the executable (an unpacked or installed Windows folder);
//   3. the installed data folder relative to the executable, `../share/tauvolt/images` (a Debian
//      package, `cmake --install`, or such a tree unpacked or moved anywhere).
// The executable's folders are only known once the QCoreApplication exists; before, only the first.
QStringList dossiers_images();
// The same list for an executable that lies in `dossier_programme`.
QStringList dossiers_images(const QString& dossier_programme);

// Path of an image file: in the first of `dossiers` that holds it. When none does, its path under
// the working directory's `images`, so that the error that follows names it there.
QString chemin_image(const QString& fichier, const QStringList& dossiers = dossiers_images());

struct Ressources {
    // Loads every PNG of the images folder (found by chemin_image) and makes the fonts with their
    // sizes through `scaled`. Throws ErreurRessource naming a missing file and the folders searched.
    static Ressources charger(double scale);

    // Reads an icon file of the images folder; throws ErreurRessource when it cannot be read.
    static QIcon icone(const QString& fichier);  // e.g. "logo.ico"

    QPixmap logo_app, icone_acquisition_actif, icone_acquisition_desactive, icone_stop_actif;
    QPixmap icone_options_actif, icone_options_desactive;
    QPixmap icone_modelisation_actif, icone_modelisation_desactive;
    QPixmap icone_exporter_actif, icone_exporter_desactive;
    QPixmap icone_oeil, icone_oeil_barre, spectre_deco, icone_connexion, icone_init, logo_options;
    QPixmap equation_charge, equation_decharge;        // the laws through the origin, t = 0
    QPixmap equation_charge_t0, equation_decharge_t0;  // the laws from the origin t0 the fit estimates

    QFont font_Roboto_32_Bold, font_Roboto_30_Bold, font_Roboto_22_Bold, font_Roboto_18_Bold;
    QFont font_Roboto_14_Bold, font_Roboto_12_Bold, font_Roboto_14_Normal, font_Calibri_20_Bold;
};
