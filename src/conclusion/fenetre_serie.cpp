#include "conclusion/fenetre_serie.h"

#include <qcustomplot.h>

#include <QAbstractTableModel>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "conclusion/onglet_classe.h"
#include "conclusion/vue_serie.h"
#include "core/dossiers.h"
#include "core/ecriture_fichier.h"
#include "core/geometrie.h"
#include "core/texte_nombre.h"
#include "ui/elements_dialogue.h"
#include "ui/fenetre_principale.h"
#include "ui/ressources.h"

// Only composes the path and creates nothing: ecrire_serie makes the folder at the first save. Qt
// derives the location from the application's name, so that name must be set before the call.
QString fichier_serie_utilisateur() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("serie_mesures.json"));
}

namespace {

QString temps_selon_incertitude(double t, double u) { return texte_selon_incertitude(t, u, QStringLiteral("s")); }

// A value not given is NaN and leaves its cell empty, so that it can't be taken for a measured
// zero.
QString cellule(double x, const QString& unite, bool prefixe = true) {
    return std::isfinite(x) ? texte_grandeur(x, unite, 3, prefixe) : QString();
}

}  // namespace

// The table's rows, made as they are drawn: ten thousand measurements cost no more to show than the
// lines in view.
class ModeleSerie : public QAbstractTableModel {
public:
    ModeleSerie(const std::vector<MesureSerie>& serie, QObject* parent) : QAbstractTableModel(parent), serie_(serie) {}

    void actualiser() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(serie_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 8; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const QStringList titres{QStringLiteral("N°"), QStringLiteral("τ"), QStringLiteral("u(τ)"),
                                        QStringLiteral("E"),  QStringLiteral("Loi"), QStringLiteral("R"),
                                        QStringLiteral("C"),  QStringLiteral("Heure")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titres.size()) return titres[section];
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole) return {};
        const MesureSerie& m = serie_[static_cast<std::size_t>(i.row())];
        switch (i.column()) {
        case 0: return QString::number(i.row() + 1);
        case 1: return temps_selon_incertitude(m.tau, m.u_tau);
        case 2:
            return std::isfinite(m.u_tau) ? texte_incertitude_grandeur(m.u_tau, m.tau, QStringLiteral("s"), false)
                                          : QStringLiteral("majorant");
        case 3: return std::isfinite(m.E) ? texte_deux_decimales(m.E) + QStringLiteral(" V") : QString();
        case 4: return m.charge ? QStringLiteral("charge") : QStringLiteral("décharge");
        case 5: return cellule(m.R, QStringLiteral("Ω"));
        case 6: return cellule(m.C, QStringLiteral("F"));
        case 7: return m.date.toString(QStringLiteral("HH:mm:ss"));
        default: return {};
        }
    }

private:
    const std::vector<MesureSerie>& serie_;
};

FenetreSerie::FenetreSerie(Contexte& ctx, QWidget* parent, const QString& fichier)
    : QWidget(parent, Qt::Window), ctx_(ctx), fichier_(fichier) {
    setObjectName(QStringLiteral("dial_serie"));
    setWindowTitle(QStringLiteral("Série de mesures"));
    setWindowIcon(Ressources::icone(QStringLiteral("logo_modelisation.ico")));
    const QFont& police = ctx.root->res.font_Roboto_14_Normal;

    OuvertureSerie lue = ouvrir_fichier_serie(fichier_, QDateTime::currentDateTime());
    serie_ = std::move(lue.mesures);
    lecture_seule_ = lue.lecture_seule;

    // What became of the file, when it could not be read whole: said until the window is closed.
    label_avis_serie = new QLabel(this);
    label_avis_serie->setObjectName(QStringLiteral("label_avis_serie"));
    label_avis_serie->setFont(police);
    label_avis_serie->setTextFormat(Qt::PlainText);
    label_avis_serie->setWordWrap(true);
    label_avis_serie->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_avis_serie->setStyleSheet(QStringLiteral("QLabel { color: #A33A00; background: #FFF4E5; padding: 6px; }"));
    label_avis_serie->setText(lue.avis);
    label_avis_serie->setVisible(!lue.avis.isEmpty());

    modele_ = new ModeleSerie(serie_, this);
    tableau_serie = new QTableView(this);
    tableau_serie->setObjectName(QStringLiteral("tableau_serie"));
    tableau_serie->setModel(modele_);
    tableau_serie->verticalHeader()->hide();
    // Fixed-height rows and widths measured on the first lines: a long series opens at once.
    tableau_serie->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableau_serie->horizontalHeader()->setResizeContentsPrecision(200);
    tableau_serie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableau_serie->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableau_serie->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableau_serie->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableau_serie->horizontalHeader()->setStretchLastSection(true);
    // Narrow enough to stand with the histogram beside the Modelling dialog on a 1366-pixel screen
    // (the columns then scroll); the window opens wider where there is room.
    tableau_serie->setMinimumWidth(420);

    label_statistiques = new QLabel(this);
    label_statistiques->setObjectName(QStringLiteral("label_statistiques"));
    label_statistiques->setFont(ctx.root->res.font_Roboto_14_Bold);
    label_statistiques->setTextFormat(Qt::PlainText);
    label_statistiques->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_comparaison_serie = new QLabel(this);
    label_comparaison_serie->setObjectName(QStringLiteral("label_comparaison_serie"));
    label_comparaison_serie->setFont(police);
    label_comparaison_serie->setTextFormat(Qt::PlainText);
    label_comparaison_serie->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its lines wrap rather than widen the window, which narrows beside the Modelling dialog.
    label_comparaison_serie->setWordWrap(true);

    histogramme_serie = creer_histogramme_tau(this, "histogramme_serie", "barres", QColor(0x4E, 0x8A, 0x2E),
                                              QColor(0x92, 0xD0, 0x50), barres);
    histogramme_serie->setMinimumSize(300, 220);

    btn_supprimer_ligne = bouton_dialogue(this, "btn_supprimer_ligne", QStringLiteral("Supprimer la ligne"), police, {0, 0}, 16);
    btn_tout_effacer = bouton_dialogue(this, "btn_tout_effacer", QStringLiteral("Tout effacer"), police, {0, 0}, 11);
    btn_copier_serie = bouton_dialogue(this, "btn_copier_serie", QStringLiteral("Copier"), police, {0, 0}, 7);
    btn_csv_serie = bouton_dialogue(this, "btn_csv_serie", QStringLiteral("Enregistrer en CSV"), police, {0, 0}, 17);
    btn_fermer_serie = bouton_dialogue(this, "btn_fermer_serie", QStringLiteral("Fermer"), police, {0, 0}, 8);

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(tableau_serie, 1);
    auto* boutons_tableau = new QHBoxLayout;
    boutons_tableau->addWidget(btn_supprimer_ligne);
    boutons_tableau->addWidget(btn_tout_effacer);
    boutons_tableau->addStretch(1);
    gauche->addLayout(boutons_tableau);

    auto* droite = new QVBoxLayout;
    droite->addWidget(label_statistiques);
    droite->addWidget(histogramme_serie, 1);
    droite->addWidget(label_comparaison_serie);

    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche, 1);
    haut->addLayout(droite, 1);

    auto* bas = new QHBoxLayout;
    bas->addWidget(btn_copier_serie);
    bas->addWidget(btn_csv_serie);
    bas->addStretch(1);
    bas->addWidget(btn_fermer_serie);

    // This bench's series as it always was, in the first tab; the class in the second.
    auto* page_serie = new QWidget(this);
    page_serie->setObjectName(QStringLiteral("page_serie"));
    auto* tout = new QVBoxLayout(page_serie);
    // The tab bar takes the room of the margins the window had before it had tabs.
    tout->setContentsMargins(12, 6, 12, 6);
    tout->addWidget(label_avis_serie);
    tout->addLayout(haut, 1);
    tout->addLayout(bas);
    onglet_classe = new OngletClasse(ctx, this, serie_);
    onglets_serie = new QTabWidget(this);
    onglets_serie->setObjectName(QStringLiteral("onglets_serie"));
    onglets_serie->setFont(police);
    onglets_serie->addTab(page_serie, QStringLiteral("Ma série"));
    onglets_serie->addTab(onglet_classe, QStringLiteral("Classe"));
    auto* fenetre = new QVBoxLayout(this);
    fenetre->setContentsMargins(4, 4, 4, 4);
    fenetre->setSpacing(0);
    fenetre->addWidget(onglets_serie);
    setAcceptDrops(true);

    connect(btn_supprimer_ligne, &QPushButton::clicked, this, [this] { supprimer_lignes(); });
    connect(btn_tout_effacer, &QPushButton::clicked, this, [this] { tout_effacer(); });
    connect(btn_copier_serie, &QPushButton::clicked, this, [this] { copier(); });
    connect(btn_csv_serie, &QPushButton::clicked, this, [this] { enregistrer_csv(); });
    connect(btn_fermer_serie, &QPushButton::clicked, this, &QWidget::hide);
    resize(1100, 600);
    actualiser();
    hide();
}

FenetreSerie::~FenetreSerie() {
    // The table reads the series through its model until it goes: it must go before the series,
    // which is destroyed before the base class closes the window and its children.
    delete tableau_serie;
}

// The tab bar over the series adds its height to what the series alone needed.
const QSize FenetreSerie::taille_minimale_serie{790, 580};

void FenetreSerie::ouvrir() {
    actualiser();
    if (!isVisible()) {
        // Opened from the Modelling dialog, it leaves that dialog in view, whose buttons the pupil
        // presses next; narrower if it must, the table and the histogram still readable.
        QWidget* dialogue = ctx_.dial_modelisation;
        if (dialogue && dialogue->isVisible() && dialogue != this) {
            resize(1100, 600);
            placer_a_cote(this, dialogue, taille_minimale_serie);
        }
    }
    show();
    raise();
    activateWindow();
}

bool FenetreSerie::ajouter(const MesureSerie& m) {
    // The same model added twice in a row (a second click) would weigh twice in the mean.
    if (!serie_.empty()) {
        const MesureSerie& d = serie_.back();
        if (d.tau == m.tau && d.E == m.E && d.charge == m.charge) {
            // Asked again after a save that failed (a full disk since freed): the series is saved now.
            if (a_enregistrer_) sauver();
            ouvrir();
            return false;
        }
    }
    if (serie_.size() >= mesures_serie_maxi) {
        ouvrir();
        ctx_.dialogues->erreur(this, QStringLiteral("Série de mesures"),
                               QStringLiteral("La série est complète : elle garde au plus %1 mesures.\n"
                                              "Enregistrez-la en CSV, puis supprimez des lignes ou effacez-la.")
                                   .arg(mesures_serie_maxi));
        return false;
    }
    if (const QString raison = hors_limites(m); !raison.isEmpty()) {
        ouvrir();
        ctx_.dialogues->erreur(this, QStringLiteral("Série de mesures"),
                               QStringLiteral("Cette mesure ne peut pas entrer dans la série : ") + raison + QChar('.'));
        return false;
    }
    serie_.push_back(m);
    sauver();
    ouvrir();
    tableau_serie->scrollToBottom();
    return true;
}

void FenetreSerie::supprimer_lignes() {
    std::set<int> lignes;
    for (const QModelIndex& i : tableau_serie->selectionModel()->selectedRows()) lignes.insert(i.row());
    if (lignes.empty() && tableau_serie->currentIndex().isValid()) lignes.insert(tableau_serie->currentIndex().row());
    if (lignes.empty()) return;
    for (auto it = lignes.rbegin(); it != lignes.rend(); ++it)
        if (*it < static_cast<int>(serie_.size())) serie_.erase(serie_.begin() + *it);
    sauver();
    actualiser();
}

// An empty series asks no question. After a yes, the file is rewritten with an empty list, not
// deleted.
void FenetreSerie::tout_effacer() {
    if (serie_.empty()) return;
    if (!ctx_.dialogues->question(this, QStringLiteral("Série de mesures"),
                                  QStringLiteral("Effacer toutes les mesures de la série ?")))
        return;
    serie_.clear();
    sauver();
    actualiser();
}

void FenetreSerie::copier() { ctx_.dialogues->presse_papiers(texte_presse_papiers_serie(serie_)); }

void FenetreSerie::enregistrer_csv() {
    const QString chemin = ctx_.dialogues->fichier_enregistrement(
        this, QStringLiteral("Sélectionner un fichier"), chemin_propose(QStringLiteral(".csv")),
        {QStringLiteral("Format CSV (*.csv)"), QStringLiteral("Tous les fichiers (*.*)")}, QStringLiteral(".csv"));
    if (chemin.isEmpty()) return;
    retenir_dossier(chemin);
    if (const ResultatEcriture r = ecrire_fichier(chemin, contenu_csv_serie(serie_)); !r)
        ctx_.dialogues->erreur(this, QString(), message_echec_enregistrement(chemin, r));
}

void FenetreSerie::sauver() {
    // The class folder gets the change on a worker thread; whatever becomes of it, the series here
    // is kept as below.
    onglet_classe->serie_changee(serie_);
    // A file that could not be read stays as it is: this run's series lives in the window only.
    if (lecture_seule_) return;
    const ResultatEcriture r = ecrire_serie(fichier_, serie_);
    a_enregistrer_ = !r;
    if (!r) {
        QString texte = message_echec_enregistrement(fichier_, r);
        texte.replace(QStringLiteral("Enregistrement impossible !"), QStringLiteral("La série n'a pas pu être enregistrée."));
        ctx_.dialogues->erreur(this, QStringLiteral("Série de mesures"),
                               texte + QStringLiteral("\nLa série reste affichée jusqu'à la fermeture du programme ; "
                                                      "« Enregistrer en CSV » la garde ailleurs."));
    }
}

void FenetreSerie::actualiser() {
    modele_->actualiser();

    const StatistiquesSerie s = statistiques(serie_);
    label_statistiques->setText((QStringList{QStringLiteral("N = %1").arg(s.n)} + lignes_dispersion(s)).join(QChar('\n')));

    const QStringList comparaison =
        s.n >= 1 ? lignes_moyenne_et_composants(comparer(ctx_.etat.saisie_rc, s.moyenne, s.u_moyenne),
                                                QStringLiteral("Moyenne de la série et composants :"))
                 : QStringList{};
    label_comparaison_serie->setText(comparaison.join(QChar('\n')));
    label_comparaison_serie->setVisible(!comparaison.isEmpty());

    std::vector<double> taus;
    for (const MesureSerie& m : serie_) taus.push_back(m.tau);
    tracer_histogramme_tau(histogramme_serie, barres, taus);
    btn_supprimer_ligne->setEnabled(!serie_.empty());
    btn_tout_effacer->setEnabled(!serie_.empty());
    // The class's comparison follows the same R and C.
    onglet_classe->afficher();
}

void FenetreSerie::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void FenetreSerie::dropEvent(QDropEvent* e) {
    QStringList chemins;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) chemins << u.toLocalFile();
    if (chemins.isEmpty()) return;
    e->acceptProposedAction();
    onglets_serie->setCurrentWidget(onglet_classe);
    onglet_classe->importer_fichiers(chemins);
}

void FenetreSerie::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
