#pragma once
// The building blocks that the Options and Modelling dialogs share: the window itself with its
// flat border, plain-text labels, white push buttons and widths counted in characters.
// UI thread only.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Width of n characters of `police`: the width of "0", as text fields and buttons count them.
int largeur_caracteres(const QFont& police, int n);

// Makes `dialogue` a hidden, modeless dialog window of l x h pixels centred on the screen, with
// its title and icon (a file of the images folder), and returns the container that fills it
// inside its flat 3-pixel border. Throws ErreurRessource when the icon cannot be read.
QWidget* preparer_dialogue(QWidget* dialogue, const char* nom, const QString& titre, const QString& icone, int l,
                           int h);

// A label sized to its text, top-left corner at `position`; the text is plain, so runs of blanks stay.
QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, const QFont& police, QPoint position,
                  const QColor& couleur = {});

// A white push button `caracteres` characters wide with the hand cursor. It is never a default
// button: the Enter key in a text field must not press it.
QPushButton* bouton_dialogue(QWidget* parent, const char* nom, const QString& texte, const QFont& police,
                             QPoint position, int caracteres);
