"""The end of the practical as a class does it on the virtual bench (`tauvolt --simulate`): a
charge is recorded and modelled and added to the series, then a discharge on the second curve,
added too; R and C are typed in the comparison window; the series window gives N = 2 and the mean
of the two time constants the Modelling dialog showed; and the detached chart's printout, a PDF
read back with pdftotext, carries its header line and the model's results under the chart.
Texts are read as a screen reader reads them (x.Accessibilite). With TAUVOLT_CAPTURES naming a
folder, the Modelling, comparison and series windows are saved there as pictures (for the README)."""

import os
import re
import shutil
import subprocess
import sys
import unittest

import tauvolt_x11 as x
import test_banc_x11 as banc

TAU, nombre = banc.TAU, banc.nombre


class Conclusion(banc.SimulateurRC):
    # The bench's own scenario stays in test_banc_x11: only this class's scenario runs here.
    test_recorded_charge_and_discharge_give_back_the_bench_time_constant = None

    def setUp(self):
        super().setUp()
        if not shutil.which("pdftotext"):
            self.skipTest("pdftotext is missing (scripts/setup installs poppler-utils)")

    def cliquer_objet(self, objet):
        bx, by, bl, bh = self.etendue(objet)
        self.xdotool("mousemove", bx + bl // 2, by + bh // 2, "click", "1")

    def etendue(self, objet):
        reponse = self.a11y._appel(*objet, "org.a11y.atspi.Component.GetExtents", "uint32 0")
        valeurs = [int(v) for v in re.findall(r"-?\d+", reponse)]
        self.assertEqual(len(valeurs), 4, f"no extents: {reponse!r}")
        return valeurs

    def bouton(self, titre, texte):
        return self.trouver(titre, "^" + re.escape(texte) + "$", f"button {texte!r}")

    def capturer(self, titre, nom):
        dossier = os.environ.get("TAUVOLT_CAPTURES")
        if not dossier:
            return
        fenetre = self.attendre_fenetre(titre)
        subprocess.run(["import", "-window", str(fenetre.id), os.path.join(dossier, nom)],
                       env={**os.environ, "DISPLAY": self.ecran.display}, check=True, timeout=x.DELAI)

    def ajouter_a_la_serie(self):
        self.cliquer_objet(self.bouton("^Modélisation$", "Ajouter à la série"))
        self.attendre_fenetre("^Série de mesures$")

    def test_two_recordings_make_a_series_compared_with_rc_and_the_printout_carries_the_results(self):
        self.demarrer_simule()
        horloge = self.trouver("^Tauvolt$", r"^\d+:\d\d:\d\d$", "clock")

        self.enregistrer(horloge)
        tau1, _ = self.modeliser("charge", "0,63")
        self.ajouter_a_la_serie()

        self.touches(self.principale, "2")
        self.enregistrer(horloge)
        self.attendre_disparition("^Modélisation$")
        tau2, _ = self.modeliser("discharge", "0,37")
        self.capturer("^Modélisation$", "modelisation.png")
        self.ajouter_a_la_serie()

        # R and C of the bench, typed as they are printed on the components.
        self.cliquer_objet(self.bouton("^Modélisation$", "Comparer à R·C"))
        comparaison = self.attendre_fenetre("^Comparer avec R·C$")
        self.cliquer_objet(self.trouver("^Comparer avec R·C$", "^Résistance R$", "field R"))
        self.xdotool("type", "--delay", "20", "47k")
        self.cliquer_objet(self.trouver("^Comparer avec R·C$", "^Capacité C$", "field C"))
        self.xdotool("type", "--delay", "20", "100")
        verdict = self.trouver("^Comparer avec R·C$", "^τ et R·C sont ", "verdict")
        self.assertEqual(self.a11y.texte(verdict), "τ et R·C sont compatibles")
        resultats = self.a11y.texte(self.trouver("^Comparer avec R·C$", "^R = ", "results"))
        print(f"[comparison]\n{resultats}", file=sys.stderr)
        self.assertIn("τ théorique = R·C = 4.70 s", resultats)
        self.capturer("^Comparer avec R·C$", "comparaison.png")
        self.touches(comparaison, "Escape")

        statistiques = self.a11y.texte(self.trouver("^Série de mesures$", "^N = ", "statistics"))
        print(f"[series]\n{statistiques}", file=sys.stderr)
        lignes = statistiques.splitlines()
        self.assertEqual(lignes[0], "N = 2")
        moyenne = nombre(lignes[1].split("=", 1)[1])
        self.assertAlmostEqual(moyenne, (tau1 + tau2) / 2, delta=0.011)
        self.assertAlmostEqual(moyenne, TAU, delta=0.05 * TAU)
        self.assertTrue(lignes[3].startswith("u(τ moyen) = s/√N = "), lignes)
        self.capturer("^Série de mesures$", "serie.png")

        # The printout of the detached chart, to the PDF printer Qt offers with no printer set up:
        # the file goes to the user's folder under the document's name.
        self.cliquer(self.principale, self.zone_graphique)
        detache = self.attendre_fenetre("^Condensateur$")
        self.touches(detache, "ctrl+p")
        dialogue = self.attendre_fenetre("^(Imprimer|Print)")
        pdf = os.path.join(self.dossier, "Condensateur.pdf")
        self.touches(dialogue, "Return")
        self.assertTrue(x.attendre(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0
                                   and not self.fenetres("^(Imprimer|Print)")), "no PDF printed")
        texte = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                               check=True, timeout=x.DELAI).stdout
        print(f"[printout]\n{texte[-1500:]}", file=sys.stderr)
        self.assertRegex(texte, r"Tension en fonction du temps — \d\d/\d\d/\d{4} à \d\d:\d\d")
        self.assertIn("Courbe 2 : Décharge", texte)
        self.assertRegex(texte, r"τ = \d+\.\d\d s +u\(τ\) = ")
        self.assertIn("τ théorique = R·C = 4.70 s", texte)
        self.assertIn("compatibles", texte)
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
