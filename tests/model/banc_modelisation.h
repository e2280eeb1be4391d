#pragma once
// A real main window (1920 × 1080 tier) with the main chart, the curve slots and the Modelling
// dialog installed and connected as start-up connects them; the message boxes and file dialogs are answered by
// FauxDialogues. For the offscreen widget tests of model/ and chart/detache/. The user settings
// (the origin of the law) live in a folder of the test's own, empty at the start of each test.

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "acquisition/acquisition.h"
#include "app/cablage.h"
#include "chart/graphique_detache.h"
#include "chart/graphique_principal.h"
#include "commun/faux_dialogues.h"
#include "core/contexte.h"
#include "model/enregistrement_synthetique.h"
#include "model/modelisation.h"
#include "ui/fenetre_principale.h"

struct BancModelisation : testing::Test {
    QTemporaryDir reglages;
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;

    void SetUp() override {
        ASSERT_TRUE(reglages.isValid());
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, reglages.path());
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
        installer_graphique(ctx, 9.3, 5.4);
        SousSystemes s;
        s.courbes = installer_acquisition(ctx);
        modele = installer_modelisation_differee(ctx);
        // The program builds the dialog when the model is first turned on; the dialog's own
        // tests read it from the start.
        if (dialogue_d_avance()) modele->dialogue();
        s.modelisation = modele;
        completer(s);
        // Connected as start-up connects them.
        Cablage{ctx, s};
        root->show();
    }
    // A fixture that adds subsystems installs them here, before the connections are made.
    virtual void completer(SousSystemes&) {}
    // False: the dialog is left to be built on demand, as in the program.
    virtual bool dialogue_d_avance() const { return true; }

    ModelisationDifferee* modele = nullptr;

    DialModelisation* dial() const { return static_cast<DialModelisation*>(ctx.dial_modelisation); }

    // Puts a finished recording into curve `numero` and redraws, as the end of a recording does.
    void courbe(int numero, const CourbeSynthetique& c) {
        (numero == 1 ? ctx.etat.mesure_temps1 : ctx.etat.mesure_temps2) = c.t;
        (numero == 1 ? ctx.etat.mesure_tension1 : ctx.etat.mesure_tension2) = c.u;
        actualiser_graphique(ctx);
    }
    static CourbeSynthetique charge(double E = 4.9, double tau = 4.7) {
        return enregistrement_synthetique(true, E, tau, 0.5, 30);
    }
    static CourbeSynthetique decharge(double E = 4.9, double tau = 3.2) {
        return enregistrement_synthetique(false, E, tau, 0.5, 30);
    }
    // A charge to 4.9 V with tau = 3 s for 15 s, then a discharge with tau = 2 s until 30 s.
    static CourbeSynthetique charge_puis_decharge() {
        CourbeSynthetique c = enregistrement_synthetique(true, 4.9, 3, 0.5, 15);
        const CourbeSynthetique d = enregistrement_synthetique(false, c.u.back(), 2, 0.5, 15, 7);
        for (std::size_t i = 1; i < d.t.size(); ++i) {
            c.t.push_back(15 + d.t[i]);
            c.u.push_back(d.u[i]);
        }
        return c;
    }

    // Graphs and items of the model in a chart (`nom`: of that role alone). The model names each
    // element after its role; the curves and the hover label have no name, and the measuring
    // cursors' and the tangent tool's names are theirs.
    static bool du_modele(const QObject* o, const QString& nom) {
        const QString n = o->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("curseur_")) || n.startsWith(QLatin1String("etiquette_")) ||
            n == QLatin1String("lecture_curseurs") || n.startsWith(QLatin1String("tangente_")) ||
            n == QLatin1String("lecture_tangente"))
            return false;
        return nom.isEmpty() || n == nom;
    }
    static int elements_modele(QCustomPlot* plot, const QString& nom = {}) {
        int n = 0;
        for (int i = 0; i < plot->graphCount(); ++i)
            if (du_modele(plot->graph(i), nom)) ++n;
        for (int i = 0; i < plot->itemCount(); ++i)
            if (du_modele(plot->item(i), nom)) ++n;
        return n;
    }
    template <typename T>
    static T* element(QCustomPlot* plot, const QString& nom) {
        for (int i = 0; i < plot->itemCount(); ++i)
            if (plot->item(i)->objectName() == nom) return qobject_cast<T*>(plot->item(i));
        return nullptr;
    }
};
