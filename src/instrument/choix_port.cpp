/*
 * Fills a table with one row per serial port, puts a verdict beside each, and hands the name of
 * the picked port to a callback. The four callbacks in actions_ do the outside work: two supply
 * the list and the verdicts, two receive the choice. Row i of the table always stands for
 * ports_[i], the link through which a selection becomes a port name. A refresh replaces ports_
 * first, then the rows, then the selection, and ends by bringing the buttons up to date. A choice
 * closes the window before its callback runs.
 */
#include "instrument/choix_port.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/differer.h"
#include "core/geometrie.h"
#include "ui/ressources.h"

namespace {

// The order here must match the header labels and the array of texts built for each row.
// NbColonnes is no column: it sizes both the table and that array.
enum Colonne { ColPort, ColDescription, ColIdentite, ColAvis, NbColonnes };

// Each number is padded with zeros to four hexadecimal digits, then put in capitals: 0x1a86 and
// 0x43 give "1A86:0043". A port without a USB identity gets a dash.
QString texte_identite(const PortDecrit& p) {
    const auto id = identite_usb(p.id_materiel);
    if (!id) return QStringLiteral("—");
    return QStringLiteral("%1:%2")
        .arg(id->vendeur, 4, 16, QLatin1Char('0'))
        .arg(id->produit, 4, 16, QLatin1Char('0'))
        .toUpper();
}

}  // namespace

DialChoixPort::DialChoixPort(QWidget& root, const Ressources& res, QString port_prefere, ActionsChoixPort actions)
    : QDialog(&root, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      actions_(std::move(actions)),
      port_prefere_(std::move(port_prefere)) {
    setObjectName(QStringLiteral("dial_choix_port"));
    setWindowTitle(QStringLiteral("Choisir le port de la carte"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(860, 340);
    // A copy, since the shared resources are read-only here; a size of 14 points becomes 11.
    QFont police = res.font_Roboto_14_Normal;
    police.setPointSizeF(res.font_Roboto_14_Normal.pointSizeF() * 11.0 / 14.0);
    setFont(police);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 14, 16, 12);
    colonne->setSpacing(10);
    auto* consigne = new QLabel(QStringLiteral(
        "Les ports série de cet ordinateur. Choisissez celui de la carte : Tauvolt l'essaiera en premier,\n"
        "maintenant et aux prochains lancements."));
    consigne->setObjectName(QStringLiteral("label_consigne_port"));
    colonne->addWidget(consigne);

    table_ports_ = new QTableWidget(0, NbColonnes);
    table_ports_->setObjectName(QStringLiteral("table_ports"));
    table_ports_->setHorizontalHeaderLabels(
        {QStringLiteral("Port"), QStringLiteral("Description"), QStringLiteral("Identité USB"),
         QStringLiteral("Avis de Tauvolt")});
    table_ports_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_ports_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_ports_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_ports_->verticalHeader()->hide();
    table_ports_->horizontalHeader()->setStretchLastSection(true);
    table_ports_->setWordWrap(false);
    colonne->addWidget(table_ports_, 1);
    label_aucun_port_ = new QLabel(QStringLiteral("Aucun port série n'est présent : branchez la carte, puis Actualiser."));
    label_aucun_port_->setObjectName(QStringLiteral("label_aucun_port"));
    colonne->addWidget(label_aucun_port_);

    auto* boutons = new QHBoxLayout;
    auto* actualiser_btn = new QPushButton(QStringLiteral("Actualiser"));
    actualiser_btn->setObjectName(QStringLiteral("btn_actualiser_ports"));
    btn_programmer_ = new QPushButton(QStringLiteral("Programmer la carte"));
    btn_programmer_->setObjectName(QStringLiteral("btn_programmer"));
    btn_programmer_->setToolTip(QStringLiteral("Installer le programme du voltmètre sur la carte de ce port"));
    btn_utiliser_ = new QPushButton(QStringLiteral("Utiliser ce port"));
    btn_utiliser_->setObjectName(QStringLiteral("btn_utiliser_port"));
    btn_utiliser_->setDefault(true);
    auto* annuler = new QPushButton(QStringLiteral("Annuler"));
    annuler->setObjectName(QStringLiteral("btn_annuler_port"));
    boutons->addWidget(actualiser_btn);
    boutons->addStretch(1);
    boutons->addWidget(btn_programmer_);
    boutons->addWidget(btn_utiliser_);
    boutons->addWidget(annuler);
    colonne->addLayout(boutons);

    connect(actualiser_btn, &QPushButton::clicked, this, &DialChoixPort::actualiser);
    connect(annuler, &QPushButton::clicked, this, &QDialog::close);
    // Connected before the first fill, so selection changes made while the table is being filled
    // also reach the buttons.
    connect(table_ports_, &QTableWidget::itemSelectionChanged, this, &DialChoixPort::selection_changee);
    // The actions run from the event loop, once this window, which they close, is done with the click.
    const auto rendre = [this](const std::function<void(const QString&)>& action) {
        // The name is copied before the window closes, and the deferred call holds its own copies
        // of the action and the name, so it needs nothing from this dialog, which is deleted on
        // close.
        const QString port = port_selectionne();
        if (port.isEmpty()) return;
        close();
        if (action) differer(parentWidget(), [action, port] { action(port); });
    };
    connect(btn_utiliser_, &QPushButton::clicked, this, [this, rendre] { rendre(actions_.choisir); });
    connect(table_ports_, &QTableWidget::cellDoubleClicked, this, [this, rendre] { rendre(actions_.choisir); });
    connect(btn_programmer_, &QPushButton::clicked, this, [this, rendre] { rendre(actions_.programmer); });

    actualiser();
}

void DialChoixPort::actualiser() {
    // Read before ports_ is replaced, because the selected row only has a meaning against the old
    // list. On the first fill nothing is selected, so the preferred port is used.
    const QString avant = port_selectionne().isEmpty() ? port_prefere_ : port_selectionne();
    ports_ = actions_.enumerer ? actions_.enumerer() : std::vector<PortDecrit>{};
    const std::vector<VerdictPort> verdicts = actions_.juger ? actions_.juger(ports_) : std::vector<VerdictPort>{};
    table_ports_->setRowCount(int(ports_.size()));
    int a_choisir = -1, premier_candidat = -1;
    for (int i = 0; i < int(ports_.size()); ++i) {
        const PortDecrit& p = ports_[std::size_t(i)];
        // A verdict list shorter than the port list is accepted: the ports left over get a default
        // verdict.
        const VerdictPort v = std::size_t(i) < verdicts.size() ? verdicts[std::size_t(i)] : VerdictPort{};
        const QString textes[NbColonnes] = {p.nom, p.description.isEmpty() ? QStringLiteral("—") : p.description,
                                            texte_identite(p), v.texte};
        for (int c = 0; c < NbColonnes; ++c) {
            auto* item = new QTableWidgetItem(textes[c]);
            if (c == ColAvis && v.genre != GenreVerdict::Candidat)
                item->setForeground(v.genre == GenreVerdict::NonCandidat ? QColor(0x52, 0x52, 0x52) : QColor(0x8a, 0x1c, 0x00));
            // The table owns the item and deletes the one it replaces in that cell.
            table_ports_->setItem(i, c, item);
        }
        if (p.nom == avant) a_choisir = i;
        if (v.candidat && premier_candidat < 0) premier_candidat = i;
    }
    table_ports_->resizeColumnsToContents();
    // The earlier port wins wherever it now stands. If it has gone and only the second row is a
    // candidate, a_choisir goes from -1 to 1; with no candidate either, nothing is selected.
    if (a_choisir < 0) a_choisir = premier_candidat;
    if (a_choisir >= 0) table_ports_->selectRow(a_choisir);
    else table_ports_->clearSelection();
    const bool vide = ports_.empty();
    table_ports_->setVisible(!vide);
    label_aucun_port_->setVisible(vide);
    // Called directly as well, since selecting the row that was already selected emits no signal
    // although ports_ may have changed.
    selection_changee();
}

QString DialChoixPort::port_selectionne() const {
    const auto lignes = table_ports_->selectionModel()->selectedRows();
    if (lignes.isEmpty()) return {};
    const int i = lignes.first().row();
    // The bounds check matters during a refresh: ports_ may already be shorter than the rows still
    // in the table. Sorting the table would break this lookup.
    return i >= 0 && i < int(ports_.size()) ? ports_[std::size_t(i)].nom : QString();
}

void DialChoixPort::selection_changee() {
    const bool choisi = !port_selectionne().isEmpty();
    btn_utiliser_->setEnabled(choisi);
    // Nothing to program without a port.
    btn_programmer_->setVisible(!ports_.empty());
    btn_programmer_->setEnabled(choisi);
}

DialChoixPort* construire_choix_port(QWidget& root, const Ressources& res, const QString& port_prefere,
                                     ActionsChoixPort actions) {
    auto* d = new DialChoixPort(root, res, port_prefere, std::move(actions));
    centrefenetre(d);
    d->show();
    return d;
}
