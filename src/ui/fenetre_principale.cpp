// The main window: every widget built once, at its fixed pixel position, in the order in which
// later widgets lie on top of earlier ones. Positions inside a framed canvas are measured from
// the canvas's outer corner (its frame is drawn around the content, over the same pixels).
// UI thread only.

#include "ui/fenetre_principale.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

#include "core/contexte.h"
#include "core/differer.h"
#include "ui/entrees_fenetre.h"

namespace {

const QColor couleur_cadre_clair{0xD9, 0xD9, 0xD9};
const QColor couleur_titre{0xEB, 0xE8, 0x38};
const QColor couleur_orange{0xED, 0x7D, 0x31};
const QColor couleur_lecture{0xF0, 0xF0, 0xF0};
// Caption colour of a command that is not on offer; colorer_label switches between it and black.
const QColor couleur_label_inactif{0x52, 0x52, 0x52};
const QColor couleur_chiffre1{0xDD, 0x00, 0x00};
const QColor couleur_chiffre2{0x04, 0x97, 0xF2};
const QColor couleur_rouge{0xFF, 0x00, 0x00};

constexpr int largeur_colonne = 1024;
// The three heights from here on serve both to place the rows and to add up the total in
// hauteur_contenu, so a change reaches both.
constexpr int hauteur_tableau_de_bord = 114;
constexpr int espace_sous_tableau = 13;
constexpr int hauteur_deco = 30;

// Changes only the Window role of a copy of the widget's palette, so text colours set earlier
// survive. Without autoFillBackground a child widget would let its parent show through instead of
// painting this colour.
void peindre_fond(QWidget* w, const QColor& couleur) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, couleur);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A plain container (margin, frame or canvas) of `interieur` pixels with an optional frame of
// `bord` pixels around it; the widget's geometry includes the frame.
QFrame* cadre(QWidget* parent, const char* nom, QPoint position, QSize interieur, const QColor& fond, int bord = 0,
              const QColor& couleur_bord = couleur_bk) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(nom));
    peindre_fond(f, fond);
    if (bord > 0) {
        QPalette p = f->palette();
        p.setColor(QPalette::WindowText, couleur_bord);  // a plain Box frame is drawn in WindowText
        f->setPalette(p);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        f->setLineWidth(bord);
    }
    // An interior of 260 x 75 with a 3-pixel frame gives a widget of 266 x 81. Children are placed
    // from the outer corner, so (0, 0) lies on the frame.
    f->setGeometry(QRect(position, interieur + QSize(2 * bord, 2 * bord)));
    return f;
}

QWidget* marge(QWidget* parent, int y, int hauteur) {
    auto* m = new QWidget(parent);
    // Every margin strip carries this same object name, so a search by name cannot tell one from
    // another.
    m->setObjectName(QStringLiteral("canvas_marge"));
    peindre_fond(m, couleur_bk);
    m->setGeometry(0, y, largeur_colonne, hauteur);
    return m;
}

// A flat image button: the image is its only content and its background stays couleur_bk
// also while it is pressed.
template <typename Bouton = QPushButton>
Bouton* bouton_image(QWidget* parent, const char* nom, const QPixmap& image, QPoint position, bool actif) {
    auto* b = new Bouton(parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setFlat(true);
    // A focused button would take Space for itself, while the window uses that key as its
    // acquisition shortcut.
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; margin: 0px; background: %1; }"
                                    "QPushButton:pressed, QPushButton:hover { background: %1; }")
                         .arg(couleur_bk.name()));
    b->setIcon(QIcon(image));
    // Logical size, not device pixels: an image of 160 x 160 pixels with a ratio of 2 makes an 80
    // x 80 button.
    const QSize taille = image.deviceIndependentSize().toSize();
    b->setIconSize(taille);
    b->setGeometry(QRect(position, taille));
    if (actif) b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* texte(QWidget* parent, const char* nom, const QString& contenu, const QFont& police, const QColor& couleur,
              QPoint position, int largeur_mini = 0) {
    auto* l = new QLabel(contenu, parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setFont(police);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, couleur);
    l->setPalette(p);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for longer texts that other subsystems put in later, since nothing resizes the label.
    const QSize juste = l->sizeHint();
    // With a minimum of 430, a text 150 pixels wide still gets 430, while one of 500 keeps its
    // 500. The default minimum of 0 gives the text just its own width.
    l->setGeometry(position.x(), position.y(), std::max(juste.width(), largeur_mini), juste.height());
    return l;
}

QLabel* image(QWidget* parent, const char* nom, const QPixmap& pixmap, QPoint position) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setPixmap(pixmap);
    l->setGeometry(QRect(position, pixmap.deviceIndependentSize().toSize()));
    return l;
}

// A label `caracteres` characters wide (of the width of the digit 0), its text centred.
template <typename Label = QLabel>
Label* label_large(QWidget* parent, const char* nom, const QString& contenu, const QFont& police, const QColor& couleur,
                   const QColor& fond, int caracteres, QPoint position) {
    auto* l = new Label(contenu, parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setFont(police);
    QPalette p = l->palette();
    // The active and inactive groups get the same colour, so the label looks alike whether or not
    // its window is the active one.
    p.setColor(QPalette::Active, QPalette::WindowText, couleur);
    p.setColor(QPalette::Inactive, QPalette::WindowText, couleur);
    // Disabled (the curve digits during a recording): the toolkit's grey vanishes on the orange of
    // the active box, so the digit is dimmed instead, still readable on either background.
    QColor estompee = couleur;
    estompee.setAlpha(110);
    p.setColor(QPalette::Disabled, QPalette::WindowText, estompee);
    l->setPalette(p);
    // Must follow setPalette: it starts from the label's current palette and so keeps the three
    // text colours just stored there.
    peindre_fond(l, fond);
    l->setAlignment(Qt::AlignCenter);
    const QFontMetrics fm(police);
    constexpr int marge_interne = 3;
    // With digits 18 pixels wide, 10 characters give 10 * 18 + 2 * 3 = 186 pixels. The width comes
    // from the count and not from the text, so the label keeps its size when the text changes.
    l->setGeometry(position.x(), position.y(), caracteres * fm.horizontalAdvance(u'0') + 2 * marge_interne,
                   fm.height() + 2 * marge_interne);
    return l;
}

// Shows a widget at its place, above its siblings.
void placer(QWidget* w, int x, int y) {
    w->move(x, y);
    w->show();
    w->raise();
}

// The toolkit gives a disabled widget no mouse press, yet while a recording keeps the curve digits
// disabled a right press on one still posts its erase menu (whose entry then does nothing). While
// the digit is enabled its own press handler posts the menu and this filter stands aside.
class MenuSurNumeroInactif : public QObject {
public:
    // An event filter runs before QWidget::event, which is where presses on a disabled widget are
    // dropped. The digit is the parent and destroys the filter with itself.
    MenuSurNumeroInactif(QWidget* numero, QMenu* menu) : QObject(numero), menu_(menu) {
        numero->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::MouseButtonPress || !menu_) return false;
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        // False hands the event on to the label, so an enabled digit handles its own presses and a
        // left press on a disabled one has no effect.
        if (static_cast<QWidget*>(objet)->isEnabled() || souris->button() != Qt::RightButton) return false;
        menu_->popup(souris->globalPosition().toPoint());
        return true;
    }

private:
    // Becomes null by itself if the menu is destroyed before the digit, which the filter tests
    // before using it.
    QPointer<QMenu> menu_;
};

}  // namespace

QString texte_aide_demonstration() {
    return QStringLiteral("Utiliser le voltmètre simulé (un circuit RC virtuel) à la place de la carte");
}

// Reports the button and the screen position without judging them; the connected slot chooses
// between activating and opening a menu. Accepting the event keeps the press from going on to the
// parent widget.
void LabelCliquable::mousePressEvent(QMouseEvent* e) {
    emit presse(e->button(), e->globalPosition().toPoint());
    e->accept();
}

// Acts on the press instead of the release. The base handler runs first because it is what puts
// the button down, and setDown(false) has to undo that before the signal opens a menu.
void BoutonPression::mousePressEvent(QMouseEvent* e) {
    QPushButton::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) {
        // The menu opened on this press takes the mouse; the button must not stay down behind it.
        const QPoint position = e->globalPosition().toPoint();
        setDown(false);
        emit presse_gauche(position);
    }
}

void PointRouge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(couleur_rouge, 1));
    p.setBrush(couleur_rouge);
    // Drawn half a pen width inside the edges so that the outline is not cut: an 11 x 11 widget
    // gets a circle 10 pixels across, starting at (0.5, 0.5).
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void FenetrePrincipale::colorer_label(QLabel* label, bool actif) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, actif ? QColor(Qt::black) : couleur_label_inactif);
    label->setPalette(p);
}

void FenetrePrincipale::colorer_fond(QWidget* widget, const QColor& couleur) { peindre_fond(widget, couleur); }

// Adds up the rows in the order in which the constructor places them, so a row added or resized
// there must be changed here too. With h_frame_centre = 500, pad_y = 10 and margey = 20 the sum is
// 20 + 74 + 29 + 500 + 10 + 114 + 13 + 30 = 790.
int FenetrePrincipale::hauteur_contenu(int h_frame_centre, int pad_y, int margey) {
    // The title band's 70 pixels of interior and its 2-pixel frame above and below, as
    // canvas_titre is built.
    constexpr int hauteur_titre = 70 + 2 * 2;
    return margey + hauteur_titre + (pad_y + 19) + h_frame_centre + pad_y + hauteur_tableau_de_bord +
           espace_sous_tableau + hauteur_deco;
}

FenetrePrincipale::FenetrePrincipale(Contexte& ctx, const Ressources& ressources, int h_frame_centre, int pad_y,
                                     int margey)
    : res(ressources), ctx_(ctx) {
    setObjectName(QStringLiteral("root"));
    peindre_fond(this, couleur_bk);
    setWindowTitle(QStringLiteral("Tauvolt"));
    setWindowIcon(Ressources::icone(QStringLiteral("logo.ico")));

    const int hauteur = hauteur_contenu(h_frame_centre, pad_y, margey);
    fenetre = new QWidget(this);
    fenetre->setObjectName(QStringLiteral("fenetre"));
    peindre_fond(fenetre, couleur_bk);
    fenetre->setGeometry(0, 0, largeur_colonne, hauteur);

    // Rows 0 to 2: top margin, title band, margin.
    int y = 0;
    marge(fenetre, y, margey);
    y += margey;
    // The title band stretches across the column, less 38 px on each side.
    canvas_titre =
        cadre(fenetre, "canvas_titre", {38, y}, {largeur_colonne - 2 * 38 - 4, 70}, couleur_bk, 2, couleur_cadre_clair);
    label_titre = new QLabel(QStringLiteral("Tauvolt"), canvas_titre);
    label_titre->setObjectName(QStringLiteral("label_titre"));
    label_titre->setFont(res.font_Roboto_32_Bold);
    {
        QPalette p = label_titre->palette();
        p.setColor(QPalette::WindowText, couleur_titre);
        label_titre->setPalette(p);
        label_titre->adjustSize();
        label_titre->move(474 - label_titre->width() / 2, 35 - label_titre->height() / 2);
    }
    y += canvas_titre->height();
    marge(fenetre, y, pad_y + 19);
    y += pad_y + 19;

    // The logo lies over rows 0 to 2 and under the chart frame.
    canvas_image_logo_app = new QLabel(fenetre);
    canvas_image_logo_app->setObjectName(QStringLiteral("canvas_image_logo_app"));
    canvas_image_logo_app->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas_image_logo_app->setPixmap(res.logo_app);
    canvas_image_logo_app->setGeometry(32, margey - 17, 117, 115);

    // Row 3: the chart area.
    frame_centre = cadre(fenetre, "frame_centre", {34, y}, {954, h_frame_centre}, couleur_bk);
    canvas_medias =
        cadre(frame_centre, "canvas_medias", {0, 0}, {950, h_frame_centre - 4}, Qt::white, 2, couleur_cadre_clair);
    // Said above the chart while the board is unplugged, in the margin between the title row and
    // the chart, where it covers nothing: nothing to answer, the window stays usable.
    bandeau_debranche = new QLabel(
        QStringLiteral("Voltmètre débranché — rebranchez la carte : les courbes sont conservées."), fenetre);
    bandeau_debranche->setObjectName(QStringLiteral("bandeau_debranche"));
    bandeau_debranche->setFont(res.font_Roboto_12_Bold);
    bandeau_debranche->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: #B3261E; border-radius: 4px; padding: 2px 14px; }"));
    bandeau_debranche->adjustSize();
    // Centred in that margin; on the lower screen tiers, where the margin is thinner than the
    // banner, it overlaps the two frames' borders alike, never the title's text.
    const int haut_marge = canvas_titre->geometry().bottom() + 1;
    bandeau_debranche->move(34 + (954 - bandeau_debranche->width()) / 2,
                            haut_marge + (frame_centre->y() - haut_marge - bandeau_debranche->height()) / 2);
    bandeau_debranche->hide();
    y += h_frame_centre;

    // Row 4.
    marge(fenetre, y, pad_y);
    y += pad_y;

    // Row 5: the dashboard, centred in what the 34 px side spaces leave of the column.
    const int x_tableau = 34 + (largeur_colonne - 2 * 34 - 954) / 2;
    tableau_de_bord = cadre(fenetre, "tableau_de_bord", {x_tableau, y}, {954, hauteur_tableau_de_bord}, couleur_bk);
    canvas_bouton_gauche = cadre(tableau_de_bord, "canvas_bouton_gauche", {0, 10}, {310, 100}, couleur_bk, 2);
    frame_tension = cadre(tableau_de_bord, "frame_tension", {300, 2}, {272, 82}, couleur_bk);
    frame_boutons_courbes = cadre(tableau_de_bord, "frame_boutons_courbes", {562, 2}, {89, 185}, couleur_bk);

    canvas_tension = cadre(frame_tension, "canvas_tension", {0, 0}, {260, 75}, couleur_bk, 3, couleur_orange);
    valeur_mesure = label_large(canvas_tension, "valeur_mesure", QStringLiteral("U = .... V"), res.font_Roboto_30_Bold,
                                Qt::black, couleur_lecture, 10, {10, 15});

    canvas_courbe1 =
        cadre(frame_boutons_courbes, "canvas_courbe1", {0, 0}, {40, 36}, couleur_orange, 3, couleur_orange);
    numero_courbe1 = label_large<LabelCliquable>(canvas_courbe1, "numero_courbe1", QStringLiteral("1"),
                                                 res.font_Roboto_18_Bold, couleur_chiffre1, couleur_orange, 2, {6, 4});
    canvas_oeil1 = cadre(frame_boutons_courbes, "canvas_oeil1", {43, 0}, {40, 36}, couleur_bk, 3, couleur_orange);
    btn_oeil1 = bouton_image(canvas_oeil1, "btn_oeil1", res.icone_oeil, {4, 9}, true);
    canvas_courbe2 = cadre(frame_boutons_courbes, "canvas_courbe2", {0, 39}, {40, 36}, couleur_bk, 3, couleur_orange);
    numero_courbe2 = label_large<LabelCliquable>(canvas_courbe2, "numero_courbe2", QStringLiteral("2"),
                                                 res.font_Roboto_18_Bold, couleur_chiffre2, couleur_bk, 2, {7, 4});
    canvas_oeil2 = cadre(frame_boutons_courbes, "canvas_oeil2", {43, 39}, {40, 36}, couleur_bk, 3, couleur_orange);
    btn_oeil2 = bouton_image(canvas_oeil2, "btn_oeil2", res.icone_oeil, {4, 9}, true);

    numero_courbe1->setCursor(Qt::PointingHandCursor);
    numero_courbe2->setCursor(Qt::PointingHandCursor);
    numero_courbe1->setToolTip(QStringLiteral("Activer la courbe 1"));
    numero_courbe2->setToolTip(QStringLiteral("Activer la courbe 2"));
    btn_oeil1->setToolTip(QStringLiteral("Masquer la courbe 1"));
    btn_oeil2->setToolTip(QStringLiteral("Masquer la courbe 2"));

    menu_effacer1 = new QMenu(this);
    menu_effacer1->setObjectName(QStringLiteral("menu_effacer1"));
    menu_effacer1->addAction(QStringLiteral("Effacer la courbe 1"), this, [this] { emit effacer_courbe(1); });
    menu_effacer2 = new QMenu(this);
    menu_effacer2->setObjectName(QStringLiteral("menu_effacer2"));
    menu_effacer2->addAction(QStringLiteral("Effacer la courbe 2"), this, [this] { emit effacer_courbe(2); });
    // Opening a file into the curve is greyed while a recording runs, since it would not load.
    for (int n : {1, 2}) {
        QMenu* menu = n == 1 ? menu_effacer1 : menu_effacer2;
        QAction* ouvrir =
            menu->addAction(QStringLiteral("Ouvrir un fichier dans la courbe %1…").arg(n), this, [this, n] {
                // The file dialog opens from the event loop, once the menu has handled the click.
                differer(this, [this, n] { emit ouvrir_fichier(n); });
            });
        connect(menu, &QMenu::aboutToShow, this, [this, ouvrir] { ouvrir->setEnabled(!ctx_.etat.enregistrement); });
    }

    label_courbes = texte(frame_boutons_courbes, "label_courbes", QStringLiteral("Courbes"), res.font_Roboto_12_Bold,
                          Qt::black, {10, 88});

    canvas_bouton_droit = cadre(tableau_de_bord, "canvas_bouton_droit", {654, 10}, {310, 100}, couleur_bk, 2);
    y += hauteur_tableau_de_bord + espace_sous_tableau;

    // Row 6: the status bar.
    canvas_deco = cadre(fenetre, "canvas_deco", {0, y}, {largeur_colonne, hauteur_deco}, couleur_rouge);
    spectre_fond = image(canvas_deco, "spectre_fond", res.spectre_deco, {0, 0});
    text_deco = texte(canvas_deco, "text_deco", QStringLiteral("Tauvolt — TP circuit RC"), res.font_Roboto_12_Bold,
                      Qt::black, {720, 6}, largeur_colonne - 720 - 4);
    text_deco_gauche = texte(canvas_deco, "text_deco_gauche", QStringLiteral("Acquisition arrêtée"),
                             res.font_Roboto_12_Bold, Qt::black, {10, 6}, 440 - 10);
    text_deco_temps = texte(canvas_deco, "text_deco_temps", QStringLiteral("00:00:00"), res.font_Roboto_14_Bold,
                            Qt::black, {470, 4}, 120);
    btn_rouge = new PointRouge(canvas_deco);
    btn_rouge->setObjectName(QStringLiteral("btn_rouge"));
    btn_rouge->setGeometry(445, 7, 11, 11);
    btn_rouge->hide();
    // Shown only while the board is missing, in the place of the right-hand text: "Démonstration",
    // and "Ouvrir…" beside it, since without the board nothing else in sight opens a file.
    const auto bouton_deco = [this](const QString& contenu, const char* nom, const QString& aide) {
        auto* b = new QPushButton(contenu, canvas_deco);
        b->setObjectName(QString::fromLatin1(nom));
        b->setFont(res.font_Roboto_12_Bold);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(aide);
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: black; background: #F0F0F0; border: 1px solid #525252;"
                           " border-radius: 3px; padding: 1px 10px; }"
                           "QPushButton:hover { background: white; }"));
        b->adjustSize();
        b->hide();
        return b;
    };
    btn_demonstration_deco =
        bouton_deco(QStringLiteral("Démonstration"), "btn_demonstration_deco", texte_aide_demonstration());
    btn_demonstration_deco->move(720, (hauteur_deco - btn_demonstration_deco->height()) / 2);
    connect(btn_demonstration_deco, &QPushButton::clicked, this, [this] {
        btn_demonstration_deco->setEnabled(false);  // once: the virtual instrument is on its way
        emit demonstration_demandee();
    });
    btn_ouvrir_deco = bouton_deco(QStringLiteral("Ouvrir…"), "btn_ouvrir_deco",
                                  QStringLiteral("Ouvrir un fichier de mesures dans la courbe active (Ctrl+O)"));
    btn_ouvrir_deco->move(btn_demonstration_deco->geometry().right() + 1 + 8,
                          (hauteur_deco - btn_ouvrir_deco->height()) / 2);
    connect(btn_ouvrir_deco, &QPushButton::clicked, this, [this] {
        // The file dialog opens from the event loop, once the click has been handled.
        differer(this, [this] { emit ouvrir_fichier(ctx_.etat.focus_courbe1 ? 1 : 2); });
    });

    // The left button canvas. Labels get room to the next button, so a longer text fits.
    btn_acquisition_actif =
        bouton_image(canvas_bouton_gauche, "btn_acquisition_actif", res.icone_acquisition_actif, {44, 0}, true);
    label_btn1 = texte(canvas_bouton_gauche, "label_btn1", QStringLiteral("Acquisition"), res.font_Roboto_12_Bold,
                       couleur_label_inactif, {36, 80}, 180 - 36 - 4);
    btn_acquisition_desactive = bouton_image(canvas_bouton_gauche, "btn_acquisition_desactive",
                                             res.icone_acquisition_desactive, {44, 0}, false);
    btn_stop_actif = bouton_image(canvas_bouton_gauche, "btn_stop_actif", res.icone_stop_actif, {44, 0}, true);
    btn_option_actif = bouton_image(canvas_bouton_gauche, "btn_option_actif", res.icone_options_actif, {180, 0}, true);
    label_option = texte(canvas_bouton_gauche, "label_option", QStringLiteral("Options"), res.font_Roboto_12_Bold,
                         couleur_label_inactif, {185, 80});
    btn_option_desactive =
        bouton_image(canvas_bouton_gauche, "btn_option_desactive", res.icone_options_desactive, {180, 0}, false);
    btn_acquisition_actif->hide();
    btn_stop_actif->hide();
    btn_option_actif->hide();

    // The right button canvas.
    btn_modelisation_actif =
        bouton_image(canvas_bouton_droit, "btn_modelisation_actif", res.icone_modelisation_actif, {45, 0}, true);
    label_modelisation = texte(canvas_bouton_droit, "label_modelisation", QStringLiteral("Modéliser"),
                               res.font_Roboto_12_Bold, couleur_label_inactif, {40, 80});
    btn_exporter_actif = bouton_image<BoutonPression>(canvas_bouton_droit, "btn_exporter_actif",
                                                      res.icone_exporter_actif, {179, 0}, true);
    label_exporter = texte(canvas_bouton_droit, "label_exporter", QStringLiteral("Exporter"), res.font_Roboto_12_Bold,
                           couleur_label_inactif, {182, 80});
    btn_modelisation_desactive =
        image(canvas_bouton_droit, "btn_modelisation_desactive", res.icone_modelisation_desactive, {46, 1});
    btn_exporter_desactive =
        image(canvas_bouton_droit, "btn_exporter_desactive", res.icone_exporter_desactive, {180, 1});
    // Image items of a canvas lie under the widgets placed on it.
    btn_modelisation_desactive->lower();
    btn_exporter_desactive->lower();
    btn_modelisation_actif->hide();
    btn_exporter_actif->hide();

    // The buttons raise the window's requests; start-up connects them to the subsystems.
    connect(btn_acquisition_actif, &QPushButton::clicked, this, &FenetrePrincipale::debut_enregistrement);
    connect(btn_stop_actif, &QPushButton::clicked, this, &FenetrePrincipale::stop_enregistrement);
    connect(btn_option_actif, &QPushButton::clicked, this, &FenetrePrincipale::option);
    connect(btn_modelisation_actif, &QPushButton::clicked, this, &FenetrePrincipale::modelisation);
    connect(btn_exporter_actif, &BoutonPression::presse_gauche, this, &FenetrePrincipale::menu_context_exporter);
    connect(numero_courbe1, &LabelCliquable::presse, this, [this](Qt::MouseButton bouton, QPoint position) {
        if (bouton == Qt::LeftButton)
            emit activer_courbe(1);
        else if (bouton == Qt::RightButton)
            menu_effacer1->popup(position);
    });
    connect(numero_courbe2, &LabelCliquable::presse, this, [this](Qt::MouseButton bouton, QPoint position) {
        if (bouton == Qt::LeftButton)
            emit activer_courbe(2);
        else if (bouton == Qt::RightButton)
            menu_effacer2->popup(position);
    });

    new MenuSurNumeroInactif(numero_courbe1, menu_effacer1);
    new MenuSurNumeroInactif(numero_courbe2, menu_effacer2);
    connect(btn_oeil1, &QPushButton::clicked, this, [this] { emit oeil_clique(1); });
    connect(btn_oeil2, &QPushButton::clicked, this, [this] { emit oeil_clique(2); });

    installer_entrees_fenetre(*this, ctx_);

    resize(largeur_colonne, hauteur);
}

// Runs in two passes: the first refuses the event and emits fermer_fenetre, and a later close goes
// through once fermeture_autorisee_ is set. Without that flag the window could not be closed
// through this handler at all.
void FenetrePrincipale::closeEvent(QCloseEvent* e) {
    if (fermeture_autorisee_) {
        e->accept();
        return;
    }
    // The close box only asks; the shutdown routine decides and destroys the window itself. The
    // question opens from the event loop, not under this handler.
    e->ignore();
    differer(this, [this] { emit fermer_fenetre(); });
}

void FenetrePrincipale::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the column centred: in a window 1400 pixels wide it moves to (1400 - 1024) / 2 = 188.
    // In a window narrower than the column it stays at 0, so the left side remains visible and the
    // right is cut. The test covers a resize that comes before the column exists.
    if (fenetre) fenetre->move(std::max(0, (width() - fenetre->width()) / 2), 0);
}

// Swaps the greyed Acquisition and Options for the working ones. placer also raises Acquisition
// above Stop, which has the same spot, so this call belongs outside a recording.
void FenetrePrincipale::activer_commandes() {
    placer(btn_acquisition_actif, 44, 0);
    btn_acquisition_desactive->hide();
    placer(btn_option_actif, 180, 0);
    btn_option_desactive->hide();
    colorer_label(label_btn1, true);
    colorer_label(label_option, true);
}

void FenetrePrincipale::desactiver_commandes() {
    placer(btn_acquisition_desactive, 44, 0);
    btn_acquisition_actif->hide();
    btn_stop_actif->hide();
    label_btn1->setText(QStringLiteral("Acquisition"));
    placer(btn_option_desactive, 180, 0);
    btn_option_actif->hide();
    colorer_label(label_btn1, false);
    colorer_label(label_option, false);
}

void FenetrePrincipale::montrer_debranche(bool debranche) {
    text_deco_gauche->setText(debranche ? QStringLiteral("Voltmètre débranché") : QStringLiteral("Acquisition arrêtée"));
    text_deco_gauche->adjustSize();
    if (debranche) valeur_mesure->setText(QStringLiteral("U = .... V"));
    bandeau_debranche->setVisible(debranche);
    if (debranche) bandeau_debranche->raise();
}

// Changes the display only; etat.enregistrement, which the menus, shortcuts and drops consult, is
// left to the caller.
void FenetrePrincipale::montrer_enregistrement(bool en_cours) {
    text_deco_gauche->setText(en_cours ? QStringLiteral("Acquisition en cours...")
                                       : QStringLiteral("Acquisition arrêtée"));
    // Fits the label to its new text, which replaces the minimum width given at construction.
    text_deco_gauche->adjustSize();
    if (en_cours) {
        placer(btn_stop_actif, 44, 0);
        btn_acquisition_actif->hide();
        // The label is left-aligned, so the leading blanks move the shorter word towards the
        // middle of the icon.
        label_btn1->setText(QStringLiteral("    Stop"));
    } else {
        btn_stop_actif->hide();
        placer(btn_acquisition_actif, 44, 0);
        label_btn1->setText(QStringLiteral("Acquisition"));
        // The dot may be lit at the moment the recording stops, so it is put out here.
        btn_rouge->hide();
    }
    // A disabled digit takes the dimmed colour set in label_large and no longer reacts to a left
    // press, so the mouse cannot change the active curve during a recording.
    numero_courbe1->setEnabled(!en_cours);
    numero_courbe2->setEnabled(!en_cours);
}

// The greyed image stays in place throughout: the working button is raised over it, and hiding the
// button uncovers it again.
void FenetrePrincipale::offrir_modelisation(bool offerte) {
    if (offerte)
        placer(btn_modelisation_actif, 45, 0);
    else
        btn_modelisation_actif->hide();
    colorer_label(label_modelisation, offerte);
}

void FenetrePrincipale::offrir_export(bool offert) {
    if (offert)
        placer(btn_exporter_actif, 179, 0);
    else
        btn_exporter_actif->hide();
    // Here the greyed image is switched as well, so exactly one of the two is set to show.
    btn_exporter_desactive->setVisible(!offert);
    colorer_label(label_exporter, offert);
}

// The label keeps the width of 10 digits it was built with, so a much longer text would be cut.
void FenetrePrincipale::afficher_mesure(const QString& texte) { valeur_mesure->setText(texte); }

void FenetrePrincipale::afficher_horloge(const QString& texte) {
    text_deco_temps->setText(texte);
    text_deco_temps->adjustSize();  // hours past 99 take more room
}

void FenetrePrincipale::montrer_point_rouge(bool visible) { btn_rouge->setVisible(visible); }

// The label is not resized, so the text has to fit the 300 pixels reserved for it.
void FenetrePrincipale::afficher_texte_deco(const QString& texte) { text_deco->setText(texte); }

// An empty name brings back the bare title, with no dash after it.
void FenetrePrincipale::montrer_fichier(const QString& nom) {
    setWindowTitle(nom.isEmpty() ? QStringLiteral("Tauvolt") : QStringLiteral("Tauvolt — ") + nom);
}

void FenetrePrincipale::montrer_carte_absente(bool absente) {
    text_deco_gauche->setText(absente ? QStringLiteral("Voltmètre absent : les mesures peuvent être analysées")
                                      : QStringLiteral("Acquisition arrêtée"));
    text_deco_gauche->adjustSize();
    text_deco->setVisible(!absente);
    if (absente) {
        btn_demonstration_deco->setEnabled(true);
        placer(btn_demonstration_deco, 720, btn_demonstration_deco->y());
        placer(btn_ouvrir_deco, btn_ouvrir_deco->x(), btn_ouvrir_deco->y());
    } else {
        btn_demonstration_deco->hide();
        btn_ouvrir_deco->hide();
    }
}

// Any number other than 1 is taken as curve 2. Digit and box are both painted, because the digit
// fills its own background and would otherwise stand out as a patch of the old colour.
void FenetrePrincipale::montrer_courbe_active(int numero) {
    const QColor c1 = numero == 1 ? couleur_orange : couleur_bk;
    const QColor c2 = numero == 1 ? couleur_bk : couleur_orange;
    colorer_fond(numero_courbe1, c1);
    colorer_fond(canvas_courbe1, c1);
    colorer_fond(numero_courbe2, c2);
    colorer_fond(canvas_courbe2, c2);
}

// The icon shows the present state while the tip names what a click does next: a barred eye goes
// with "Afficher la courbe", an open one with "Masquer la courbe". Only the look changes here, not
// the curve itself.
void FenetrePrincipale::montrer_oeil(int numero, bool barre) {
    QPushButton* b = numero == 1 ? btn_oeil1 : btn_oeil2;
    b->setIcon(QIcon(barre ? res.icone_oeil_barre : res.icone_oeil));
    b->setToolTip((barre ? QStringLiteral("Afficher la courbe ") : QStringLiteral("Masquer la courbe ")) +
                  QString::number(numero));
}
