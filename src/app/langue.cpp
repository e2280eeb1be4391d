#include "app/langue.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>
#include <clocale>
#include <utility>

namespace {

const QString roboto = QStringLiteral("Roboto");

// Qt 6.4's French translation has no entry for the names its file icon provider gives, so the
// type column of the file dialog reads "Folder". Installed last, this translator is asked first
// and answers only for those texts; every other text goes on to Qt's own translations.
class TraductionsComplementaires : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexte, const char* source, const char*, int) const override {
        if (!contexte || !source || qstrcmp(contexte, "QAbstractFileIconProvider") != 0) return {};
        static constexpr std::pair<const char*, const char*> textes[] = {
            {"Folder", "Dossier"}, {"Drive", "Lecteur"}, {"File", "Fichier"}, {"Unknown", "Inconnu"}};
        for (const auto& [anglais, francais] : textes)
            if (qstrcmp(source, anglais) == 0) return QString::fromUtf8(francais);
        return {};
    }
};

// Gives each file dialog that the toolkit draws itself (not a native one) its French dates as it
// first shows: the static QFileDialog functions leave no other moment to reach the dialog.
class FiltreDialoguesFichiers : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Show)
            if (auto* dialogue = qobject_cast<QFileDialog*>(objet)) franciser_dialogue_fichiers(dialogue);
        return false;
    }
};

// The file-system model behind the index and the index in it, through a proxy if there is one.
std::pair<const QFileSystemModel*, QModelIndex> source_fichiers(const QModelIndex& index) {
    QModelIndex i = index;
    const QAbstractItemModel* modele = index.model();
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(modele)) {
        i = proxy->mapToSource(i);
        modele = proxy->sourceModel();
    }
    return {qobject_cast<const QFileSystemModel*>(modele), i};
}

}  // namespace

QString DelegueFichiersFrancais::texte(const QModelIndex& index) const {
    const auto [fichiers, i] = source_fichiers(index);
    if (fichiers && i.isValid()) {
        const QLocale langue;
        // Columns of QFileSystemModel: name, size, type, date modified.
        if (i.column() == 3) return langue.toString(fichiers->lastModified(i), QLocale::ShortFormat);
        if (i.column() == 1 && !fichiers->isDir(i)) return langue.formattedDataSize(fichiers->size(i));
    }
    return index.data(Qt::DisplayRole).toString();
}

void DelegueFichiersFrancais::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == 1 || index.column() == 3) option->text = texte(index);
}

void franciser_dialogue_fichiers(QFileDialog* dialogue) {
    if (!dialogue) return;
    for (QTreeView* vue : dialogue->findChildren<QTreeView*>())
        if (!qobject_cast<DelegueFichiersFrancais*>(vue->itemDelegate()))
            vue->setItemDelegate(new DelegueFichiersFrancais(vue));
}

void installer_francais() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Qt sets the C library's locale from the environment; a French one would make the C library
    // write decimal commas, which the workbook's XML must not hold.
    std::setlocale(LC_NUMERIC, "C");
    auto* application = QCoreApplication::instance();
    const QString nom = QStringLiteral("traductions_complementaires");
    if (!application || application->findChild<QTranslator*>(nom, Qt::FindDirectChildrenOnly)) return;
    auto* traductions = new TraductionsComplementaires(application);
    traductions->setObjectName(nom);
    QCoreApplication::installTranslator(traductions);
    application->installEventFilter(new FiltreDialoguesFichiers(application));
}

void installer_police_application() {
    // Fonts that the platform gives to a class of widgets (on Windows: menus, message boxes,
    // tooltips...) win over the application's default font: each gets the family too.
    static const char* const classes[] = {"QMenu",          "QMenuBar",          "QMessageBox", "QTipLabel",
                                          "QLabel",         "QPushButton",       "QCheckBox",   "QRadioButton",
                                          "QToolButton",    "QAbstractItemView", "QListView",   "QHeaderView",
                                          "QComboMenuItem", "QComboLineEdit",    "QStatusBar"};
    const QFont defaut = QApplication::font();
    for (const char* classe : classes) {
        QFont f = QApplication::font(classe);
        if (f == defaut) continue;
        f.setFamilies({roboto});
        QApplication::setFont(f, classe);
    }
    QFont f = defaut;
    f.setFamilies({roboto});
    QApplication::setFont(f);
}
