#include "fichiers/ouverture.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/contexte.h"
#include "core/dossiers.h"
#include "fichiers/lecture_fond.h"
#include "fichiers/lecture_mesures.h"
#include "ui/fenetre_principale.h"

namespace {

const QString titre_dialogue = QStringLiteral("Sélectionner un fichier");

const std::vector<double>& temps_courbe(const EtatApplication& e, int numero) {
    return numero == 1 ? e.mesure_temps1 : e.mesure_temps2;
}

// Hands a read curve to the acquisition for curve `numero`, after asking when that curve holds
// points. The acquisition writes it (and keeps what it replaces for Ctrl+Z).
bool placer_courbe(Contexte& ctx, int numero, CourbeLue& courbe, const QString& chemin) {
    if (ctx.etat.enregistrement) return false;
    if (!temps_courbe(ctx.etat, numero).empty()) {
        if (!ctx.dialogues->question(ctx.root, QStringLiteral("Tauvolt"),
                                     QStringLiteral("Remplacer la courbe %1 ?").arg(numero)))
            return false;
        // The question runs its own event loop: a recording may have started meanwhile.
        if (ctx.etat.enregistrement) return false;
    }
    if (ctx.ouverture)
        emit ctx.ouverture->remplacer_courbe(numero, courbe.temps, courbe.tensions, QFileInfo(chemin).fileName());
    return true;
}

// What a stop with data does to the window: the loaded curve is shown, Modéliser and Exporter are
// offered, and the redraw refits both axes (and duree_totale) to the data.
void apres_chargement(Contexte& ctx, const std::vector<int>& numeros) {
    for (int numero : numeros)
        if (ctx.ouverture) emit ctx.ouverture->afficher_oeil(numero);
    if (FenetrePrincipale* f = ctx.root) {
        f->offrir_modelisation(true);
        f->offrir_export(true);
    }
    if (ctx.ouverture) emit ctx.ouverture->affiche_graphique();
}

std::chrono::milliseconds delai_progression{500};

// True while a file is being read: a second load waits for no one and is refused silently.
bool lecture_en_cours = false;

// A read file that is dropped (refused, declined, cancelled) may have taken much memory: it is
// handed back to the system, not kept in the allocator's free lists for the rest of the session.
// From the event loop, once the boxes of the moment have been drawn.
void rendre_memoire() {
#if defined(__GLIBC__)
    QTimer::singleShot(0, [] { malloc_trim(0); });
#endif
}

// Reads the file on its own thread while the event loop goes on: the window repaints and answers,
// and after delai_progression a progress box offers "Annuler". Nothing of the record is touched
// here. The timers and the box live no longer than the reading: once it has ended, whatever the
// reason, no box of it can come, not even under the message that may follow.
ResultatLecture lire_en_fond(Contexte& ctx, const QString& chemin) {
    LectureFond lecture(chemin);
    QEventLoop boucle;
    std::unique_ptr<QProgressDialog> progression;
    QTimer rafraichir;
    QTimer delai;
    delai.setSingleShot(true);
    // The timers stop as soon as the reading reports its end: a timer due in the same pass of the
    // event loop would otherwise still run.
    QObject::connect(&lecture, &LectureFond::terminee, &boucle, [&] {
        delai.stop();
        rafraichir.stop();
        boucle.quit();
    });
    QObject::connect(&rafraichir, &QTimer::timeout, &boucle, [&] {
        if (progression && !progression->wasCanceled()) progression->setValue(lecture.avancement());
    });
    QObject::connect(&delai, &QTimer::timeout, &boucle, [&] {
        if (lecture.finie()) return;
        progression = std::make_unique<QProgressDialog>(
            QStringLiteral("Lecture du fichier « %1 »…").arg(QFileInfo(chemin).fileName()),
            QStringLiteral("Annuler"), 0, 1000, ctx.root);
        progression->setObjectName(QStringLiteral("progression_lecture"));
        progression->setWindowTitle(QStringLiteral("Ouverture en cours"));
        progression->setWindowModality(Qt::WindowModal);
        progression->setAutoClose(false);
        progression->setAutoReset(false);
        progression->setMinimumDuration(0);
        progression->setValue(lecture.avancement());
        // Once cancelled, the box stays hidden while the reader's thread winds down: a value set on
        // a reset QProgressDialog would show it again.
        QObject::connect(progression.get(), &QProgressDialog::canceled, &boucle, [&lecture, &rafraichir] {
            rafraichir.stop();
            lecture.annuler();
        });
        progression->show();
        rafraichir.start(50);
    });
    delai.start(delai_progression);
    // The loop ends when the reading does, or when the application quits meanwhile (the reading
    // is then cancelled).
    if (!lecture.finie()) boucle.exec();
    delai.stop();
    rafraichir.stop();
    progression.reset();
    return lecture.resultat();
}

// The reading, then a refusal reported; a cancel is not (the user asked for it).
ResultatLecture lire(Contexte& ctx, const QString& chemin) {
    lecture_en_cours = true;
    ResultatLecture r = lire_en_fond(ctx, chemin);
    lecture_en_cours = false;
    if (r.annulee) {
        rendre_memoire();
        return r;
    }
    if (!r.ok()) {
        rendre_memoire();
        ctx.dialogues->erreur(ctx.root, QStringLiteral("Ouverture impossible"), r.erreur);
    }
    return r;
}

}  // namespace

void regler_delai_progression(std::chrono::milliseconds delai) { delai_progression = delai; }

bool charger_fichier(Contexte& ctx, const QString& chemin, int numero) {
    if (ctx.etat.enregistrement || lecture_en_cours) return false;
    bool place = false;
    {
        ResultatLecture r = lire(ctx, chemin);
        if (!r.ok()) return false;
        auto choisie = r.courbes.begin();
        for (auto it = r.courbes.begin(); it != r.courbes.end(); ++it)
            if (it->numero == numero) choisie = it;
        place = placer_courbe(ctx, numero, *choisie, chemin);
    }
    if (!place) {
        rendre_memoire();
        return false;
    }
    apres_chargement(ctx, {numero});
    return true;
}

void ouvrir_fichier(Contexte& ctx, int numero) {
    if (ctx.etat.enregistrement || lecture_en_cours) return;
    const QString chemin = ctx.dialogues->fichier_ouverture(
        ctx.root, titre_dialogue, dossier_fichiers(),
        {QStringLiteral("Mesures (*.csv *.xlsx *.ods *.txt)"), QStringLiteral("Tous les fichiers (*.*)")});
    if (chemin.isEmpty()) return;
    retenir_dossier(chemin);
    charger_fichier(ctx, chemin, numero);
}

void charger_fichiers_demarrage(Contexte& ctx, const QStringList& fichiers) {
    if (lecture_en_cours) return;
    int prochaine = 1;
    std::vector<int> chargees;
    for (const QString& chemin : fichiers) {
        if (prochaine > 2) {
            ctx.dialogues->erreur(ctx.root, QStringLiteral("Ouverture impossible"),
                                  QStringLiteral("Deux courbes au plus : le fichier « %1 » n'est pas ouvert.")
                                      .arg(QFileInfo(chemin).fileName()));
            break;
        }
        ResultatLecture r = lire(ctx, chemin);
        if (r.annulee) break;
        if (!r.ok()) continue;
        int derniere = prochaine;
        for (CourbeLue& courbe : r.courbes) {
            // The first file's numbered sheets go back to their own curves; anything else fills the
            // next curve.
            const int numero = courbe.numero > 0 && prochaine == 1 ? courbe.numero : derniere;
            if (numero > 2 || !placer_courbe(ctx, numero, courbe, chemin)) continue;
            chargees.push_back(numero);
            derniere = numero + 1;
        }
        prochaine = std::max(prochaine, derniere);
    }
    if (chargees.empty()) return;
    apres_chargement(ctx, chargees);
    const EtatApplication& e = ctx.etat;
    if (e.temps_actifs().empty() && ctx.ouverture) emit ctx.ouverture->activer_courbe(e.focus_courbe1 ? 2 : 1);
}

OuvertureFichiers* installer_ouverture(Contexte& ctx) {
    if (!ctx.ouverture) ctx.ouverture = new OuvertureFichiers(ctx.root);
    return ctx.ouverture;
}
