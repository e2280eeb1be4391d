// The Classe tab of the series window on a real main window (offscreen): the benches of a class
// folder read and pooled, this bench's own file following its additions and deletions, benches
// and lines left out of the statistics, the class table copied and saved, files imported and
// dropped, a folder that is gone, and a folder that does not answer while the window goes on.
#include <gtest/gtest.h>

#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QListWidget>
#include <QMimeData>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "commun/disque_plein.h"
#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "conclusion/classe.h"
#include "conclusion/fenetre_serie.h"
#include "conclusion/onglet_classe.h"
#include "core/contexte.h"
#include "ui/fenetre_principale.h"

namespace {

// Gives the measurements one-minute steps from 10:00, so lines of one call can be told apart by
// date. minute goes straight into QTime, which has no minute 60, so a call can take at most sixty
// values. Separate calls such as serie_de({4.0}) and serie_de({5.0}) both start again at 10:00.
std::vector<MesureSerie> serie_de(const std::vector<double>& taus) {
    std::vector<MesureSerie> s;
    int minute = 0;
    for (double t : taus) {
        MesureSerie m;
        m.tau = t;
        m.u_tau = 0.01;
        m.E = 5.0;
        m.date = QDateTime(QDate(2027, 1, 4), QTime(10, minute++, 0));
        s.push_back(m);
    }
    return s;
}

std::size_t mesures_du_fichier(const QString& chemin) {
    QFile f(chemin);
    // The sentinel stands for a file that does not open, which differs from a readable file with
    // no measurements. The waits below poll for counts such as 1 or 2, so they go on polling while
    // the bench's file has not appeared yet.
    if (!f.open(QIODevice::ReadOnly)) return 9999;
    return lire_contenu_poste(f.readAll(), QFileInfo(chemin).fileName()).mesures.size();
}

// A folder that answers only when the test lets it.
struct DossierBloque : LecteurDossier {
    // Guards the three fields below, which the test thread and the thread that reads the folder
    // both use.
    std::mutex m;
    std::condition_variable cv;
    bool ouvert = false;
    // en_attente is incremented on entry and never lowered, so it counts calls that have arrived,
    // not calls still held. finis counts listings that are complete.
    int en_attente = 0, finis = 0;
    Liste lister(const QString& dossier, std::size_t maxi) override {
        std::unique_lock<std::mutex> verrou(m);
        ++en_attente;
        cv.notify_all();
        // The predicate covers spurious wake-ups, and lets a call that arrives after ouvrir() pass
        // without waiting.
        cv.wait(verrou, [this] { return ouvert; });
        // The lock is dropped before the real listing, so combien() and ouvrir() never wait for
        // the disk.
        verrou.unlock();
        Liste l = LecteurDossier::lister(dossier, maxi);
        // The count goes up just before the return: a test that sees finis >= 1 knows the listing
        // is done, not that the caller has handled it.
        const std::lock_guard<std::mutex> fin(m);
        ++finis;
        return l;
    }
    // Opens for good: nothing sets ouvert back to false, so one call releases the held readings
    // and all later ones.
    void ouvrir() {
        const std::lock_guard<std::mutex> verrou(m);
        ouvert = true;
        cv.notify_all();
    }
    // Takes a pointer to member so that either counter can be read under the lock, as in
    // combien(&DossierBloque::finis).
    int combien(int DossierBloque::*champ) {
        const std::lock_guard<std::mutex> verrou(m);
        return this->*champ;
    }
};

// Runs `repondre` on the "Mettre en commun" dialog once it is up, from the dialog's own loop.
void quand_le_dialogue_s_ouvre(std::function<void(QWidget*)> repondre) {
    // On the heap because the timer must outlive this function: it fires later, inside the loop
    // that the dialog runs. Call this before mettre_en_commun(), which returns only once the
    // dialog has been answered.
    auto* attente = new QTimer;
    QObject::connect(attente, &QTimer::timeout, [attente, repondre] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("dial_mise_en_commun") && w->isVisible()) {
                // Stopped before the answer, since repondre may let events run and a second tick
                // would answer the same dialog twice. The deletion is deferred because the lambda
                // being run, with its copy of repondre, belongs to this timer's connection.
                attente->stop();
                attente->deleteLater();
                repondre(w);
                return;
            }
    });
    attente->start(10);
}

}  // namespace

// Holds one simulated bench: its settings, its own data and the class share sit in three separate
// temporary folders. The members are destroyed in reverse order, so the windows go before the
// context and the folders they use.
struct BancOngletClasse : testing::Test {
    QTemporaryDir reglages, donnees, partage;
    Contexte ctx;
    FauxDialogues dialogues;
    Ressources res = Ressources::charger(1.0);
    std::unique_ptr<FenetrePrincipale> root;
    std::unique_ptr<FenetreSerie> fenetre;

    void SetUp() override {
        ASSERT_TRUE(reglages.isValid() && donnees.isValid() && partage.isValid());
        // The redirection must come before clear(), which would otherwise empty the settings of
        // whoever runs the tests. Both formats are redirected so that the choice of default format
        // does not matter.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, reglages.path());
        QSettings().clear();
        ctx.dialogues = &dialogues;
        root = std::make_unique<FenetrePrincipale>(ctx, res, 550, 20, 50);
        ctx.root = root.get();
    }
    void TearDown() override {
        // The window goes first, then the reader is withdrawn. The reader is set through a static
        // call, so a test's own one would otherwise carry over into the next test.
        fenetre.reset();
        OngletClasse::remplacer_lecteur(nullptr);
    }
    // The series window, as if this bench had shared `dossier` under `poste` at an earlier run.
    void ouvrir(const QString& dossier = {}, const QString& poste = QStringLiteral("Groupe 3")) {
        // The settings have to be in place before the window is built. With no folder given
        // nothing is written, and the tab starts in its "Pas de dossier de classe" state.
        if (!dossier.isEmpty()) {
            QSettings r;
            r.setValue("classe/dossier", dossier);
            r.setValue("classe/poste", poste);
        }
        fenetre = std::make_unique<FenetreSerie>(ctx, nullptr, donnees.filePath("serie_mesures.json"));
        fenetre->ouvrir();
        enfant<QTabWidget>(*fenetre, "onglets_serie")->setCurrentWidget(classe());
    }
    OngletClasse* classe() const { return fenetre->classe(); }
    QString statistiques() const { return enfant<QLabel>(*fenetre, "label_statistiques_classe")->text(); }
    QString etat() const { return enfant<QLabel>(*fenetre, "label_etat_classe")->text(); }
    // Runs the event loop while it waits, so results coming from the reading thread can be
    // delivered. Only the start of the text is compared: attendre_n(1) would also accept N = 10,
    // which cannot arise with the totals of 6 or less used here.
    bool attendre_n(int n) {
        return QTest::qWaitFor([&] { return statistiques().startsWith(QStringLiteral("Classe : N = %1").arg(n)); }, 10000);
    }
    // Publishes with lecteur_disque() rather than the tab's replaced reader, so a neighbour's file
    // can be laid down while a DossierBloque is still shut. The name also serves as the second
    // field of the bench's identity. A failed assertion here leaves this helper only, not the
    // calling test.
    void poste_voisin(const QString& nom, const std::vector<double>& taus) {
        ASSERT_FALSE(!publier_poste(partage.path(), {nom, nom}, serie_de(taus), QDateTime::currentDateTime(), lecteur_disque()));
    }
};

TEST_F(BancOngletClasse, PoolsTheFolderFollowsThisBenchAndLeavesOutWithoutDeleting) {
    poste_voisin("Groupe 1", {1.0, 2.0});
    poste_voisin("Groupe 2", {3.0, 6.0});
    // JSON cut off inside its first key: the file must be listed as ignored without costing the
    // two good ones.
    ASSERT_TRUE(ecrire_fichier(QDir(partage.path()).filePath("abime.classe.json"), "{\"serie_de"));
    ouvrir(partage.path());
    // Two lines from each neighbour and none yet from this bench: (1 + 2 + 3 + 6) / 4 = 3.
    ASSERT_TRUE(attendre_n(4)) << statistiques().toStdString();
    EXPECT_TRUE(statistiques().contains("τ moyen = 3")) << statistiques().toStdString();
    auto* liste = enfant<QListWidget>(*fenetre, "liste_postes_classe");
    // The two benches, then the ignored file, which keeps a row of its own at index 2.
    ASSERT_EQ(liste->count(), 3);
    EXPECT_TRUE(liste->item(2)->text().startsWith("abime.classe.json : ignoré")) << liste->item(2)->text().toStdString();
    EXPECT_TRUE(etat().contains("2 postes, 1 fichier ignoré")) << etat().toStdString();

    // This bench's additions and deletions reach its own file, then the class.
    const QString mien = QDir(partage.path()).filePath("Groupe_3.classe.json");
    // Adds 4.0 and 5.0, which takes the class from 4 lines to 6. The file is awaited first and the
    // pooled count after it, because writing and reading back are two separate steps.
    for (double tau : {4.0, 5.0}) {
        MesureSerie m = serie_de({tau})[0];
        ASSERT_TRUE(fenetre->ajouter(m));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return mesures_du_fichier(mien) == 2; }, 10000));
    ASSERT_TRUE(attendre_n(6));
    auto* tableau = enfant<QTableView>(*fenetre, "tableau_serie");
    // Row 0 is the 4.0 just added, so this bench keeps 5.0 and the class falls to 5 lines.
    tableau->selectRow(0);
    fenetre->supprimer_lignes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mesures_du_fichier(mien) == 1; }, 10000));
    ASSERT_TRUE(attendre_n(5));

    // Groupe 2 left out, then one line of Groupe 1: the table keeps every line.
    auto* poste2 = liste->findItems("Groupe 2", Qt::MatchStartsWith).value(0);
    ASSERT_TRUE(poste2);
    poste2->setCheckState(Qt::Unchecked);
    // Of the five lines, the 3.0 and 6.0 of Groupe 2 are out, which leaves 1.0, 2.0 and 5.0.
    EXPECT_TRUE(statistiques().startsWith("Classe : N = 3 (2 lignes hors statistiques)")) << statistiques().toStdString();
    auto* tableau_classe = enfant<QTableView>(*fenetre, "tableau_classe");
    ASSERT_EQ(tableau_classe->model()->rowCount(), 5);
    // Unticks the first line, the 1.0 of Groupe 1. The mean becomes (2.0 + 5.0) / 2 = 3.5.
    ASSERT_TRUE(tableau_classe->model()->setData(tableau_classe->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(statistiques().startsWith("Classe : N = 2")) << statistiques().toStdString();
    EXPECT_TRUE(statistiques().contains("τ moyen = 3.5")) << statistiques().toStdString();  // 2.0 and 5.0
    // ...and stays left out when the folder is read again.
    classe()->actualiser();
    // N is the same before and after this refresh, so attendre_n() could return before the folder
    // was read again. The end of the reading is awaited instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !classe()->lecture_en_cours(); }, 10000));
    EXPECT_TRUE(statistiques().startsWith("Classe : N = 2"));

    classe()->copier();
    // The heading and five lines: lines left out of the statistics are copied too.
    EXPECT_EQ(dialogues.texte_presse_papiers.count('\n'), 6);
    // The 3.0 of Groupe 2 with decimal commas and empty cells for R and C. The last column, "non",
    // marks a line that is out of the statistics.
    EXPECT_TRUE(dialogues.texte_presse_papiers.contains("Groupe 2\t3,0\t0,01\t5,0\tcharge\t\t\t2027-01-04 10:00:00\tnon"));
    dialogues.fichier_choisi = donnees.filePath("classe.csv");
    classe()->enregistrer_csv();
    QFile csv(dialogues.fichier_choisi);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The saved file must match, byte for byte, what the export function makes of the tab's
    // current benches and lines.
    EXPECT_EQ(csv.readAll(), contenu_csv_classe(classe()->postes(), classe()->lignes()));

    // The other benches' files are as they were.
    EXPECT_EQ(mesures_du_fichier(QDir(partage.path()).filePath("Groupe_1.classe.json")), 2u);
    // Groupe_1, Groupe_2, Groupe_3 and the damaged file. Hidden entries are counted so that a
    // leftover temporary file would show.
    EXPECT_EQ(QDir(partage.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(BancOngletClasse, AFolderThatIsGoneIsSaidAndTheSeriesGoesOn) {
    // The parent folder exists but this subfolder was never made, as when a share is not mounted.
    ouvrir(partage.path() + "/pas_monte");
    // The measurement is accepted before the state of the folder is known: adding does not depend
    // on the class.
    ASSERT_TRUE(fenetre->ajouter(serie_de({1.0})[0]));
    EXPECT_EQ(fenetre->serie().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return etat().contains("introuvable (partage non monté ?)"); }, 10000)) << etat().toStdString();
    // The series file is written as without a class folder.
    QFile f(fenetre->fichier());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(lire_contenu_serie(f.readAll()).mesures.size(), 1u);
}

TEST_F(BancOngletClasse, ABenchThatTookAnotherBenchsNameWritesNothingAndSaysSo) {
    // The neighbour's file already has the name that this bench's file would take,
    // Groupe_3.classe.json, but it was published under another identity.
    poste_voisin("Groupe 3", {1.0});
    ouvrir(partage.path(), "Groupe 3");
    ASSERT_TRUE(fenetre->ajouter(serie_de({7.0})[0]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return etat().contains("Un autre poste a déjà un fichier à ce nom"); }, 10000))
        << etat().toStdString();
    EXPECT_EQ(mesures_du_fichier(QDir(partage.path()).filePath("Groupe_3.classe.json")), 1u);
}

TEST_F(BancOngletClasse, ImportsSeveralFilesPickedOrDropped) {
    ouvrir();
    EXPECT_TRUE(etat().startsWith("Pas de dossier de classe")) << etat().toStdString();
    const QDir d(donnees.path());
    // Three kinds of file in one import: a CSV export, a series file in JSON, and bytes that are
    // not JSON at all.
    ASSERT_TRUE(ecrire_fichier(d.filePath("groupe4.csv"), contenu_csv_serie(serie_de({1.0, 1.2}))));
    ASSERT_TRUE(ecrire_fichier(d.filePath("serie_de_cle.json"), contenu_fichier_serie(serie_de({1.4}))));
    ASSERT_TRUE(ecrire_fichier(d.filePath("photo.json"), "\xff\xd8\xff"));
    dialogues.fichiers_a_ouvrir = {d.filePath("groupe4.csv"), d.filePath("serie_de_cle.json"), d.filePath("photo.json")};
    classe()->importer();
    // Two lines from the CSV and one from the JSON. The third file adds no line, only a row that
    // says it was ignored.
    ASSERT_TRUE(attendre_n(3)) << statistiques().toStdString();
    auto* liste = enfant<QListWidget>(*fenetre, "liste_postes_classe");
    ASSERT_EQ(liste->count(), 3);
    EXPECT_TRUE(liste->item(0)->text().startsWith("groupe4 — 2 mesures — importé")) << liste->item(0)->text().toStdString();
    EXPECT_TRUE(liste->item(2)->text().startsWith("photo.json : ignoré")) << liste->item(2)->text().toStdString();

    // Dropped on the window: a file imported again replaces its first reading.
    ASSERT_TRUE(ecrire_fichier(d.filePath("groupe4.csv"), contenu_csv_serie(serie_de({1.0, 1.2, 1.6}))));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(d.filePath("groupe4.csv"))});
    QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers before it returns, so the mime data on the stack is still alive while
    // the window handles both events.
    QCoreApplication::sendEvent(fenetre.get(), &entree);
    EXPECT_TRUE(entree.isAccepted());
    QDropEvent depot(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &depot);
    ASSERT_TRUE(attendre_n(4)) << statistiques().toStdString();
    EXPECT_EQ(liste->count(), 3);
}

TEST_F(BancOngletClasse, AFolderThatDoesNotAnswerNeverHoldsTheWindow) {
    DossierBloque bloque;
    // Installed before the window is built, so that its first reading of the folder is already
    // held.
    OngletClasse::remplacer_lecteur(&bloque);
    poste_voisin("Groupe 1", {1.0, 2.0});
    ouvrir(partage.path());
    // Waits until the reading is really inside lister(), so that what follows is checked while it
    // is held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloque.combien(&DossierBloque::en_attente) >= 1; }, 10000));
    EXPECT_TRUE(etat().contains("Lecture du dossier en cours…")) << etat().toStdString();
    // The reading hangs on the worker thread; the window answers and keeps the series.
    ASSERT_TRUE(fenetre->ajouter(serie_de({4.0})[0]));
    EXPECT_EQ(enfant<QTableView>(*fenetre, "tableau_serie")->model()->rowCount(), 1);
    bloque.ouvrir();
    // The neighbour's two lines and the 4.0 added during the wait.
    ASSERT_TRUE(attendre_n(3)) << statistiques().toStdString();
}

TEST_F(BancOngletClasse, AReadingThatEndsAfterTheWindowWentPostsNothing) {
    DossierBloque bloque;
    OngletClasse::remplacer_lecteur(&bloque);
    ouvrir(partage.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloque.combien(&DossierBloque::en_attente) >= 1; }, 10000));
    // The reading is still held here and is released on the next line, so closing the window must
    // not wait for it: that would be a deadlock.
    fenetre.reset();
    bloque.ouvrir();
    // The reading must run to its end without the window, since a result could only be posted
    // after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloque.combien(&DossierBloque::finis) >= 1; }, 10000));
    // Whatever it finished with is not delivered to the window that went.
    QCoreApplication::processEvents();
}

TEST_F(BancOngletClasse, MettreEnCommunRemembersTheFolderAndTheBenchAndStopsWithoutDeleting) {
    ouvrir();
    // Added while there is no class folder. This measurement must reach the share as soon as the
    // folder is chosen, without another addition.
    ASSERT_TRUE(fenetre->ajouter(serie_de({2.5})[0]));
    dialogues.dossier_choisi = partage.path();
    quand_le_dialogue_s_ouvre([](QWidget* d) {
        // With no folder shared yet there is nothing to stop.
        EXPECT_FALSE(enfant<QPushButton>(*d, "btn_arreter_classe")->isVisible());
        enfant<QPushButton>(*d, "btn_parcourir_classe")->click();
        auto* poste = enfant<QLineEdit>(*d, "champ_poste_classe");
        poste->selectAll();
        // Typed over the selected text. The slash and the dots do not reach the file name and the
        // space becomes an underscore, while the settings checked below keep the name as it was
        // typed.
        QTest::keyClicks(poste, "Groupe 5/..");
        EXPECT_EQ(enfant<QLabel>(*d, "label_fichier_poste")->text(), "Fichier de ce poste : Groupe_5.classe.json");
        enfant<QPushButton>(*d, "btn_partager_classe")->click();
    });
    // Blocks until the timer's answer has closed the dialog, so the checks below see the finished
    // result.
    classe()->mettre_en_commun();
    EXPECT_EQ(fenetre->findChild<QLineEdit*>("champ_dossier_classe"), nullptr);  // the dialog is gone
    const QSettings r;
    EXPECT_EQ(r.value("classe/dossier").toString(), partage.path());
    EXPECT_EQ(r.value("classe/poste").toString(), "Groupe 5/..");
    EXPECT_FALSE(r.value("classe/identifiant").toString().isEmpty());
    const QString mien = QDir(partage.path()).filePath("Groupe_5.classe.json");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mesures_du_fichier(mien) == 1; }, 10000));
    ASSERT_TRUE(attendre_n(1));

    quand_le_dialogue_s_ouvre([](QWidget* d) { enfant<QPushButton>(*d, "btn_arreter_classe")->click(); });
    classe()->mettre_en_commun();
    // A fresh QSettings, because what counts is that the stored key is gone.
    EXPECT_FALSE(QSettings().contains("classe/dossier"));
    EXPECT_TRUE(etat().startsWith("Pas de dossier de classe")) << etat().toStdString();
    // The file stays for the class; a new measurement no longer goes there.
    ASSERT_TRUE(fenetre->ajouter(serie_de({2.7})[0]));
    EXPECT_EQ(mesures_du_fichier(mien), 1u);
}

TEST_F(BancOngletClasse, AFullOrReadOnlyShareIsSaidAndTriedAgainOnceItTakesWritesAgain) {
    ouvrir(partage.path());
    const QString mien = QDir(partage.path()).filePath("Groupe_3.classe.json");
    struct Cas {
        int erreur;
        const char* texte;
    } cas[] = {{ENOSPC, "Le dossier de la classe est plein."}, {EROFS, "Le dossier de la classe est en lecture seule."}};
    std::size_t n = 0;
    // Each pass adds one measurement, 1.0 and then 2.0, and n is the number that the series and
    // then the shared file must hold.
    for (const Cas& c : cas) {
        {
            // Not one byte is accepted while this object lives. The inner braces end its life, and
            // with it the refusal, before the wait for the new attempt.
            DisqueQuiRefuse refus(0, c.erreur);
            ASSERT_TRUE(fenetre->ajouter(serie_de({1.0 + static_cast<double>(n)})[0]));
            ++n;
            ASSERT_TRUE(QTest::qWaitFor([&] { return etat().contains(c.texte); }, 10000)) << etat().toStdString();
            // The refusal on the share does not take the measurement out of the series.
            EXPECT_EQ(fenetre->serie().size(), n);
        }
        // The share takes writes again: the next refresh writes the whole series.
        ASSERT_TRUE(QTest::qWaitFor([&] { return mesures_du_fichier(mien) == n; }, 10000)) << c.texte;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !etat().contains(c.texte); }, 10000));
    }
}
