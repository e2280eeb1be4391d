#pragma once
// Fonts, colours and images of the whole program, made once at start-up (after the screen's
// pixel density is known) and shared read-only by the main window, the notices and the dialogs.
// UI thread only.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <stdexcept>

// An image or icon file that could not be read; what() names the file.
class ErreurRessource : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const QColor couleur_bk{0x81, 0x79, 0x79};  // #817979

struct Ressources {
    // Loads every PNG of the images folder (relative to the working directory) and makes the
    // fonts with their sizes through `scaled`. Throws ErreurRessource naming a missing file.
    static Ressources charger(double scale);

    // Reads an icon file of the images folder; throws ErreurRessource when it cannot be read.
    static QIcon icone(const QString& fichier);  // e.g. "logo.ico"

    QPixmap logo_app, icone_acquisition_actif, icone_acquisition_desactive, icone_stop_actif;
    QPixmap icone_options_actif, icone_options_desactive;
    QPixmap icone_modelisation_actif, icone_modelisation_desactive;
    QPixmap icone_exporter_actif, icone_exporter_desactive;
    QPixmap icone_oeil, icone_oeil_barre, spectre_deco, icone_connexion, icone_init, logo_options;
    QPixmap equation_charge, equation_decharge;

    QFont font_Roboto_32_Bold, font_Roboto_30_Bold, font_Roboto_22_Bold, font_Roboto_18_Bold;
    QFont font_Roboto_14_Bold, font_Roboto_12_Bold, font_Roboto_14_Normal, font_Calibri_20_Bold;
};
