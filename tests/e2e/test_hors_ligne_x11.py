"""A teacher at home with a pupil's file and no board: `tauvolt FILE` opens straight onto the curve,
with no notice in the way; Modéliser gives the file's time constant, the detached chart opens, the
CSV export writes the file's points, and the status bar's "Ouvrir…" opens a second file into curve 2
through the real file dialog. Then a board is plugged in: "Ouvrir…" goes, the initialisation notice,
the ready line, and Acquisition records as usual."""

import csv
import io
import math
import os
import re
import sys
import unittest

import tauvolt_x11 as x

TAU = 2.2  # s, the time constant of the pupil's charge
E = 5.0  # V
POINTS = [(0.5 * k, round(E * (1 - math.exp(-0.5 * k / TAU)), 3)) for k in range(41)]
# The Acquisition button's image, relative to the main window: it changes when the button becomes active.
ZONE_ACQUISITION = (81, 752, 60, 60)
# The status bar's "Ouvrir…", beside "Démonstration", relative to the main window: its centre, and
# the part of the bar it covers.
BOUTON_OUVRIR = (895, 875)
ZONE_OUVRIR = (870, 866, 50, 18)
SECOND = [(0.0, 0.5), (1.0, 2.5), (2.0, 4.0)]  # the second file, opened into curve 2


def nombre(texte):
    """The first number after "=" of a text such as "τ = 2.20 s"."""
    trouve = re.search(r"[-+]?\d+(?:[.,]\d+)?", (texte or "").split("=", 1)[-1])
    return float(trouve.group(0).replace(",", ".")) if trouve else None


def lire_csv(chemin):
    with open(chemin, "rb") as f:
        lignes = list(csv.reader(io.StringIO(f.read().decode("utf-8")), delimiter=";"))
    return [(float(t.replace(",", ".")), float(u.replace(",", "."))) for t, u in lignes[2:]]


class SansCarte(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        self.a11y = None
        if not x.Accessibilite.manque():
            self.a11y = x.Accessibilite(self.dossier)
            self.addCleanup(self.a11y.fermer)

    def notices(self):
        return [f for f in self.fenetres(".*") if (f.largeur, f.hauteur) == (700, 200)]

    def exporter_csv(self, chemin):
        """Ctrl+E, the third entry, the real save dialog; waits for the file."""
        self.menu_exporter(clavier=True)
        self.touches(None, "Down", "Down", "Down", "Return")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.taper(dialogue, chemin)
        self.touches(dialogue, "Return")
        self.attendre_disparition("^Sélectionner un fichier$")
        self.assertTrue(x.attendre(lambda: os.path.exists(chemin) and os.path.getsize(chemin) > 0), "no CSV written")

    def test_a_file_without_the_board_is_analysed_then_the_board_is_taken(self):
        fichier = os.path.join(self.dossier, "eleve.csv")
        with open(fichier, "w") as f:
            f.write("temps;Tension\ns;V\n" + "".join(f"{t};{u}\n" for t, u in POINTS))
        self.demarrer(arguments=[fichier], environnement=self.a11y.environnement() if self.a11y else None)
        # The disabled look, once the window is drawn.
        eteint = x.attendre(lambda: (lambda i: i if i.strip(b"\0") else None)(self.image(self.principale, ZONE_ACQUISITION)))
        self.assertTrue(eteint, "the main window is not drawn")

        # The detached chart opens on a press on the chart, and closes again.
        self.cliquer(self.principale, self.zone_graphique)
        detache = self.attendre_fenetre("^Condensateur$")
        self.assertFalse(self.notices(), "a reconnection notice came up")
        self.xlib.demander_fermeture(detache.id)
        self.attendre_disparition("^Condensateur$")

        # Modéliser on the file's curve.
        self.touches(self.principale, "ctrl+m")
        modelisation = self.attendre_fenetre("^Modélisation$")
        if self.a11y:
            tau = None
            objet = x.attendre(lambda: self.a11y.trouver("^Modélisation$", r"^τ = "))
            self.assertTrue(objet, "no τ in the Modelling dialog")
            tau = nombre(self.a11y.texte(objet))
            print(f"[file without the board: τ = {tau} s]", file=sys.stderr)
            self.assertAlmostEqual(tau, TAU, delta=0.02)
        self.xlib.demander_fermeture(modelisation.id)
        self.attendre_disparition("^Modélisation$")

        # The CSV export writes the file's points.
        chemin = os.path.join(self.dossier, "analyse.csv")
        self.exporter_csv(chemin)
        self.assertEqual(lire_csv(chemin), POINTS)
        self.assertEqual(self.image(self.principale, ZONE_ACQUISITION), eteint, "Acquisition offered without a board")
        self.assertFalse(self.notices(), "a reconnection notice came up")

        # "Ouvrir…": the real file dialog, a second file into the active curve, curve 2.
        second = os.path.join(self.dossier, "second.csv")
        with open(second, "w") as f:
            f.write("".join(f"{t};{u}\n" for t, u in SECOND))
        self.touches(self.principale, "2")
        ouvrir = self.image(self.principale, ZONE_OUVRIR)
        self.cliquer(self.principale, BOUTON_OUVRIR)
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$", quoi="Ouvrir… opened no file dialog")
        self.taper(dialogue, second)
        self.touches(dialogue, "Return")
        self.assertTrue(x.attendre(lambda: self.fenetres("^Tauvolt — second.csv$")), "the title names no file")
        chemin = os.path.join(self.dossier, "courbe2.csv")
        self.exporter_csv(chemin)
        self.assertEqual(lire_csv(chemin), SECOND)

        # The board arrives: "Ouvrir…" goes, initialisation notice, ready line, Acquisition.
        self.carte.brancher()
        self.attendre_fenetre("^Initialisation")
        self.assertTrue(x.attendre(lambda: self.image(self.principale, ZONE_OUVRIR) != ouvrir),
                        "Ouvrir… stayed with a board")
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.attendre_disparition("^Initialisation")
        self.assertTrue(x.attendre(lambda: self.image(self.principale, ZONE_ACQUISITION) != eteint),
                        "Acquisition did not become available")
        self.enregistrer_courbe()
        chemin = os.path.join(self.dossier, "enregistree.csv")
        self.exporter_csv(chemin)
        self.assertEqual([u for _, u in lire_csv(chemin)], [0.10, 1.20, 1.80, 2.30])
        self.quitter_oui()

    def test_a_workbook_written_by_openpyxl_opens_onto_its_points(self):
        """A workbook from another program (openpyxl: shared strings, typed cells, a second sheet):
        its first sheet's two columns are the curve the CSV export writes back."""
        import openpyxl
        fichier = os.path.join(self.dossier, "eleve.xlsx")
        classeur = openpyxl.Workbook()
        feuille = classeur.active
        feuille.title = "Mesures élève"
        feuille.append(["t (s)", "U (V) & <note>"])
        for t, u in POINTS:
            feuille.append([t, u])
        classeur.create_sheet("Autre").append([9, 9])
        classeur.save(fichier)
        self.demarrer(arguments=[fichier])
        chemin = os.path.join(self.dossier, "depuis_classeur.csv")
        self.exporter_csv(chemin)
        self.assertEqual(lire_csv(chemin), POINTS)


if __name__ == "__main__":
    unittest.main()
