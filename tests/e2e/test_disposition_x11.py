"""The detached chart of an 84 s charge opened while Options › Durée totale holds 20 s, on a
1366 × 768 screen, driven as a teacher would: the Modelling dialog opens clear of the readout and
the curve slots and Escape closes it; the three constructions drawn, the detached chart shows none of
its texts outside the plotting area (no "E" over the tick labels, nothing cut at the right edge);
Escape closes it."""

import math
import os
import subprocess
import unittest

import tauvolt_x11 as x

TAU = 12.0  # s
E = 4.9  # V
POINTS = [(0.5 * k, round(E * (1 - math.exp(-0.5 * k / TAU)), 3)) for k in range(169)]  # to 84 s

# Relative to the main window on the lower screen tier (1366 × 768).
OPTIONS = (248, 617)
LECTURE = (350, 590, 220, 45)
GRAPHIQUE = (400, 300)
HAUT_TABLEAU_DE_BORD = 566  # the dashboard: readout, curve slots, buttons
# The Options dialog's Valider button; the Modelling dialog's check boxes (inside its 3-pixel border).
VALIDER = (3 + 400 + 40, 3 + 350 + 12)
CASES = [(3 + 28, 3 + 170 + 12), (3 + 28, 3 + 205 + 12), (3 + 28, 3 + 240 + 12)]

# The colours of the model's texts: "E" and its value, "τ", the transient regime.
COULEURS = [(0x00, 0xB0, 0xF0), (0x92, 0xD0, 0x50), (0xEB, 0x25, 0x20)]


def cadre_du_graphique(octets, largeur, hauteur):
    """The black frame of the plotting area (left, top, right, bottom): the rows and the columns
    that are black over more than half the window."""
    def noir(i, j):
        k = (j * largeur + i) * 4
        return octets[k] < 40 and octets[k + 1] < 40 and octets[k + 2] < 40
    lignes = [j for j in range(hauteur) if sum(noir(i, j) for i in range(0, largeur, 2)) > largeur / 4]
    colonnes = [i for i in range(largeur) if sum(noir(i, j) for j in range(0, hauteur, 2)) > hauteur / 4]
    if not lignes or not colonnes:
        return None
    return min(colonnes), min(lignes), max(colonnes), max(lignes)


class DispositionDetache(x.ProgrammeX11):
    taille_ecran = (1366, 768)
    lecture = LECTURE

    def test_set_duration_small_screen_dialog_clear_texts_inside_and_escape_closes(self):
        fichier = os.path.join(self.dossier, "charge.csv")
        with open(fichier, "w") as f:
            f.write("temps;Tension\ns;V\n" + "".join(f"{t};{u}\n" for t, u in POINTS))
        self.carte.brancher()
        self.demarrer(arguments=[fichier])
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

        # Options › Durée totale = 20, then one line from the board, which sets the time end back
        # to the set duration.
        self.cliquer(self.principale, OPTIONS)
        options = self.attendre_fenetre("^Options$")
        self.touches(options, "Tab", "Tab", "ctrl+a")
        self.xdotool("type", "--delay", "10", "20")
        self.cliquer(options, VALIDER)
        self.attendre_disparition("^Options$")
        self.ecrire_et_attendre_lecture("1.0 0.70\r\n")

        # Modéliser: the dialog leaves the dashboard uncovered; the three constructions; Escape.
        self.touches(self.principale, "ctrl+m")
        dialogue = self.attendre_fenetre("^Modélisation$")
        self.assertLessEqual(dialogue.y + dialogue.hauteur, self.principale.y + HAUT_TABLEAU_DE_BORD,
                             f"the Modelling dialog covers the dashboard: {dialogue}")
        for case in CASES:
            self.cliquer(dialogue, case)
        self.touches(dialogue, "Escape")
        self.attendre_disparition("^Modélisation$")
        self.verifier_vivant("after Escape on the Modelling dialog")

        self.cliquer(self.principale, GRAPHIQUE)
        detache = self.attendre_fenetre("^Condensateur$")
        largeur, hauteur = detache.largeur, detache.hauteur

        precedente = [None]

        def dessine():
            # Drawn once the transient regime's red shows and two looks in a row see the same
            # picture (the window is maximised, then drawn at its final size).
            octets = self.image(detache, (0, 0, largeur, hauteur))
            stable, precedente[0] = octets == precedente[0], octets
            cadre = cadre_du_graphique(octets, largeur, hauteur) if octets and stable else None
            if cadre and any(abs(octets[k + 2] - 0xEB) < 12 and abs(octets[k + 1] - 0x25) < 12 and
                             abs(octets[k] - 0x20) < 12 for k in range(0, len(octets), 4)):
                return octets, cadre
            return None
        trouve = x.attendre(dessine, pas=0.3)
        self.assertTrue(trouve, "the detached chart was not drawn with its model")
        octets, (gauche, haut, droite, bas) = trouve
        # The picture for the README, when asked for.
        if os.environ.get("TAUVOLT_CAPTURES"):
            subprocess.run(["import", "-window", str(detache.id),
                            os.path.join(os.environ["TAUVOLT_CAPTURES"], "detached-set-duration.png")],
                           env={**os.environ, "DISPLAY": self.ecran.display}, check=True, timeout=x.DELAI)
        self.assertGreater(droite - gauche, largeur / 2)
        dehors = []
        for j in range(hauteur):
            for i in range(largeur):
                if gauche - 3 <= i <= droite + 3 and haut - 3 <= j <= bas + 3:
                    continue
                k = (j * largeur + i) * 4
                b, g, r = octets[k], octets[k + 1], octets[k + 2]
                for c in COULEURS:
                    if abs(r - c[0]) <= 10 and abs(g - c[1]) <= 10 and abs(b - c[2]) <= 10:
                        dehors.append((i, j))
        self.assertFalse(dehors, f"{len(dehors)} text pixels outside the plotting area, first {dehors[:5]}")

        self.touches(detache, "Escape")
        self.attendre_disparition("^Condensateur$")
        self.verifier_vivant("after Escape on the detached chart")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
