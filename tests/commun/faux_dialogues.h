#pragma once
// Dialogues that answer without a person and remember what they were asked. Like the real boxes
// and dialogs, each one answers from a nested event loop, in which queued work, timers and deferred
// deletions run: code that is not re-entrant fails here as it would in front of a user.

#include "core/dialogues.h"

#include <QEventLoop>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

struct FauxDialogues : Dialogues {
    static void boucle_imbriquee() {
        QEventLoop boucle;
        QTimer::singleShot(0, &boucle, &QEventLoop::quit);
        boucle.exec();
    }

    struct Message {
        QString genre;  // "question", "avertissement", "erreur"
        QString titre;
        QString texte;
        const QWidget* parent = nullptr;  // the window the box stands over
    };
    std::vector<Message> messages;
    bool reponse_question = true;  // answer to every yes/no question
    QString fichier_choisi;        // returned by the save dialog ("" = cancel)
    struct DemandeFichier {
        QString titre, dossier, extension;
        QStringList filtres;
    };
    std::vector<DemandeFichier> demandes_fichier;
    QString texte_presse_papiers;
    QImage image_presse_papiers;

    bool question(QWidget* parent, const QString& titre, const QString& texte) override {
        messages.push_back({"question", titre, texte, parent});
        boucle_imbriquee();
        return reponse_question;
    }
    // The question with a third button: recorded and answered as a yes/no question, unless
    // `reponse_autre` picks the third button.
    bool reponse_autre = false;
    std::vector<QString> autres_boutons;  // the third button's text, one per such question
    Reponse question_ou(QWidget* parent, const QString& titre, const QString& texte, const QString& autre) override {
        autres_boutons.push_back(autre);
        const bool oui = question(parent, titre, texte);
        if (reponse_autre) return Reponse::autre;
        return oui ? Reponse::oui : Reponse::non;
    }
    void avertissement(QWidget* parent, const QString& titre, const QString& texte) override {
        messages.push_back({"avertissement", titre, texte, parent});
        boucle_imbriquee();
    }
    void erreur(QWidget* parent, const QString& titre, const QString& texte) override {
        messages.push_back({"erreur", titre, texte, parent});
        boucle_imbriquee();
    }
    QString fichier_enregistrement(QWidget*, const QString& titre, const QString& dossier, const QStringList& filtres,
                                   const QString& extension) override {
        demandes_fichier.push_back({titre, dossier, extension, filtres});
        boucle_imbriquee();
        return fichier_choisi;
    }
    QString fichier_a_ouvrir;  // returned by the open dialog ("" = cancel)
    std::vector<DemandeFichier> demandes_ouverture;
    QString fichier_ouverture(QWidget*, const QString& titre, const QString& dossier,
                              const QStringList& filtres) override {
        demandes_ouverture.push_back({titre, dossier, QString(), filtres});
        boucle_imbriquee();
        return fichier_a_ouvrir;
    }
    QStringList fichiers_a_ouvrir;  // returned by the open dialog for several files (empty = cancel)
    QStringList fichiers_ouverture(QWidget*, const QString& titre, const QString& dossier,
                                   const QStringList& filtres) override {
        demandes_ouverture.push_back({titre, dossier, QString(), filtres});
        boucle_imbriquee();
        return fichiers_a_ouvrir;
    }
    QString dossier_choisi;  // returned by the folder dialog ("" = cancel)
    QString dossier(QWidget*, const QString& titre, const QString& depart) override {
        demandes_ouverture.push_back({titre, depart, QString(), {}});
        boucle_imbriquee();
        return dossier_choisi;
    }
    void presse_papiers(const QString& texte) override { texte_presse_papiers = texte; }
    void presse_papiers_image(const QImage& image) override { image_presse_papiers = image; }
};
