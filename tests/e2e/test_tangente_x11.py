"""The classroom readings of τ on the detached chart, through the real program: a charge comes from
the board, the model is turned on (Ctrl+M), the detached chart opens; the "Tangente" tool (key T)
draws the tangent at a point of the curve, which the arrows move point by point; the "ln" view
(key L) takes the chart's place with the logarithm method and gives it back. What shows is read off
the screen by the tools' own colours. With TAUVOLT_CAPTURES naming a folder, the two views are
saved there as pictures (tangente-point.png, methode-logarithme.png, and the Modelling dialog with
the methods' τ, modelisation-methodes.png)."""

import math
import os
import subprocess
import unittest

import tauvolt_x11 as x

TAU = 2.0  # s
# A charge to 5 V, one line a second: 20 mV at rest, switched at board time 0.3 s; near the end the
# board's few millivolts of noise, so that each line changes the readout (which waits for it), and
# the points too close to E for a logarithm are left out of the ln method.
LIGNES = [0.02] + [5 * (1 - math.exp(-(k - 0.3) / TAU)) for k in range(1, 12)] + [4.986, 5.004, 4.993, 5.006, 4.996]

# Colours as the screen's 32-bit pixels hold them (blue, green, red, unused).
MAGENTA = bytes((0x7A, 0x00, 0xC0))  # the tangent tool
GRIS_EXCLUS = bytes((0xB0, 0xB0, 0xB0))  # the points the logarithm's rule leaves out


def compte(pixels, couleur):
    return sum(1 for i in range(0, len(pixels) - 3, 4) if pixels[i:i + 3] == couleur)


class TangenteLogarithme(x.ProgrammeX11):
    def capture(self, nom):
        dossier = os.environ.get("TAUVOLT_CAPTURES")
        if not dossier:
            return
        subprocess.run(["import", "-display", self.ecran.display, "-window", "root", os.path.join(dossier, nom)],
                       check=True, timeout=60)

    def test_the_tangent_and_the_ln_view_show_on_a_recorded_charge(self):
        self.demarrer_pret()
        self.cliquer(self.principale, self.bouton_acquisition)
        for k, u in enumerate(LIGNES):
            self.ecrire_et_attendre_lecture(f"{k:.1f} {u:.3f}\r\n")
        self.cliquer(self.principale, self.bouton_acquisition)  # Stop
        self.verifier_vivant("after the recording")
        self.touches(self.principale, "ctrl+m")
        self.attendre_fenetre("^Modélisation$")

        self.cliquer(self.principale, self.zone_graphique)
        detache = self.attendre_fenetre("^Condensateur$")
        ecran = (0, 0, detache.largeur, detache.hauteur)
        self.assertEqual(compte(self.image(detache, ecran), MAGENTA), 0, "a tangent before any was asked for")

        self.touches(detache, "t")
        self.assertTrue(x.attendre(lambda: compte(self.image(detache, ecran), MAGENTA) > 200), "no tangent drawn")
        avant = self.image(detache, ecran)
        self.touches(detache, "Right", "Right")
        self.assertTrue(x.attendre(lambda: self.image(detache, ecran) != avant), "the arrows did not move the tangent")
        self.verifier_vivant("with the tangent")
        self.capture("tangente-point.png")

        self.touches(detache, "l")
        self.assertTrue(x.attendre(lambda: compte(self.image(detache, ecran), GRIS_EXCLUS) > 20
                                   and compte(self.image(detache, ecran), MAGENTA) == 0),
                        "the ln view did not take the chart's place")
        self.verifier_vivant("with the ln view")
        self.capture("methode-logarithme.png")
        if os.environ.get("TAUVOLT_CAPTURES"):
            # The Modelling dialog over the chart: its line of the methods' τ now carries the ln's.
            dialogue = self.attendre_fenetre("^Modélisation$")
            self.xdotool("windowraise", dialogue.id)
            self.capture("modelisation-methodes.png")
        self.touches(detache, "l")
        self.assertTrue(x.attendre(lambda: compte(self.image(detache, ecran), MAGENTA) > 200),
                        "the chart and its tangent did not come back")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
