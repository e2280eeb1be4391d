/*
 * Creates the shared parts of the application's dialogs with fixed sizes and positions, without
 * any layout. preparer_dialogue comes first, since the container it returns is meant as the parent
 * of the labels and buttons. Each widget is sized from its font and text, so these are set before
 * the size is computed.
 */
#include "ui/elements_dialogue.h"

#include "core/geometrie.h"
#include "ui/ressources.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace {
constexpr int bord_dialogue = 3;  // flat: the dialog's own background shows through it
}

int largeur_caracteres(const QFont& police, int n) {
    return QFontMetrics(police).horizontalAdvance(QLatin1Char('0')) * n;
}

QWidget* preparer_dialogue(QWidget* dialogue, const char* nom, const QString& titre, const QString& icone, int l,
                           int h) {
    dialogue->setObjectName(QString::fromLatin1(nom));
    dialogue->hide();
    // Fixed before the window is centred, because a centred position depends on the final size.
    dialogue->setFixedSize(l, h);
    centrefenetre(dialogue);
    dialogue->setWindowTitle(titre);
    dialogue->setWindowIcon(Ressources::icone(icone));
    dialogue->setWindowModality(Qt::NonModal);

    auto* contenu = new QWidget(dialogue);
    contenu->setObjectName(QStringLiteral("contenu"));
    // A 700 x 410 dialog gets a container of 694 x 404 at (3, 3).
    contenu->setGeometry(bord_dialogue, bord_dialogue, l - 2 * bord_dialogue, h - 2 * bord_dialogue);
    return contenu;
}

QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, const QFont& police, QPoint position,
                  const QColor& couleur) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setTextFormat(Qt::PlainText);
    l->setFont(police);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The default argument is an invalid QColor, which leaves the palette's own text colour in
    // place.
    if (couleur.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, couleur);
        l->setPalette(p);
    }
    l->setText(texte);
    l->adjustSize();
    l->move(position);
    return l;
}

QPushButton* bouton_dialogue(QWidget* parent, const char* nom, const QString& texte, const QFont& police,
                             QPoint position, int caracteres) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setFont(police);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: #FFFFFF; color: black; border: 2px outset #B4B4B4; }"
                       "QPushButton:pressed { border-style: inset; }"));
    const int cadre = 2 * 4;  // border, padding and focus ring on each side
    // With a 0 of 9 pixels, an 8-character button is 8 * 9 + 8 = 80 pixels wide.
    b->setFixedSize(largeur_caracteres(police, caracteres) + cadre, QFontMetrics(police).height() + cadre);
    b->move(position);
    return b;
}
