// Loading of the images and making of the fonts shared by every window. UI thread only
// (QPixmap needs the GUI thread).

#include "ui/ressources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <algorithm>

#include "core/geometrie.h"

// The installed data folder relative to the executable's folder; the build passes the one that
// matches its install layout.
#ifndef TAUVOLT_DONNEES_RELATIVES
#define TAUVOLT_DONNEES_RELATIVES "../share/tauvolt"
#endif

QStringList dossiers_images(const QString& dossier_programme) {
    QStringList dossiers{QStringLiteral("images")};
    if (!dossier_programme.isEmpty()) {
        dossiers << QDir::cleanPath(dossier_programme + QStringLiteral("/images"))
                 << QDir::cleanPath(dossier_programme + QStringLiteral("/" TAUVOLT_DONNEES_RELATIVES "/images"));
    }
    dossiers.removeDuplicates();
    return dossiers;
}

QStringList dossiers_images() {
    return dossiers_images(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QString chemin_image(const QString& fichier, const QStringList& dossiers) {
    // A file that exists but cannot be read is not skipped: the error then names that file rather
    // than hiding it behind an older copy found further on.
    for (const QString& dossier : dossiers) {
        const QString chemin = dossier + u'/' + fichier;
        if (QFileInfo::exists(chemin)) return chemin;
    }
    return QStringLiteral("images/") + fichier;
}

namespace {

// Where a missing file was also looked for, for the error text.
QString ailleurs(const QString& chemin) {
    if (QFileInfo::exists(chemin)) return {};
    QStringList autres = dossiers_images();
    autres.removeFirst();
    if (autres.isEmpty()) return {};
    return QStringLiteral(" (cherchée aussi dans %1)").arg(autres.join(QStringLiteral(", ")));
}

QPixmap lire_image(const QString& fichier) {
    const QString chemin = chemin_image(fichier);
    QImageReader lecteur(chemin);
    const QImage image = lecteur.read();
    if (image.isNull())
        throw ErreurRessource(QStringLiteral("Impossible de lire l'image %1 : %2%3")
                                  .arg(chemin, lecteur.errorString(), ailleurs(chemin))
                                  .toStdString());
    return QPixmap::fromImage(image);
}

QFont police(const QString& famille, double scale, int taille, QFont::Weight graisse) {
    QFont f(famille);
    f.setPointSize(std::max(1, scaled(scale, taille)));
    f.setWeight(graisse);
    return f;
}

}  // namespace

Ressources Ressources::charger(double scale) {
    // Fonts shipped in a `polices` folder beside the program (the Windows packages carry Roboto and
    // Carlito, which Windows lacks); elsewhere the system's own fonts are used.
    static const bool polices_chargees = [] {
        if (!QCoreApplication::instance()) return false;
        const QDir polices(QCoreApplication::applicationDirPath() + QStringLiteral("/polices"));
        for (const QFileInfo& f : polices.entryInfoList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(f.absoluteFilePath());
        return true;
    }();
    (void)polices_chargees;
    // Calibri is a Windows font; Carlito has the same metrics and stands in elsewhere.
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    // Where Roboto is not installed (a bare Windows machine), fall back to the closest common
    // sans-serif faces rather than to whatever the toolkit picks first.
    QFont::insertSubstitutions(QStringLiteral("Roboto"),
                               {QStringLiteral("Segoe UI"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});

    Ressources r;
    r.logo_app = lire_image(QStringLiteral("logo_cadre.png"));
    r.icone_acquisition_actif = lire_image(QStringLiteral("btn_acquisition_actif.png"));
    r.icone_acquisition_desactive = lire_image(QStringLiteral("btn_acquisition_desactive.png"));
    r.icone_stop_actif = lire_image(QStringLiteral("btn_stop_actif.png"));
    r.icone_options_actif = lire_image(QStringLiteral("btn_options_actif.png"));
    r.icone_options_desactive = lire_image(QStringLiteral("btn_options_desactive.png"));
    r.icone_modelisation_actif = lire_image(QStringLiteral("btn_modelisation_actif.png"));
    r.icone_modelisation_desactive = lire_image(QStringLiteral("btn_modelisation_desactive.png"));
    r.icone_exporter_actif = lire_image(QStringLiteral("btn_exporter_actif.png"));
    r.icone_exporter_desactive = lire_image(QStringLiteral("btn_exporter_desactive.png"));
    r.icone_oeil = lire_image(QStringLiteral("oeil.png"));
    r.icone_oeil_barre = lire_image(QStringLiteral("oeil_barre.png"));
    r.icone_connexion = lire_image(QStringLiteral("logo_usb.png"));
    r.icone_init = lire_image(QStringLiteral("logo_init.png"));
    r.logo_options = lire_image(QStringLiteral("logo_options.png"));
    r.equation_charge = lire_image(QStringLiteral("equation_charge.png"));
    r.equation_decharge = lire_image(QStringLiteral("equation_decharge.png"));
    r.equation_charge_t0 = lire_image(QStringLiteral("equation_charge_t0.png"));
    r.equation_decharge_t0 = lire_image(QStringLiteral("equation_decharge_t0.png"));
    r.spectre_deco = lire_image(QStringLiteral("deco.png"));

    const QString roboto = QStringLiteral("Roboto");
    r.font_Roboto_32_Bold = police(roboto, scale, 32, QFont::Bold);
    r.font_Roboto_30_Bold = police(roboto, scale, 30, QFont::Bold);
    r.font_Roboto_22_Bold = police(roboto, scale, 22, QFont::Bold);
    r.font_Roboto_18_Bold = police(roboto, scale, 18, QFont::Bold);
    r.font_Roboto_14_Bold = police(roboto, scale, 14, QFont::Bold);
    r.font_Roboto_12_Bold = police(roboto, scale, 12, QFont::Bold);
    r.font_Roboto_14_Normal = police(roboto, scale, 14, QFont::Normal);
    r.font_Calibri_20_Bold = police(QStringLiteral("Calibri"), scale, 20, QFont::Bold);
    return r;
}

QIcon Ressources::icone(const QString& fichier) {
    // Every window of the program wears one of two icons: each file is read and decoded once, and
    // the windows share the one QIcon, so that the pixmaps the window system asks of it are also
    // made once (Qt's pixmap cache keys them by icon). Only icons that could be read are kept, and a
    // file since removed is reported as missing, as at the first call.
    static QHash<QString, QIcon> deja_lues;
    // Emptied with the application object: a pixmap must not outlive the GUI it belongs to.
    static const bool nettoyage = [] {
        qAddPostRoutine([] { deja_lues.clear(); });
        return true;
    }();
    (void)nettoyage;
    const QString chemin = chemin_image(fichier);
    if (const auto trouvee = deja_lues.constFind(chemin); trouvee != deja_lues.constEnd() && QFileInfo(chemin).isFile())
        return *trouvee;
    // QIcon never fails on its own: check that the file holds at least one readable image.
    QImageReader lecteur(chemin);
    const QString erreur = QStringLiteral("Impossible de lire l'icône %1%2").arg(chemin, ailleurs(chemin));
    if (!QFileInfo(chemin).isFile() || !lecteur.canRead()) throw ErreurRessource(erreur.toStdString());
    QIcon icone(chemin);
    if (icone.isNull() || icone.availableSizes().isEmpty()) throw ErreurRessource(erreur.toStdString());
    deja_lues.insert(chemin, icone);
    return icone;
}
