/*
 * Keeps a series of tau measurements in memory and presents it as a table, statistics, a histogram
 * and a comparison with the components, all redrawn together from serie_. The constructor loads
 * the file before it builds the widgets, and fills them at its end. Adding, deleting and clearing
 * follow one path: change serie_, write it with sauver, then rebuild the display with actualiser.
 * The calculations, file format and export texts come from the functions of serie.h, while message
 * boxes, the save dialog and the clipboard go through ctx_.dialogues, which must be set before any
 * of these actions run.
 */
#include "conclusion/fenetre_serie.h"

#include <qcustomplot.h>

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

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

const QString message_echec = QStringLiteral(
    "Enregistrement impossible !\n\n  - Le fichier est peut-être déjà ouvert ?\n  - Avez-vous les droits d'accès ?");

// A time written to the decimal of its uncertainty's second significant digit (at most six
// decimals), so that close values stay apart; three significant digits without an uncertainty.
QString temps_selon_incertitude(double t, double u) {
    // An uncertainty that is NaN, infinite, zero or negative has no usable logarithm, hence the
    // separate format.
    if (!std::isfinite(u) || u <= 0) return texte_grandeur(t, QStringLiteral("s"), 3, false);
    // The power of ten of u gives the place of its first significant digit, and one more decimal
    // reaches the second. For u = 0.0123, log10 is about -1.91, its floor is -2 and the result is
    // 3 decimals. For u = 25 the formula gives 0; for u = 300 it gives -1, which the clamp brings
    // back to 0.
    const int decimales = std::clamp(1 - static_cast<int>(std::floor(std::log10(u))), 0, 6);
    return texte_decimales(t, decimales) + QStringLiteral(" s");
}

// A value not given is NaN and leaves its cell empty, so that it can't be taken for a measured
// zero.
QString cellule(double x, const QString& unite, bool prefixe = true) {
    return std::isfinite(x) ? texte_grandeur(x, unite, 3, prefixe) : QString();
}

}  // namespace

FenetreSerie::FenetreSerie(Contexte& ctx, QWidget* parent, const QString& fichier)
    : QWidget(parent, Qt::Window), ctx_(ctx), fichier_(fichier) {
    // The window belongs to its parent but stands apart because of Qt::Window. It is built once,
    // and the series lives as long as it does.
    setObjectName(QStringLiteral("dial_serie"));
    setWindowTitle(QStringLiteral("Série de mesures"));
    setWindowIcon(Ressources::icone(QStringLiteral("logo_modelisation.ico")));
    const QFont& police = ctx.root->res.font_Roboto_14_Normal;

    QFile f(fichier_);
    if (f.exists()) {
        // Stays empty both when the file can't be opened and when its content is refused, so the
        // two cases end in the same setting aside. A file that doesn't exist skips this block and
        // the series simply starts empty.
        std::optional<std::vector<MesureSerie>> lue;
        if (f.open(QIODevice::ReadOnly)) lue = lire_contenu_serie(f.readAll());
        // Closed before the rename below, since Windows refuses to rename a file that is still
        // open.
        f.close();
        if (lue) {
            serie_ = std::move(*lue);
        } else {
            const QString a_cote = fichier_ + QStringLiteral(".illisible");
            // QFile::rename never replaces an existing file, so a copy set aside earlier has to go
            // first. Only the latest unreadable file is therefore kept.
            QFile::remove(a_cote);
            QFile::rename(fichier_, a_cote);
        }
    }

    tableau_serie = new QTableWidget(0, 8, this);
    tableau_serie->setObjectName(QStringLiteral("tableau_serie"));
    tableau_serie->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("τ"), QStringLiteral("u(τ)"),
                                              QStringLiteral("E"), QStringLiteral("Loi"), QStringLiteral("R"),
                                              QStringLiteral("C"), QStringLiteral("Heure")});
    tableau_serie->verticalHeader()->hide();
    // The cells are a view of serie_: an edit made in them would never reach the series or its
    // file.
    tableau_serie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableau_serie->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several lines can be selected at once, and supprimer_lignes deletes them together.
    tableau_serie->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableau_serie->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableau_serie->horizontalHeader()->setStretchLastSection(true);
    tableau_serie->setMinimumWidth(560);

    label_statistiques = new QLabel(this);
    label_statistiques->setObjectName(QStringLiteral("label_statistiques"));
    label_statistiques->setFont(ctx.root->res.font_Roboto_14_Bold);
    // Plain text keeps Qt from guessing at rich text, and the line feeds that actualiser puts
    // between the lines stay line breaks.
    label_statistiques->setTextFormat(Qt::PlainText);
    label_statistiques->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_comparaison_serie = new QLabel(this);
    label_comparaison_serie->setObjectName(QStringLiteral("label_comparaison_serie"));
    label_comparaison_serie->setFont(police);
    label_comparaison_serie->setTextFormat(Qt::PlainText);
    label_comparaison_serie->setTextInteractionFlags(Qt::TextSelectableByMouse);

    histogramme_serie = new QCustomPlot(this);
    // QCustomPlot keeps its top layer, "overlay", on a paint buffer of its own (a plot-sized image,
    // cleared at every replot) for the selection rectangle, which this chart never draws.
    histogramme_serie->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    histogramme_serie->setObjectName(QStringLiteral("histogramme_serie"));
    histogramme_serie->setMinimumSize(420, 300);
    histogramme_serie->setLocale(QLocale::c());  // decimal points, as on the program's charts
    barres = new QCPBars(histogramme_serie->xAxis, histogramme_serie->yAxis);
    barres->setObjectName(QStringLiteral("barres"));
    barres->setPen(QPen(QColor(0x4E, 0x8A, 0x2E)));
    barres->setBrush(QColor(0x92, 0xD0, 0x50));
    histogramme_serie->xAxis->setLabel(QStringLiteral("τ (s)"));
    histogramme_serie->yAxis->setLabel(QStringLiteral("Effectif"));
    histogramme_serie->yAxis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    {
        // The axis counts measurements, so its ticks must fall on whole numbers. The step is 1,
        // and when that would crowd the axis ssMultiples allows only whole multiples of it, never
        // a fraction such as 0.5.
        QSharedPointer<QCPAxisTickerFixed> entiers(new QCPAxisTickerFixed);
        entiers->setTickStep(1);
        entiers->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        histogramme_serie->yAxis->setTicker(entiers);
    }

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

    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(16, 12, 16, 12);
    tout->addLayout(haut, 1);
    tout->addLayout(bas);

    connect(btn_supprimer_ligne, &QPushButton::clicked, this, [this] { supprimer_lignes(); });
    connect(btn_tout_effacer, &QPushButton::clicked, this, [this] { tout_effacer(); });
    connect(btn_copier_serie, &QPushButton::clicked, this, [this] { copier(); });
    connect(btn_csv_serie, &QPushButton::clicked, this, [this] { enregistrer_csv(); });
    // Hiding keeps the widgets and the series for the next ouvrir.
    connect(btn_fermer_serie, &QPushButton::clicked, this, &QWidget::hide);
    resize(1100, 560);
    // Must come after all the widgets exist, since it writes to the table, both labels, the chart
    // and two of the buttons.
    actualiser();
    hide();
}

// Refreshes before showing because the comparison also depends on ctx_.etat.saisie_rc, which may
// have changed while the window was hidden.
void FenetreSerie::ouvrir() {
    actualiser();
    show();
    raise();
    activateWindow();
}

// The measurement joins the series even when writing it fails: sauver reports the failure, and the
// return value is still true. False means only that the last line already held the same model.
bool FenetreSerie::ajouter(const MesureSerie& m) {
    // The same model added twice in a row (a second click) would weigh twice in the mean.
    if (!serie_.empty()) {
        // Only the last line is compared, and exactly, on tau, E and the law. Taus of 1.20, 1.25
        // and 1.20 again thus give three lines, while 1.20 twice running with the same E and law
        // gives one.
        const MesureSerie& d = serie_.back();
        if (d.tau == m.tau && d.E == m.E && d.charge == m.charge) {
            ouvrir();
            return false;
        }
    }
    serie_.push_back(m);
    sauver();
    ouvrir();
    // Comes after ouvrir, whose refresh creates the new row to scroll to.
    tableau_serie->scrollToBottom();
    return true;
}

void FenetreSerie::supprimer_lignes() {
    // A set holds each row once and in ascending order, which the deletion loop relies on. Without
    // a selection, the current row stands in for it.
    std::set<int> lignes;
    for (const QModelIndex& i : tableau_serie->selectionModel()->selectedRows()) lignes.insert(i.row());
    if (lignes.empty() && tableau_serie->currentRow() >= 0) lignes.insert(tableau_serie->currentRow());
    if (lignes.empty()) return;
    // Goes from the highest row down, because erasing an element shifts those after it. With rows
    // 1 and 3 chosen, erasing 1 first would move the element of row 3 to index 2, and the wrong
    // measurement would go.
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
        this, QStringLiteral("Sélectionner un fichier"), QStringLiteral("/"),
        {QStringLiteral("Format CSV (*.csv)"), QStringLiteral("Tous les fichiers (*.*)")}, QStringLiteral(".csv"));
    // An empty path means that the dialog was cancelled, which is not an error.
    if (chemin.isEmpty()) return;
    QSaveFile f(chemin);
    const QByteArray contenu = contenu_csv_serie(serie_);
    // The tests run in order and stop at the first failure, so commit is reached only after a
    // complete write. Until then the data sits in a temporary file, and a file already at that
    // path keeps its content.
    if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size() || !f.commit())
        ctx_.dialogues->erreur(this, QString(), message_echec);
}

// A failure leaves serie_ untouched. As the whole series is written each time, the next successful
// save also stores what this one could not.
void FenetreSerie::sauver() {
    if (!ecrire_serie(fichier_, serie_))
        ctx_.dialogues->erreur(this, QStringLiteral("Série de mesures"),
                               QStringLiteral("La série n'a pas pu être enregistrée dans\n") +
                                   QDir::toNativeSeparators(fichier_) +
                                   QStringLiteral("\nElle reste affichée jusqu'à la fermeture du programme."));
}

void FenetreSerie::actualiser() {
    // The rows must exist before setItem fills them. Reducing the count also removes the lines
    // left over from a longer series.
    tableau_serie->setRowCount(static_cast<int>(serie_.size()));
    for (int i = 0; i < static_cast<int>(serie_.size()); ++i) {
        const MesureSerie& m = serie_[static_cast<std::size_t>(i)];
        // The order must match the eight header labels set in the constructor. An uncertainty that
        // isn't finite shows as "majorant", since tau was then only an upper bound.
        const QStringList cellules{QString::number(i + 1),
                                   temps_selon_incertitude(m.tau, m.u_tau),
                                   std::isfinite(m.u_tau) ? texte_incertitude_grandeur(m.u_tau, m.tau, QStringLiteral("s"), false)
                                                          : QStringLiteral("majorant"),
                                   std::isfinite(m.E) ? texte_deux_decimales(m.E) + QStringLiteral(" V") : QString(),
                                   m.charge ? QStringLiteral("charge") : QStringLiteral("décharge"),
                                   cellule(m.R, QStringLiteral("Ω")),
                                   cellule(m.C, QStringLiteral("F")),
                                   m.date.toString(QStringLiteral("HH:mm:ss"))};
        for (int c = 0; c < cellules.size(); ++c) {
            auto* item = new QTableWidgetItem(cellules[c]);
            item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // refreshes don't accumulate items.
            tableau_serie->setItem(i, c, item);
        }
    }

    const StatistiquesSerie s = statistiques(serie_);
    const QString sec = QStringLiteral("s");
    QStringList stats;
    stats << QStringLiteral("N = %1").arg(s.n);
    // With a single measurement, the mean is its own tau and u_moyenne its own uncertainty. If
    // that is NaN, the text falls back to three significant digits.
    if (s.n >= 1) stats << QStringLiteral("τ moyen = ") + temps_selon_incertitude(s.moyenne, s.u_moyenne);
    if (s.n >= 2) {
        stats << QStringLiteral("écart-type s = ") + texte_incertitude_grandeur(s.ecart_type, s.moyenne, sec, false);
        stats << QStringLiteral("u(τ moyen) = s/√N = ") + texte_incertitude_grandeur(s.u_a, s.moyenne, sec, false) +
                     QStringLiteral(" (type A)");
    } else if (s.n == 1) {
        stats << QStringLiteral("(écart-type : deux mesures au moins)");
    }
    label_statistiques->setText(stats.join(QChar('\n')));

    QStringList comparaison;
    if (s.n >= 1) {
        const Comparaison c = comparer(ctx_.etat.saisie_rc, s.moyenne, s.u_moyenne);
        if (c.genre != Comparaison::Genre::Rien) {
            comparaison << QStringLiteral("Moyenne de la série et composants :");
            // Each line is taken by value because replace edits it in place. The relabelling
            // depends on the exact wording given by lignes_comparaison: if that wording changes,
            // the replacements silently do nothing.
            for (QString l : lignes_comparaison(c))
                comparaison << l.replace(QStringLiteral("τ mesuré"), QStringLiteral("τ moyen"))
                                   .replace(QStringLiteral("u(τ) ="), QStringLiteral("u(τ moyen) ="));
        }
    }
    label_comparaison_serie->setText(comparaison.join(QChar('\n')));
    // Once hidden, the label takes no room in the layout and the chart gets its height.
    label_comparaison_serie->setVisible(!comparaison.isEmpty());

    std::vector<double> taus;
    for (const MesureSerie& m : serie_) taus.push_back(m.tau);
    const Histogramme h = histogramme(taus);
    QVector<double> x, y;
    for (std::size_t i = 0; i < h.effectifs.size(); ++i) {
        x << h.centre(i);
        y << h.effectifs[i];
    }
    // The width is in axis units, so bars as wide as a class touch their neighbours.
    barres->setWidth(h.largeur);
    // The last argument promises keys already in ascending order, which holds because class
    // centres increase with i.
    barres->setData(x, y, true);
    if (!h.effectifs.empty()) {
        // Leaves half a class free on each side and one count above the tallest bar. Taus of 1, 2,
        // 3 and 5 give two classes of width 2 from 1 to 5, with 2 values each: the axes run from 0
        // to 6 and from 0 to 3.
        const double fin = h.debut + h.largeur * static_cast<double>(h.effectifs.size());
        histogramme_serie->xAxis->setRange(h.debut - h.largeur * 0.5, fin + h.largeur * 0.5);
        histogramme_serie->yAxis->setRange(0, *std::max_element(h.effectifs.begin(), h.effectifs.end()) + 1);
    } else {
        // Without classes there is no maximum to read, so the empty chart gets fixed ranges.
        histogramme_serie->xAxis->setRange(0, 1);
        histogramme_serie->yAxis->setRange(0, 1);
    }
    histogramme_serie->replot();
    // Copying and saving as CSV stay enabled on an empty series and then give the header line
    // alone.
    btn_supprimer_ligne->setEnabled(!serie_.empty());
    btn_tout_effacer->setEnabled(!serie_.empty());
}

void FenetreSerie::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
