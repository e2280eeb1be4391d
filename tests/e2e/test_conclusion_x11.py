"""The end of the practical as a class does it on the virtual bench (`tauvolt --simulate`): a
charge is recorded and modelled and added to the series, then a discharge on the second curve,
added too; R and C are typed in the comparison window; the series window gives N = 2 and the mean
of the two time constants the Modelling dialog showed; and the detached chart's printout, a PDF
read back with pdftotext, carries its header line and the model's results under the chart.
Two shorter scenarios open the comparison over the example file: with settings of ten million
characters (ignored) and values outside a component's range (refused with the range), and with a
settings file that cannot be written (told once, the values kept for the run).
Texts are read as a screen reader reads them (x.Accessibilite). With TAUVOLT_CAPTURES naming a
folder, the Modelling, comparison and series windows are saved there as pictures (for the README)."""

import ast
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

    def demarrer_exemple(self, environnement=None):
        """The program on the virtual bench with the example recording in curve 1, its Modelling
        dialog open; `environnement` adds variables."""
        env = dict(os.environ)
        env.update({"DISPLAY": self.ecran.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                    "HOME": self.dossier, "XDG_RUNTIME_DIR": self.dossier, **self.a11y.environnement(),
                    **(environnement or {})})
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "WAYLAND_DISPLAY"):
            env.pop(variable, None)
        exemple = os.path.join(x.RACINE, "docs", "mesures-exemple.csv")
        with open(self.sortie, "wb") as journal:
            self.processus = subprocess.Popen([x.PROGRAMME, "--simulate", exemple], env=env, stdout=journal,
                                              stderr=subprocess.STDOUT, cwd=x.RACINE)
        self.principale = self.attendre_fenetre("^Tauvolt — mesures-exemple", lambda f: f.largeur == self.largeur_principale)
        self.trouver("^Tauvolt", r"^U = \d", "voltage readout")
        self.touches(self.principale, "ctrl+m")
        self.attendre_fenetre("^Modélisation$")

    def ouvrir_comparaison(self):
        self.cliquer_objet(self.bouton("^Modélisation$", "Comparer à R·C"))
        return self.attendre_fenetre("^Comparer avec R·C$")

    def champ(self, nom):
        return self.trouver("^Comparer avec R·C$", "^" + re.escape(nom) + "$", f"field {nom!r}")

    def contenu(self, champ):
        """The text a line edit holds (its accessible name is its label's)."""
        reponse = self.a11y._appel(*champ, "org.a11y.atspi.Text.GetText", "int32 0", "int32 -1")
        valeur = re.fullmatch(r"\((.*),\)", reponse, re.S)
        self.assertTrue(valeur, f"no text: {reponse!r}")
        return ast.literal_eval(valeur.group(1))

    def remplacer(self, nom, texte):
        """Selects the whole field and types `texte` over it, as a user does."""
        self.cliquer_objet(self.champ(nom))
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "20", texte)

    def resultats(self, debut):
        """The comparison's lines, once the first one starts with `debut`."""
        objet = self.trouver("^Comparer avec R·C$", "^" + re.escape(debut), f"results starting {debut!r}")
        return self.a11y.texte(objet)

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
        # the file goes where the save dialogs start (no file saved yet and no Documents folder:
        # the home folder), under a name dated to the minute that Return accepts.
        self.cliquer(self.principale, self.zone_graphique)
        detache = self.attendre_fenetre("^Condensateur$")
        self.touches(detache, "ctrl+p")
        dialogue = self.attendre_fenetre("^(Imprimer|Print)")
        self.touches(dialogue, "Return")

        def imprime():
            noms = [n for n in os.listdir(self.dossier) if re.match(r"^tauvolt-\d{4}-\d{2}-\d{2}-\d{4}\.pdf$", n)]
            chemin = os.path.join(self.dossier, noms[0]) if len(noms) == 1 else None
            return chemin if chemin and os.path.getsize(chemin) > 0 and not self.fenetres("^(Imprimer|Print)") else None
        pdf = x.attendre(imprime)
        self.assertTrue(pdf, f"no PDF printed: {os.listdir(self.dossier)}")
        texte = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                               check=True, timeout=x.DELAI).stdout
        print(f"[printout]\n{texte[-1500:]}", file=sys.stderr)
        self.assertRegex(texte, r"Tension en fonction du temps — \d\d/\d\d/\d{4} à \d\d:\d\d")
        self.assertIn("Courbe 2 : Décharge", texte)
        self.assertRegex(texte, r"τ = \d+\.\d+ s +u\(τ\) = ")
        self.assertIn("τ théorique = R·C = 4.70 s", texte)
        self.assertIn("compatibles", texte)
        self.quitter_oui()

    def test_oversized_settings_are_ignored_and_values_outside_a_components_range_are_refused(self):
        # A settings file that another program or a damaged disk filled with ten million characters.
        reglages = os.path.join(self.dossier, ".config", "Tauvolt")
        os.makedirs(reglages)
        with open(os.path.join(reglages, "Tauvolt.conf"), "w") as f:
            f.write("[comparaison]\n" + "".join(f"{cle}={'4' * 10_000_000}\n"
                                                for cle in ("R", "C", "tolerance_R", "tolerance_C")))
        self.demarrer_exemple()
        # Read as absent: the window opens at once with the fields of a first run (it took 27 s).
        self.ouvrir_comparaison()
        self.assertEqual(self.contenu(self.champ("Résistance R")), "")
        self.assertEqual(self.contenu(self.champ("Tolérance de R")), "5")
        self.assertEqual(self.contenu(self.champ("Tolérance de C")), "20")

        self.remplacer("Résistance R", "1e308")
        self.assertEqual(self.resultats("R : "), "R : « 1e308 » est hors de la plage acceptée, de 1 Ω à 100 MΩ.")
        # No-break spaces, as a French keyboard types them between a value and its unit.
        self.remplacer("Résistance R", "47\u00a0k\u00a0Ω")
        self.remplacer("Capacité C", "100\u202fµF")
        lignes = self.resultats("R = 47.0 kΩ").splitlines()
        print("[comparison]\n" + "\n".join(lignes), file=sys.stderr)
        self.assertEqual(lignes[0], "R = 47.0 kΩ ± 5 %   C = 100 µF ± 20 %")
        self.assertTrue(lignes[1].startswith("τ théorique = R·C = 4.70 s   u(τ théorique) = 0.56 s"), lignes)
        self.remplacer("Tolérance de R", "1e-320")
        self.assertEqual(self.resultats("R : "),
                         "R : la tolérance « 1e-320 » est hors de la plage acceptée : 0, ou de 0,01 % à 100 %.")
        self.assertIsNone(self.a11y.trouver("^Comparer avec R·C$", "^τ et R·C sont "), "a verdict beside a refusal")
        self.verifier_vivant()

    def test_a_settings_file_that_cannot_be_written_is_told_once_and_the_values_stay(self):
        # The settings' folder under a regular file: no write reaches it, even as root.
        bouchon = os.path.join(self.dossier, "bouchon")
        with open(bouchon, "w") as f:
            f.write("un fichier, pas un dossier\n")
        self.demarrer_exemple({"XDG_CONFIG_HOME": os.path.join(bouchon, "config")})
        comparaison = self.ouvrir_comparaison()
        self.remplacer("Résistance R", "4")
        boite = self.attendre_fenetre("^Réglages non enregistrés$")
        texte = self.a11y.texte(self.trouver("^Réglages non enregistrés$", "ne peut pas enregistrer", "the warning"))
        print(f"[warning] {texte}", file=sys.stderr)
        self.assertIn(os.path.join(bouchon, "config"), texte)
        self.touches(boite, "Return")
        self.attendre_disparition("^Réglages non enregistrés$")

        self.remplacer("Résistance R", "47k")
        self.remplacer("Capacité C", "100")
        self.assertIn("τ théorique = R·C = 4.70 s", self.resultats("R = 47.0 kΩ"))
        # The box was posted by the same keys as the results just read: a second one would be up.
        self.assertEqual(self.fenetres("^Réglages non enregistrés$"), [], "told a second time")
        # The values stay for the run.
        self.touches(comparaison, "Escape")
        self.attendre_disparition("^Comparer avec R·C$")
        self.ouvrir_comparaison()
        self.assertEqual(self.contenu(self.champ("Résistance R")), "47k")
        self.assertEqual(self.contenu(self.champ("Capacité C")), "100")
        self.verifier_vivant()


if __name__ == "__main__":
    unittest.main()
