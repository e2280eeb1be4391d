#include "model/modelisation.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <algorithm>
#include <cmath>

#include "core/geometrie.h"
#include "core/reglages.h"
#include "model/ajustement.h"
#include "model/lectures_modele.h"
#include "model/plan_modelisation.h"
#include "model/resultats_courbes.h"
#include "model/trace_modelisation.h"
#include "ui/elements_dialogue.h"
#include "ui/fenetre_principale.h"

namespace {

constexpr int largeur_dialogue = 550;
// One line more than the three construction check boxes: the origin's check box; and one row of
// buttons under "Supprimer la modélisation" and "Fermer" for the end of the practical.
constexpr int hauteur_construction = 425;
constexpr int hauteur_ouverture = 405;

QCheckBox* case_a_cocher(QWidget* parent, const char* nom, const QString& texte, const QFont& police, QPoint position) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setFont(police);
    c->setChecked(false);
    c->adjustSize();
    c->move(position);
    return c;
}

bool lire_origine_fixe() { return lire_reglage_booleen(QSettings(), QLatin1StringView(cle_origine_fixe), false); }

}  // namespace

DialModelisation::DialModelisation(Contexte& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    const Ressources& res = ctx.root->res;
    contenu = preparer_dialogue(this, "dial_modelisation", QStringLiteral("Modélisation"),
                                QStringLiteral("logo_modelisation.ico"), largeur_dialogue, hauteur_construction);

    message_dial_modelisation =
        etiquette(contenu, "message_dial_modelisation",
                  QStringLiteral("L'évolution de la tension aux bornes du condensateur a pour \nexpression :"),
                  res.font_Roboto_14_Normal, {20, 6});

    canvas_equation_modelisation = new QFrame(contenu);
    canvas_equation_modelisation->setObjectName(QStringLiteral("canvas_equation_modelisation"));
    canvas_equation_modelisation->setFrameShape(QFrame::NoFrame);
    canvas_equation_modelisation->setGeometry(0, 50, 400, 130);

    equation_condo = new QLabel(canvas_equation_modelisation);
    equation_condo->setObjectName(QStringLiteral("equation_condo"));
    placer_equation(true, !ctx_.etat.modele_origine_fixe);

    // The vertical bar between the equation and the values: a line 4 pixels wide from (380, 10)
    // to (380, 116) of the canvas.
    separateur = new QWidget(canvas_equation_modelisation);
    separateur->setObjectName(QStringLiteral("separateur"));
    separateur->setAutoFillBackground(true);
    QPalette p = separateur->palette();
    p.setColor(QPalette::Window, QColor(0xED, 0x7D, 0x31));
    separateur->setPalette(p);
    separateur->setGeometry(378, 10, 4, 106);

    // The two lines reach a little into the canvas below; they stay readable over it.
    message_dial_modelisation->raise();

    message_dial_E = etiquette(contenu, "message_dial_E", QStringLiteral("E =  "), res.font_Calibri_20_Bold, {404, 70},
                               QColor(0x00, 0xB0, 0xF0));
    message_dial_tau = etiquette(contenu, "message_dial_tau", QStringLiteral("τ = "), res.font_Calibri_20_Bold,
                                 {404, 120}, QColor(0x92, 0xD0, 0x50));

    // The quality of the fit in a smaller font, each figure under the value it qualifies and the
    // residual on the free end of the last check box's line; empty until the first successful fit.
    QFont police_qualite = res.font_Roboto_14_Normal;
    police_qualite.setPointSizeF(police_qualite.pointSizeF() * 0.75);
    message_dial_u_E =
        etiquette(contenu, "message_dial_u_E", QString(), police_qualite, {406, 101}, QColor(0x00, 0xB0, 0xF0));
    message_dial_u_tau =
        etiquette(contenu, "message_dial_u_tau", QString(), police_qualite, {406, 151}, QColor(0x92, 0xD0, 0x50));
    message_dial_residu =
        etiquette(contenu, "message_dial_residu", QString(), police_qualite, {0, 0}, QColor(0x40, 0x40, 0x40));
    message_dial_t0 =
        etiquette(contenu, "message_dial_t0", QString(), police_qualite, {0, 0}, QColor(0x40, 0x40, 0x40));
    message_dial_u_t0 =
        etiquette(contenu, "message_dial_u_t0", QString(), police_qualite, {0, 0}, QColor(0x40, 0x40, 0x40));
    message_dial_t0->hide();
    message_dial_u_t0->hide();
    // The τ of the methods used, side by side, on a line under the last row of buttons.
    // The line is the smallest text of the dialog: it must fit the strip under the buttons.
    QFont police_methodes = police_qualite;
    police_methodes.setPointSizeF(police_qualite.pointSizeF() * 0.85);
    message_dial_methodes =
        etiquette(contenu, "message_dial_methodes", QString(), police_methodes, {0, 384}, QColor(0x40, 0x40, 0x40));
    message_dial_methodes->hide();

    ctx.etat.var_asymptote = 0;
    case_asymptote = case_a_cocher(contenu, "case_asymptote",
                                   QStringLiteral("Afficher l'asymptote horizontale et la tangente à l'origine"),
                                   res.font_Roboto_14_Normal, {20, 170});
    ctx.etat.var_cal_tau = 0;
    case_cal_tau =
        case_a_cocher(contenu, "case_cal_tau", texte_case_cal_tau(true), res.font_Roboto_14_Normal, {20, 205});
    ctx.etat.var_regime = 0;
    case_var_regime = case_a_cocher(contenu, "case_var_regime", QStringLiteral("Identifier les différents régimes"),
                                    res.font_Roboto_14_Normal, {20, 240});
    // The law itself, under the constructions drawn from it; the choice outlives the run.
    ctx.etat.modele_origine_fixe = lire_origine_fixe();
    case_origine_fixe = case_a_cocher(contenu, "case_origine_fixe", QStringLiteral("Modèle passant par l'origine"),
                                      res.font_Roboto_14_Normal, {20, 275});
    case_origine_fixe->setChecked(ctx.etat.modele_origine_fixe);

    btn_supprimer_modelisation =
        bouton_dialogue(contenu, "btn_supprimer_modelisation", QStringLiteral("Supprimer la modélisation"),
                        res.font_Roboto_14_Normal, {170, 313}, 22);
    btn_fermer_modelisation = bouton_dialogue(contenu, "btn_fermer_modelisation", QStringLiteral("Fermer"),
                                              res.font_Roboto_14_Normal, {430, 313}, 8);

    // The end of the practical, on a row of its own under the existing buttons.
    btn_comparer_rc = bouton_dialogue(contenu, "btn_comparer_rc", QStringLiteral("Comparer à R·C"),
                                      res.font_Roboto_14_Normal, {0, 353}, 14);
    btn_ajouter_serie = bouton_dialogue(contenu, "btn_ajouter_serie", QStringLiteral("Ajouter à la série"),
                                        res.font_Roboto_14_Normal, {0, 353}, 16);
    btn_serie = bouton_dialogue(contenu, "btn_serie", QStringLiteral("Série de mesures"), res.font_Roboto_14_Normal,
                                {0, 353}, 15);
    {
        const int ecart = 12;
        const int total = btn_comparer_rc->width() + btn_ajouter_serie->width() + btn_serie->width() + 2 * ecart;
        int x = std::max(6, (contenu->width() - total) / 2);
        for (QPushButton* b : {btn_comparer_rc, btn_ajouter_serie, btn_serie}) {
            b->move(x, 353);
            x += b->width() + ecart;
        }
    }
    connect(btn_comparer_rc, &QPushButton::clicked, this, &DialModelisation::comparer_rc);
    connect(btn_ajouter_serie, &QPushButton::clicked, this, &DialModelisation::ajouter_a_la_serie);
    connect(btn_serie, &QPushButton::clicked, this, &DialModelisation::serie_de_mesures);

    connect(case_asymptote, &QCheckBox::clicked, this, [this] { fonction_asymptote(); });
    connect(case_cal_tau, &QCheckBox::clicked, this, [this] { fonction_cal_tau(); });
    connect(case_var_regime, &QCheckBox::clicked, this, [this] { fonction_regimes(); });
    connect(case_origine_fixe, &QCheckBox::clicked, this, [this] { fonction_origine_fixe(); });
    connect(btn_supprimer_modelisation, &QPushButton::clicked, this, [this] { supprimer_modelisation(); });
    connect(btn_fermer_modelisation, &QPushButton::clicked, this, [this] { fermer_dial_modelisation(); });
    // Escape closes it as "Fermer" does, as it would a dialog box: the model stays.
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    echap->setContext(Qt::WindowShortcut);
    connect(echap, &QShortcut::activated, this, [this] { fermer_dial_modelisation(); });
}

void DialModelisation::placer_equation(bool charge, bool origine_estimee) {
    // The law as it was fitted: from the origin t0 when the fit estimated it, else through t = 0.
    const Ressources& res = ctx_.root->res;
    const QPixmap& image = origine_estimee ? (charge ? res.equation_charge_t0 : res.equation_decharge_t0)
                                           : (charge ? res.equation_charge : res.equation_decharge);
    equation_condo->setPixmap(image);
    const QSize taille = image.deviceIndependentSize().toSize();
    equation_condo->setGeometry(178 - taille.width() / 2, 63 - taille.height() / 2, taille.width(), taille.height());
}

bool DialModelisation::allumer_modelisation() {
    EtatApplication& e = ctx_.etat;
    e.affichage_modelisation = true;
    // Hiding the other curve redraws the chart, and the redraw fits the model.
    emit masquer_oeil(e.focus_courbe1 ? 2 : 1);
    return e.affichage_modelisation;
}

void DialModelisation::modelisation() {
    EtatApplication& e = ctx_.etat;
    if (e.tensions_actives().empty()) return;
    if (!allumer_modelisation()) return;

    const bool charge = est_une_charge(e);
    setFixedSize(largeur_dialogue, hauteur_ouverture);
    QScreen* ecran = ctx_.root ? ctx_.root->screen() : nullptr;
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    const QRect g = ecran ? ecran->geometry() : QRect(0, 0, 1920, 1080);
    const QRect disponible = ecran ? ecran->availableGeometry() : g;
    QRect tableau;
    if (QWidget* t = ctx_.root ? ctx_.root->zone_tableau_de_bord() : nullptr; t && t->isVisible())
        tableau = QRect(t->mapToGlobal(QPoint(0, 0)), t->size());
    move(place_dial_modelisation(g, disponible, size(), tableau, charge));
    show();
    raise();
}

void DialModelisation::avertir_echec() {
    // Over the window the request came from (the detached chart, for a range or the whole curve
    // asked there): a box owned by the main window would bring it over the projector's chart.
    QWidget* parent = fenetre_demande_ ? fenetre_demande_.data() : static_cast<QWidget*>(ctx_.root);
    ctx_.dialogues->avertissement(
        parent, QStringLiteral("Tauvolt"),
        QStringLiteral("Modélisation impossible. Les valeurs expérimentales obtenues sont trop éloignées du "
                       "modèle théorique."));
}

bool DialModelisation::calcul_modelisation() {
    EtatApplication& e = ctx_.etat;
    const std::optional<Modelisation> m = modeliser(e.temps_actifs(), e.tensions_actives(), options_modelisation(e));
    if (!m) {
        // The model is off before the warning opens: redraws run inside its event loop (samples
        // keep coming) and must neither fit again nor stack a second warning.
        e.affichage_modelisation = false;
        // A range that cannot be fitted is dropped: the next Modéliser fits the whole curve.
        e.plage_debut = NAN;
        e.plage_fin = NAN;
        hide();
        avertir_echec();
        return false;
    }
    appliquer_modelisation(e, *m);
    message_dial_E->setText(m->texte_E);
    message_dial_E->adjustSize();
    message_dial_tau->setText(m->texte_tau);
    message_dial_tau->adjustSize();
    message_dial_u_E->setText(m->texte_u_E);
    message_dial_u_E->adjustSize();
    message_dial_u_tau->setText(m->texte_u_tau);
    message_dial_u_tau->adjustSize();
    message_dial_residu->setText(m->texte_residu);
    message_dial_residu->adjustSize();
    placer_residu();
    message_dial_t0->setText(m->texte_t0);
    message_dial_t0->adjustSize();
    message_dial_u_t0->setText(m->texte_u_t0);
    message_dial_u_t0->adjustSize();
    message_dial_t0->setVisible(m->t0_estime());
    message_dial_u_t0->setVisible(m->t0_estime());
    placer_t0();
    placer_methodes();
    // The law fitted may change with the range: the equation and the reading of tau follow it.
    placer_equation(m->charge, m->t0_estime());
    case_cal_tau->setText(texte_case_cal_tau(m->charge));
    case_cal_tau->adjustSize();
    // The comparison and the series windows, when open, follow the new tau.
    emit actualiser_conclusion();
    return true;
}

void DialModelisation::placer_residu() {
    // Right-aligned with the E and tau column's right edge, on the text line of the last check box.
    const QRect c = case_var_regime->geometry();
    const int x = std::max(c.right() + 10, contenu->width() - 12 - message_dial_residu->width());
    message_dial_residu->move(x, c.center().y() - message_dial_residu->height() / 2);
}

void DialModelisation::placer_t0() {
    // t0 then u(t0), right-aligned like the residual, on the text line of the origin's check box.
    const QRect c = case_origine_fixe->geometry();
    const int ecart = 16;
    const int x_u =
        std::max(c.right() + 10 + message_dial_t0->width() + ecart, contenu->width() - 12 - message_dial_u_t0->width());
    message_dial_u_t0->move(x_u, c.center().y() - message_dial_u_t0->height() / 2);
    message_dial_t0->move(x_u - ecart - message_dial_t0->width(), c.center().y() - message_dial_t0->height() / 2);
}

void DialModelisation::fermer_dial_modelisation() { hide(); }

void DialModelisation::supprimer_modelisation() {
    ctx_.etat.affichage_modelisation = false;
    hide();
    emit affiche_graphique();
}

void DialModelisation::basculer(int& drapeau, QCheckBox* coche) {
    drapeau = drapeau == 1 ? 0 : 1;
    coche->setChecked(drapeau == 1);
    emit affiche_graphique();
    placer_methodes();
}

void DialModelisation::fonction_asymptote() { basculer(ctx_.etat.var_asymptote, case_asymptote); }
void DialModelisation::fonction_cal_tau() { basculer(ctx_.etat.var_cal_tau, case_cal_tau); }
void DialModelisation::fonction_regimes() { basculer(ctx_.etat.var_regime, case_var_regime); }

void DialModelisation::fonction_origine_fixe() {
    EtatApplication& e = ctx_.etat;
    e.modele_origine_fixe = !e.modele_origine_fixe;
    case_origine_fixe->setChecked(e.modele_origine_fixe);
    QSettings reglages;
    reglages.setValue(QLatin1StringView(cle_origine_fixe), e.modele_origine_fixe);
    enregistrer_reglages(reglages, ctx_.dialogues, this);
    emit affiche_graphique();
}

QWidget* DialModelisation::fenetre_de_la_demande() const {
    // The request comes from a key or a click in the window the user works in.
    QWidget* active = QApplication::activeWindow();
    return active && active != this && active->isVisible() ? active : nullptr;
}

void DialModelisation::modeliser_plage(double debut, double fin) {
    EtatApplication& e = ctx_.etat;
    if (e.enregistrement || e.tensions_actives().empty() || !std::isfinite(debut) || !std::isfinite(fin)) return;
    const QScopedValueRollback<QPointer<QWidget>> demande(fenetre_demande_, fenetre_de_la_demande());
    e.plage_debut = std::min(debut, fin);
    e.plage_fin = std::max(debut, fin);
    allumer_modelisation();
}

void DialModelisation::modeliser_toute_la_courbe() {
    EtatApplication& e = ctx_.etat;
    if (e.enregistrement || e.tensions_actives().empty()) return;
    const QScopedValueRollback<QPointer<QWidget>> demande(fenetre_demande_, fenetre_de_la_demande());
    // The model of a range gives way only to a model of the whole curve: when the law does not
    // describe the whole curve, the range, its model and its marks on both charts stay as they
    // are, and only the warning says so.
    if (e.plage_active()) {
        OptionsModelisation entiere = options_modelisation(e);
        entiere.debut = OptionsModelisation{}.debut;
        entiere.fin = OptionsModelisation{}.fin;
        if (!modeliser(e.temps_actifs(), e.tensions_actives(), entiere)) {
            avertir_echec();
            return;
        }
    }
    e.plage_debut = NAN;
    e.plage_fin = NAN;
    allumer_modelisation();
}

void DialModelisation::closeEvent(QCloseEvent* e) {
    fermer_dial_modelisation();
    e->accept();
}

void DialModelisation::trace_modelisation(QCustomPlot* graphique, Vue vue, double ymax_axe, double xmax_axe) {
    ::trace_modelisation(graphique, ctx_.etat, vue, ymax_axe, xmax_axe);
}

std::vector<ResultatsModele> DialModelisation::resultats_modelisation() const {
    return ::resultats_modelisation(ctx_.etat, vues_logarithme_ > 0);
}

LectureTangente DialModelisation::tangente(double t, double u) const { return tangente_modele(ctx_.etat, t, u); }

QStringList DialModelisation::trace_logarithme(QCustomPlot* graphique) {
    return ::trace_logarithme(graphique, ctx_.etat);
}

void DialModelisation::montrer_logarithme(bool montree) {
    vues_logarithme_ = std::max(0, vues_logarithme_ + (montree ? 1 : -1));
    placer_methodes();
}

void DialModelisation::placer_methodes() {
    // Beside the fit, the τ of each method the user has drawn: nothing to compare, no line.
    const QString ligne = ligne_tau_methodes(tau_methodes(ctx_.etat, vues_logarithme_ > 0));
    const bool autre = !ligne.isEmpty();
    message_dial_methodes->setText(ligne);
    message_dial_methodes->adjustSize();
    // Just under the last row of buttons, within the dialog's height at its opening.
    const int y = std::min(btn_serie->geometry().bottom() + 1, hauteur_ouverture - 2 - message_dial_methodes->height());
    message_dial_methodes->move(std::max(6, (contenu->width() - message_dial_methodes->width()) / 2), y);
    message_dial_methodes->setVisible(autre);
}

DialModelisation* installer_modelisation(Contexte& ctx) {
    auto* dial = new DialModelisation(ctx, ctx.root);
    ctx.dial_modelisation = dial;
    return dial;
}

ModelisationDifferee::ModelisationDifferee(Contexte& ctx) : QObject(ctx.root), ctx_(ctx) {
    // The curves' results read the law from the record before any model is drawn.
    ctx.etat.modele_origine_fixe = lire_origine_fixe();
}

DialModelisation* ModelisationDifferee::dialogue() {
    if (!dial_) {
        // Only the dialog writes the construction flags and the origin setting, so the dialog
        // built now starts from what it would have held had it been built at start-up.
        dial_ = installer_modelisation(ctx_);
        connect(dial_, &DialModelisation::masquer_oeil, this, &ModelisationDifferee::masquer_oeil);
        connect(dial_, &DialModelisation::affiche_graphique, this, &ModelisationDifferee::affiche_graphique);
        connect(dial_, &DialModelisation::actualiser_conclusion, this, &ModelisationDifferee::actualiser_conclusion);
        connect(dial_, &DialModelisation::comparer_rc, this, &ModelisationDifferee::comparer_rc);
        connect(dial_, &DialModelisation::ajouter_a_la_serie, this, &ModelisationDifferee::ajouter_a_la_serie);
        connect(dial_, &DialModelisation::serie_de_mesures, this, &ModelisationDifferee::serie_de_mesures);
        // The charts that showed the logarithm view before the dialog existed.
        for (int i = 0; i < vues_logarithme_; ++i) dial_->montrer_logarithme(true);
    }
    return dial_;
}

void ModelisationDifferee::modelisation() {
    // An empty active curve opens nothing: no dialog is built for it either.
    if (ctx_.etat.tensions_actives().empty()) return;
    dialogue()->modelisation();
}

void ModelisationDifferee::cacher() {
    if (dial_) dial_->hide();
}

bool ModelisationDifferee::calcul_modelisation() { return dialogue()->calcul_modelisation(); }

void ModelisationDifferee::trace_modelisation(QCustomPlot* graphique, Vue vue, double ymax_axe, double xmax_axe) {
    ::trace_modelisation(graphique, ctx_.etat, vue, ymax_axe, xmax_axe);
}

std::vector<ResultatsModele> ModelisationDifferee::resultats_modelisation() const {
    return ::resultats_modelisation(ctx_.etat, vues_logarithme_ > 0);
}

LectureTangente ModelisationDifferee::tangente(double t, double u) const { return tangente_modele(ctx_.etat, t, u); }

QStringList ModelisationDifferee::trace_logarithme(QCustomPlot* graphique) {
    return ::trace_logarithme(graphique, ctx_.etat);
}

void ModelisationDifferee::montrer_logarithme(bool montree) {
    vues_logarithme_ = std::max(0, vues_logarithme_ + (montree ? 1 : -1));
    if (dial_) dial_->montrer_logarithme(montree);
}

void ModelisationDifferee::modeliser_plage(double debut, double fin) { dialogue()->modeliser_plage(debut, fin); }

void ModelisationDifferee::modeliser_toute_la_courbe() { dialogue()->modeliser_toute_la_courbe(); }

ModelisationDifferee* installer_modelisation_differee(Contexte& ctx) { return new ModelisationDifferee(ctx); }
