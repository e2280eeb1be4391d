// The Options dialog on the offscreen platform: its layout, the duration field's validator,
// the Enter ring, and "Valider"/"Annuler" as a user drives them with the mouse and keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "acquisition/acquisition.h"
#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "ui/dial_option.h"
#include "ui/fenetre_principale.h"

namespace {

// The background a field shows, read from its pixels (right of any text).
QColor fond(QLineEdit* champ) {
    // The widget is rendered as painted, so a colour set by palette or by style sheet is caught
    // alike; no property of the field is trusted.
    const QImage image = champ->grab().toImage();
    // Five pixels in from the right edge clears the frame, and half the height stays away from the
    // top and bottom borders. A text long enough to reach that column would falsify the result.
    return image.pixelColor(image.width() - 5, image.height() / 2);
}
// Compared exactly with the sampled pixel, so a shade merely close to white or red fails.
const QColor blanc(Qt::white), rouge(Qt::red);

// Remembers, for each warning, which field had the focus and whether it was already red.
struct DialoguesOptions : FauxDialogues {
    // Empty unless a test sets it. It runs while the dialog is still inside its validation, which
    // is the only moment to see the state the user has behind the warning.
    std::function<void()> pendant_avertissement;
    void avertissement(QWidget* parent, const QString& titre, const QString& texte) override {
        // Recorded first, so the message is already in the list when the hook runs.
        FauxDialogues::avertissement(parent, titre, texte);
        // Calling an empty std::function throws, hence the test for the cases that set no hook.
        if (pendant_avertissement) pendant_avertissement();
    }
};

// Member order matters: root is built from ctx and res and is declared after them, so it is
// destroyed before them. A second Contexte built inside a test shares the same redirected settings
// and so plays the part of the next run.
struct BancDialOption : testing::Test {
    QTemporaryDir reglages;  // the settings kept between runs, away from the user's own
    Contexte ctx;
    DialoguesOptions dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;
    // Not owned here: its Qt parent is the main window, which deletes it along with itself.
    DialOption* dial = nullptr;
    // Counts the redraw requests; an accepted validation must add exactly one, a refusal or a
    // cancel none.
    int redessins = 0;

    void SetUp() override {
        ASSERT_TRUE(reglages.isValid());
        // Both formats are redirected so that a plain QSettings() lands in the temporary folder
        // whichever of the two file formats is in use. This must come before the installers below,
        // which read the settings.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, reglages.path());
        // Set before anything is installed, so that a warning is recorded instead of opening a
        // real box that would block the test.
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        // Needed before the dialog is installed, since the main window becomes its parent.
        ctx.root = root.get();
        installer_acquisition(ctx);
        dial = installer_dial_option(ctx);
        // The dialog is also the context object of these connections, so they end when it is
        // destroyed.
        QObject::connect(dial, &DialOption::affiche_graphique, dial, [this] { ++redessins; });
        // Passes the validated duration on to the acquisition side; this is how a typed 20 ends up
        // in ctx.etat.duree_totale.
        QObject::connect(dial, &DialOption::fixer_duree_totale, dial,
                         [this](long long duree) { fixer_duree_totale(ctx, duree); });
        // The tests that call montrer() bypass this link; the one that clicks the Options button
        // depends on it.
        QObject::connect(root.get(), &FenetrePrincipale::option, dial, &DialOption::option);
        root->show();
    }

    // The dialog's widgets, found by their names as a user's tools would.
    QWidget* contenu() const { return enfant<QWidget>(*dial, "contenu"); }
    QLabel* popup_canvas_option() const { return enfant<QLabel>(*dial, "popup_canvas_option"); }
    QLabel* message_dial_option() const { return enfant<QLabel>(*dial, "message_dial_option"); }
    QLabel* message_dial_titre_graphique() const { return enfant<QLabel>(*dial, "message_dial_titre_graphique"); }
    QLineEdit* saisie_titre() const { return enfant<QLineEdit>(*dial, "saisie_titre"); }
    QLabel* message_dial_dt() const { return enfant<QLabel>(*dial, "message_dial_dt"); }
    QLineEdit* saisie_dt() const { return enfant<QLineEdit>(*dial, "saisie_dt"); }
    QLabel* message_dial_duree() const { return enfant<QLabel>(*dial, "message_dial_duree"); }
    QLineEdit* saisie_duree() const { return enfant<QLineEdit>(*dial, "saisie_duree"); }
    QLabel* label_unite() const { return enfant<QLabel>(*dial, "label_unite"); }
    QLabel* message_dial_tension_maxi() const { return enfant<QLabel>(*dial, "message_dial_tension_maxi"); }
    QLineEdit* entry_tension_maxi() const { return enfant<QLineEdit>(*dial, "entry_tension_maxi"); }
    QCheckBox* case_croix() const { return enfant<QCheckBox>(*dial, "case_croix"); }
    QCheckBox* case_carte() const { return enfant<QCheckBox>(*dial, "case_carte"); }
    QCheckBox* case_toutes_mesures() const { return enfant<QCheckBox>(*dial, "case_toutes_mesures"); }
    QPushButton* btn_valider_option() const { return enfant<QPushButton>(*dial, "btn_valider_option"); }
    QPushButton* btn_annuler_option() const { return enfant<QPushButton>(*dial, "btn_annuler_option"); }

    // Shows the dialog and waits until its window is active, because focus and key events depend
    // on it. A failed ASSERT here only leaves this helper: the calling test goes on.
    void montrer() {
        dial->option();
        QApplication::setActiveWindow(dial);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dial));
    }

    // Types into a field as a user would: click, select all, type.
    void taper(QLineEdit* champ, const QString& texte) {
        // Focus is given directly rather than by a click. Selecting everything makes the typed
        // characters replace the old text instead of adding to it.
        champ->setFocus();
        champ->selectAll();
        // Typing an empty string would send no key at all and leave the old text in place, so the
        // selection is deleted explicitly.
        if (texte.isEmpty())
            QTest::keyClick(champ, Qt::Key_Delete);
        else
            QTest::keyClicks(champ, texte);
    }
    // Goes through the button, so its connection is tested along with the validation itself.
    void valider() { QTest::mouseClick(btn_valider_option(), Qt::LeftButton); }
};

TEST_F(BancDialOption, BuiltHiddenWithItsWidgetsInPlace) {
    EXPECT_TRUE(dial->isHidden());
    EXPECT_EQ(dial->windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(dial->size(), QSize(700, 410));
    EXPECT_EQ(dial->parentWidget(), root.get());  // transient for the main window
    EXPECT_TRUE(dial->isWindow());
    EXPECT_EQ(dial->windowModality(), Qt::NonModal);
    EXPECT_FALSE(dial->windowIcon().isNull());
    // A margin of 3 pixels on every side: 3 + 694 + 3 = 700 wide and 3 + 404 + 3 = 410 high.
    EXPECT_EQ(contenu()->geometry(), QRect(3, 3, 694, 404));

    const struct {
        QWidget* w;
        QPoint position;
    } places[] = {
        {popup_canvas_option(), {10, 12}},
        {message_dial_option(), {100, 30}},
        {message_dial_titre_graphique(), {30, 120}},
        {saisie_titre(), {210, 120}},
        {message_dial_dt(), {30, 170}},
        {saisie_dt(), {360, 170}},
        {message_dial_duree(), {30, 220}},
        {saisie_duree(), {290, 220}},
        {label_unite(), {360, 220}},
        {message_dial_tension_maxi(), {30, 270}},
        {entry_tension_maxi(), {205, 270}},
        {case_croix(), {30, 320}},
        {case_carte(), {30, 360}},
        {btn_valider_option(), {400, 350}},
        {btn_annuler_option(), {530, 350}},
    };
    // Positions are relative to the parent, so the parent is checked too: the same numbers in
    // another container would be a different place on screen.
    for (const auto& p : places) {
        EXPECT_EQ(p.w->parentWidget(), contenu()) << p.w->objectName().toStdString();
        EXPECT_EQ(p.w->pos(), p.position) << p.w->objectName().toStdString();
    }
    EXPECT_EQ(popup_canvas_option()->size(), QSize(80, 80));

    EXPECT_EQ(saisie_titre()->text(), QStringLiteral("Tension en fonction du temps"));
    EXPECT_EQ(saisie_dt()->text(), QStringLiteral("1"));
    EXPECT_EQ(saisie_duree()->text(), QString());
    EXPECT_EQ(entry_tension_maxi()->text(), QString());
    EXPECT_TRUE(case_croix()->isChecked());
    // The value kept by the dialog must agree with the box from the start, before any click.
    EXPECT_EQ(dial->var_croix(), 1);
    EXPECT_EQ(case_croix()->text(), QStringLiteral("Graphique avec des croix"));
    EXPECT_EQ(btn_valider_option()->text(), QStringLiteral("Valider"));
    EXPECT_EQ(btn_annuler_option()->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(btn_valider_option()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(saisie_titre()->font(), res.font_Roboto_14_Bold);
    EXPECT_EQ(message_dial_option()->font(), res.font_Roboto_22_Bold);
    EXPECT_EQ(message_dial_dt()->font(), res.font_Roboto_14_Normal);

    // The interval and voltage fields cover the blanks of their labels: the words before the
    // blanks end left of the field and the unit starts right of it.
    const struct {
        QLabel* label;
        QLineEdit* champ;
        QString avant, unite;
        int blancs;
    } recouvrements[] = {
        {message_dial_dt(), saisie_dt(), QStringLiteral("Délai entre deux mesures de tension :"),
         QStringLiteral("seconde(s)"), 18},
        {message_dial_tension_maxi(), entry_tension_maxi(), QStringLiteral("Tension maximale :"),
         QStringLiteral("V"), 17},
    };
    for (const auto& r : recouvrements) {
        // The number of blanks is part of the layout: they reserve the width that the field
        // covers, so a change of wording, font or field width may call for another count.
        EXPECT_EQ(r.label->text(), r.avant + QString(r.blancs, QLatin1Char(' ')) + r.unite);
        const QFontMetrics fm(r.label->font());
        // Label and field share the same parent, so adding the label's x puts the start of its
        // text in the same coordinates as the field's geometry.
        const int debut_texte = r.label->contentsRect().left() + r.label->x();
        EXPECT_LE(debut_texte + fm.horizontalAdvance(r.avant), r.champ->x()) << r.avant.toStdString();
        // Whole text width minus the unit's width gives where the unit begins; it must not fall
        // under the field's right edge.
        EXPECT_GE(debut_texte + fm.horizontalAdvance(r.label->text()) - fm.horizontalAdvance(r.unite),
                  r.champ->geometry().right())
            << r.avant.toStdString();
    }
    // Widths in characters of the field's font.
    const int zero = QFontMetrics(res.font_Roboto_14_Bold).horizontalAdvance(QLatin1Char('0'));
    // At least 40 characters but less than 41: what the frame and margins add must stay under one
    // character.
    EXPECT_GE(saisie_titre()->width(), 40 * zero);
    EXPECT_LT(saisie_titre()->width(), 41 * zero);
    for (QLineEdit* c : {saisie_dt(), saisie_duree(), entry_tension_maxi()}) {
        EXPECT_GE(c->width(), 5 * zero);
        EXPECT_LT(c->width(), 6 * zero);
        EXPECT_EQ(fond(c), blanc);
    }
}

TEST_F(BancDialOption, BoardCommandBoxIsOffFitsItsCornerAndIsRememberedByValider) {
    QCheckBox* carte = case_carte();
    EXPECT_EQ(carte->text(), QStringLiteral("La carte commande la charge"));
    EXPECT_FALSE(carte->isChecked());
    EXPECT_FALSE(ctx.etat.carte_commande_charge);
    // Inside the dialog, clear of every other widget.
    EXPECT_TRUE(contenu()->rect().contains(carte->geometry()));
    // Only direct children are compared, because their geometries share the coordinates of the
    // box; a deeper widget's would be relative to something else.
    for (QWidget* autre : contenu()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (autre == carte) continue;
        EXPECT_FALSE(autre->geometry().intersects(carte->geometry())) << autre->objectName().toStdString();
    }

    montrer();
    // The click is aimed near the left end, on the tick or its text. The default target, the
    // centre of the widget, could miss both if the box is wider than its label.
    QTest::mouseClick(carte, Qt::LeftButton, {}, QPoint(10, carte->height() / 2));
    ASSERT_TRUE(carte->isChecked());
    QTest::mouseClick(btn_annuler_option(), Qt::LeftButton);
    EXPECT_FALSE(ctx.etat.carte_commande_charge) << "Annuler applies nothing";

    montrer();
    // The box is still ticked from before the cancel, so only the refused interval keeps it from
    // being applied.
    taper(saisie_dt(), QStringLiteral("-1"));
    valider();  // refused: nothing after the interval is applied
    EXPECT_FALSE(ctx.etat.carte_commande_charge);
    taper(saisie_dt(), QStringLiteral("1"));
    valider();
    EXPECT_TRUE(dial->isHidden());
    EXPECT_TRUE(ctx.etat.carte_commande_charge);

    // The next run reads it back and shows it ticked.
    Contexte suivant;
    // A fresh record on the same settings folder: it can only learn the choice from what the first
    // dialog saved.
    suivant.dialogues = &dialogues;
    FenetrePrincipale fenetre(suivant, res, 550, 20, 50);
    suivant.root = &fenetre;
    DialOption* lu = installer_dial_option(suivant);
    EXPECT_TRUE(suivant.etat.carte_commande_charge);
    EXPECT_TRUE(enfant<QCheckBox>(*lu, "case_carte")->isChecked());

    // Unticked and validated: forgotten for the next run too.
    QTest::mouseClick(carte, Qt::LeftButton, {}, QPoint(10, carte->height() / 2));
    // The dialog is still hidden from the previous validation; the events are sent straight to its
    // widgets without showing it again.
    valider();
    EXPECT_FALSE(ctx.etat.carte_commande_charge);
    // The fallback is the opposite of the expected value, so a key that was never written would
    // fail the test: false must really have been stored.
    EXPECT_FALSE(QSettings().value(QString::fromLatin1(cle_carte_commande_charge), true).toBool());
}

// "Toutes les mesures de la carte": off by default, clear of the other widgets; ticking it greys
// the interval field at once (Annuler leaves the tick and the grey, as it leaves every field);
// "Valider" applies it, a greyed interval with any text is not refused, and the next run reads it
// back ticked, with the field greyed.
TEST_F(BancDialOption, EveryReadingBoxGreysTheIntervalAndIsRememberedByValider) {
    // Unlike the board command box, this one acts on another widget as soon as it is clicked,
    // while its effect on the record still waits for the validation.
    QCheckBox* toutes = case_toutes_mesures();
    EXPECT_EQ(toutes->text(), QStringLiteral("Toutes les mesures de la carte"));
    EXPECT_FALSE(toutes->isChecked());
    EXPECT_FALSE(ctx.etat.toutes_les_mesures);
    EXPECT_TRUE(saisie_dt()->isEnabled());
    EXPECT_TRUE(contenu()->rect().contains(toutes->geometry()));
    for (QWidget* autre : contenu()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (autre == toutes) continue;
        EXPECT_FALSE(autre->geometry().intersects(toutes->geometry())) << autre->objectName().toStdString();
    }

    montrer();
    // Taken before the tick, as the reference for the greyed look; the exact grey depends on the
    // style, so only a difference is required.
    const QColor avant = fond(saisie_dt());
    QTest::mouseClick(toutes, Qt::LeftButton, {}, QPoint(10, toutes->height() / 2));
    ASSERT_TRUE(toutes->isChecked());
    EXPECT_FALSE(saisie_dt()->isEnabled());
    EXPECT_NE(fond(saisie_dt()), avant) << "the greyed field must look greyed";
    QTest::mouseClick(btn_annuler_option(), Qt::LeftButton);
    EXPECT_FALSE(ctx.etat.toutes_les_mesures) << "Annuler applies nothing";

    montrer();
    // Set by code because a disabled field takes no keys. The box is still ticked, since
    // cancelling restores nothing.
    saisie_dt()->setText(QStringLiteral("2,5"));  // unreadable, but greyed
    valider();
    EXPECT_TRUE(dialogues.messages.empty());  // no refusal (a settings warning would be posted, not shown yet)
    EXPECT_TRUE(dial->isHidden());
    EXPECT_TRUE(ctx.etat.toutes_les_mesures);
    // The interval in the record stays at its former value: the greyed text is neither read nor
    // rewritten.
    EXPECT_EQ(ctx.etat.delta_t, 1);
    EXPECT_EQ(saisie_dt()->text(), QStringLiteral("2,5"));
    // The cancel before it asked for no redraw, so the total is one.
    EXPECT_EQ(redessins, 1);
    EXPECT_TRUE(QSettings().value(QString::fromLatin1(cle_toutes_les_mesures), false).toBool());

    // The next run, dialog built or not, reads it back.
    Contexte suivant;
    suivant.dialogues = &dialogues;
    FenetrePrincipale fenetre(suivant, res, 550, 20, 50);
    suivant.root = &fenetre;
    // Reads the settings without building a dialog, which shows that a recording can honour the
    // choice even if the Options are never opened.
    installer_options(suivant);
    EXPECT_TRUE(suivant.etat.toutes_les_mesures);
    DialOption* lu = installer_dial_option(suivant);
    EXPECT_TRUE(enfant<QCheckBox>(*lu, "case_toutes_mesures")->isChecked());
    EXPECT_FALSE(enfant<QLineEdit>(*lu, "saisie_dt")->isEnabled());

    // Unticked: the interval field is read again, and refuses its text; once corrected the box is
    // forgotten for the next run too.
    montrer();
    // Unticking brings "2,5" back under validation, still in the field from the accepted run
    // above.
    QTest::mouseClick(toutes, Qt::LeftButton, {}, QPoint(10, toutes->height() / 2));
    EXPECT_TRUE(saisie_dt()->isEnabled());
    // Cleared so that the first entry read below can only come from this validation.
    dialogues.messages.clear();
    valider();
    ASSERT_FALSE(dialogues.messages.empty());
    EXPECT_EQ(dialogues.messages[0].texte, QStringLiteral("Seuls les caractères 0123456789 .  sont autorisés."));
    // The refusal comes before the box is applied, so the record keeps the earlier choice although
    // the box now shows the opposite.
    EXPECT_TRUE(ctx.etat.toutes_les_mesures);
    taper(saisie_dt(), QStringLiteral("0.3"));
    valider();
    EXPECT_FALSE(ctx.etat.toutes_les_mesures);
    // The interval applied is not always the one typed: 0.3 gives 0.5 here, and elsewhere 0.75
    // gives 1.0 and 3.5 gives 4.0.
    EXPECT_EQ(ctx.etat.delta_t, 0.5);
    EXPECT_FALSE(QSettings().value(QString::fromLatin1(cle_toutes_les_mesures), true).toBool());
}

TEST_F(BancDialOption, OptionsButtonShowsTheDialogAndTheMainWindowKeepsInput) {
    // The active button is put in place of the inactive one by hand, so that the click has a
    // visible target without going through whatever normally swaps them.
    enfant<QPushButton>(*root, "btn_option_desactive")->hide();
    enfant<QPushButton>(*root, "btn_option_actif")->show();
    QTest::mouseClick(enfant<QPushButton>(*root, "btn_option_actif"), Qt::LeftButton);
    EXPECT_TRUE(dial->isVisible());
    EXPECT_FALSE(QApplication::activeModalWidget());  // modeless
    EXPECT_TRUE(root->isEnabled());
}

TEST_F(BancDialOption, DurationFieldTakesDigitsOnly) {
    montrer();
    QLineEdit* duree = saisie_duree();
    duree->setFocus();
    // Typed keys are judged one at a time: x and a are dropped, 1 and 2 stay.
    QTest::keyClicks(duree, "1x2a");
    EXPECT_EQ(duree->text(), QStringLiteral("12"));

    QApplication::clipboard()->setText(QStringLiteral("34a"));
    // A paste is judged as one piece, unlike typing: "34a" adds nothing, not even its digits,
    // while "34" is inserted at the cursor after 12.
    QTest::keyClick(duree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(duree->text(), QStringLiteral("12"));  // refused as a whole
    QApplication::clipboard()->setText(QStringLiteral("34"));
    QTest::keyClick(duree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(duree->text(), QStringLiteral("1234"));

    // Text set by code meets the same rule: the refused value leaves the previous text standing.
    duree->setText(QStringLiteral("12a"));
    EXPECT_EQ(duree->text(), QStringLiteral("1234"));
    duree->setText(QString());
    EXPECT_EQ(duree->text(), QString());
    // Leading zeros are legal in the field; they vanish only when the text is read as a number.
    duree->setText(QStringLiteral("007"));
    EXPECT_EQ(duree->text(), QStringLiteral("007"));
}

TEST_F(BancDialOption, EnterMovesRoundTheFieldsAndNeverValidates) {
    montrer();
    EXPECT_EQ(QApplication::focusWidget(), saisie_titre());  // the first showing
    saisie_dt()->setText(QStringLiteral("5"));
    // The first field is repeated at the end to close the ring, so step i goes from anneau[i] to
    // anneau[i + 1] without wrapping the index.
    const QLineEdit* anneau[] = {saisie_titre(), saisie_dt(), saisie_duree(), entry_tension_maxi(),
                                 saisie_titre()};
    saisie_duree()->setText(QStringLiteral("30"));
    // Each field now holds some text, so the check that arriving selects everything cannot pass on
    // an empty one.
    entry_tension_maxi()->setText(QStringLiteral("6"));
    for (int i = 0; i < 4; ++i) {
        // The key goes to whichever field has the focus, so each step starts where the last one
        // ended; that is why a wrong landing stops the test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QLineEdit* vers = anneau[i + 1];
        ASSERT_EQ(QApplication::focusWidget(), vers) << i;
        EXPECT_EQ(vers->selectedText(), vers->text()) << i;
    }
    // The keypad's Enter is a different key code from Return and must follow the same ring.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), saisie_dt());
    EXPECT_TRUE(dial->isVisible());
    // The interval field holds 5, yet the record is untouched: moving round applies nothing.
    EXPECT_EQ(ctx.etat.delta_t, 1);
    EXPECT_EQ(redessins, 0);
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(BancDialOption, ValidationThroughTheDialog) {
    // The rows run in order on one dialog, so each also starts from what the last one left. A
    // field reddened by one row must turn white in the next if its text is then accepted. In the
    // last two rows the interval is accepted and rewritten from 3.5 to 4.0 before the voltage is
    // refused.
    const struct {
        const char* dt;
        const char* tension;
        const char* texte_dt;       // saisie_dt afterwards
        const char* avertissement;  // nullptr: accepted
        bool dt_rouge, tension_rouge;
    } cas[] = {
        {"0.75", " 5", "1.0", nullptr, false, false},
        {"", "", "1", nullptr, false, false},
        {"2,5", "5", "2,5", "Seuls les caractères 0123456789 .  sont autorisés.", true, false},
        {"-1", "5", "-1", "La valeur doit être supérieure à 0 !", true, false},
        {"3.5", "-3", "4.0", "La tension maximale saisie doit être supérieure à 0 !", false, true},
        {"3.5", "abc", "4.0", "Seuls les caractères 0123456789 . - sont autorisés.", false, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.dt) + " / " + c.tension);
        montrer();
        dialogues.messages.clear();
        redessins = 0;
        // The field expected to be refused, or null when the row is accepted; the hook tests it
        // before reading any pixels.
        QLineEdit* refuse = c.dt_rouge ? saisie_dt() : c.tension_rouge ? entry_tension_maxi() : nullptr;
        bool rouge_avant = false;
        QWidget* focus_avant = nullptr;
        // The hook refers to variables of this round only, so it is replaced on every pass, before
        // anything can raise a warning.
        dialogues.pendant_avertissement = [&] {
            rouge_avant = refuse && fond(refuse) == rouge;
            focus_avant = QApplication::focusWidget();
        };
        taper(saisie_dt(), QString::fromUtf8(c.dt));
        taper(entry_tension_maxi(), QString::fromUtf8(c.tension));
        valider();

        EXPECT_EQ(saisie_dt()->text(), QString::fromUtf8(c.texte_dt));
        EXPECT_EQ(fond(saisie_dt()), c.dt_rouge ? rouge : blanc);
        EXPECT_EQ(fond(entry_tension_maxi()), c.tension_rouge ? rouge : blanc);
        if (c.avertissement) {
            // Exactly one warning: validation stops at the first bad field. The ASSERT also
            // protects the indexing below.
            ASSERT_EQ(dialogues.messages.size(), 1u);
            EXPECT_EQ(dialogues.messages[0].genre, QStringLiteral("avertissement"));
            EXPECT_EQ(dialogues.messages[0].titre, QStringLiteral("Erreur de saisie"));
            EXPECT_EQ(dialogues.messages[0].texte, QString::fromUtf8(c.avertissement));
            // The colour and focus are in place before the warning opens, so the user sees which
            // field is meant while reading it.
            EXPECT_TRUE(rouge_avant);
            EXPECT_EQ(focus_avant, refuse);
            EXPECT_TRUE(dial->isVisible());
            EXPECT_EQ(redessins, 0);
        } else {
            EXPECT_TRUE(dialogues.messages.empty());
            EXPECT_TRUE(dial->isHidden());
            EXPECT_EQ(redessins, 1);
        }
    }
    // The last case: a valid interval was applied before the voltage was refused; the fields
    // after it were not.
    EXPECT_EQ(ctx.etat.delta_t, 4);
    // The refused voltages, -3 and abc, never reached the record.
    EXPECT_EQ(ctx.etat.tension_maxi_saisie, QString());
}

// The red mark follows the last validation, not what the field holds or whether the dialog is
// showing: cancelling, reopening and retyping leave it, and only an accepted validation clears it.
TEST_F(BancDialOption, RefusedFieldStaysRedUntilAccepted) {
    montrer();
    taper(entry_tension_maxi(), QStringLiteral("-3"));
    valider();
    EXPECT_EQ(fond(entry_tension_maxi()), rouge);
    QTest::mouseClick(btn_annuler_option(), Qt::LeftButton);
    EXPECT_TRUE(dial->isHidden());
    montrer();
    EXPECT_EQ(fond(entry_tension_maxi()), rouge);  // also across a hiding
    taper(entry_tension_maxi(), QString());
    valider();
    EXPECT_EQ(fond(entry_tension_maxi()), blanc);
    EXPECT_TRUE(dial->isHidden());
}

TEST_F(BancDialOption, CancelKeepsTheTypedTextsForTheNextValidation) {
    montrer();
    // Moved away from its initial place, so that the later comparison shows the position survives
    // hiding.
    dial->move(dial->pos() + QPoint(40, 25));
    const QPoint position = dial->pos();
    taper(saisie_titre(), QStringLiteral("Charge de C"));
    taper(saisie_dt(), QStringLiteral("3.5"));
    taper(saisie_duree(), QStringLiteral("007"));
    taper(entry_tension_maxi(), QStringLiteral("6"));
    QTest::mouseClick(case_croix(), Qt::LeftButton, {}, QPoint(5, case_croix()->height() / 2));
    ASSERT_EQ(dial->var_croix(), 0);
    QTest::mouseClick(btn_annuler_option(), Qt::LeftButton);
    EXPECT_TRUE(dial->isHidden());

    // An untouched record gives the expected values, so this test does not depend on what the
    // defaults are.
    const EtatApplication defaut;
    EXPECT_EQ(ctx.etat.titre_graphique, defaut.titre_graphique);
    EXPECT_EQ(ctx.etat.delta_t, defaut.delta_t);
    EXPECT_EQ(ctx.etat.valeur_duree_saisie, defaut.valeur_duree_saisie);
    EXPECT_EQ(ctx.etat.tension_maxi_saisie, defaut.tension_maxi_saisie);
    // The dialog's own value is already 0; the record's changes only on validation.
    EXPECT_EQ(ctx.etat.graphique_croix, 1);
    EXPECT_EQ(redessins, 0);

    montrer();
    EXPECT_EQ(dial->pos(), position);
    EXPECT_EQ(saisie_titre()->text(), QStringLiteral("Charge de C"));
    EXPECT_EQ(saisie_dt()->text(), QStringLiteral("3.5"));
    // Must behave like Annuler: hide without applying, and keep the dialog alive, since the same
    // pointer is used again below.
    dial->close();  // the title bar's close button
    EXPECT_TRUE(dial->isHidden());
    EXPECT_EQ(ctx.etat.delta_t, defaut.delta_t);

    montrer();
    // Nothing is typed this time: the texts left by the cancelled session are what gets applied.
    valider();
    EXPECT_EQ(ctx.etat.titre_graphique, QStringLiteral("Charge de C"));
    EXPECT_EQ(ctx.etat.delta_t, 4);
    EXPECT_EQ(ctx.etat.valeur_duree_saisie, 7);
    // Reaches the record through the dialog's signal and the connection made in SetUp, unlike the
    // typed value checked just before.
    EXPECT_EQ(ctx.etat.duree_totale, 7);
    EXPECT_EQ(ctx.etat.tension_maxi_saisie, QStringLiteral("6"));
    EXPECT_EQ(ctx.etat.graphique_croix, 0);
    // The interval field is rewritten with the value applied; this one keeps its text even though
    // 7 was read from it.
    EXPECT_EQ(saisie_duree()->text(), QStringLiteral("007"));  // not rewritten
}

TEST_F(BancDialOption, ZeroDurationKeepsTheLastTotal) {
    montrer();
    taper(saisie_duree(), QStringLiteral("20"));
    valider();
    ASSERT_EQ(ctx.etat.duree_totale, 20);
    montrer();
    taper(saisie_duree(), QStringLiteral("0"));
    valider();
    // The typed value and the total part ways here: zero is recorded as typed, but the total of 20
    // from the earlier validation stands.
    EXPECT_EQ(ctx.etat.valeur_duree_saisie, 0);
    EXPECT_EQ(ctx.etat.duree_totale, 20);
    EXPECT_EQ(saisie_duree()->text(), QStringLiteral("0"));
}

TEST_F(BancDialOption, NewIntervalAppliesFromTheNextSampleOfARecording) {
    // The recording is started before the dialog opens, so the interval changes while samples are
    // being kept.
    debut_enregistrement(ctx);
    ASSERT_TRUE(ctx.etat.enregistrement);
    traiter_mesure(ctx, 100.0, 1.0);
    traiter_mesure(ctx, 100.5, 1.5);  // moves by more than the trigger's threshold
    // Half-second steps are exact in binary, so the loop ends on 103.0 itself, with no rounding
    // drift.
    for (double t = 101.0; t <= 103.0; t += 0.5) traiter_mesure(ctx, t, 2.0);
    const std::size_t avant = ctx.etat.mesure_temps1.size();
    ASSERT_GE(avant, 2u);
    // The last time kept under the old interval, from which the first new gap is measured.
    const double dernier = ctx.etat.mesure_temps1.back();

    montrer();
    taper(saisie_dt(), QStringLiteral("3"));
    valider();
    EXPECT_EQ(ctx.etat.delta_t, 3);
    EXPECT_TRUE(ctx.etat.enregistrement);

    for (double t = 103.5; t <= 110.0; t += 0.5) traiter_mesure(ctx, t, 2.0);
    const auto& temps = ctx.etat.mesure_temps1;
    // Asserted before indexing: temps[avant] exists only if a sample was kept after the change.
    ASSERT_GT(temps.size(), avant);
    // The new interval counts from the last kept sample, not from the validation. Only differences
    // are compared, so the origin of the stored times does not matter.
    EXPECT_GE(temps[avant] - dernier, 3.0);
    for (std::size_t i = avant + 1; i < temps.size(); ++i) EXPECT_GE(temps[i] - temps[i - 1], 3.0);
}

}  // namespace

// As the program installs the Options: the setting read at start-up, the dialog built at the
// first request, its requests passed on by the object the map connects.
TEST_F(BancDialOption, InstalledByTheProgramTheDialogWaitsForItsFirstRequest) {
    // Stands for a choice saved by an earlier run, so it must be written before the options are
    // installed below.
    QSettings().setValue(QString::fromLatin1(cle_carte_commande_charge), true);
    Contexte programme;
    programme.dialogues = &dialogues;
    FenetrePrincipale fenetre(programme, res, 550, 20, 50);
    programme.root = &fenetre;
    installer_acquisition(programme);
    ReglagesOptions* options = installer_options(programme);
    EXPECT_TRUE(programme.etat.carte_commande_charge);  // read by every recording, dialog or not
    // Null until the first request, so callers must not assume that a dialog exists.
    EXPECT_EQ(options->dialogue(), nullptr);
    int redessins_programme = 0;
    // A value no typed duration can give, since the field takes digits only; it tells a missing
    // signal from a duration of 0.
    long long duree = -1;
    QObject::connect(options, &ReglagesOptions::affiche_graphique, options, [&] { ++redessins_programme; });
    QObject::connect(options, &ReglagesOptions::fixer_duree_totale, options, [&](long long d) { duree = d; });

    // The fields show the record as it is at the first request.
    programme.etat.delta_t = 4;
    fenetre.show();
    // Builds the dialog and shows it, so its fields take the interval of 4 set after installation;
    // a dialog built at start-up would have missed it.
    options->option();
    DialOption* d = options->dialogue();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(enfant<QLineEdit>(*d, "saisie_dt")->text(), QStringLiteral("4"));
    EXPECT_TRUE(enfant<QCheckBox>(*d, "case_carte")->isChecked());

    enfant<QLineEdit>(*d, "saisie_duree")->setText(QStringLiteral("30"));
    QTest::mouseClick(enfant<QPushButton>(*d, "btn_valider_option"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    // The tests listen to the options object, not to the dialog, so this proves that the dialog's
    // request is passed on.
    EXPECT_EQ(redessins_programme, 1);
    EXPECT_EQ(duree, 30);
    EXPECT_EQ(programme.etat.valeur_duree_saisie, 30);
    options->option();
    EXPECT_EQ(options->dialogue(), d);  // one dialog, shown again
    EXPECT_TRUE(d->isVisible());
}
