"""Exports through the real Exporter menu and the real save dialog, five times in a row, with the
mouse and with the keyboard; the files are read back independently and the program must be alive
afterwards and quit cleanly."""

import csv
import io
import os
import unittest

import tauvolt_x11 as x

TENSIONS = [0.10, 1.20, 1.80, 2.30]


class Export(x.ProgrammeX11):
    def choisir(self, entree, clavier):
        """Picks entry 0 (clipboard), 1 (Excel) or 2 (CSV) of the Exporter menu."""
        menu = self.menu_exporter()
        if clavier:
            self.touches(None, *["Down"] * (entree + 1), "Return")
        else:
            # The first three of six entries of equal height, two thin separators after the third
            # and the fifth: 6 × 22 + 2 × 2 pixels in Qt's own style.
            self.cliquer(menu, (menu.largeur // 2, menu.hauteur * (22 * entree + 11) // 136))

    def enregistrer_sous(self, chemin):
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.taper(dialogue, chemin)
        self.touches(dialogue, "Return")
        self.attendre_disparition("^Sélectionner un fichier$")

    def exporter_cinq_fois(self, entree, extension, clavier):
        self.demarrer_pret()
        self.enregistrer_courbe()
        chemins = []
        for i in range(5):
            chemin = os.path.join(self.dossier, f"export{i}.{extension}")
            self.choisir(entree, clavier)
            self.enregistrer_sous(chemin)
            self.assertTrue(x.attendre(lambda: os.path.exists(chemin) and os.path.getsize(chemin) > 0),
                            f"export {i + 1}: no file")
            self.verifier_vivant(f"after export {i + 1}")
            chemins.append(chemin)
        for chemin in chemins:
            self.verifier_fichier(chemin)
        self.quitter_oui()

    def verifier_fichier(self, chemin):
        if chemin.endswith(".csv"):
            with open(chemin, "rb") as f:
                octets = f.read()
            lignes = list(csv.reader(io.StringIO(octets.decode("utf-8")), delimiter=";"))
            self.assertEqual(lignes[:2], [["temps", "Tension"], ["s", "V"]])
            self.assertEqual([float(v.replace(",", ".")) for _, v in lignes[2:]], TENSIONS)
            self.assertIn(b"\r\n", octets)
        else:
            import openpyxl
            classeur = openpyxl.load_workbook(chemin)
            feuille = classeur.worksheets[0]
            self.assertEqual(feuille.cell(6, 3).value, "Tension (V)")
            self.assertEqual([feuille.cell(7 + i, 3).value for i in range(len(TENSIONS))], TENSIONS)
            classeur.close()

    def test_csv_chosen_with_the_mouse_is_written_five_times(self):
        self.exporter_cinq_fois(2, "csv", clavier=False)

    def test_csv_chosen_with_the_keyboard_is_written_five_times(self):
        self.exporter_cinq_fois(2, "csv", clavier=True)

    def test_excel_chosen_with_the_mouse_is_written_five_times(self):
        self.exporter_cinq_fois(1, "xlsx", clavier=False)

    def test_excel_chosen_with_the_keyboard_is_written_five_times(self):
        self.exporter_cinq_fois(1, "xlsx", clavier=True)

    def test_both_curves_saved_from_the_menu_and_the_table_opened_with_ctrl_t(self):
        # Curve 1 holds the recording, curve 2 a shorter one: the CSV has four columns, the
        # shorter curve's cells left empty below its end.
        self.demarrer_pret()
        self.enregistrer_courbe()
        self.touches(self.principale, "2")
        self.cliquer(self.principale, self.bouton_acquisition)
        for ligne in ("20.0 0.10\r\n", "20.5 0.60\r\n", "21.5 0.90\r\n"):
            self.ecrire_et_attendre_lecture(ligne)
        self.cliquer(self.principale, self.bouton_acquisition)  # Stop
        self.verifier_vivant("after the second recording")

        chemin = os.path.join(self.dossier, "deux.csv")
        self.menu_exporter()
        # Clipboard, Excel, CSV, then (past a separator) the two curves copied, then saved.
        self.touches(None, *["Down"] * 5, "Return")
        self.enregistrer_sous(chemin)
        self.assertTrue(x.attendre(lambda: os.path.exists(chemin) and os.path.getsize(chemin) > 0), "no file")
        with open(chemin, newline="") as f:
            lignes = list(csv.reader(f, delimiter=";"))
        self.assertEqual(lignes[:2], [["t1", "u1", "t2", "u2"], ["s", "V", "s", "V"]])
        self.assertEqual([float(l[1]) for l in lignes[2:]], TENSIONS)
        self.assertEqual([l[3] for l in lignes[2:]][-1], "")
        # The reference sample, then the one after the sample that fired the trigger (not stored).
        self.assertEqual([float(l[3]) for l in lignes[2:] if l[3]], [0.10, 0.90])

        # Ctrl+T: the Tableau window of the active curve (curve 2).
        self.touches(self.principale, "ctrl+t")
        tableau = self.attendre_fenetre("^Tableau$")
        self.assertGreater(tableau.hauteur, 100)
        self.verifier_vivant("with the table open")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
