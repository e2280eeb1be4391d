#pragma once
// The port chooser, opened by the reconnection notice's "Choisir le port…": every serial port
// present, with its name, description and USB identity, and what Tauvolt thinks of it (candidate,
// or why not). The port chosen is handed back (the link keeps it in the settings and tries it
// first); "Programmer la carte" hands back the port whose board is to be programmed. The window
// is not modal (no nested event loop runs under the notice), stays above the notices and deletes
// itself once closed. UI thread only.

#include <QDialog>
#include <functional>
#include <vector>

#include "instrument/correspondance.h"
#include "instrument/diagnostic.h"

class QLabel;
class QPushButton;
class QTableWidget;
struct Ressources;

struct ActionsChoixPort {
    std::function<std::vector<PortDecrit>()> enumerer;        // the ports present now
    // What Tauvolt thinks of each, in the list's order.
    std::function<std::vector<VerdictPort>(const std::vector<PortDecrit>&)> juger;
    std::function<void(const QString& port)> choisir;         // "Utiliser ce port"
    std::function<void(const QString& port)> programmer;      // "Programmer la carte"
};

class DialChoixPort : public QDialog {
    Q_OBJECT
public:
    DialChoixPort(QWidget& root, const Ressources& res, QString port_prefere, ActionsChoixPort actions);

    // The ports listed again, with their verdicts ("Actualiser").
    void actualiser();
    // The port of the selected row, empty when none.
    QString port_selectionne() const;

private:
    void selection_changee();

    ActionsChoixPort actions_;
    QString port_prefere_;
    std::vector<PortDecrit> ports_;
    QTableWidget* table_ports_ = nullptr;
    QLabel* label_aucun_port_ = nullptr;
    QPushButton* btn_utiliser_ = nullptr;
    QPushButton* btn_programmer_ = nullptr;
};

// Builds, centres and shows the chooser over `root`, the row of `port_prefere` selected (else the
// first candidate).
DialChoixPort* construire_choix_port(QWidget& root, const Ressources& res, const QString& port_prefere,
                                     ActionsChoixPort actions);
