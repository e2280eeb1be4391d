#pragma once
// The standard boxes and dialogs that ask the user something: message boxes, the save-file
// dialog and the clipboard. Every subsystem goes through Contexte::dialogues so that tests can
// answer without a person (tests/commun/faux_dialogues.h). UI thread only.

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

class Dialogues {
public:
    virtual ~Dialogues() = default;
    // Yes/no question; true for yes.
    virtual bool question(QWidget* parent, const QString& titre, const QString& texte);
    // The answers of a yes/no question that offers a third button.
    enum class Reponse { oui, non, autre };
    // Yes/no question with a third button beside Oui and Non, labelled `autre` (with its & shortcut).
    // Non stays the default button and the answer of Escape or the close box.
    virtual Reponse question_ou(QWidget* parent, const QString& titre, const QString& texte, const QString& autre);
    // Modal warning box (the "!" icon).
    virtual void avertissement(QWidget* parent, const QString& titre, const QString& texte);
    // Modal error box.
    virtual void erreur(QWidget* parent, const QString& titre, const QString& texte);
    // The platform's save-file dialog, starting at `dossier` (a folder, or a folder and a proposed
    // file name). `filtres` are Qt filter strings in order, e.g.
    // {"Format CSV (*.csv)", "Tous les fichiers (*.*)"}; `extension` (".csv") is added when the
    // chosen name has none. Returns an empty string when the user cancels.
    virtual QString fichier_enregistrement(QWidget* parent, const QString& titre, const QString& dossier,
                                           const QStringList& filtres, const QString& extension);
    // The platform's open-file dialog for an existing file, with `filtres` as above. Returns an empty
    // string when the user cancels.
    virtual QString fichier_ouverture(QWidget* parent, const QString& titre, const QString& dossier,
                                      const QStringList& filtres);
    // The same for several existing files at once; an empty list when the user cancels.
    virtual QStringList fichiers_ouverture(QWidget* parent, const QString& titre, const QString& dossier,
                                           const QStringList& filtres);
    // The platform's folder dialog, starting at `dossier`. Returns an empty string when the user cancels.
    virtual QString dossier(QWidget* parent, const QString& titre, const QString& dossier);
    // Replaces the system clipboard's text.
    virtual void presse_papiers(const QString& texte);
    // Replaces the system clipboard's content with a picture.
    virtual void presse_papiers_image(const QImage& image);
};
