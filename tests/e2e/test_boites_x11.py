"""A file refused as soon as it is read, opened from the command line and with Ctrl+O: its refusal
is the only box on the screen and Return answers it. The progress box, which would come half a
second after a reading starts, never comes for a reading that has ended, neither over the refusal
nor after it. The real program, its real boxes, xdotool.

The file holds whole-number times in milliseconds with no unit, which the reader refuses with a
message asking for the unit."""

import os
import unittest

import tauvolt_x11 as x

REFUS = "^Ouverture impossible$"
PROGRESSION = "^Ouverture en cours$"
# The progress box is due half a second after a reading starts; the refusal comes later than
# that start, so three times the delay after it, a box left armed would have come.
APRES_DELAI = 1.5


class BoitesOuverture(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        self.fichier = os.path.join(self.dossier, "millisecondes.csv")
        with open(self.fichier, "w") as f:
            f.write("".join(f"{10 * k};{round(5 * k / 150, 3)}\n" for k in range(151)))

    def verifier_refus_seul(self):
        """The refusal is up alone, stays alone, and Return closes it; no progress box follows."""
        refus = self.attendre_fenetre(REFUS, quoi="no refusal of the file")
        self.assertFalse(x.attendre(lambda: self.fenetres(PROGRESSION), delai=APRES_DELAI),
                         "a progress box came over the refusal")
        self.assertEqual(len(self.fenetres(REFUS)), 1)
        self.touches(refus, "Return")
        self.attendre_disparition(REFUS)
        self.assertFalse(x.attendre(lambda: self.fenetres(PROGRESSION), delai=APRES_DELAI),
                         "a progress box came after the refusal")
        self.verifier_vivant("after the refusal")

    def test_a_refusal_from_the_command_line_answers_return_at_once(self):
        self.carte.brancher()
        self.demarrer(arguments=[self.fichier])
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.verifier_refus_seul()
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")
        self.assertTrue(self.fenetres("^Tauvolt$"), "the title names a file that was refused")
        self.quitter_oui()

    def test_a_refusal_after_ctrl_o_answers_return_at_once(self):
        self.demarrer_pret()
        self.touches(self.principale, "ctrl+o")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.taper(dialogue, self.fichier)
        self.touches(dialogue, "Return")
        self.verifier_refus_seul()
        # The window answers as before: Ctrl+O opens the dialog again.
        self.touches(self.principale, "ctrl+o")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.touches(dialogue, "Escape")
        self.attendre_disparition("^Sélectionner un fichier$")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
