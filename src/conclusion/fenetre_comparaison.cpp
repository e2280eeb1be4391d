/*
 * Lets the user type R, C and their tolerances, and shows how the fitted tau compares with their
 * product. The record ctx_.etat.saisie_rc is the meeting point: ouvrir() copies it into the
 * fields, saisie_modifiee() copies the fields back into it and into the settings, and actualiser()
 * computes from the record without looking at the fields. The record must therefore be up to date
 * before actualiser() runs. An edit also emits a signal, by which the other open window learns of
 * the new values.
 */
#include "conclusion/fenetre_comparaison.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include "core/geometrie.h"
#include "core/reglages.h"
#include "ui/elements_dialogue.h"
#include "ui/fenetre_principale.h"
#include "ui/ressources.h"

// Reads the four keys that saisie_modifiee() writes; a key changed on one side only would lose
// what was typed at the next run. The values stay text, as typed: nothing is parsed here.
SaisieRC saisie_rc_enregistree() {
    const QSettings reglages;
    SaisieRC s;
    // No field takes more than longueur_reglage_court characters: a longer value was never typed here.
    const auto lire = [&reglages](const char* cle, QString& valeur) {
        valeur = lire_reglage_texte(reglages, QLatin1StringView(cle), longueur_reglage_court, valeur);
    };
    lire(cle_saisie_R, s.R);
    lire(cle_saisie_C, s.C);
    lire(cle_tolerance_R, s.tolerance_R);
    lire(cle_tolerance_C, s.tolerance_C);
    return s;
}

namespace {

// `caracteres` sets the visible width only: a longer entry scrolls inside the field, up to the
// maximum length set below.
QLineEdit* champ(QWidget* parent, const char* nom, const QFont& police, int caracteres, const QString& aide) {
    auto* c = new QLineEdit(parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setFont(police);
    c->setPlaceholderText(aide);
    c->setFixedWidth(largeur_caracteres(police, caracteres) + 12);
    // As long as the settings keep: what is typed comes back whole at the next run.
    c->setMaxLength(int(longueur_reglage_court));
    return c;
}

QLabel* texte(QWidget* parent, const QString& t, const QFont& police) {
    auto* l = new QLabel(t, parent);
    l->setFont(police);
    // Plain text keeps Qt from guessing the format: a "<" in a line is shown, not read as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

FenetreComparaison::FenetreComparaison(Contexte& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    setObjectName(QStringLiteral("dial_comparaison"));
    setWindowTitle(QStringLiteral("Comparer avec R·C"));
    setWindowIcon(Ressources::icone(QStringLiteral("logo_modelisation.ico")));
    const QFont& police = ctx.root->res.font_Roboto_14_Normal;

    auto* grille = new QGridLayout;
    grille->setHorizontalSpacing(10);
    saisie_R = champ(this, "saisie_R", police, 10, QStringLiteral("47k"));
    saisie_tolerance_R = champ(this, "saisie_tolerance_R", police, 4, QString());
    saisie_C = champ(this, "saisie_C", police, 10, QStringLiteral("100 µF"));
    saisie_tolerance_C = champ(this, "saisie_tolerance_C", police, 4, QString());
    // Screen readers name each field after its label.
    saisie_R->setAccessibleName(QStringLiteral("Résistance R"));
    saisie_tolerance_R->setAccessibleName(QStringLiteral("Tolérance de R"));
    saisie_C->setAccessibleName(QStringLiteral("Capacité C"));
    saisie_tolerance_C->setAccessibleName(QStringLiteral("Tolérance de C"));
    grille->addWidget(texte(this, QStringLiteral("Résistance R :"), police), 0, 0);
    grille->addWidget(saisie_R, 0, 1);
    grille->addWidget(texte(this, QStringLiteral("tolérance :"), police), 0, 2);
    grille->addWidget(saisie_tolerance_R, 0, 3);
    grille->addWidget(texte(this, QStringLiteral("%"), police), 0, 4);
    grille->addWidget(texte(this, QStringLiteral("Capacité C :"), police), 1, 0);
    grille->addWidget(saisie_C, 1, 1);
    grille->addWidget(texte(this, QStringLiteral("tolérance :"), police), 1, 2);
    grille->addWidget(saisie_tolerance_C, 1, 3);
    grille->addWidget(texte(this, QStringLiteral("%"), police), 1, 4);
    // The empty sixth column takes the spare width, so the fields stay packed to the left when the
    // window is wider than they need.
    grille->setColumnStretch(5, 1);

    auto* aide = texte(this,
                       QStringLiteral("R en Ω (47k, 4,7 kΩ, 4k7, 1 MΩ), C en µF par défaut (100, 100 µF, 0,1 mF, 220 nF).\n"
                                      "Incertitude de type B de chaque composant : tolérance / √3."),
                       police);
    QFont petite = police;
    petite.setPointSizeF(police.pointSizeF() * 0.8);
    aide->setFont(petite);
    aide->setStyleSheet(QStringLiteral("color: #606060;"));

    label_resultat_comparaison = texte(this, QString(), police);
    label_resultat_comparaison->setObjectName(QStringLiteral("label_resultat_comparaison"));
    label_resultat_comparaison->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Five lines are reserved even when the result is shorter, so the window keeps its height as
    // lines come and go; a longer result makes it grow.
    label_resultat_comparaison->setMinimumHeight(QFontMetrics(police).lineSpacing() * 5);
    label_resultat_comparaison->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_verdict = texte(this, QString(), ctx.root->res.font_Calibri_20_Bold);
    label_verdict->setObjectName(QStringLiteral("label_verdict"));

    btn_fermer_comparaison =
        bouton_dialogue(this, "btn_fermer_comparaison", QStringLiteral("Fermer"), police, {0, 0}, 8);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 14, 20, 14);
    colonne->addLayout(grille);
    colonne->addWidget(aide);
    colonne->addSpacing(8);
    colonne->addWidget(label_resultat_comparaison);
    colonne->addWidget(label_verdict);
    colonne->addWidget(btn_fermer_comparaison, 0, Qt::AlignRight);

    // textEdited, not textChanged: it stays silent on setText. Otherwise the first setText in
    // ouvrir() would run saisie_modifiee(), which copies all four fields, and overwrite the record
    // with the three not yet filled.
    for (QLineEdit* c : {saisie_R, saisie_tolerance_R, saisie_C, saisie_tolerance_C})
        connect(c, &QLineEdit::textEdited, this, [this] { saisie_modifiee(); });
    // Hidden, not destroyed: the Conclusion keeps its pointer and shows the same window again.
    connect(btn_fermer_comparaison, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

// The fields are refilled at each opening, shown already or not. The placing below is done only
// for a hidden window, so one the user has moved stays where it is when asked for again.
void FenetreComparaison::ouvrir() {
    const SaisieRC& s = ctx_.etat.saisie_rc;
    saisie_R->setText(s.R);
    saisie_tolerance_R->setText(s.tolerance_R);
    saisie_C->setText(s.C);
    saisie_tolerance_C->setText(s.tolerance_C);
    // Before adjustSize(), so that the size is measured on the final text; actualiser() does not
    // resize a window that is still hidden.
    actualiser();
    if (!isVisible()) {
        adjustSize();
        // Beside the Modelling dialog when it shows, covering none of it, else over the main window.
        QWidget* dialogue = ctx_.dial_modelisation;
        const bool a_cote = dialogue && dialogue->isVisible() && dialogue != this &&
                            placer_a_cote(this, dialogue, size());
        // Null once placer_a_cote has succeeded, which skips the move below and keeps the place it
        // found.
        QWidget* voisin = a_cote ? nullptr : dialogue && dialogue->isVisible() ? dialogue : window();
        if (voisin && voisin != this) {
            // Within the screen: beside a dialog at the screen's right edge it would go past it.
            const QPoint voulu = voisin->frameGeometry().topLeft() + QPoint(40, 40);
            QScreen* ecran = voisin->screen();
            // The wanted corner is 40 pixels right of and below the neighbour's: (100, 80) gives
            // (140, 120), before it is brought within the screen's available area.
            move(ecran ? garder_dans_l_ecran(ecran->availableGeometry(), frameGeometry().size(), voulu) : voulu);
        }
    }
    show();
    // For a window already open but behind others, show() changes nothing: these two calls bring
    // it forward and give it the keyboard.
    raise();
    activateWindow();
}

// Runs at each keystroke, so unfinished entries are stored and compared too: typing 47k passes
// through "4" and "47". All four fields are copied, whichever one changed.
void FenetreComparaison::saisie_modifiee() {
    SaisieRC& s = ctx_.etat.saisie_rc;
    s.R = saisie_R->text();
    s.tolerance_R = saisie_tolerance_R->text();
    s.C = saisie_C->text();
    s.tolerance_C = saisie_tolerance_C->text();
    QSettings reglages;
    reglages.setValue(QLatin1StringView(cle_saisie_R), s.R);
    reglages.setValue(QLatin1StringView(cle_saisie_C), s.C);
    reglages.setValue(QLatin1StringView(cle_tolerance_R), s.tolerance_R);
    reglages.setValue(QLatin1StringView(cle_tolerance_C), s.tolerance_C);
    enregistrer_reglages(reglages, ctx_.dialogues, this);
    actualiser();
    // The series window compares its mean with the same components.
    emit actualiser_conclusion();
}

// Must not emit actualiser_conclusion: the Conclusion answers that signal by calling this method
// again on the visible window, which would never end.
void FenetreComparaison::actualiser() {
    const EtatApplication& e = ctx_.etat;
    // A tau left in the record while no model is displayed is not compared: NAN stands for "no
    // tau". With 47k and 100 µF, R·C is 47000 × 0.0001 = 4.7 s, but there is then nothing to set
    // against it.
    const bool modele = e.affichage_modelisation && std::isfinite(e.tau);
    const Comparaison c = comparer(e.saisie_rc, modele ? e.tau : NAN, modele ? e.u_tau : NAN);
    QStringList lignes = lignes_comparaison(c);
    if (c.genre == Comparaison::Genre::Rien)
        lignes << QStringLiteral("Saisir R et C pour comparer τ à R·C, ou R seule pour calculer C = τ / R.");
    label_resultat_comparaison->setText(lignes.join(QChar('\n')));
    label_resultat_comparaison->setStyleSheet(c.genre == Comparaison::Genre::Refus ? QStringLiteral("color: #C00000;")
                                                                                    : QString());
    // An empty verdict means there is nothing to judge; the label is then hidden, so the colour
    // chosen below does not show.
    const QString v = verdict(c);
    label_verdict->setText(v.isEmpty() ? QString() : QStringLiteral("τ et R·C sont ") + v);
    label_verdict->setStyleSheet(c.compatibles() ? QStringLiteral("color: #2E8B2E;") : QStringLiteral("color: #C00000;"));
    label_verdict->setVisible(!v.isEmpty());
    // A hidden window is left alone here: ouvrir() sizes it before showing it.
    if (isVisible()) adjustSize();
}

// This is a plain QWidget with a dialog's frame, so it lacks the Escape handling a QDialog has.
// Escape hides it as Fermer does; the other keys keep their usual handling.
void FenetreComparaison::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
