#include "instrument/notices.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "core/differer.h"
#include "core/geometrie.h"
#include "ui/fenetre_principale.h"

namespace {

// While a notice is up the main window takes no input, as under a modal window: presses, keys,
// wheel turns and shortcuts aimed at it are dropped and bring the notice forward instead. Unlike
// Qt's own modality, close requests still reach the main window, so the quit question can always be
// asked. A close request on the notice itself is turned into a close request on the main window.
// The filter is a child of the notice and goes with it.
class GardeNotice : public QObject {
public:
    GardeNotice(QFrame* notice, QWidget* root) : QObject(notice), notice_(notice), root_(root) {
        notice->installEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* cible, QEvent* e) override {
        if (cible == notice_ && e->type() == QEvent::Close) {
            e->ignore();
            // The quit question opens from the event loop, not under the notice's own handler.
            if (root_) differer(root_, [root = root_] { root->close(); });
            return true;
        }
        if (!est_saisie(e->type()) || !root_ || !vers_fenetre_principale(cible)) return false;
        if (e->type() == QEvent::MouseButtonPress) {
            notice_->raise();
            notice_->activateWindow();
        }
        return true;
    }

private:
    static bool est_saisie(QEvent::Type t) {
        switch (t) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
                return true;
            default:
                return false;
        }
    }
    bool vers_fenetre_principale(QObject* cible) const {
        // Widgets of the main window, and objects (shortcuts) that belong to one.
        for (QObject* o = cible; o; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == root_.data();
        return false;
    }

    QFrame* notice_;
    QPointer<QWidget> root_;
};

// A frameless top-level window with a 3-pixel ridge border (line 1 + middle 1 + line 1),
// transient for the main window, holding the main window's input and kept above every window.
QFrame* fenetre_notice(QWidget* root, int largeur, int hauteur) {
    auto* f = new QFrame(root, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->setFrameStyle(QFrame::Box | QFrame::Raised);
    f->setLineWidth(1);
    f->setMidLineWidth(1);
    f->setFixedSize(largeur, hauteur);
    new GardeNotice(f, root);
    return f;
}

// A canvas of the given size with an image centred at (cx, cy).
QFrame* canvas_image(QWidget* parent, const char* nom, int largeur, int hauteur, const QPixmap& image, int cx, int cy) {
    auto* canvas = new QFrame(parent);
    canvas->setObjectName(QLatin1String(nom));
    canvas->setFixedSize(largeur, hauteur);
    auto* item = new QLabel(canvas);
    item->setPixmap(image);
    item->resize(image.size());
    item->move(cx - image.width() / 2, cy - image.height() / 2);
    return canvas;
}

// The grid sits centred in the fixed-size window, each cell with its own padding.
QGridLayout* grille_centree(QFrame* f) {
    auto* grille = new QGridLayout;
    grille->setSpacing(0);
    grille->setContentsMargins(0, 0, 0, 0);
    auto* exterieur = new QGridLayout(f);
    exterieur->setContentsMargins(f->frameWidth(), f->frameWidth(), f->frameWidth(), f->frameWidth());
    exterieur->setRowStretch(0, 1);
    exterieur->setRowStretch(2, 1);
    exterieur->setColumnStretch(0, 1);
    exterieur->setColumnStretch(2, 1);
    exterieur->addLayout(grille, 1, 1);
    return grille;
}

QWidget* avec_marges(QWidget* w, int gauche, int haut, int droite, int bas) {
    auto* cellule = new QWidget;
    auto* l = new QGridLayout(cellule);
    l->setContentsMargins(gauche, haut, droite, bas);
    l->addWidget(w, 0, 0);
    return cellule;
}

}  // namespace

QObject* construire_pb_connexion(FenetrePrincipale& root, std::function<void()> quitter,
                                 std::function<void()> demonstration, std::function<void()> sans_carte) {
    const Ressources& res = root.res;
    QFrame* f = fenetre_notice(&root, 700, 200);
    f->setObjectName(QStringLiteral("pb_connexion"));
    f->setWindowTitle(QString());
    QGridLayout* grille = grille_centree(f);

    QFrame* canvas = canvas_image(nullptr, "popup_canvas_connexion", 110, 120, res.icone_connexion, 50, 55);
    grille->addWidget(avec_marges(canvas, 20, 15, 20, 15), 0, 0, 2, 1);

    auto* label =
        new QLabel(QStringLiteral("La connexion avec le voltmètre a échoué, assurez-vous \nde l'avoir branché "
                                  "correctement.\n\nPatienter, tentative de reconnexion en cours..."));
    label->setObjectName(QStringLiteral("label_pb_connexion"));
    label->setFont(res.font_Roboto_14_Normal);
    grille->addWidget(avec_marges(label, 20, 20, 20, 20), 0, 1);

    auto* bouton = new QPushButton(QStringLiteral("Quitter"));
    bouton->setObjectName(QStringLiteral("btn_Quitter"));
    bouton->setFont(res.font_Roboto_14_Bold);
    // Nine characters wide, measured on the digit zero as text widths of buttons usually are.
    bouton->setFixedWidth(QFontMetrics(res.font_Roboto_14_Bold).horizontalAdvance(QLatin1Char('0')) * 9 + 12);
    // The shutdown destroys this very notice, so it runs once the click has been handled.
    QObject::connect(bouton, &QPushButton::clicked, f, [f, quitter = std::move(quitter)] {
        if (quitter) differer(f->parent() ? f->parent() : f, quitter);
    });
    // Room around a word, as the style gives "Quitter" within its nine characters.
    const auto largeur_texte = [&res](QPushButton* b) {
        b->setFixedWidth(
            std::max(b->sizeHint().width(), QFontMetrics(res.font_Roboto_14_Bold).horizontalAdvance(b->text()) + 24));
    };
    // "Démonstration" goes on with the virtual instrument, for a lesson prepared without the board.
    // Pressed once: the notice stays until the virtual instrument is found, like a board would be.
    auto* demo = new QPushButton(QStringLiteral("Démonstration"));
    demo->setObjectName(QStringLiteral("btn_Demonstration"));
    demo->setFont(res.font_Roboto_14_Bold);
    demo->setToolTip(texte_aide_demonstration());
    largeur_texte(demo);
    QObject::connect(demo, &QPushButton::clicked, f, [f, demo, demonstration = std::move(demonstration)] {
        demo->setEnabled(false);
        if (demonstration) differer(f->parent() ? f->parent() : f, demonstration);
    });
    // "Travailler sans la carte" lets the main window be used for files while the search goes on;
    // it destroys this notice, so it runs once the click has been handled.
    auto* sans = new QPushButton(QStringLiteral("Travailler sans la carte"));
    sans->setObjectName(QStringLiteral("btn_sans_carte"));
    sans->setFont(res.font_Roboto_14_Bold);
    sans->setToolTip(QStringLiteral("Ouvrir, modéliser et exporter des mesures déjà enregistrées ;\n"
                                    "la carte sera prise dès qu'elle sera branchée"));
    largeur_texte(sans);
    QObject::connect(sans, &QPushButton::clicked, f, [f, sans_carte = std::move(sans_carte)] {
        if (sans_carte) differer(f->parent() ? f->parent() : f, sans_carte);
    });
    // The button row: "Quitter" keeps its place against the right edge, the others before it.
    auto* rangee = new QWidget;
    auto* boutons = new QHBoxLayout(rangee);
    boutons->setContentsMargins(10, 5, 30, 5);
    boutons->setSpacing(10);
    boutons->addStretch(1);
    boutons->addWidget(sans);
    boutons->addWidget(demo);
    boutons->addWidget(bouton);
    grille->addWidget(rangee, 1, 1);

    centrefenetre(f);
    f->show();
    return f;
}

QObject* construire_dial_init(FenetrePrincipale& root) {
    const Ressources& res = root.res;
    QFrame* f = fenetre_notice(&root, 500, 110);
    f->setObjectName(QStringLiteral("dial_init"));
    f->setWindowTitle(QStringLiteral("Initialisation..."));
    try {
        f->setWindowIcon(Ressources::icone(QStringLiteral("logo.ico")));
    } catch (const ErreurRessource&) {
        // Start-up has already read every icon; a file gone since only costs the icon.
    }
    QGridLayout* grille = grille_centree(f);

    QFrame* canvas = canvas_image(nullptr, "canvas_init", 80, 80, res.icone_init, 38, 38);
    grille->addWidget(avec_marges(canvas, 10, 12, 10, 12), 0, 0);

    auto* label = new QLabel(QStringLiteral("Initialisation du voltmètre en cours, \n\nveuillez patienter..."));
    label->setObjectName(QStringLiteral("message_dial_init"));
    label->setFont(res.font_Roboto_14_Normal);
    auto* cellule = avec_marges(label, 20, 5, 20, 5);
    static_cast<QGridLayout*>(cellule->layout())->setAlignment(label, Qt::AlignLeft | Qt::AlignVCenter);
    grille->addWidget(cellule, 0, 1, Qt::AlignLeft);

    centrefenetre(f);
    f->show();
    return f;
}
