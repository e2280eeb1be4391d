#include "core/reglages.h"

#include <QSettings>
#include <QWidget>
#include <QtDebug>
#include <optional>

#include "core/dialogues.h"
#include "core/differer.h"

namespace {

// Once per run: one box for the user, one line in the log for a write with no window to speak in.
bool avertissement_montre = false;
bool avertissement_journal = false;

// The value as one text of at most `longueur_max` characters; nothing when it is absent, longer, or
// not a single text.
std::optional<QString> texte_borne(const QVariant& v, qsizetype longueur_max) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
            return std::nullopt;
        case QMetaType::QString: {
            // The text is shared with QSettings' cache, not copied: its length costs nothing.
            QString t = v.toString();
            if (t.size() > longueur_max) return std::nullopt;
            return t;
        }
        case QMetaType::QByteArray: {
            const QByteArray o = v.toByteArray();
            if (o.size() > longueur_max) return std::nullopt;
            return QString::fromUtf8(o);
        }
        case QMetaType::QStringList:
            // "a, b" unquoted in a file edited by hand: QSettings reads a list, which no field is.
            return std::nullopt;
        default: {
            // A value set earlier in this run keeps its type (a flag, a number): short by nature.
            if (!v.canConvert<QString>()) return std::nullopt;
            QString t = v.toString();
            if (t.size() > longueur_max) return std::nullopt;
            return t;
        }
    }
}

}  // namespace

QString lire_reglage_texte(const QSettings& reglages, QAnyStringView cle, qsizetype longueur_max,
                           const QString& defaut) {
    return texte_borne(reglages.value(cle), longueur_max).value_or(defaut);
}

bool lire_reglage_booleen(const QSettings& reglages, QAnyStringView cle, bool defaut) {
    const QVariant v = reglages.value(cle);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const std::optional<QString> t = texte_borne(v, longueur_reglage_court);
    // As QVariant reads a text: false for "", "0" and "false" (any case), true otherwise.
    return t ? QVariant(*t).toBool() : defaut;
}

QString message_reglages_non_enregistres(const QString& fichier) {
    return QStringLiteral(
               "Tauvolt ne peut pas enregistrer ses réglages dans « %1 » (disque plein, ou dossier "
               "en lecture seule ?).\n\nLes valeurs choisies restent en vigueur jusqu'à la fermeture "
               "du programme, mais ne seront pas retrouvées au prochain lancement.")
        .arg(fichier);
}

bool enregistrer_reglages(QSettings& reglages, Dialogues* dialogues, QWidget* parent) {
    reglages.sync();
    if (reglages.status() != QSettings::AccessError) return true;
    const QString texte = message_reglages_non_enregistres(reglages.fileName());
    if (dialogues && parent) {
        if (!avertissement_montre) {
            avertissement_montre = true;
            // A modal box runs a nested event loop: posted, it opens once the caller's handler is over.
            differer(parent, [dialogues, parent, texte] {
                dialogues->avertissement(parent, QStringLiteral("Réglages non enregistrés"), texte);
            });
        }
    } else if (!avertissement_journal) {
        avertissement_journal = true;
        qWarning().noquote() << texte;
    }
    return false;
}

void oublier_avertissement_reglages() {
    avertissement_montre = false;
    avertissement_journal = false;
}
