// The detached chart window opened from a real main window: its axes, curves and model, that it
// never changes once drawn, that closing releases it, and its image tool bar.

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "chart/detache/elements_detache.h"
#include "chart/etiquettes_detache.h"
#include "model/banc_modelisation.h"

namespace {

// Opens detached chart windows from the test bench's main chart and compares what they draw with
// the shared state in ctx. The tests first fill ctx (curves, display options, model, axis
// settings), then call detacher(), since a window takes its content when it opens and a later
// change needs a new window. Every window that detacher() opens goes into ouvertes, and TearDown
// deletes those still alive. File, message and clipboard traffic is read back from dialogues,
// which also supplies the chosen file name.
struct GraphiqueDetache : BancModelisation {
    std::vector<QPointer<FenetreDetachee>> ouvertes;

    // A QPointer turns null when its window is destroyed, so a window that a test has closed and
    // let go is skipped here and not deleted twice.
    void TearDown() override {
        for (auto& f : ouvertes)
            if (f) delete f.data();
    }

    FenetreDetachee* detacher() {
        FenetreDetachee* f = detacher_graphique(ctx);
        ouvertes.emplace_back(f);
        return f;
    }
    static QCPRange y(FenetreDetachee* f) { return graphique(f)->yAxis->range(); }
    static QCPRange x(FenetreDetachee* f) { return graphique(f)->xAxis->range(); }
};

TEST_F(GraphiqueDetache, TopIsAutomaticOrTheUserMaximum) {
    courbe(1, charge(4.9));
    // Main chart: refitted top trunc(max + 0.25) + 1.
    const double sommet_principal = ctx.legraphique->yAxis->range().upper;
    // With a peak of about 4.9 V: 4.9 + 0.25 = 5.15, truncated to 5, plus 1 gives 6. Peaks from
    // 4.75 V to just under 5.75 V give the same top.
    EXPECT_EQ(sommet_principal, 6);

    double maxi = 0;
    // The peak comes from the recorded samples, so the expected top follows the data. For 4.9 V it
    // is 4.9 * 1.05 = 5.145 V, well away from the main chart's 6 V.
    for (double u : ctx.etat.mesure_tension1) maxi = std::max(maxi, u);
    FenetreDetachee* automatique = detacher();
    EXPECT_EQ(y(automatique).lower, 0);
    EXPECT_NEAR(y(automatique).upper, maxi * 1.05, 0.05);  // the drawn curve's top and its margin
    EXPECT_NE(y(automatique).upper, sommet_principal);

    // The user maximum is held as text. Refreshing the main chart does not apply it to that
    // chart's axis, but the next detached window takes it as its exact top, with no 5 % margin.
    ctx.etat.tension_maxi_saisie = QStringLiteral("7.5");
    actualiser_graphique(ctx);
    EXPECT_EQ(ctx.legraphique->yAxis->range().upper, 6);  // the main chart shows its refit
    FenetreDetachee* utilisateur = detacher();
    EXPECT_EQ(y(utilisateur), QCPRange(0, 7.5));

    EXPECT_EQ(automatique->windowTitle(), "Condensateur");
    EXPECT_TRUE(automatique->isMaximized());
    EXPECT_TRUE(automatique->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(GraphiqueDetache, TakesTheTimeEndAndTheCurves) {
    courbe(1, charge());
    courbe(2, decharge());
    ctx.etat.affichage_tension2 = true;
    actualiser_graphique(ctx);
    // The set duration as the sample processing restores it, while the main chart shows its refit.
    ctx.etat.duree_totale = 60;
    FenetreDetachee* f = detacher();
    EXPECT_EQ(x(f), QCPRange(0, 60));
    ASSERT_EQ(graphique(f)->graphCount(), 2);
    QCPGraph* rouge = graphique(f)->graph(0);
    // Graphs are added in curve order: index 0 is curve 1 and index 1 is curve 2. The colours tell
    // them apart.
    EXPECT_EQ(rouge->pen().color(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(graphique(f)->graph(1)->pen().color(), QColor(0x04, 0x97, 0xF2));
    EXPECT_EQ(rouge->data()->size(), static_cast<int>(ctx.etat.mesure_temps1.size()));
    EXPECT_EQ(rouge->lineStyle(), QCPGraph::lsNone);
    EXPECT_EQ(rouge->scatterStyle().shape(), QCPScatterStyle::ssPlus);
    // An area of 100 square points is a side of 10 points; at 144 dpi a point is 2 pixels, hence a
    // cross of 20 pixels.
    EXPECT_DOUBLE_EQ(rouge->scatterStyle().size(), 10 * 144 / 72.0);  // area 100 square points
    EXPECT_EQ(graphique(f)->xAxis->label(), "Temps (s)");
    EXPECT_EQ(graphique(f)->yAxis->label(), "Tension (V)");
    EXPECT_EQ(graphique(f)->yAxis->labelFont().pixelSize(), 32);  // 16 points at 144 dpi
    // The title is the top cell of the plot layout. The cast gives null for another kind of
    // element, so the assertion must precede the reads below.
    auto* titre = qobject_cast<QCPTextElement*>(graphique(f)->plotLayout()->element(0, 0));
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->text(), "Tension en fonction du temps");
    EXPECT_EQ(titre->font().pixelSize(), 48);
    EXPECT_TRUE(titre->font().bold());
    EXPECT_EQ(titre->textColor(), QColor(0x05, 0x97, 0xF2));

    // Zero replaces the crosses with joined lines. A second window is opened because the first
    // keeps the style it was drawn with.
    ctx.etat.graphique_croix = 0;
    FenetreDetachee* lignes = detacher();
    EXPECT_EQ(graphique(lignes)->graph(0)->lineStyle(), QCPGraph::lsLine);
}

TEST_F(GraphiqueDetache, HiddenCurvesAreLeftOutWithOrWithoutTheModel) {
    courbe(1, charge());
    ctx.etat.affichage_tension1 = false;
    actualiser_graphique(ctx);
    FenetreDetachee* vide = detacher();
    EXPECT_EQ(graphique(vide)->graphCount(), 0);
    EXPECT_EQ(y(vide), QCPRange(0, 1));  // automatic scaling with nothing drawn
    // The time axis still ends at the set duration: it does not depend on a curve being drawn.
    EXPECT_EQ(x(vide).upper, ctx.etat.duree_totale);

    dial()->modelisation();  // the hidden active curve is still modelled
    ASSERT_TRUE(ctx.etat.affichage_modelisation);
    FenetreDetachee* modele = detacher();
    EXPECT_EQ(graphique(modele)->graphCount(), 1);
    // With no option on, only the model curve and the two value boxes (with the fit's quality
    // line under them when the fit gives it).
    EXPECT_EQ(elements_modele(graphique(modele)) - elements_modele(graphique(modele), "texte_qualite"), 3);
    // The three elements are also checked by name, so the total of 3 cannot be reached with a
    // duplicate or an unexpected item.
    EXPECT_EQ(elements_modele(graphique(modele), "modele"), 1);
    EXPECT_EQ(elements_modele(graphique(modele), "texte_E"), 1);
    EXPECT_EQ(elements_modele(graphique(modele), "texte_tau"), 1);
}

TEST_F(GraphiqueDetache, PlacesTheBoxesFromTheMainChartAxes) {
    // A user maximum of 10 V after a recording that peaked at 4.9 V: the detached axis runs to
    // 10 V, the boxes stand at half the main chart's refitted top of 6 V.
    ctx.etat.tension_maxi_saisie = QStringLiteral("10");
    courbe(1, charge(4.9));
    dial()->modelisation();
    dial()->fonction_regimes();
    FenetreDetachee* f = detacher();
    EXPECT_EQ(y(f), QCPRange(0, 10));
    auto* boite = element<QCPItemText>(graphique(f), "texte_E");
    ASSERT_NE(boite, nullptr);
    // Where the drawing puts them; the chart then moves them only as far as they need to stand
    // clear of each other.
    EXPECT_DOUBLE_EQ(etiquettes(f)->ancre_texte(boite).y(), 3);
    EXPECT_DOUBLE_EQ(etiquettes(f)->ancre_texte(boite).x(), 0.85 * ctx.legraphique->xAxis->range().upper);
    auto* regime = element<QCPItemText>(graphique(f), "label_transitoire");
    ASSERT_NE(regime, nullptr);
    // The same reference gives 1.8 V here, where the detached axis would give 3 V.
    EXPECT_DOUBLE_EQ(etiquettes(f)->ancre_texte(regime).y(), 0.3 * 6);
}

TEST_F(GraphiqueDetache, NeverChangesAfterItOpens) {
    courbe(1, charge());
    dial()->modelisation();
    FenetreDetachee* f = detacher();
    // Counts and ranges are copied before the state changes, because the same window is measured
    // again at the end.
    const int points = graphique(f)->graph(0)->data()->size();
    const int elements = elements_modele(graphique(f));
    const QCPRange ya = y(f), xa = x(f);

    dial()->fonction_asymptote();
    dial()->fonction_regimes();
    courbe(1, charge(9, 2));  // a new recording
    ctx.etat.affichage_tension2 = true;
    actualiser_graphique(ctx);

    EXPECT_EQ(graphique(f)->graph(0)->data()->size(), points);
    EXPECT_EQ(graphique(f)->graphCount(), 2);  // the curve and the model, nothing added
    EXPECT_EQ(elements_modele(graphique(f)), elements);
    EXPECT_EQ(y(f), ya);
    EXPECT_EQ(x(f), xa);
}

TEST_F(GraphiqueDetache, ClosingReleasesIt) {
    courbe(1, charge());
    dial()->modelisation();
    // Window and plot are watched by separate QPointers, to show that the plot is destroyed along
    // with its window.
    QPointer<FenetreDetachee> f = detacher();
    QPointer<QCustomPlot> plot = graphique(f);
    FenetreDetachee* autre = detacher();  // several may be open at once
    f->close();
    // Deletion on close is deferred to the event loop, so the pointer is not yet null when close()
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 5000));
    EXPECT_TRUE(plot.isNull());
    EXPECT_TRUE(autre->isVisible());
}

TEST_F(GraphiqueDetache, AClickOnTheMainChartOpensIt) {
    courbe(1, charge());
    auto detachees = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FenetreDetachee*>(w) && w->isVisible()) ++n;
        return n;
    };
    // The test compares with a count taken beforehand, so a detached window already on screen does
    // not distort the result.
    const int avant = detachees();
    // The press alone opens the window, before mousePress returns: no release is sent and the
    // count is read at once.
    QTest::mousePress(ctx.legraphique, Qt::LeftButton, {}, QPoint(400, 250));
    EXPECT_EQ(detachees(), avant + 1);
    // This window was not opened through detacher(), so it has to be found and registered for
    // TearDown.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FenetreDetachee*>(w)) ouvertes.emplace_back(f);
}

TEST_F(GraphiqueDetache, SavesAsPngSvgAndPdf) {
    courbe(1, charge());
    dial()->modelisation();
    dial()->fonction_regimes();
    FenetreDetachee* f = detacher();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());

    for (const char* nom : {"courbe.png", "courbe.svg", "courbe.pdf"}) {
        SCOPED_TRACE(nom);
        dialogues.fichier_choisi = dossier.filePath(QString::fromLatin1(nom));
        // Taken before the trigger, so each pass waits for its own request and not for one left by
        // the previous format.
        const auto demandes = dialogues.demandes_fichier.size();
        action(f, "action_enregistrer")->trigger();
        // The dialog opens from the event loop, after the action's handler.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogues.demandes_fichier.size() > demandes; }));
        // The file is read with no further wait, so it must be complete by the time the request is
        // seen.
        QFile fichier(dialogues.fichier_choisi);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        const QByteArray contenu = fichier.readAll();
        ASSERT_FALSE(contenu.isEmpty());
        if (dialogues.fichier_choisi.endsWith(".png")) {
            QImage image;
            EXPECT_TRUE(image.loadFromData(contenu, "PNG"));
            EXPECT_EQ(image.size(), graphique(f)->size());
        } else if (dialogues.fichier_choisi.endsWith(".svg")) {
            QXmlStreamReader xml(contenu);
            bool racine_svg = false;
            // The document is read to its end because a syntax error shows only once the reader
            // reaches it.
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && !racine_svg) racine_svg = xml.name() == u"svg";
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            EXPECT_TRUE(racine_svg);
        } else {
            EXPECT_TRUE(contenu.startsWith("%PDF"));
        }
    }
    EXPECT_TRUE(dialogues.messages.empty());
    ASSERT_EQ(dialogues.demandes_fichier.size(), 3u);
    const auto& demande = dialogues.demandes_fichier.front();
    EXPECT_EQ(demande.titre, "Enregistrer l'image");
    EXPECT_EQ(demande.filtres, (QStringList{"Image PNG (*.png)", "Image SVG (*.svg)", "Document PDF (*.pdf)"}));
    EXPECT_FALSE(demande.dossier.isEmpty());
}

TEST_F(GraphiqueDetache, SaveFailureShowsTheErrorAndCancelShowsNothing) {
    courbe(1, charge());
    FenetreDetachee* f = detacher();
    dialogues.fichier_choisi.clear();  // cancelled
    // Called directly, not through the action, so the result can be checked without running the
    // event loop.
    f->enregistrer_image();
    EXPECT_TRUE(dialogues.messages.empty());

    QTemporaryDir dossier;
    // The "absent" folder is never created, so the write fails in each of the three formats.
    for (const char* nom : {"absent/courbe.png", "absent/courbe.svg", "absent/courbe.pdf"}) {
        SCOPED_TRACE(nom);
        // Emptied on each pass so that exactly one message per format can be required.
        dialogues.messages.clear();
        dialogues.fichier_choisi = dossier.filePath(QString::fromLatin1(nom));
        f->enregistrer_image();
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_EQ(dialogues.messages[0].genre, "erreur");
        EXPECT_EQ(dialogues.messages[0].titre, "");
        EXPECT_EQ(dialogues.messages[0].texte,
                  message_echec_enregistrement(dialogues.fichier_choisi, {ResultatEcriture::Cause::dossier_absent, QString()}));
        // The expected text above comes from the program's own function, so this literal checks
        // the wording independently.
        EXPECT_TRUE(dialogues.messages[0].texte.contains(QStringLiteral("Le dossier n'existe pas ou plus")));
    }
}

TEST_F(GraphiqueDetache, CopiesTheImage) {
    courbe(1, charge());
    FenetreDetachee* f = detacher();
    // Unlike saving, copying is finished when trigger() returns, so there is nothing to wait for.
    action(f, "action_copier")->trigger();
    EXPECT_FALSE(dialogues.image_presse_papiers.isNull());
    EXPECT_EQ(dialogues.image_presse_papiers.size(), graphique(f)->size());
}

}  // namespace
