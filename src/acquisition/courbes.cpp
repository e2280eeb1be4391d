// The two curve slots: choosing the active curve, hiding and showing each curve with its eye
// button, and erasing a curve. UI thread only.
#include <QMouseEvent>
#include <QPointer>

#include "acquisition/acquisition.h"
#include "acquisition/etat_acquisition.h"
#include "ui/fenetre_principale.h"

namespace {

const QColor couleur_active(0xED, 0x7D, 0x31);
const char* const propriete_barre = "oeil_barre";  // the eye button shows the crossed eye

QPushButton* oeil(Contexte& ctx, int numero) { return numero == 1 ? ctx.root->btn_oeil1 : ctx.root->btn_oeil2; }

void retirer_modelisation(Contexte& ctx) {
    if (ctx.root) {
        ctx.root->btn_modelisation_actif->hide();
        FenetrePrincipale::colorer_label(ctx.root->label_modelisation, false);
    }
    appeler(ctx.r.cacher_dial_modelisation);
}

const std::function<void()>& routine_oeil(Contexte& ctx, int numero, bool afficher) {
    if (afficher) return numero == 1 ? ctx.r.afficher_oeil1 : ctx.r.afficher_oeil2;
    return numero == 1 ? ctx.r.masquer_oeil1 : ctx.r.masquer_oeil2;
}

void montrer_oeil(Contexte& ctx, int numero, bool barre) {
    affichage_courbe(ctx.etat, numero) = !barre;
    if (ctx.root) {
        QPushButton* b = oeil(ctx, numero);
        b->setIcon(QIcon(barre ? ctx.root->res.icone_oeil_barre : ctx.root->res.icone_oeil));
        b->setProperty(propriete_barre, barre);
        b->setToolTip((barre ? QStringLiteral("Afficher la courbe ") : QStringLiteral("Masquer la courbe ")) +
                      QString::number(numero));
    }
    appeler(ctx.r.affiche_graphique);
}

// The toolkit gives a disabled widget no mouse press, yet while a recording keeps the curve digits
// disabled a right press on one still posts its erase menu (whose entry then does nothing). While
// the digit is enabled its own press handler posts the menu and this filter stands aside.
class MenuSurNumeroInactif : public QObject {
public:
    MenuSurNumeroInactif(QWidget* numero, QMenu* menu) : QObject(numero), menu_(menu) {
        setObjectName(QStringLiteral("menu_sur_numero_inactif"));
        numero->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::MouseButtonPress || !menu_) return false;
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        if (static_cast<QWidget*>(objet)->isEnabled() || souris->button() != Qt::RightButton) return false;
        menu_->popup(souris->globalPosition().toPoint());
        return true;
    }

private:
    QPointer<QMenu> menu_;
};

}  // namespace

void connecter_menu_effacer(Contexte& ctx, int numero) {
    QWidget* label = numero == 1 ? ctx.root->numero_courbe1 : ctx.root->numero_courbe2;
    if (label->findChild<QObject*>(QStringLiteral("menu_sur_numero_inactif"), Qt::FindDirectChildrenOnly)) return;
    new MenuSurNumeroInactif(label, numero == 1 ? ctx.root->menu_effacer1 : ctx.root->menu_effacer2);
}

void activer_courbe(Contexte& ctx, int numero) {
    if (ctx.etat.enregistrement) return;
    const bool donnees = choisir_courbe(ctx.etat, numero);
    if (ctx.root) {
        FenetrePrincipale* f = ctx.root;
        const QColor c1 = numero == 1 ? couleur_active : couleur_bk;
        const QColor c2 = numero == 1 ? couleur_bk : couleur_active;
        FenetrePrincipale::colorer_fond(f->numero_courbe1, c1);
        FenetrePrincipale::colorer_fond(f->canvas_courbe1, c1);
        FenetrePrincipale::colorer_fond(f->numero_courbe2, c2);
        FenetrePrincipale::colorer_fond(f->canvas_courbe2, c2);
    }
    if (donnees) {
        if (ctx.root) {
            ctx.root->btn_modelisation_actif->move(45, 0);
            ctx.root->btn_modelisation_actif->show();
            ctx.root->btn_modelisation_actif->raise();
            FenetrePrincipale::colorer_label(ctx.root->label_modelisation, true);
        }
    } else {
        retirer_modelisation(ctx);
    }
    appeler(routine_oeil(ctx, numero, true));
    if (ctx.etat.affichage_modelisation) appeler(ctx.r.modelisation);
    appeler(ctx.r.affiche_graphique);
}

void masquer_oeil(Contexte& ctx, int numero) { montrer_oeil(ctx, numero, true); }

void afficher_oeil(Contexte& ctx, int numero) { montrer_oeil(ctx, numero, false); }

void effacer_courbe(Contexte& ctx, int numero) {
    if (ctx.etat.enregistrement) return;
    if (vider_courbe(ctx.etat, numero)) retirer_modelisation(ctx);
    appeler(ctx.r.affiche_graphique);
}

void connecter_oeil(Contexte& ctx, int numero) {
    QPushButton* b = oeil(ctx, numero);
    // Installing twice must not connect twice: two toggles per click would cancel out.
    if (b->property("oeil_connecte").toBool()) return;
    b->setProperty("oeil_connecte", true);
    // The button runs masquer or afficher according to the eye it shows, not to the curve's flag:
    // at start curve 2 is not drawn while its button still offers to hide it.
    QObject::connect(b, &QPushButton::clicked, b,
                     [&ctx, numero, b] { appeler(routine_oeil(ctx, numero, b->property(propriete_barre).toBool())); });
}
