#pragma once
// Dialogues that answer without a person and remember what they were asked.

#include "app/dialogues.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

struct FauxDialogues : Dialogues {
    struct Message {
        QString genre;  // "question", "avertissement", "erreur"
        QString titre;
        QString texte;
    };
    std::vector<Message> messages;
    bool reponse_question = true;          // answer to every yes/no question
    QString fichier_choisi;                // returned by the save dialog ("" = cancel)
    struct DemandeFichier {
        QString titre, dossier, extension;
        QStringList filtres;
    };
    std::vector<DemandeFichier> demandes_fichier;
    QString texte_presse_papiers;
    QImage image_presse_papiers;

    bool question(QWidget*, const QString& titre, const QString& texte) override {
        messages.push_back({"question", titre, texte});
        return reponse_question;
    }
    void avertissement(QWidget*, const QString& titre, const QString& texte) override {
        messages.push_back({"avertissement", titre, texte});
    }
    void erreur(QWidget*, const QString& titre, const QString& texte) override {
        messages.push_back({"erreur", titre, texte});
    }
    QString fichier_enregistrement(QWidget*, const QString& titre, const QString& dossier, const QStringList& filtres,
                                   const QString& extension) override {
        demandes_fichier.push_back({titre, dossier, extension, filtres});
        return fichier_choisi;
    }
    void presse_papiers(const QString& texte) override { texte_presse_papiers = texte; }
    void presse_papiers_image(const QImage& image) override { image_presse_papiers = image; }
};
