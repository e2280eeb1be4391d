"""A board that opens but sends other lines than the voltmeter's (another program on it): the
initialisation notice keeps waiting, and within a few seconds grows to explain that the board lacks
the voltmeter's program, with "Programmer la carte" beside it; the ready line still ends the wait."""

import time
import unittest

import tauvolt_x11 as x

PHRASE = "la carte ne contient pas le programme du voltmètre"


class Diagnostic(x.ProgrammeX11):
    def test_a_board_sending_other_lines_is_explained_while_the_wait_goes_on(self):
        a11y = None
        if not x.Accessibilite.manque():
            a11y = x.Accessibilite(self.dossier)
            self.addCleanup(a11y.fermer)
        self.carte.brancher()
        self.demarrer(environnement=a11y.environnement() if a11y else None)
        notice = self.attendre_fenetre("^Initialisation")
        self.assertEqual((notice.largeur, notice.hauteur), (500, 110))

        # Another sketch's output, a line at a time, until the notice grows.
        def grandie():
            self.carte.ecrire("Hello from Blink\r\n")
            return [f for f in self.fenetres("^Initialisation") if f.hauteur > 110]

        debut = time.monotonic()
        grande = x.attendre(grandie, pas=0.3)
        self.assertTrue(grande, "the notice explained nothing")
        print(f"[the notice explained after {time.monotonic() - debut:.1f} s]")
        if a11y:
            self.assertTrue(x.attendre(lambda: a11y.trouver("^Initialisation", PHRASE)), "no explanation read")
            self.assertTrue(x.attendre(lambda: a11y.trouver("^Initialisation", "^Programmer la carte$")),
                            "no Programmer la carte")
        self.verifier_vivant("while the notice explains")

        self.carte.ecrire("Ok\r\n")
        self.attendre_disparition("^Initialisation")
        self.ecrire_et_attendre_lecture("1.0 0.70\r\n")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
