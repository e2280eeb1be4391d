#pragma once
// The "Tableau" window: the points of the active curve (n°, t, u, and the shown model's value and
// residual), selectable, Ctrl+C copying the selection as the clipboard export writes (tabs, decimal
// commas). It follows the record: a recorded point is appended as a row (no rebuild, so a
// recording is not slowed), any other change of the curves or the model resets the rows. Kept by
// the curve slots (EmplacementsCourbes::tableau), built at its first opening, a tool window of
// the main window. It lives in the acquisition because the acquisition alone knows when a point is
// appended. UI thread only.

#include <QAbstractTableModel>
#include <QWidget>

#include "acquisition/valeurs_tableau.h"
#include "core/contexte.h"

class QTableView;

// The rows of the table, read from the record on demand: one per point of the active curve.
class ModeleTableau : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeleTableau(Contexte& ctx, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The active curve gained points at its end: only those rows are inserted.
    void points_ajoutes();
    // Anything else changed (the curve, its choice, the model): the rows read again.
    void relire();

private:
    Contexte& ctx_;
    int lignes_ = 0;       // the rows the view knows of
    int colonnes_ = 0;     // 3, or 5 with the model
};

class FenetreTableau : public QWidget {
    Q_OBJECT
public:
    FenetreTableau(Contexte& ctx, QWidget* parent);
    ModeleTableau* modele() const { return modele_; }
    QTableView* vue() const { return vue_; }
    // The selection's text, as Ctrl+C puts it on the clipboard (all the rows when none is selected).
    QString texte_selection() const;
    void copier();  // Ctrl+C

private:
    Contexte& ctx_;
    ModeleTableau* modele_;
    QTableView* vue_;
};

// Shows the window (built the first time), above the main window.
FenetreTableau* ouvrir_tableau(Contexte& ctx);
// The record changed: a point appended during a recording (apres_echantillon), or anything else.
void actualiser_tableau(Contexte& ctx, bool apres_echantillon);
