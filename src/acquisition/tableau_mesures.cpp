/*
 * Shows the active curve in a table whose cell texts are computed from the record when the view
 * asks; the model stores only the row and column counts it has announced. A change in the record
 * reaches a visible window through actualiser_tableau, which either appends rows or resets the
 * model. Changes are not followed while the window is hidden, so opening it reads the counts
 * again. Copying turns the selection into rows and columns and builds its text from the record
 * too.
 */
#include "acquisition/tableau_mesures.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "acquisition/acquisition.h"
#include "acquisition/courbes.h"
#include "core/dialogues.h"
#include "ui/fenetre_principale.h"

namespace {

// A row needs both a time and a voltage, so the shorter array decides: 5 times and 4 voltages give
// 4 rows.
int points_actifs(const EtatApplication& e) {
    return static_cast<int>(std::min(e.temps_actifs().size(), e.tensions_actives().size()));
}

int colonnes_de(const EtatApplication& e) { return modele_au_tableau(e) ? colonnes_avec_modele : colonnes_sans_modele; }

}  // namespace

ModeleTableau::ModeleTableau(Contexte& ctx, QObject* parent)
    : QAbstractTableModel(parent), ctx_(ctx), lignes_(points_actifs(ctx.etat)), colonnes_(colonnes_de(ctx.etat)) {}

int ModeleTableau::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lignes_; }

int ModeleTableau::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colonnes_; }

QVariant ModeleTableau::data(const QModelIndex& index, int role) const {
    // Tested against the announced count, not the record, which may already hold points the view
    // has not been told of.
    if (!index.isValid() || index.row() >= lignes_) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // The column number is cast straight to the enum, so the order of ColonneTableau is the order
    // on screen: column 3 is the model.
    return texte_cellule(ctx_.etat, index.row(), static_cast<ColonneTableau>(index.column()));
}

QVariant ModeleTableau::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return entete_tableau(static_cast<ColonneTableau>(section));
}

void ModeleTableau::points_ajoutes() {
    const int n = points_actifs(ctx_.etat);
    // Fewer points, or the model's columns come or go: not an append.
    if (n < lignes_ || colonnes_de(ctx_.etat) != colonnes_) return relire();
    if (n == lignes_) return;
    // Both bounds are inclusive: going from 3 rows to 5 inserts rows 3 to 4. The count must change
    // between the begin and end calls, and an equal count has already returned, as it would give
    // an empty range.
    beginInsertRows({}, lignes_, n - 1);
    lignes_ = n;
    endInsertRows();
}

void ModeleTableau::relire() {
    // A reset also clears the view's selection, which is why appended points take the other path.
    beginResetModel();
    lignes_ = points_actifs(ctx_.etat);
    colonnes_ = colonnes_de(ctx_.etat);
    endResetModel();
}

FenetreTableau::FenetreTableau(Contexte& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), modele_(new ModeleTableau(ctx, this)), vue_(new QTableView(this)) {
    setObjectName(QStringLiteral("fenetre_tableau"));
    setWindowTitle(QStringLiteral("Tableau"));
    if (ctx.root) setWindowIcon(ctx.root->windowIcon());
    vue_->setObjectName(QStringLiteral("vue_tableau"));
    // Must come before any use of selectionModel(), which setModel creates.
    vue_->setModel(modele_);
    vue_->setSelectionBehavior(QAbstractItemView::SelectItems);
    vue_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vue_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vue_->setAlternatingRowColors(true);
    vue_->verticalHeader()->hide();
    // Rows of one height: the view never measures 20,000 rows to place them.
    vue_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vue_->verticalHeader()->setDefaultSectionSize(vue_->fontMetrics().height() + 6);
    vue_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->addWidget(vue_);
    resize(460, 560);
    auto* copie = new QShortcut(QKeySequence::Copy, this);
    connect(copie, &QShortcut::activated, this, &FenetreTableau::copier);
    // A live recording: the newest row stays in sight while the user has not scrolled away.
    connect(modele_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (ctx_.etat.enregistrement && !vue_->selectionModel()->hasSelection()) vue_->scrollToBottom();
    });
}

// The sets sort the selected cells and remove duplicates, and the copy is the full grid of their
// rows and columns: selecting row 2, column 1 and row 5, column 2 copies four cells.
QString FenetreTableau::texte_selection() const {
    std::set<int> lignes, colonnes;
    for (const QModelIndex& i : vue_->selectionModel()->selectedIndexes()) {
        lignes.insert(i.row());
        colonnes.insert(i.column());
    }
    if (lignes.empty()) {
        for (int r = 0; r < modele_->rowCount(); ++r) lignes.insert(r);
        for (int c = 0; c < modele_->columnCount(); ++c) colonnes.insert(c);
    }
    std::vector<ColonneTableau> cols;
    for (int c : colonnes) cols.push_back(static_cast<ColonneTableau>(c));
    return texte_copie_tableau(ctx_.etat, std::vector<int>(lignes.begin(), lignes.end()), cols);
}

void FenetreTableau::copier() {
    if (ctx_.dialogues) ctx_.dialogues->presse_papiers(texte_selection());
}

FenetreTableau* ouvrir_tableau(Contexte& ctx) {
    EmplacementsCourbes* courbes = installer_acquisition(ctx);
    if (!courbes || !ctx.root) return nullptr;
    // Built once and owned by the main window. Closing it only hides it, so the next opening finds
    // the same one.
    if (!courbes->tableau) courbes->tableau = new FenetreTableau(ctx, ctx.root);
    FenetreTableau* f = courbes->tableau;
    f->modele()->relire();
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

void actualiser_tableau(Contexte& ctx, bool apres_echantillon) {
    if (!ctx.courbes || !ctx.courbes->tableau || !ctx.courbes->tableau->isVisible()) return;
    if (apres_echantillon)
        ctx.courbes->tableau->modele()->points_ajoutes();
    else
        ctx.courbes->tableau->modele()->relire();
}
