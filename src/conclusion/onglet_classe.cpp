/*
 * Pools the series of a class: this bench's measurements are written to a shared folder, the other
 * benches' files are read back from it, and files picked by hand are added beside them. File work
 * goes through travaux_, whose jobs get copies of what they need and hand their result to a second
 * function that updates the members and widgets. The last folder reading and the imports are
 * merged into postes_, from which lignes_ is made; the table, statistics, histogram and state line
 * are drawn from these. Ticks are stored as exclusions by key, apart from the benches, so they
 * survive each new reading. A timer retries failed writes and rereads the folder while the window
 * is visible.
 */
#include "conclusion/onglet_classe.h"

#include <qcustomplot.h>

#include <QAbstractTableModel>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QSysInfo>
#include <QTableView>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "conclusion/dial_mise_en_commun.h"
#include "conclusion/travaux_classe.h"
#include "conclusion/vue_serie.h"
#include "core/dossiers.h"
#include "core/reglages.h"
#include "core/resultats.h"
#include "core/texte_nombre.h"
#include "ui/elements_dialogue.h"
#include "ui/fenetre_principale.h"

namespace {

// Atomic because the jobs given to travaux_ read it away from the UI thread while
// remplacer_lecteur may be storing another pointer. Null stands for the disk.
std::atomic<LecteurDossier*> lecteur_injecte{nullptr};

// Looked up at each call instead of being kept, so a job started after a replacement uses the new
// reader. The injected object is not owned here and must outlive the jobs that may still be using
// it.
LecteurDossier& lecteur() {
    LecteurDossier* l = lecteur_injecte.load();
    return l ? *l : lecteur_disque();
}

// Stopping the sharing removes the folder key alone: the bench name and the identifier stay, so a
// bench that shares again later keeps its identity.
const char* cle_dossier = "classe/dossier";
const char* cle_poste = "classe/poste";
const char* cle_identifiant = "classe/identifiant";

QString temps(double t, double u) { return texte_selon_incertitude(t, u, QStringLiteral("s")); }

// A value that is not finite leaves the cell empty instead of printing "nan".
QString cellule(double x, const QString& unite) { return std::isfinite(x) ? texte_grandeur(x, unite, 3, true) : QString(); }

QString heure(const QDateTime& d) { return d.toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

// Passing null goes back to the disk. An import asks for the reader file by file, so a change made
// during one applies to the files still to be read.
void OngletClasse::remplacer_lecteur(LecteurDossier* l) { lecteur_injecte.store(l); }

// The class table's rows, made as they are drawn (a hundred benches of a thousand lines cost no more
// than the lines in view). The first column's box counts the line in the statistics or leaves it out.
class ModeleClasse : public QAbstractTableModel {
public:
    // Keeps references to the tab's vectors, not copies: they must outlive the model, and whoever
    // changes them must call actualiser or comptes_changes before the view draws again.
    ModeleClasse(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes,
                 std::function<void(std::size_t, bool)> cocher, QObject* parent)
        : QAbstractTableModel(parent), postes_(postes), lignes_(lignes), cocher_(std::move(cocher)) {}

    // For when rows may have come, gone or moved. The reset makes the view drop its selection and
    // indexes, which is why a mere tick goes through comptes_changes instead.
    void actualiser() {
        beginResetModel();
        endResetModel();
    }
    // For a change of ticks over the same rows: selection and scroll position stay. The whole
    // width is announced because an uncounted line is greyed in every column; with no row there
    // would be no valid index to announce.
    void comptes_changes() {
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(lignes_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const QStringList titres{QStringLiteral("Compter"), QStringLiteral("Poste"), QStringLiteral("τ"),
                                        QStringLiteral("u(τ)"),    QStringLiteral("E"),     QStringLiteral("Loi"),
                                        QStringLiteral("R"),       QStringLiteral("C"),     QStringLiteral("Heure")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titres.size()) return titres[section];
        return QAbstractTableModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (i.column() == 0) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // A line holds indexes, not data: l.poste into postes_, then l.mesure into that bench's
    // measurements. It is therefore valid only with the very postes_ it was made from. Column 0
    // has no text, just its box, so it falls to the default case.
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        const LigneClasse& l = lignes_[static_cast<std::size_t>(i.row())];
        if (role == Qt::CheckStateRole && i.column() == 0) return l.comptee ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ForegroundRole && !l.comptee) return QColor(0x90, 0x90, 0x90);
        if (role == Qt::TextAlignmentRole) return int(i.column() == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (role != Qt::DisplayRole) return {};
        const PosteClasse& p = postes_[l.poste];
        const MesureSerie& m = p.mesures[l.mesure];
        switch (i.column()) {
        case 1: return p.nom;
        case 2: return temps(m.tau, m.u_tau);
        case 3:
            return std::isfinite(m.u_tau) ? texte_incertitude_grandeur(m.u_tau, m.tau, QStringLiteral("s"), false)
                                          : QStringLiteral("majorant");
        case 4: return std::isfinite(m.E) ? texte_deux_decimales(m.E) + QStringLiteral(" V") : QString();
        case 5: return m.charge ? QStringLiteral("charge") : QStringLiteral("décharge");
        case 6: return cellule(m.R, QStringLiteral("Ω"));
        case 7: return cellule(m.C, QStringLiteral("F"));
        case 8: return heure(m.date);
        default: return {};
        }
    }
    // Stores nothing itself: cocher_ changes the exclusions and has the lines recounted, and that
    // recount emits dataChanged. This is why no signal is sent here.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (!i.isValid() || i.column() != 0 || role != Qt::CheckStateRole || i.row() >= rowCount()) return false;
        cocher_(static_cast<std::size_t>(i.row()), v.toInt() == Qt::Checked);
        return true;
    }

private:
    const std::vector<PosteClasse>& postes_;
    const std::vector<LigneClasse>& lignes_;
    std::function<void(std::size_t, bool)> cocher_;
};

// Keeps its own copy of the series, replaced later by serie_changee. The settings are read last
// because partager and afficher, which end the constructor, already use the widgets, the model and
// travaux_.
OngletClasse::OngletClasse(Contexte& ctx, QWidget* parent, const std::vector<MesureSerie>& serie)
    : QWidget(parent), ctx_(ctx), serie_(serie) {
    setObjectName(QStringLiteral("onglet_classe"));
    const QFont& police = ctx.root->res.font_Roboto_14_Normal;
    travaux_ = new TravauxClasse(this);

    label_etat_classe = new QLabel(this);
    label_etat_classe->setObjectName(QStringLiteral("label_etat_classe"));
    label_etat_classe->setFont(police);
    label_etat_classe->setTextFormat(Qt::PlainText);
    label_etat_classe->setWordWrap(true);
    label_etat_classe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btn_mettre_en_commun = bouton_dialogue(this, "btn_mettre_en_commun", QStringLiteral("Mettre en commun…"), police, {0, 0}, 18);
    btn_importer_classe = bouton_dialogue(this, "btn_importer_classe", QStringLiteral("Importer…"), police, {0, 0}, 10);
    btn_actualiser_classe = bouton_dialogue(this, "btn_actualiser_classe", QStringLiteral("Actualiser"), police, {0, 0}, 10);

    liste_postes_classe = new QListWidget(this);
    liste_postes_classe->setObjectName(QStringLiteral("liste_postes_classe"));
    liste_postes_classe->setAccessibleName(QStringLiteral("Postes lus"));

    // The row number is turned into a key, since rows may shift at the next reading while the key
    // still finds the measurement. The key is taken before recompter, which replaces lignes_ and
    // leaves the reference l dangling.
    modele_ = new ModeleClasse(postes_, lignes_, [this](std::size_t ligne, bool compter) {
        if (ligne >= lignes_.size()) return;
        const LigneClasse& l = lignes_[ligne];
        const QString cle = cle_ligne(postes_[l.poste], postes_[l.poste].mesures[l.mesure]);
        if (compter) exclusions_.lignes.erase(cle);
        else exclusions_.lignes.insert(cle);
        recompter();
    }, this);
    tableau_classe = new QTableView(this);
    tableau_classe->setObjectName(QStringLiteral("tableau_classe"));
    tableau_classe->setAccessibleName(QStringLiteral("Mesures de la classe"));
    tableau_classe->setModel(modele_);
    tableau_classe->verticalHeader()->hide();
    // Row heights are fixed and column widths are measured on a limited number of rows, because
    // the model is reset at each reading and a full measure of a long table would be paid each
    // time.
    tableau_classe->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableau_classe->horizontalHeader()->setResizeContentsPrecision(200);
    tableau_classe->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableau_classe->horizontalHeader()->setStretchLastSection(true);
    tableau_classe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableau_classe->setSelectionBehavior(QAbstractItemView::SelectRows);

    label_statistiques_classe = new QLabel(this);
    label_statistiques_classe->setObjectName(QStringLiteral("label_statistiques_classe"));
    label_statistiques_classe->setFont(ctx.root->res.font_Roboto_14_Bold);
    label_statistiques_classe->setTextFormat(Qt::PlainText);
    label_statistiques_classe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_comparaison_classe = new QLabel(this);
    label_comparaison_classe->setObjectName(QStringLiteral("label_comparaison_classe"));
    label_comparaison_classe->setFont(police);
    label_comparaison_classe->setTextFormat(Qt::PlainText);
    label_comparaison_classe->setWordWrap(true);
    label_comparaison_classe->setTextInteractionFlags(Qt::TextSelectableByMouse);

    histogramme_classe = creer_histogramme_tau(this, "histogramme_classe", "barres_classe", QColor(0x2E, 0x5E, 0x8A),
                                               QColor(0x6F, 0xA8, 0xDC), barres);
    histogramme_classe->setMinimumSize(300, 160);

    btn_copier_classe = bouton_dialogue(this, "btn_copier_classe", QStringLiteral("Copier"), police, {0, 0}, 7);
    btn_csv_classe = bouton_dialogue(this, "btn_csv_classe", QStringLiteral("Enregistrer en CSV"), police, {0, 0}, 17);

    // The buttons first, the state line across the whole width (a folder's path is long).
    auto* haut = new QHBoxLayout;
    haut->addStretch(1);
    haut->addWidget(btn_actualiser_classe);
    haut->addWidget(btn_importer_classe);
    haut->addWidget(btn_mettre_en_commun);

    auto* gauche = new QSplitter(Qt::Vertical, this);
    gauche->addWidget(liste_postes_classe);
    gauche->addWidget(tableau_classe);
    gauche->setStretchFactor(0, 2);
    gauche->setStretchFactor(1, 3);
    liste_postes_classe->setMinimumHeight(60);

    auto* droite = new QVBoxLayout;
    droite->addWidget(label_statistiques_classe);
    droite->addWidget(histogramme_classe, 1);
    droite->addWidget(label_comparaison_classe);

    auto* milieu = new QHBoxLayout;
    milieu->addWidget(gauche, 1);
    milieu->addLayout(droite, 1);

    auto* bas = new QHBoxLayout;
    bas->addWidget(btn_copier_classe);
    bas->addWidget(btn_csv_classe);
    bas->addStretch(1);

    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(12, 6, 12, 6);
    tout->addLayout(haut);
    tout->addWidget(label_etat_classe);
    tout->addLayout(milieu, 1);
    tout->addLayout(bas);

    connect(btn_mettre_en_commun, &QPushButton::clicked, this, [this] { mettre_en_commun(); });
    connect(btn_importer_classe, &QPushButton::clicked, this, [this] { importer(); });
    connect(btn_actualiser_classe, &QPushButton::clicked, this, [this] { actualiser(); });
    connect(btn_copier_classe, &QPushButton::clicked, this, [this] { copier(); });
    connect(btn_csv_classe, &QPushButton::clicked, this, [this] { enregistrer_csv(); });
    // itemChanged also fires when the code itself alters an item, not just on a click; afficher
    // therefore blocks the list's signals while it fills it.
    connect(liste_postes_classe, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { poste_coche(i); });

    // Runs as long as the tab exists, even with the window hidden, so a pending write does not
    // wait for someone to open it.
    minuterie_ = new QTimer(this);
    minuterie_->setInterval(periode_actualisation_ms);
    connect(minuterie_, &QTimer::timeout, this, [this] {
        // A write that failed (the share not mounted yet, full) is tried again; the folder is read
        // only while someone can see it.
        if (a_publier_) publier();
        // The test is on the window, not the tab: readings go on while the other tab is in front.
        if (window()->isVisible()) actualiser();
    });
    minuterie_->start();

    const QSettings r;
    identite_.identifiant = lire_reglage_texte(r, cle_identifiant, longueur_reglage_court);
    const QString poste = nom_poste_lisible(lire_reglage_texte(r, cle_poste, longueur_reglage_court));
    // The machine's name merely fills in the proposal for the dialog. Sharing resumes below only
    // when a bench name was really stored, hence the test on poste and not on identite_.poste.
    identite_.poste = poste.isEmpty() ? nom_poste_lisible(QSysInfo::machineHostName()) : poste;
    const QString dossier = lire_reglage_texte(r, cle_dossier, longueur_reglage_chemin);
    // Shared at the last run: it goes on, and the series is written once in case it changed meanwhile.
    if (!dossier.isEmpty() && !poste.isEmpty()) partager(dossier, poste);
    else afficher();
}

OngletClasse::~OngletClasse() {
    // The table reads the benches through its model: it goes before them.
    delete tableau_classe;
}

// Reads at once when the tab comes into view instead of waiting for the next tick; actualiser does
// nothing if there is no folder or a reading is already under way.
void OngletClasse::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    actualiser();
}

// The flag is raised before publier, which returns at once when a write is under way: the end of
// that write then finds the flag and sends the newer series. Without a folder just the copy is
// kept, ready for partager. An emptied series is published too.
void OngletClasse::serie_changee(const std::vector<MesureSerie>& serie) {
    serie_ = serie;
    if (dossier_.isEmpty()) return;
    a_publier_ = true;
    publier();
}

// The one way into, between and out of shared folders: an empty dossier stops the sharing. Callers
// store the folder and the name in the settings themselves; only the identifier is created and
// saved here, once, then reused in later runs.
void OngletClasse::partager(const QString& dossier, const QString& poste) {
    dossier_ = dossier;
    identite_.poste = poste;
    if (identite_.identifiant.isEmpty()) {
        identite_.identifiant = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSettings r;
        r.setValue(QString::fromLatin1(cle_identifiant), identite_.identifiant);
        enregistrer_reglages(r, ctx_.dialogues, window());
    }
    // Forgets what came from the former folder so that its benches do not mix with the new one's.
    // The imports and the exclusions are kept, as they do not depend on the folder.
    lue_ = ClasseLue{};
    erreur_lecture_.clear();
    etat_publication_.clear();
    // Joining with an empty series writes nothing; the first change made afterwards will.
    a_publier_ = !dossier_.isEmpty() && !serie_.empty();
    publier();
    reunir();
    afficher();
    // Starts nothing if a reading of the former folder is still running; lecture_finie discards
    // that result and a later tick reads the new folder.
    actualiser();
}

// Cancelling leaves both the settings and the current sharing untouched. Otherwise the settings
// are written first, then partager applies the choice to the running tab.
void OngletClasse::mettre_en_commun() {
    const ChoixMiseEnCommun c = demander_mise_en_commun(ctx_, window(), dossier_, identite_.poste, !dossier_.isEmpty());
    if (c.action == ChoixMiseEnCommun::Action::annuler) return;
    QSettings r;
    if (c.action == ChoixMiseEnCommun::Action::arreter) {
        // This bench's file stays in the folder: it is the class's, and the teacher may still read it.
        r.remove(QString::fromLatin1(cle_dossier));
        enregistrer_reglages(r, ctx_.dialogues, window());
        partager(QString(), identite_.poste);
        return;
    }
    r.setValue(QString::fromLatin1(cle_dossier), c.dossier);
    r.setValue(QString::fromLatin1(cle_poste), c.poste);
    enregistrer_reglages(r, ctx_.dialogues, window());
    partager(c.dossier, c.poste);
}

// One write at a time, always of the latest series. If the series goes from 5 to 6 then 7
// measurements during the write of the 5, both changes just raise a_publier_; when the write ends,
// a single further one sends the 7.
void OngletClasse::publier() {
    if (dossier_.isEmpty() || !a_publier_ || ecriture_en_cours_) return;
    ecriture_en_cours_ = true;
    // Lowered at the start, not at the end: a change arriving during the write raises it again,
    // and lowering it afterwards would lose that change.
    a_publier_ = false;
    // Copies for the job, because the members may change on the UI thread while it runs. The
    // folder also goes to the second function, which compares it with the current one.
    const QString dossier = dossier_;
    const IdentitePoste identite = identite_;
    const std::vector<MesureSerie> serie = serie_;
    travaux_->lancer<Publication>(
        [dossier, identite, serie] { return publier_poste(dossier, identite, serie, QDateTime::currentDateTime(), lecteur()); },
        [this, dossier](Publication p) {
            // Must come before the calls to publier below, which would otherwise return at once.
            ecriture_en_cours_ = false;
            if (dossier != dossier_) {
                // Written to a folder left since: the new one gets the series.
                publier();
                return;
            }
            if (!p) {
                etat_publication_ = texte_echec_publication(p);
                a_publier_ = true;  // at the next tick, not at once: a full share would spin
            } else {
                etat_publication_.clear();
                publier();  // a change made during the write
                // This bench's change shows in its own tab at once, after a reading under way if need be.
                if (lecture_en_cours_) relire_ = true;
                else if (window()->isVisible()) actualiser();
            }
            dire_etat();
        });
}

// One reading at a time: on a slow share, ticks that come during a reading are skipped, not
// queued. A caller that needs a fresh reading after the current one sets relire_ instead.
void OngletClasse::actualiser() {
    if (dossier_.isEmpty() || lecture_en_cours_) return;
    lecture_en_cours_ = true;
    const QString dossier = dossier_;
    travaux_->lancer<ClasseLue>([dossier] { return lire_dossier_classe(dossier, lecteur(), QDateTime::currentDateTime()); },
                                [this](ClasseLue lue) { lecture_finie(std::move(lue)); });
    dire_etat();
}

// The flag is lowered first, otherwise the actualiser called for relire_ would refuse to start. A
// reread is asked for when this bench's file was written during the reading, which may have seen
// the old contents; the result in hand is still handled below, and the newer one replaces it
// later.
void OngletClasse::lecture_finie(ClasseLue lue) {
    lecture_en_cours_ = false;
    if (relire_) {
        relire_ = false;
        actualiser();
    }
    // A reading of a folder left since is of no use; the next tick reads the new one.
    if (lue.dossier != dossier_) {
        dire_etat();
        return;
    }
    if (!lue.erreur.isEmpty()) {
        // What was read last stays in view, said to be from then.
        erreur_lecture_ = lue.erreur;
        // Just the state line is redrawn: lue_ keeps the last good reading and its time, which
        // dire_etat quotes beside the error.
        dire_etat();
        return;
    }
    erreur_lecture_.clear();
    lue_ = std::move(lue);
    reunir();
    afficher();
}

// Only the dialog route remembers the folder; files dropped on the window go straight to
// importer_fichiers.
void OngletClasse::importer() {
    const QStringList chemins = ctx_.dialogues->fichiers_ouverture(
        this, QStringLiteral("Importer des séries de mesures"), dossier_fichiers(),
        {QStringLiteral("Séries de mesures (*.json *.csv)"), QStringLiteral("Tous les fichiers (*.*)")});
    if (chemins.isEmpty()) return;
    retenir_dossier(chemins.front());
    importer_fichiers(chemins);
}

// Works with or without a class folder. The imported benches are held in importes_, in memory, and
// are merged again after each folder reading. The list is cut to postes_maxi before the job
// starts, so a huge drop does not have all its files read.
void OngletClasse::importer_fichiers(const QStringList& chemins) {
    const QStringList pris = chemins.mid(0, static_cast<qsizetype>(postes_maxi));
    travaux_->lancer<std::vector<PosteClasse>>(
        [pris] {
            std::vector<PosteClasse> postes;
            const QDateTime maintenant = QDateTime::currentDateTime();
            for (const QString& chemin : pris) {
                const QString nom = QFileInfo(chemin).fileName();
                // A file the user picked: as large as a whole series file may be.
                LecteurDossier::Lu lu = lecteur().lire(chemin, taille_fichier_serie_maxi);
                PosteClasse p = lire_contenu_poste(lu.octets, nom);
                // The contents are parsed even after a failed read, to get a bench to list; the
                // read error then takes the place of any problem found by parsing, since it is the
                // actual cause.
                if (!lu.erreur.isEmpty()) p.probleme = lu.erreur;
                // Built from the path, so importing the same file again gives the same key: the
                // bench is replaced, not doubled, and stays unticked if it was.
                p.cle = QStringLiteral("import:") + chemin;
                p.importe = true;
                p.lu = maintenant;
                postes.push_back(std::move(p));
            }
            return postes;
        },
        [this](std::vector<PosteClasse> postes) {
            for (PosteClasse& p : postes) {
                // Replacing in place keeps the order of the list and works even when postes_maxi
                // imports are held; a new file is added only below that number.
                auto deja = std::find_if(importes_.begin(), importes_.end(), [&p](const PosteClasse& i) { return i.cle == p.cle; });
                if (deja != importes_.end()) *deja = std::move(p);
                else if (importes_.size() < postes_maxi) importes_.push_back(std::move(p));
            }
            reunir();
            afficher();
        });
}

// Rebuilds both vectors together because the lines index into postes_: folder benches first, then
// imports. The model still describes the old rows on return, so afficher must follow before
// control goes back to the event loop.
void OngletClasse::reunir() {
    postes_ = lue_.postes;
    postes_.insert(postes_.end(), importes_.begin(), importes_.end());
    lignes_ = lignes_classe(postes_, exclusions_);
}

// What is stored is what is left out, so a bench seen for the first time counts by default. The
// exclusions of single lines are not touched: a bench ticked again finds its unticked lines as
// they were.
void OngletClasse::poste_coche(QListWidgetItem* item) {
    const QString cle = item->data(Qt::UserRole).toString();
    if (item->checkState() == Qt::Checked) exclusions_.postes.erase(cle);
    else exclusions_.postes.insert(cle);
    recompter();
}

void OngletClasse::afficher() {
    // Read again every few seconds: the table keeps its place.
    const int defilement = tableau_classe->verticalScrollBar()->value();
    modele_->actualiser();
    tableau_classe->verticalScrollBar()->setValue(defilement);

    // Needed for the ticks to survive. Without it, setData on a new item would emit itemChanged
    // before the item has a check state; poste_coche would read it as unchecked and exclude the
    // bench.
    const QSignalBlocker bloque(liste_postes_classe);
    // The current row is remembered by its number, as clear destroys the items, and is set again
    // at the end if the new list is long enough.
    const int ligne_liste = liste_postes_classe->currentRow();
    liste_postes_classe->clear();
    for (const PosteClasse& p : postes_) {
        auto* item = new QListWidgetItem(liste_postes_classe);
        item->setData(Qt::UserRole, p.cle);
        if (!p.probleme.isEmpty()) {
            item->setText(QStringLiteral("%1 : ignoré (%2)").arg(p.fichier, p.probleme));
            item->setForeground(QColor(0xA3, 0x1E, 0x1E));
            // No box and no selection: a file that could not be used has nothing to count, but its
            // line stays in the list with the reason.
            item->setFlags(Qt::ItemIsEnabled);
            continue;
        }
        QString texte = QStringLiteral("%1 — %2 mesure%3").arg(p.nom).arg(p.mesures.size()).arg(p.mesures.size() > 1 ? "s" : "");
        if (p.refusees > 0) texte += QStringLiteral(", %1 refusée%2").arg(p.refusees).arg(p.refusees > 1 ? "s" : "");
        // With 12 measurements, 1 refused, and a valid writing time, the line reads "Poste 3 — 12
        // mesures, 1 refusée — écrit à 10:42:07". An imported bench shows its file name instead of
        // the time.
        texte += p.importe ? QStringLiteral(" — importé (%1)").arg(p.fichier)
                           : p.ecrit.isValid() ? QStringLiteral(" — écrit à ") + heure(p.ecrit) : QString();
        item->setText(texte);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(exclusions_.postes.count(p.cle) ? Qt::Unchecked : Qt::Checked);
    }
    if (ligne_liste >= 0 && ligne_liste < liste_postes_classe->count()) liste_postes_classe->setCurrentRow(ligne_liste);
    compter();
}

// After a tick, the benches are the same and only the counted marks change; this relies on
// lignes_classe giving the same rows whatever the exclusions. The bench list must not be rebuilt
// here: poste_coche runs from that list's own signal, and clearing it would destroy the item being
// handled.
void OngletClasse::recompter() {
    lignes_ = lignes_classe(postes_, exclusions_);
    modele_->comptes_changes();
    compter();
}

// The statistics, the comparison and the histogram all take the same counted measurements, so they
// cannot disagree. With 40 lines of which 37 are counted, the first line ends with "(3 lignes hors
// statistiques)".
void OngletClasse::compter() {
    const std::vector<MesureSerie> comptees = mesures_comptees(postes_, lignes_);
    const StatistiquesSerie s = statistiques(comptees);
    QStringList stats;
    stats << QStringLiteral("Classe : N = %1").arg(s.n);
    if (lignes_.size() != comptees.size())
        stats.back() += QStringLiteral(" (%1 ligne%2 hors statistiques)")
                            .arg(lignes_.size() - comptees.size())
                            .arg(lignes_.size() - comptees.size() > 1 ? "s" : "");
    stats << lignes_dispersion(s);
    label_statistiques_classe->setText(stats.join(QChar('\n')));

    QStringList comparaison;
    if (s.n >= 1) {
        Comparaison c = comparer(ctx_.etat.saisie_rc, s.moyenne, s.u_moyenne);
        QString titre = QStringLiteral("Moyenne de la classe et composants :");
        // The R and C typed by the user come first. Only when they give nothing to compare are the
        // components shared by the counted measurements tried; if there are none, c stays as it
        // was. The title quotes the tolerances, so it must agree with those composants_communs
        // fills in.
        if (c.genre == Comparaison::Genre::Rien) {
            if (const std::optional<SaisieRC> communs = composants_communs(comptees)) {
                c = comparer(*communs, s.moyenne, s.u_moyenne);
                titre = QStringLiteral("Moyenne de la classe et composants des mesures (tolérances 5 % et 20 %) :");
            }
        }
        comparaison = lignes_moyenne_et_composants(c, titre);
    }
    label_comparaison_classe->setText(comparaison.join(QChar('\n')));
    label_comparaison_classe->setVisible(!comparaison.isEmpty());

    std::vector<double> taus;
    for (const MesureSerie& m : comptees) taus.push_back(m.tau);
    tracer_histogramme_tau(histogramme_classe, barres, taus);
    // Depends on the lines shown, not on those counted: a table with every line unticked can still
    // be copied or saved.
    btn_copier_classe->setEnabled(!lignes_.empty());
    btn_csv_classe->setEnabled(!lignes_.empty());
    dire_etat();
}

// Rebuilds the whole text from the members and changes nothing but the label, so it can be called
// after any change of state. A reading error replaces the reading's counts; a reading in progress
// and a failed write are added after either.
void OngletClasse::dire_etat() {
    QStringList l;
    bool probleme = false;
    if (dossier_.isEmpty()) {
        l << QStringLiteral("Pas de dossier de classe : « Mettre en commun… » en choisit un ; « Importer… » lit des "
                            "séries apportées sur une clé ou par courriel (ou déposées sur la fenêtre).");
    } else {
        l << QStringLiteral("Dossier de la classe : %1 — ce poste : « %2 » (%3)")
                 .arg(QDir::toNativeSeparators(dossier_), identite_.poste, nom_fichier_poste(identite_.poste));
        if (!erreur_lecture_.isEmpty()) {
            probleme = true;
            l << QStringLiteral("Lecture impossible : %1.").arg(erreur_lecture_) +
                     (lue_.quand.isValid() ? QStringLiteral(" Affiché : la lecture de %1.").arg(heure(lue_.quand)) : QString());
        } else if (lue_.quand.isValid()) {
            std::size_t lus = 0, ignores = 0;
            // Counts the folder's files alone, not the imports. Of 12 files with 2 unusable, lus
            // is 10 and ignores 2, giving "10 postes, 2 fichiers ignorés (voir la liste)".
            for (const PosteClasse& p : lue_.postes) (p.probleme.isEmpty() ? lus : ignores)++;
            QString t = QStringLiteral("Lu à %1 : %2 poste%3").arg(heure(lue_.quand)).arg(lus).arg(lus > 1 ? "s" : "");
            if (ignores) t += QStringLiteral(", %1 fichier%2 ignoré%2 (voir la liste)").arg(ignores).arg(ignores > 1 ? "s" : "");
            if (lue_.en_trop)
                t += QStringLiteral(", %1 autre%2 fichier%2 non lu%2 (au plus %3 postes)")
                         .arg(lue_.en_trop)
                         .arg(lue_.en_trop > 1 ? "s" : "")
                         .arg(postes_maxi);
            l << t + QChar('.');
            probleme = ignores || lue_.en_trop;
        }
        if (lecture_en_cours_) l << QStringLiteral("Lecture du dossier en cours…");
        if (!etat_publication_.isEmpty()) {
            probleme = true;
            l << etat_publication_;
        }
    }
    label_etat_classe->setText(l.join(QChar('\n')));
    // The empty style sheet matters: it takes the warning colour off once the problem has gone.
    label_etat_classe->setStyleSheet(probleme ? QStringLiteral("QLabel { color: #A33A00; }") : QString());
}

// Hands over the lines with their benches, unticked ones included, and not just the counted
// measurements.
void OngletClasse::copier() { ctx_.dialogues->presse_papiers(texte_presse_papiers_classe(postes_, lignes_)); }

void OngletClasse::enregistrer_csv() {
    const QString chemin = ctx_.dialogues->fichier_enregistrement(
        this, QStringLiteral("Sélectionner un fichier"), chemin_propose(QStringLiteral(".csv")),
        {QStringLiteral("Format CSV (*.csv)"), QStringLiteral("Tous les fichiers (*.*)")}, QStringLiteral(".csv"));
    if (chemin.isEmpty()) return;
    // Remembered as soon as a path is chosen, before the write, so the next dialog opens there
    // even if this write fails.
    retenir_dossier(chemin);
    // The table as it stands once the dialog has closed (readings may have come in under it).
    if (const ResultatEcriture r = ecrire_fichier(chemin, contenu_csv_classe(postes_, lignes_)); !r)
        ctx_.dialogues->erreur(this, QString(), message_echec_enregistrement(chemin, r));
}
