#pragma once
// French for the toolkit's own windows (message boxes, file dialogs) and the application's font
// family for the windows that the program does not style itself. Both are set once, on the UI
// thread, after the QApplication exists and before any window is built.
//
// The numbers that the program writes never go through the default locale (the charts use the C
// locale, the texts QString::number or std::to_chars, the Options fields their own parsers), so
// making French the default locale changes no decimal point.

#include <QStyledItemDelegate>

class QFileDialog;

// French default locale, the few texts that Qt's French translation lacks ("Folder" in the type
// column of the file dialog), French dates and sizes in every file dialog that the toolkit draws
// itself, and a C numeric locale for the C library (the workbook writer formats numbers through it).
// Installs its helpers on the application; calling it twice adds nothing.
void installer_francais();

// Roboto for every window without a font of its own (message boxes, pop-up menus, tooltips, file
// dialogs), at the size and weight that the platform gives them.
void installer_police_application();

// Shows the detail view of a file dialog in French: the dates and sizes that Qt formats with the
// system's locale (on Linux, from the environment, often English) in the default locale instead.
// installer_francais applies it to each file dialog as it first shows; exposed for tests.
class DelegueFichiersFrancais : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text shown for the index of the dialog's model (its QFileSystemModel, or a proxy of it).
    QString texte(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

void franciser_dialogue_fichiers(QFileDialog* dialogue);
