/*
 * Builds the options window from the application record and sends what the user typed back through
 * valider_options, which decides what is accepted. The constructor fills the fields once; after
 * that, option() only shows the window, and valider_option() either marks a refused field and
 * stays open, or saves the changed switches, hides the window and asks for a redraw. The two kept
 * switches must be read into the record before the window is built, because the check boxes take
 * their state from it. ReglagesOptions does that reading at construction and creates the window on
 * demand, relaying its signals.
 */
#include "ui/dial_option.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>

#include "core/contexte.h"
#include "core/geometrie.h"
#include "core/reglages.h"
#include "ui/elements_dialogue.h"
#include "ui/fenetre_principale.h"
#include "ui/validation_options.h"

namespace {

constexpr int largeur_dialogue = 700;
constexpr int hauteur_dialogue = 410;
// Used both for the field's fixed size and for its style sheet border, so the two stay in step
// when it changes.
constexpr int bord_champ = 2;

const QString titre_erreur = QStringLiteral("Erreur de saisie");

QLineEdit* champ(QWidget* parent, const char* nom, const QString& texte, const QFont& police, QPoint position,
                 int caracteres, Qt::Alignment alignement) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nom));
    e->setFont(police);
    e->setAlignment(alignement | Qt::AlignVCenter);
    e->setText(texte);
    // With a 2 pixel border this gives 4 + 4 = 8 pixels, added to the text's width and to its
    // height. A fixed size computed without it would cut into the characters.
    const int cadre = 2 * bord_champ + 2 * 2;  // border and the inner margin on each side
    e->setFixedSize(largeur_caracteres(police, caracteres) + cadre, QFontMetrics(police).height() + cadre);
    e->move(position);
    return e;
}

// The logo drawn centred on (38, 38) of an 80 x 80 canvas.
QPixmap canvas_logo(const QPixmap& logo) {
    // The canvas is allocated in device pixels but drawn in logical ones: at a ratio of 2 it holds
    // 160 x 160 pixels and still measures 80 x 80 for the painter. A logo 60 wide then starts at x
    // = 38 - 30 = 8.
    const qreal dpr = logo.devicePixelRatio();
    QPixmap p(QSize(80, 80) * dpr);
    p.setDevicePixelRatio(dpr);
    // A new QPixmap has undefined content, so it has to be cleared before the logo is drawn over
    // part of it.
    p.fill(Qt::transparent);
    QPainter peintre(&p);
    const QSizeF taille = logo.deviceIndependentSize();
    peintre.drawPixmap(QPointF(38 - taille.width() / 2, 38 - taille.height() / 2), logo);
    return p;
}

}  // namespace

// Never answers Intermediate: a text is either all digits or refused. Empty text passes because
// the loop has nothing to reject, which lets the user clear the field. The range test admits only
// the ASCII digits, not the other digits of Unicode, and the length is not limited here.
QValidator::State ValidateurChiffres::validate(QString& texte, int&) const {
    for (QChar c : texte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
    return Acceptable;
}

// The Qt::Dialog flag makes this a separate window even though it has a parent; the parent still
// owns it and deletes it. The record is read here to fill the fields, and option() does not read
// it again.
DialOption::DialOption(Contexte& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    const Ressources& res = ctx.root->res;
    const EtatApplication& e = ctx.etat;
    contenu = preparer_dialogue(this, "dial_option", QStringLiteral("Options"), QStringLiteral("logo.ico"),
                                largeur_dialogue, hauteur_dialogue);

    popup_canvas_option = new QLabel(contenu);
    popup_canvas_option->setObjectName(QStringLiteral("popup_canvas_option"));
    popup_canvas_option->setPixmap(canvas_logo(res.logo_options));
    popup_canvas_option->setGeometry(10, 12, 80, 80);

    message_dial_option =
        etiquette(contenu, "message_dial_option", QStringLiteral("Options"), res.font_Roboto_22_Bold, {100, 30});

    message_dial_titre_graphique =
        etiquette(contenu, "message_dial_titre_graphique", QStringLiteral("Titre du graphique : "),
                  res.font_Roboto_14_Normal, {30, 120});
    saisie_titre =
        champ(contenu, "saisie_titre", e.titre_graphique, res.font_Roboto_14_Bold, {210, 120}, 40, Qt::AlignLeft);

    // The run of 18 spaces leaves the gap in which saisie_dt is placed, between the wording and
    // its unit. Changing the text or the font means moving the field as well.
    message_dial_dt = etiquette(contenu, "message_dial_dt",
                                QStringLiteral("Délai entre deux mesures de tension :") +
                                    QString(18, QLatin1Char(' ')) + QStringLiteral("seconde(s)"),
                                res.font_Roboto_14_Normal, {30, 170});
    // The cast drops any fraction: 2.5 would be shown as 2.
    saisie_dt = champ(contenu, "saisie_dt", QString::number(static_cast<long long>(e.delta_t)), res.font_Roboto_14_Bold,
                      {360, 170}, 5, Qt::AlignHCenter);

    message_dial_duree = etiquette(contenu, "message_dial_duree", QStringLiteral("Durée totale de l'acquisition : "),
                                   res.font_Roboto_14_Normal, {30, 220});
    // A duration of 0 stands for none entered and is shown as an empty field rather than as "0".
    saisie_duree =
        champ(contenu, "saisie_duree", e.valeur_duree_saisie != 0 ? QString::number(e.valeur_duree_saisie) : QString(),
              res.font_Roboto_14_Bold, {290, 220}, 5, Qt::AlignHCenter);
    cmd = new ValidateurChiffres(saisie_duree);
    saisie_duree->setValidator(cmd);
    // Set before the connection below, so that the first refusal already has a text to go back to.
    duree_acceptee_ = saisie_duree->text();
    // QLineEdit::setText bypasses the validator: a text the program sets is checked here and
    // refused the same way as a typed one.
    connect(saisie_duree, &QLineEdit::textChanged, this, [this](const QString& texte) {
        QString t = texte;
        int position = 0;
        if (cmd->validate(t, position) == QValidator::Invalid) {
            // Restoring the text would emit textChanged again and re-enter this lambda. For
            // example, with "120" in place, a program setting "12a" brings back "120" without a
            // second signal.
            const QSignalBlocker bloque(saisie_duree);
            saisie_duree->setText(duree_acceptee_);
        } else {
            duree_acceptee_ = texte;
        }
    });
    label_unite =
        etiquette(contenu, "label_unite", QStringLiteral("seconde(s)"), res.font_Roboto_14_Normal, {360, 220});

    message_dial_tension_maxi =
        etiquette(contenu, "message_dial_tension_maxi",
                  QStringLiteral("Tension maximale :") + QString(17, QLatin1Char(' ')) + QStringLiteral("V"),
                  res.font_Roboto_14_Normal, {30, 270});
    entry_tension_maxi = champ(contenu, "entry_tension_maxi", e.tension_maxi_saisie, res.font_Roboto_14_Bold,
                               {205, 270}, 5, Qt::AlignHCenter);

    // The fields lie over the blanks of their labels, so they must be drawn on top of them.
    for (QLineEdit* c : {saisie_titre, saisie_dt, saisie_duree, entry_tension_maxi}) {
        c->raise();
        colorer_champ(c, false);
    }

    case_croix = new QCheckBox(QStringLiteral("Graphique avec des croix"), contenu);
    case_croix->setObjectName(QStringLiteral("case_croix"));
    case_croix->setFont(res.font_Roboto_14_Normal);
    case_croix->setChecked(e.graphique_croix != 0);
    case_croix->adjustSize();
    case_croix->move(30, 320);
    // Under the point style, left of the buttons: the dialog's free corner.
    case_carte = new QCheckBox(QStringLiteral("La carte commande la charge"), contenu);
    case_carte->setObjectName(QStringLiteral("case_carte"));
    case_carte->setFont(res.font_Roboto_14_Normal);
    case_carte->setChecked(e.carte_commande_charge);
    case_carte->adjustSize();
    case_carte->move(30, 360);
    // Beside the point style, above the buttons.
    case_toutes_mesures = new QCheckBox(QStringLiteral("Toutes les mesures de la carte"), contenu);
    case_toutes_mesures->setObjectName(QStringLiteral("case_toutes_mesures"));
    case_toutes_mesures->setFont(res.font_Roboto_14_Normal);
    case_toutes_mesures->setChecked(e.toutes_les_mesures);
    case_toutes_mesures->adjustSize();
    case_toutes_mesures->move(400, 310);
    // The initial state is set by hand: toggled is emitted only on a change, and the box was
    // ticked before the connection existed.
    saisie_dt->setEnabled(!e.toutes_les_mesures);
    connect(case_toutes_mesures, &QCheckBox::toggled, saisie_dt, [this](bool toutes) { saisie_dt->setEnabled(!toutes); });

    btn_valider_option =
        bouton_dialogue(contenu, "btn_valider_option", QStringLiteral("Valider"), res.font_Roboto_14_Normal, {400, 350}, 8);
    btn_annuler_option =
        bouton_dialogue(contenu, "btn_annuler_option", QStringLiteral("Annuler"), res.font_Roboto_14_Normal, {530, 350}, 8);
    connect(btn_valider_option, &QPushButton::clicked, this, &DialOption::valider_option);
    connect(btn_annuler_option, &QPushButton::clicked, this, &DialOption::fermer_dial_option);

    // The Enter ring over the four text fields.
    const std::pair<QLineEdit*, QLineEdit*> anneau[] = {{saisie_titre, saisie_dt},
                                                        {saisie_dt, saisie_duree},
                                                        {saisie_duree, entry_tension_maxi},
                                                        {entry_tension_maxi, saisie_titre}};
    // The init capture copies the pointer into the lambda, which outlives the loop's binding.
    for (const auto& [depuis, vers] : anneau)
        connect(depuis, &QLineEdit::returnPressed, this, [this, vers = vers] { focus_entree_suivante(vers); });
    // Each call places its second widget right after its first, so the chain has to be built from
    // start to end; a new widget needs its link inserted at its place.
    setTabOrder(saisie_titre, saisie_dt);
    setTabOrder(saisie_dt, saisie_duree);
    setTabOrder(saisie_duree, entry_tension_maxi);
    setTabOrder(entry_tension_maxi, case_croix);
    setTabOrder(case_croix, case_carte);
    setTabOrder(case_carte, case_toutes_mesures);
    setTabOrder(case_toutes_mesures, btn_valider_option);
    setTabOrder(btn_valider_option, btn_annuler_option);
}

int DialOption::var_croix() const { return case_croix->isChecked() ? 1 : 0; }

// Replaces the field's whole style sheet, so any other styling of a field must be added here. The
// disabled rule is the more specific one: a refused field that gets disabled shows grey, not red.
void DialOption::colorer_champ(QLineEdit* c, bool refuse) {
    c->setStyleSheet(QStringLiteral("QLineEdit { color: #00B0F0; background: %1; border: %2px inset #A0A0A0;"
                                    " padding: 0px 1px; }"
                                    " QLineEdit:disabled { color: #A0A0A0; background: #E8E8E8; }")
                         .arg(refuse ? QStringLiteral("red") : QStringLiteral("white"))
                         .arg(bord_champ));
}

void DialOption::option() {
    show();
    raise();
    activateWindow();
    // The title gets the focus at the first showing only; later showings leave the focus to Qt.
    if (!deja_montre_) {
        deja_montre_ = true;
        saisie_titre->setFocus();
    }
}

void DialOption::focus_entree_suivante(QLineEdit* entree) {
    entree->selectAll();
    entree->setFocus();
}

// Works in three stages: the typed values are handed to valider_options, its answer is shown in
// the fields, then a refusal ends the method early or the switches are saved and the window
// hidden. On a refusal the window stays open, affiche_graphique is not emitted and the state of
// case_carte is not applied.
void DialOption::valider_option() {
    OptionsInput saisie;
    saisie.titre = saisie_titre->text();
    saisie.dt = saisie_dt->text();
    saisie.duree = saisie_duree->text();
    saisie.tension_maxi = entry_tension_maxi->text();
    saisie.croix = var_croix() == 1;
    saisie.toutes_les_mesures = case_toutes_mesures->isChecked();
    // Taken before valider_options receives the record, so that the comparison further down can
    // tell whether the switch changed.
    const bool toutes_avant = ctx_.etat.toutes_les_mesures;

    const ResultatOptions r = valider_options(saisie, ctx_.etat);
    // Emitted ahead of the refusal test, so a duration reported as set is announced even if
    // another field is refused. Zero means there is nothing to announce.
    if (r.duree_fixee != 0) emit fixer_duree_totale(r.duree_fixee);
    if (r.texte_dt) {
        saisie_dt->clear();
        saisie_dt->setText(*r.texte_dt);
    }
    // Only an accepted field turns white again; a red one keeps its mark until a later validation
    // accepts it.
    if (r.dt_accepte) colorer_champ(saisie_dt, false);
    if (r.tension_acceptee) colorer_champ(entry_tension_maxi, false);
    if (r.texte_duree) saisie_duree->setText(*r.texte_duree);

    if (r.refuse != ChampOption::aucun) {
        // Only these two fields can be marked: any refusal other than dt goes to the voltage
        // field. A new ChampOption value would need its own case here.
        QLineEdit* refuse = r.refuse == ChampOption::dt ? saisie_dt : entry_tension_maxi;
        colorer_champ(refuse, true);
        refuse->setFocus();
        ctx_.dialogues->avertissement(this, titre_erreur, r.message);
        return;
    }
    // Written only when they change: a validation that leaves them alone touches no file.
    const bool carte_changee = case_carte->isChecked() != ctx_.etat.carte_commande_charge;
    // The two switches reach the record by different routes: carte_commande_charge is assigned
    // just below, whereas toutes_les_mesures is compared as the record holds it after
    // valider_options. Both keys are written even when one of them changed.
    if (carte_changee || ctx_.etat.toutes_les_mesures != toutes_avant) {
        ctx_.etat.carte_commande_charge = case_carte->isChecked();
        QSettings reglages;
        reglages.setValue(QLatin1StringView(cle_carte_commande_charge), ctx_.etat.carte_commande_charge);
        reglages.setValue(QLatin1StringView(cle_toutes_les_mesures), ctx_.etat.toutes_les_mesures);
        // Over the main window: the dialog is hidden once validated.
        enregistrer_reglages(reglages, ctx_.dialogues, ctx_.root);
    }
    hide();
    emit affiche_graphique();
}

void DialOption::fermer_dial_option() { hide(); }

// Ignoring the event stops Qt from closing the window itself; it is only hidden, as with the
// cancel button.
void DialOption::closeEvent(QCloseEvent* e) {
    e->ignore();
    fermer_dial_option();
}

namespace {
// Overwrites both switches in the record, with false where a key is absent. Run it before building
// a DialOption, whose check boxes copy these values.
void lire_reglages_gardes(EtatApplication& e) {
    const QSettings reglages;
    e.carte_commande_charge = lire_reglage_booleen(reglages, QLatin1StringView(cle_carte_commande_charge), false);
    e.toutes_les_mesures = lire_reglage_booleen(reglages, QLatin1StringView(cle_toutes_les_mesures), false);
}
}  // namespace

DialOption* installer_dial_option(Contexte& ctx) {
    lire_reglages_gardes(ctx.etat);
    return new DialOption(ctx, ctx.root);
}

ReglagesOptions::ReglagesOptions(Contexte& ctx) : QObject(ctx.root), ctx_(ctx) {
    // The acquisition reads these settings at every recording, dialog opened or not.
    lire_reglages_gardes(ctx.etat);
}

void ReglagesOptions::option() {
    // Both signals are relayed before the dialog is first shown, so its first validation already
    // reaches whoever is connected to this object. The connections are made inside this test,
    // because repeating them at each request would emit every signal several times.
    if (!dial_) {
        // Only the Options write the record's settings, so fields filled from it now show what
        // they would have shown had the dialog been built at start-up.
        dial_ = new DialOption(ctx_, ctx_.root);
        connect(dial_, &DialOption::affiche_graphique, this, &ReglagesOptions::affiche_graphique);
        connect(dial_, &DialOption::fixer_duree_totale, this, &ReglagesOptions::fixer_duree_totale);
    }
    dial_->option();
}

ReglagesOptions* installer_options(Contexte& ctx) { return new ReglagesOptions(ctx); }
