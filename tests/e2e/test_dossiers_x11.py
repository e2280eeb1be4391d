"""Where the real save dialogs start and the name they propose: in the user's Documents folder at
first, with a name dated to the minute that Return accepts as it is; then, also after a restart, in
the last folder a file was saved to, whichever dialog saved it (the exports, the detached chart's
image, the series' CSV)."""

import datetime
import os
import re
import unittest

import tauvolt_x11 as x


class DossierFichiers(x.ProgrammeX11):
    def exporter(self, entree, chemin=None):
        """Ctrl+E, entry 1 (Excel) or 2 (CSV), the real save dialog: `chemin` typed, or the proposed
        name accepted with Return alone."""
        self.menu_exporter(clavier=True)
        self.touches(None, *["Down"] * (entree + 1), "Return")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        if chemin:
            self.taper(dialogue, chemin)
        self.touches(dialogue, "Return")
        self.attendre_disparition("^Sélectionner un fichier$")

    def fichier_propose(self, dossier, extension, debut):
        """The one file of `dossier` named as proposed, once written; its name's minute lies in the run."""
        motif = re.compile(r"^tauvolt-(\d{4}-\d{2}-\d{2}-\d{4})\." + extension + "$")
        trouves = x.attendre(lambda: [n for n in os.listdir(dossier) if motif.match(n)])
        self.assertEqual(len(trouves or []), 1, f"no proposed {extension} name in {dossier}: {os.listdir(dossier)}")
        quand = datetime.datetime.strptime(motif.match(trouves[0]).group(1), "%Y-%m-%d-%H%M")
        self.assertLessEqual(debut.replace(second=0, microsecond=0), quand)
        self.assertLessEqual(quand, datetime.datetime.now())
        chemin = os.path.join(dossier, trouves[0])
        self.assertTrue(x.attendre(lambda: os.path.getsize(chemin) > 0), "empty file")
        return chemin

    def demarrer_sur_la_carte(self):
        self.demarrer()
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

    def test_save_dialogs_start_in_documents_then_in_the_last_folder_with_a_dated_name(self):
        debut = datetime.datetime.now()
        documents = os.path.join(self.dossier, "Documents")  # the test's HOME holds a Documents folder
        os.mkdir(documents)
        self.carte.brancher()
        self.demarrer_sur_la_carte()
        self.enregistrer_courbe()
        self.exporter(2)
        self.fichier_propose(documents, "csv", debut)

        classe = os.path.join(self.dossier, "classe")
        os.mkdir(classe)
        self.exporter(2, os.path.join(classe, "tp.csv"))
        self.assertTrue(x.attendre(lambda: os.path.exists(os.path.join(classe, "tp.csv"))), "no tp.csv")
        self.quitter_oui()

        # The next run remembers the folder.
        self.demarrer_sur_la_carte()
        self.enregistrer_courbe()
        self.exporter(1)
        self.fichier_propose(classe, "xlsx", debut)
        self.quitter_oui()

    def test_image_and_series_dialogs_follow_the_same_rule(self):
        """The detached chart's "Enregistrer l'image" and the series' "Enregistrer en CSV" start where
        the exports do, propose a dated name that Return accepts, and a folder chosen in one of them
        is where the next one starts."""
        manque = x.Accessibilite.manque()
        if manque:
            self.skipTest(f"{manque} is missing: the series window's buttons are found on the accessibility bus")
        a11y = x.Accessibilite(self.dossier)
        self.addCleanup(a11y.fermer)

        def cliquer_texte(titre, texte):
            objet = x.attendre(lambda: a11y.trouver(titre, "^" + re.escape(texte) + "$") or self.processus.poll() is not None)
            self.verifier_vivant(f"while looking for {texte!r}")
            self.assertTrue(objet, f"no {texte!r} in {titre!r}")
            etendue = [int(v) for v in re.findall(r"-?\d+", a11y._appel(*objet, "org.a11y.atspi.Component.GetExtents", "uint32 0"))]
            self.xdotool("mousemove", etendue[0] + etendue[2] // 2, etendue[1] + etendue[3] // 2, "click", "1")

        def enregistrer(titre_boite, chemin=None):
            dialogue = self.attendre_fenetre(titre_boite)
            if chemin:
                self.taper(dialogue, chemin)
            self.touches(dialogue, "Return")
            self.attendre_disparition(titre_boite)

        def csv_de_la_serie():
            cliquer_texte("^Modélisation$", "Série de mesures")
            cliquer_texte("^Série de mesures$", "Enregistrer en CSV")
            enregistrer("^Sélectionner un fichier$")
            self.touches(self.attendre_fenetre("^Série de mesures$"), "Escape")
            self.attendre_disparition("^Série de mesures$")

        def image(chemin=None):
            self.cliquer(self.principale, self.zone_graphique)
            detache = self.attendre_fenetre("^Condensateur$")
            self.cliquer(detache, (40, 12))  # "Enregistrer l'image", the toolbar's first entry
            enregistrer("^Enregistrer l'image$", chemin)
            self.touches(detache, "Escape")
            self.attendre_disparition("^Condensateur$")

        debut = datetime.datetime.now()
        documents = os.path.join(self.dossier, "Documents")
        os.mkdir(documents)
        self.carte.brancher()
        self.demarrer(environnement=a11y.environnement())
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")
        self.enregistrer_charge()
        self.touches(self.principale, "ctrl+m")
        self.attendre_fenetre("^Modélisation$")
        cliquer_texte("^Modélisation$", "Ajouter à la série")
        self.touches(self.attendre_fenetre("^Série de mesures$"), "Escape")
        self.attendre_disparition("^Série de mesures$")

        csv_de_la_serie()
        self.fichier_propose(documents, "csv", debut)
        image()
        self.fichier_propose(documents, "png", debut)

        classe = os.path.join(self.dossier, "classe")
        os.mkdir(classe)
        image(os.path.join(classe, "courbe.png"))
        self.assertTrue(x.attendre(lambda: os.path.exists(os.path.join(classe, "courbe.png"))), "no courbe.png")
        csv_de_la_serie()
        self.fichier_propose(classe, "csv", debut)
        self.verifier_vivant("after the saves")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
