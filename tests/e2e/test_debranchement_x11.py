"""The board pulled out and plugged back while the program runs: the recording in progress stops
with its points, the window says "Voltmètre débranché" without a box to answer and greys
Acquisition, the search starts again, and the board plugged back under the same name brings the
initialisation notice, then records again; the first curve is still there."""

import csv
import io
import os
import unittest

import tauvolt_x11 as x

# The Acquisition button's image, relative to the main window: it changes when the button becomes active.
ZONE_ACQUISITION = (81, 752, 60, 60)
# Between the title row and the chart, where the banner of an unplugged board stands.
ZONE_BANDEAU = (230, 124, 560, 38)
LIGNES = ("10.0 0.10\r\n", "10.5 0.50\r\n", "11.5 1.20\r\n", "12.5 1.80\r\n", "13.5 2.30\r\n")
TENSIONS = [0.10, 1.20, 1.80, 2.30]


def lire_csv(chemin):
    with open(chemin, "rb") as f:
        lignes = list(csv.reader(io.StringIO(f.read().decode("utf-8")), delimiter=";"))
    return [float(u.replace(",", ".")) for _, u in lignes[2:]]


def rouge(image):
    """Whether the zone (32-bit pixels, blue first) holds the banner: thousands of pixels of its red
    (#B3261E), which nothing else of the window shows there."""
    proches = sum(1 for i in range(0, len(image) - 3, 4)
                  if abs(image[i + 2] - 0xB3) < 24 and abs(image[i + 1] - 0x26) < 24 and abs(image[i] - 0x1E) < 24)
    return proches > 4000


class Debranchement(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        self.a11y = None
        if not x.Accessibilite.manque():
            self.a11y = x.Accessibilite(self.dossier)
            self.addCleanup(self.a11y.fermer)

    def demarrer_eteint(self):
        """The program on a board that has not said "Ok" yet; returns the disabled look of Acquisition."""
        self.carte.brancher()
        self.demarrer(environnement=self.a11y.environnement() if self.a11y else None)
        self.attendre_fenetre("^Initialisation")
        eteint = self.image(self.principale, ZONE_ACQUISITION)
        self.carte.ecrire("Arduino voltmetre\r\nOk\r\n")
        self.attendre_disparition("^Initialisation")
        self.assertTrue(x.attendre(lambda: self.image(self.principale, ZONE_ACQUISITION) != eteint),
                        "Acquisition did not become available")
        return eteint

    def exporter_csv(self, nom):
        chemin = os.path.join(self.dossier, nom)
        self.demander_csv(chemin)
        self.assertTrue(x.attendre(lambda: os.path.exists(chemin) and os.path.getsize(chemin) > 0), "no CSV written")
        return lire_csv(chemin)

    def debrancher_et_verifier(self, eteint):
        """Pulls the cable; the window says so and greys Acquisition, with no box to answer."""
        avant = {f.id for f in self.fenetres(".*")}
        self.carte.debrancher()
        self.assertTrue(x.attendre(lambda: self.image(self.principale, ZONE_ACQUISITION) == eteint),
                        "Acquisition stayed available without the board")
        self.assertTrue(x.attendre(lambda: rouge(self.image(self.principale, ZONE_BANDEAU))),
                        "no banner over the chart")
        if self.a11y:
            self.assertTrue(x.attendre(lambda: self.a11y.trouver("^Tauvolt$", r"^Voltmètre débranché$")),
                            "the status bar does not say Voltmètre débranché")
        self.verifier_vivant("once the board was pulled out")
        nouvelles = [f for f in self.fenetres(".*") if f.id not in avant and f.largeur > 50 and f.hauteur > 50]
        self.assertFalse(nouvelles, f"a window came up: {nouvelles}")
        self.assertFalse(self.fenetres("^Problème de connexion$"))

    def test_unplugged_mid_recording_keeps_the_curve_and_records_again_under_the_same_name(self):
        eteint = self.demarrer_eteint()
        self.cliquer(self.principale, self.bouton_acquisition)
        for ligne in LIGNES:
            self.ecrire_et_attendre_lecture(ligne)
        self.debrancher_et_verifier(eteint)
        # The recording stopped with its points, which the export writes.
        self.assertEqual(self.exporter_csv("avant.csv"), TENSIONS)

        # The board is plugged back under the same name.
        self.carte.brancher()
        self.attendre_fenetre("^Initialisation", quoi="the board plugged back was not taken")
        self.assertFalse(rouge(self.image(self.principale, ZONE_BANDEAU)), "the banner stayed")
        self.carte.ecrire("Arduino voltmetre\r\nOk\r\n")
        self.attendre_disparition("^Initialisation")
        self.assertTrue(x.attendre(lambda: self.image(self.principale, ZONE_ACQUISITION) != eteint),
                        "Acquisition did not come back")
        self.touches(self.principale, "2")
        self.enregistrer_courbe()
        self.assertEqual(self.exporter_csv("courbe2.csv"), TENSIONS)
        self.touches(self.principale, "1")
        self.assertEqual(self.exporter_csv("courbe1.csv"), TENSIONS, "the first curve was lost")
        self.quitter_oui()

    def test_quitting_while_the_board_is_away_asks_the_usual_question(self):
        eteint = self.demarrer_eteint()
        self.ecrire_et_attendre_lecture("1.0 0.50\r\n")
        self.debrancher_et_verifier(eteint)
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
