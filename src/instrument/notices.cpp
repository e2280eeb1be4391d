#include "instrument/notices.h"

#include <vector>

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
#include "ui/fenetre_principale.h"  // texte_aide_demonstration
#include "ui/ressources.h"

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

// Room around a word, as the style gives "Quitter" within its nine characters.
QPushButton* bouton(const Ressources& res, const QString& texte, const char* nom) {
    auto* b = new QPushButton(texte);
    b->setObjectName(QLatin1String(nom));
    b->setFont(res.font_Roboto_14_Bold);
    b->setFixedWidth(
        std::max(b->sizeHint().width(), QFontMetrics(res.font_Roboto_14_Bold).horizontalAdvance(texte) + 24));
    return b;
}

// A button whose action runs from the event loop, once the click has been handled: the action
// may destroy the notice.
void relier(QPushButton* b, QWidget* notice, std::function<void()> action) {
    QObject::connect(b, &QPushButton::clicked, notice, [notice, action = std::move(action)] {
        if (action) differer(notice->parentWidget() ? notice->parentWidget() : notice, action);
    });
}

// "Quitter", nine characters wide, measured on the digit zero as text widths of buttons usually are.
QPushButton* bouton_quitter(const Ressources& res) {
    auto* b = new QPushButton(QStringLiteral("Quitter"));
    b->setObjectName(QStringLiteral("btn_Quitter"));
    b->setFont(res.font_Roboto_14_Bold);
    b->setFixedWidth(QFontMetrics(res.font_Roboto_14_Bold).horizontalAdvance(QLatin1Char('0')) * 9 + 12);
    return b;
}

// The diagnosis' row: the explanation, selectable so that a command can be copied, and
// "Programmer la carte" beside it.
QWidget* rangee_diagnostic(const Ressources& res, QLabel*& explication, QPushButton*& programmer) {
    auto* rangee = new QWidget;
    rangee->setObjectName(QStringLiteral("rangee_diagnostic"));
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(20, 0, 20, 10);
    l->setSpacing(12);
    explication = new QLabel;
    explication->setObjectName(QStringLiteral("label_diagnostic"));
    QFont police = res.font_Roboto_14_Normal;
    police.setPointSizeF(res.font_Roboto_14_Normal.pointSizeF() * 11.0 / 14.0);
    explication->setFont(police);
    explication->setTextInteractionFlags(Qt::TextSelectableByMouse);
    explication->setStyleSheet(QStringLiteral("color: #8a1c00;"));
    l->addWidget(explication, 1, Qt::AlignVCenter);
    programmer = bouton(res, QStringLiteral("Programmer la carte"), "btn_programmer");
    l->addWidget(programmer, 0, Qt::AlignVCenter);
    return rangee;
}

}  // namespace

Notice::Notice(QWidget& root, const Ressources& res, QSize taille)
    : QFrame(&root, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), taille_(taille) {
    Q_UNUSED(res);
    // A 3-pixel ridge: line 1 + middle 1 + line 1.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    setMidLineWidth(1);
    setFixedSize(taille);
    new GardeNotice(this, &root);
}

void Notice::finir(QWidget* rangee, QLabel* explication, QPushButton* programmer, std::vector<QWidget*> autres) {
    explication_ = explication;
    programmer_ = programmer;
    avec_diagnostic_ = std::move(autres);
    avec_diagnostic_.push_back(rangee);
    for (QWidget* w : avec_diagnostic_) w->hide();
    centrefenetre(this);
    show();
}

void Notice::montrer_diagnostic(const Diagnostic& d) {
    const bool dit = !d.explication.isEmpty();
    explication_->setText(d.explication);
    programmer_->setVisible(!d.port_a_programmer.isEmpty());
    for (QWidget* w : avec_diagnostic_) w->setVisible(dit);
    // The notice's own size when there is nothing to explain; else what its content needs.
    layout()->activate();
    const QSize besoin = dit ? layout()->totalSizeHint() : taille_;
    setFixedSize(std::max(taille_.width(), besoin.width()), std::max(taille_.height(), besoin.height()));
    centrefenetre(this);
}

NoticeConnexion::NoticeConnexion(QWidget& root, const Ressources& res, ActionsNotice actions)
    : Notice(root, res, {700, 200}) {
    setObjectName(QStringLiteral("pb_connexion"));
    setWindowTitle(QString());
    QGridLayout* grille = grille_centree(this);

    QFrame* canvas = canvas_image(nullptr, "popup_canvas_connexion", 110, 120, res.icone_connexion, 50, 55);
    grille->addWidget(avec_marges(canvas, 20, 15, 20, 15), 0, 0, 2, 1, Qt::AlignTop);

    auto* label =
        new QLabel(QStringLiteral("La connexion avec le voltmètre a échoué, assurez-vous \nde l'avoir branché "
                                  "correctement.\n\nPatienter, tentative de reconnexion en cours..."));
    label->setObjectName(QStringLiteral("label_pb_connexion"));
    label->setFont(res.font_Roboto_14_Normal);
    grille->addWidget(avec_marges(label, 20, 20, 20, 20), 0, 1);

    QLabel* explication = nullptr;
    QPushButton* programmer = nullptr;
    QWidget* diagnostic = rangee_diagnostic(res, explication, programmer);
    grille->addWidget(diagnostic, 1, 1);
    relier(programmer, this, std::move(actions.programmer));

    // "Choisir le port…" when the board is there but not found among the ports (a chip of its own,
    // a port named otherwise); the choice is kept for the next runs.
    QPushButton* choisir = bouton(res, QStringLiteral("Choisir le port…"), "btn_choisir_port");
    choisir->setToolTip(QStringLiteral("Voir tous les ports série et choisir celui de la carte ;\n"
                                       "ce choix sera essayé en premier les fois suivantes"));
    relier(choisir, this, std::move(actions.choisir_port));
    // "Démonstration" goes on with the virtual instrument, for a lesson prepared without the board.
    // Pressed once: the notice stays until the virtual instrument is found, like a board would be.
    QPushButton* demo = bouton(res, QStringLiteral("Démonstration"), "btn_Demonstration");
    demo->setToolTip(texte_aide_demonstration());
    QObject::connect(demo, &QPushButton::clicked, demo, [demo] { demo->setEnabled(false); });
    relier(demo, this, std::move(actions.demonstration));
    // "Travailler sans la carte" lets the main window be used for files while the search goes on.
    QPushButton* sans = bouton(res, QStringLiteral("Travailler sans la carte"), "btn_sans_carte");
    sans->setToolTip(QStringLiteral("Ouvrir, modéliser et exporter des mesures déjà enregistrées ;\n"
                                    "la carte sera prise dès qu'elle sera branchée"));
    relier(sans, this, std::move(actions.sans_carte));
    QPushButton* quitter = bouton_quitter(res);
    relier(quitter, this, std::move(actions.quitter));

    // The button row, under the picture and the texts: "Quitter" keeps its place against the right
    // edge, the others before it.
    auto* rangee = new QWidget;
    auto* boutons = new QHBoxLayout(rangee);
    boutons->setContentsMargins(10, 5, 30, 5);
    boutons->setSpacing(8);
    boutons->addStretch(1);
    for (QPushButton* b : {choisir, sans, demo, quitter}) boutons->addWidget(b);
    grille->addWidget(rangee, 2, 0, 1, 2);

    finir(diagnostic, explication, programmer, {});
}

NoticeInitialisation::NoticeInitialisation(QWidget& root, const Ressources& res, ActionsNotice actions)
    : Notice(root, res, {500, 110}) {
    setObjectName(QStringLiteral("dial_init"));
    setWindowTitle(QStringLiteral("Initialisation..."));
    try {
        setWindowIcon(Ressources::icone(QStringLiteral("logo.ico")));
    } catch (const ErreurRessource&) {
        // Start-up has already read every icon; a file gone since only costs the icon.
    }
    QGridLayout* grille = grille_centree(this);

    QFrame* canvas = canvas_image(nullptr, "canvas_init", 80, 80, res.icone_init, 38, 38);
    grille->addWidget(avec_marges(canvas, 10, 12, 10, 12), 0, 0);

    auto* label = new QLabel(QStringLiteral("Initialisation du voltmètre en cours, \n\nveuillez patienter..."));
    label->setObjectName(QStringLiteral("message_dial_init"));
    label->setFont(res.font_Roboto_14_Normal);
    auto* cellule = avec_marges(label, 20, 5, 20, 5);
    static_cast<QGridLayout*>(cellule->layout())->setAlignment(label, Qt::AlignLeft | Qt::AlignVCenter);
    grille->addWidget(cellule, 0, 1, Qt::AlignLeft);

    QLabel* explication = nullptr;
    QPushButton* programmer = nullptr;
    QWidget* diagnostic = rangee_diagnostic(res, explication, programmer);
    grille->addWidget(diagnostic, 1, 0, 1, 2);
    // The explanation's width goes to the text's column: the text stays beside the picture.
    grille->setColumnStretch(1, 1);
    relier(programmer, this, std::move(actions.programmer));

    // The way out once the wait is explained: the program can be left from here too.
    auto* rangee = new QWidget;
    auto* boutons = new QHBoxLayout(rangee);
    boutons->setContentsMargins(10, 0, 20, 10);
    boutons->addStretch(1);
    QPushButton* quitter = bouton_quitter(res);
    relier(quitter, this, std::move(actions.quitter));
    boutons->addWidget(quitter);
    grille->addWidget(rangee, 2, 0, 1, 2);

    finir(diagnostic, explication, programmer, {rangee});
}

NoticeConnexion* construire_pb_connexion(QWidget& root, const Ressources& res, ActionsNotice actions) {
    return new NoticeConnexion(root, res, std::move(actions));
}

NoticeInitialisation* construire_dial_init(QWidget& root, const Ressources& res, ActionsNotice actions) {
    return new NoticeInitialisation(root, res, std::move(actions));
}
