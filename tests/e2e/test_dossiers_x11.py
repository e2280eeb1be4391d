"""Where the real save dialog starts and the name it proposes: in the user's Documents folder at
first, with a name dated to the minute that Return accepts as it is; then, also after a restart, in
the last folder a file was saved to."""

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


if __name__ == "__main__":
    unittest.main()
