/*
 * Builds a dialog on the stack, runs it and turns what was typed and clicked into a
 * ChoixMiseEnCommun. Typing keeps the confirm button's state and the previewed file name in step
 * with the fields. The handlers of the confirm and stop buttons record an action in a local result
 * and accept the dialog; the fields themselves are read after exec() has returned. Backing out
 * gives a default result, with the action annuler and empty strings.
 */
#include "conclusion/dial_mise_en_commun.h"

#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "conclusion/classe.h"
#include "core/contexte.h"
#include "core/dialogues.h"
#include "core/dossiers.h"

ChoixMiseEnCommun demander_mise_en_commun(Contexte& ctx, QWidget* parent, const QString& dossier, const QString& poste,
                                          bool partage) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("dial_mise_en_commun"));
    d.setWindowTitle(QStringLiteral("Mettre en commun"));
    auto* explication = new QLabel(
        QStringLiteral("Chaque mesure ajoutée à la série, et chaque suppression, sera aussi écrite dans le "
                       "fichier de ce poste, dans le dossier partagé de la classe. L'onglet « Classe » de chaque "
                       "poste lit les fichiers de tous les postes."),
        &d);
    explication->setWordWrap(true);
    auto* champ_dossier = new QLineEdit(QDir::toNativeSeparators(dossier), &d);
    champ_dossier->setObjectName(QStringLiteral("champ_dossier_classe"));
    champ_dossier->setAccessibleName(QStringLiteral("Dossier de la classe"));
    champ_dossier->setMinimumWidth(360);
    auto* btn_parcourir = new QPushButton(QStringLiteral("Parcourir…"), &d);
    btn_parcourir->setObjectName(QStringLiteral("btn_parcourir_classe"));
    // Without autoDefault, a focused button does not take over the Enter key, which stays with
    // btn_partager.
    btn_parcourir->setAutoDefault(false);
    auto* champ_poste = new QLineEdit(poste, &d);
    champ_poste->setObjectName(QStringLiteral("champ_poste_classe"));
    champ_poste->setAccessibleName(QStringLiteral("Nom du poste"));
    champ_poste->setMaxLength(static_cast<int>(longueur_nom_poste_maxi));
    champ_poste->setPlaceholderText(QStringLiteral("Groupe 3"));
    auto* fichier = new QLabel(&d);
    fichier->setObjectName(QStringLiteral("label_fichier_poste"));
    fichier->setTextFormat(Qt::PlainText);
    // Uses the same cleaning as the returned name, so the preview follows the name the caller will
    // get: "Groupe 3" shows as Groupe_3.classe.json.
    const auto dire_fichier = [fichier, champ_poste] {
        fichier->setText(QStringLiteral("Fichier de ce poste : ") + nom_fichier_poste(nom_poste_lisible(champ_poste->text())));
    };
    dire_fichier();

    auto* ligne_dossier = new QHBoxLayout;
    ligne_dossier->addWidget(champ_dossier, 1);
    ligne_dossier->addWidget(btn_parcourir);
    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Dossier de la classe :"), ligne_dossier);
    formulaire->addRow(QStringLiteral("Nom du poste :"), champ_poste);
    formulaire->addRow(QString(), fichier);

    auto* btn_partager = new QPushButton(QStringLiteral("Mettre en commun"), &d);
    btn_partager->setObjectName(QStringLiteral("btn_partager_classe"));
    btn_partager->setDefault(true);
    auto* btn_arreter = new QPushButton(QStringLiteral("Arrêter la mise en commun"), &d);
    btn_arreter->setObjectName(QStringLiteral("btn_arreter_classe"));
    btn_arreter->setAutoDefault(false);
    btn_arreter->setVisible(partage);
    auto* btn_annuler = new QPushButton(QStringLiteral("Annuler"), &d);
    btn_annuler->setObjectName(QStringLiteral("btn_annuler_classe"));
    btn_annuler->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btn_arreter);
    boutons->addStretch(1);
    boutons->addWidget(btn_partager);
    boutons->addWidget(btn_annuler);

    auto* tout = new QVBoxLayout(&d);
    tout->addWidget(explication);
    tout->addLayout(formulaire);
    tout->addLayout(boutons);

    ChoixMiseEnCommun choix;
    // Tests the same trimmed or cleaned text as the final reading, so partager comes back with
    // neither string empty: a name of three blanks leaves the button disabled.
    const auto valide = [champ_dossier, champ_poste, btn_partager] {
        btn_partager->setEnabled(!champ_dossier->text().trimmed().isEmpty() &&
                                 !nom_poste_lisible(champ_poste->text()).isEmpty());
    };
    // The fields were filled before the signals were connected, so the first state has to be
    // computed by hand.
    valide();
    // textChanged also fires on setText, so a folder picked with Parcourir… enables the button
    // just as typing does.
    QObject::connect(champ_dossier, &QLineEdit::textChanged, &d, valide);
    QObject::connect(champ_poste, &QLineEdit::textChanged, &d, [valide, dire_fichier] {
        valide();
        dire_fichier();
    });
    QObject::connect(btn_parcourir, &QPushButton::clicked, &d, [&ctx, &d, champ_dossier] {
        const QString depart = champ_dossier->text().trimmed().isEmpty() ? dossier_fichiers() : champ_dossier->text().trimmed();
        const QString choisi = ctx.dialogues->dossier(&d, QStringLiteral("Dossier de la classe"), depart);
        // An empty answer means no folder was picked: the text already in the field stays.
        if (!choisi.isEmpty()) champ_dossier->setText(QDir::toNativeSeparators(choisi));
    });
    QObject::connect(btn_partager, &QPushButton::clicked, &d, [&choix, &d] {
        choix.action = ChoixMiseEnCommun::Action::partager;
        d.accept();
    });
    // This path does not depend on valide(): sharing can be stopped with blank fields, so with
    // arreter the returned strings may be empty.
    QObject::connect(btn_arreter, &QPushButton::clicked, &d, [&choix, &d] {
        choix.action = ChoixMiseEnCommun::Action::arreter;
        d.accept();
    });
    QObject::connect(btn_annuler, &QPushButton::clicked, &d, &QDialog::reject);

    // Annuler, Escape and the window's close box all end in a rejected dialog and leave here,
    // whatever was typed.
    if (d.exec() != QDialog::Accepted || choix.action == ChoixMiseEnCommun::Action::annuler) return {};
    // Undoes the display form: on Windows, D:\classe goes back to the caller as D:/classe.
    choix.dossier = QDir::fromNativeSeparators(champ_dossier->text().trimmed());
    choix.poste = nom_poste_lisible(champ_poste->text());
    return choix;
}
