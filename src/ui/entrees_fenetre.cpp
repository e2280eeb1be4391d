/*
 * Turns key presses and dropped files into the requests the main window already emits for its own
 * controls. Shortcuts pass through raccourci_permis at each activation and then click a visible
 * button or emit a signal of the window. Drops pass through an event filter, which accepts or
 * refuses them and defers the loading. Both read the recording flag and the active curve from the
 * shared state when they act, so nothing here has to be told of a change.
 */
#include "ui/entrees_fenetre.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

#include "core/contexte.h"
#include "core/differer.h"
#include "ui/fenetre_principale.h"

namespace {

// Returns the first local file among the URLs: web links are skipped and further files ignored. An
// empty string means there is nothing to load, and the event filter refuses the drag on it.
QString fichier_depose(const QMimeData* donnees) {
    if (!donnees || !donnees->hasUrls()) return {};
    for (const QUrl& url : donnees->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// Accepts a local file while no recording runs; the load itself waits for the event loop, so that
// its questions and messages never open inside the platform's drag-and-drop handling.
class DepotFichier : public QObject {
public:
    // The window is the parent and so destroys this object. Without setAcceptDrops the filter
    // would see no drag events at all.
    DepotFichier(FenetrePrincipale& fenetre, Contexte& ctx) : QObject(&fenetre), fenetre_(fenetre), ctx_(ctx) {
        fenetre.setAcceptDrops(true);
        fenetre.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        const auto type = evenement->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
        // The enter and move events derive from QDropEvent, so one cast serves the three types let
        // through above.
        auto* depot = static_cast<QDropEvent*>(evenement);
        const QString chemin = fichier_depose(depot->mimeData());
        // Tested on each event, so a recording that starts in mid-drag still turns the drop away.
        if (chemin.isEmpty() || ctx_.etat.enregistrement) {
            depot->ignore();
            return true;
        }
        depot->acceptProposedAction();
        if (type == QEvent::Drop) {
            FenetrePrincipale* f = &fenetre_;
            const Contexte* ctx = &ctx_;
            // The path is captured by copy because the mime data does not outlive the event. The
            // active curve is read when the deferred call runs, not at the moment of the drop.
            differer(objet, [f, ctx, chemin] { emit f->charger_fichier(chemin, ctx->etat.focus_courbe1 ? 1 : 2); });
        }
        return true;
    }

private:
    FenetrePrincipale& fenetre_;
    Contexte& ctx_;
};

}  // namespace

bool raccourci_permis(const QWidget* fenetre) {
    // An open menu counts as a popup, so it silences the shortcuts as a modal dialog does.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    if (QApplication::activeWindow() != fenetre->window()) return false;
    const QWidget* focus = QApplication::focusWidget();
    // qobject_cast gives null for a null pointer, so a window without any focused widget passes
    // these tests.
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
        qobject_cast<const QTextEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus))
        return false;
    // A combo box that is not editable takes no typed text and does not block the shortcuts.
    if (const auto* liste = qobject_cast<const QComboBox*>(focus); liste && liste->isEditable()) return false;
    return true;
}

void installer_entrees_fenetre(FenetrePrincipale& f, Contexte& ctx) {
    new DepotFichier(f, ctx);

    // Gives every shortcut the same guard and an object name such as "raccourci Ctrl+M". The
    // action is captured by copy, since it is called long after this lambda has returned.
    const auto raccourci = [&f](const QKeySequence& touches, auto action) {
        auto* s = new QShortcut(touches, &f);
        s->setObjectName(QStringLiteral("raccourci ") + touches.toString());
        s->setContext(Qt::WindowShortcut);
        // With auto-repeat, holding Space down would keep switching between start and stop.
        s->setAutoRepeat(false);
        QObject::connect(s, &QShortcut::activated, &f, [&f, action] {
            if (raccourci_permis(&f)) action();
        });
    };
    // A button acts only while it is placed: a shortcut never reaches a disabled look.
    const auto presser = [](QPushButton* b) {
        if (b->isVisible()) b->click();
    };
    // Stop is tried first. When neither button is visible, as before activer_commandes, presser
    // finds a hidden button and nothing happens.
    raccourci(QKeySequence(Qt::Key_Space), [&f, presser] {
        if (f.btn_stop_actif->isVisible())
            presser(f.btn_stop_actif);
        else
            presser(f.btn_acquisition_actif);
    });
    raccourci(QKeySequence(Qt::CTRL | Qt::Key_M), [&f, presser] { presser(f.btn_modelisation_actif); });
    // The Exporter button answers to presse_gauche, which comes from a real mouse press and not
    // from click(). The signal is therefore emitted directly, with the button's centre as the menu
    // position.
    raccourci(QKeySequence(Qt::CTRL | Qt::Key_E), [&f, &ctx] {
        if (f.btn_exporter_actif->isVisible())
            emit f.menu_context_exporter(f.btn_exporter_actif->mapToGlobal(f.btn_exporter_actif->rect().center()));
    });
    raccourci(QKeySequence(Qt::CTRL | Qt::Key_O),
              [&f, &ctx] { emit f.ouvrir_fichier(ctx.etat.focus_courbe1 ? 1 : 2); });
    // Like a press on the chart: the detached chart opens only between recordings.
    raccourci(QKeySequence(Qt::Key_F11), [&f, &ctx] {
        if (!ctx.etat.enregistrement) emit f.detacher_graphique();
    });
    // Undo and redo of the latest change of a curve's points (erase, file opened, recording).
    raccourci(QKeySequence(Qt::CTRL | Qt::Key_Z), [&f] { emit f.annuler_courbe(); });
    raccourci(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [&f] { emit f.retablir_courbe(); });
    raccourci(QKeySequence(Qt::CTRL | Qt::Key_Y), [&f] { emit f.retablir_courbe(); });
    raccourci(QKeySequence(Qt::Key_1), [&f] { emit f.activer_courbe(1); });
    raccourci(QKeySequence(Qt::Key_2), [&f] { emit f.activer_courbe(2); });

    f.btn_acquisition_actif->setToolTip(QStringLiteral("Démarrer l'acquisition (Espace)"));
    f.btn_stop_actif->setToolTip(QStringLiteral("Arrêter l'acquisition (Espace)"));
    f.btn_modelisation_actif->setToolTip(QStringLiteral("Modéliser la courbe active (Ctrl+M)"));
    f.btn_exporter_actif->setToolTip(QStringLiteral("Exporter les mesures (Ctrl+E)"));
    // Replaces the shorter tips set in the window's constructor. A single arg call fills every %1
    // in the text.
    for (int n : {1, 2})
        (n == 1 ? f.numero_courbe1 : f.numero_courbe2)
            ->setToolTip(QStringLiteral("Activer la courbe %1 (touche %1)\nClic droit : effacer la courbe ou y ouvrir "
                                        "un fichier (Ctrl+O pour la courbe active)\nCtrl+Z : annuler le dernier "
                                        "effacement, remplacement ou enregistrement")
                             .arg(n));
    f.canvas_medias->setToolTip(QStringLiteral("Cliquer sur le graphique pour l'agrandir (F11)"));
}
