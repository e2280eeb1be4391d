"""Undo on the curves, through the real program: a curve erased from the digit's menu, replaced by a
file opened with Ctrl+O, or recorded over with Acquisition comes back with Ctrl+Z, and the change
comes again with Ctrl+Shift+Z or Ctrl+Y. What the active curve holds is read from the CSV export.
The quit question says when recorded curves were neither exported nor read from a file."""

import os
import unittest

import tauvolt_x11 as x
from test_hors_ligne_x11 import lire_csv

ENREGISTREES = [0.10, 1.20, 1.80, 2.30]  # what enregistrer_courbe records
DU_FICHIER = [0.5, 2.5, 4.0]
# The digit of curve 1, relative to the main window.
NUMERO_COURBE1 = (620, 756)
LIGNE_NON_ENREGISTREES = "Des courbes n'ont pas été enregistrées."


class Annuler(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        self.fichier = os.path.join(self.dossier, "eleve.csv")
        with open(self.fichier, "w") as f:
            f.write("".join(f"{k};{u}\n" for k, u in enumerate(DU_FICHIER)))
        self.exports = 0

    def exporter_csv(self, chemin):
        import test_hors_ligne_x11 as hl
        hl.SansCarte.exporter_csv(self, chemin)

    def tensions(self):
        """The active curve's voltages, as the CSV export writes them."""
        self.exports += 1
        chemin = os.path.join(self.dossier, f"courbe{self.exports}.csv")
        self.exporter_csv(chemin)
        return [u for _, u in lire_csv(chemin)]

    def verifier(self, touches, attendu):
        self.touches(self.principale, touches)
        self.assertEqual(self.tensions(), attendu, f"after {touches}")

    def test_an_erased_curve_comes_back_and_goes_again(self):
        self.demarrer_pret()
        self.enregistrer_courbe()
        # Right press on the digit, "Effacer la courbe 1".
        self.ouvrir_menu(lambda: self.xdotool("mousemove", self.principale.x + NUMERO_COURBE1[0],
                                              self.principale.y + NUMERO_COURBE1[1], "click", "3"),
                         lambda f: 30 < f.hauteur < 120 and f.largeur < 400, "no curve menu")
        self.touches(None, "Down", "Return")
        self.assertEqual(self.tensions(), [])
        self.verifier("ctrl+z", ENREGISTREES)
        self.verifier("ctrl+shift+z", [])
        self.verifier("ctrl+z", ENREGISTREES)
        self.verifier("ctrl+y", [])
        self.quitter_oui()

    def test_a_curve_replaced_by_a_file_comes_back_and_goes_again(self):
        self.demarrer_pret()
        self.enregistrer_courbe()
        self.touches(self.principale, "ctrl+o")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.taper(dialogue, self.fichier)
        self.touches(dialogue, "Return")
        self.repondre(self.question(), True)  # "Remplacer la courbe 1 ?"
        self.assertTrue(x.attendre(lambda: self.fenetres("^Tauvolt — eleve.csv$")), "the title names no file")
        self.assertEqual(self.tensions(), DU_FICHIER)
        self.verifier("ctrl+z", ENREGISTREES)
        self.assertTrue(x.attendre(lambda: self.fenetres("^Tauvolt$")), "the title still names the file")
        self.verifier("ctrl+shift+z", DU_FICHIER)
        self.quitter_oui()

    def test_a_curve_recorded_over_comes_back_and_goes_again(self):
        self.carte.brancher()
        self.demarrer(arguments=[self.fichier])
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")
        self.enregistrer_courbe()  # over the file's points, without a question
        self.assertTrue(self.pas_de_question(), "recording over a curve asked something")
        self.assertEqual(self.tensions(), ENREGISTREES)
        self.verifier("ctrl+z", DU_FICHIER)
        self.verifier("ctrl+y", ENREGISTREES)
        self.quitter_oui()

    def test_the_quit_question_says_when_recorded_curves_were_not_saved(self):
        if x.Accessibilite.manque():
            self.skipTest(x.Accessibilite.manque() + " is missing (scripts/setup installs it)")
        a11y = x.Accessibilite(self.dossier)
        self.addCleanup(a11y.fermer)
        self.carte.brancher()
        self.demarrer(environnement=a11y.environnement())
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")
        self.enregistrer_courbe()

        def lignes_de_la_question():
            self.xlib.demander_fermeture(self.principale.id)
            boite = self.question()
            trouve = x.attendre(lambda: a11y.trouver("^Tauvolt$", "^Souhaitez-vous quitter"))
            self.assertTrue(trouve, "no question text")
            texte = a11y.texte(trouve)
            self.repondre(boite, False)
            self.assertTrue(x.attendre(self.pas_de_question), "the question stayed up")
            return texte

        self.assertEqual(lignes_de_la_question(),
                         "Souhaitez-vous quitter cette application ?\n\n" + LIGNE_NON_ENREGISTREES)
        self.assertEqual(self.tensions(), ENREGISTREES)  # exported: nothing to lose any more
        self.assertEqual(lignes_de_la_question(), "Souhaitez-vous quitter cette application ?")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
