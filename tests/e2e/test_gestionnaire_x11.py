"""The windows of the end of the practical under a real window manager (openbox: title bars,
frames, its own placement), at the two screen sizes of school PCs and projectors, 1920 x 1080 and
1366 x 768. A curve that charges then discharges comes from the board; the detached chart's
cursors go round the discharge and "Modéliser entre A et B" fits it; the Modelling dialog shows the
law from t₀ and its three constructions are ticked; the measure goes to the series, then R and C are
typed into the comparison window. Where the windows go is checked frame by frame:
- the Modelling dialog leaves every dashboard button of the main window clear;
- the series and comparison windows leave the Modelling dialog's conclusion row clear (the
  buttons the pupil presses next) and stay on the screen;
- "Modéliser toute la courbe", refused, is said over the large chart and keeps the range's model;
- quitting with the curve unsaved, "Enregistrer…" saves the workbook, then the program ends.
With TAUVOLT_CAPTURES naming a folder, the screen is saved there at each step (the README's pictures)."""

import math
import os
import re
import shutil
import subprocess
import sys
import unittest

import tauvolt_x11 as x
import test_plage_x11 as plage

# The board's lines: test_plage_x11's charge then discharge, with a few millivolts of noise (a fixed
# sequence) so that the fit has honest uncertainties to show.
BRUIT = [0.004 * math.sin(7.3 * k) for k in range(len(plage.CHARGE) + len(plage.DECHARGE))]
LIGNES = [max(0.0, u + b) for u, b in zip(plage.CHARGE + plage.DECHARGE, BRUIT)]
LIGNES[0] = plage.CHARGE[0]


def intersection(a, b):
    """Whether two rectangles (x, y, width, height) overlap."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class SousGestionnaire(plage.ModeliserPlage):
    taille_ecran = (1920, 1080)
    # The main window's dashboard, relative to its top-left corner: the readout, the curve slots and
    # the row of buttons with their labels.
    tableau_de_bord = (0, 740, 1024, 115)
    # The range scenario of test_plage_x11 runs there, not here.
    test_the_cursors_round_the_discharge_give_its_model = None

    def setUp(self):
        super().setUp()
        if not self.a11y:
            self.fail(f"{x.Accessibilite.manque()} is missing (scripts/setup installs it)")
        for outil in ("openbox", "xprop"):
            if not shutil.which(outil):
                self.fail(f"{outil} is missing (scripts/setup installs it)")
        env = {**os.environ, "DISPLAY": self.ecran.display, "HOME": self.dossier}
        self.gestionnaire = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
        self.addCleanup(self.arreter_gestionnaire)
        self.assertTrue(x.attendre(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK")),
                        "openbox did not start")

    def arreter_gestionnaire(self):
        self.gestionnaire.terminate()
        try:
            self.gestionnaire.wait(5)
        except subprocess.TimeoutExpired:
            self.gestionnaire.kill()
            self.gestionnaire.wait()

    def xprop(self, *arguments):
        r = subprocess.run(["xprop", *arguments], env={**os.environ, "DISPLAY": self.ecran.display},
                           capture_output=True, text=True, timeout=x.DELAI)
        return r.stdout

    def fenetres(self, nom):
        # Under a reparenting window manager xdotool counts the frame's offset twice in a window's
        # position; xwininfo gives the client's true place on the screen.
        vraies = []
        for f in super().fenetres(nom):
            r = subprocess.run(["xwininfo", "-id", str(f.id)], env={**os.environ, "DISPLAY": self.ecran.display},
                               capture_output=True, text=True, timeout=x.DELAI)
            gx = re.search(r"Absolute upper-left X:\s+(-?\d+)", r.stdout)
            gy = re.search(r"Absolute upper-left Y:\s+(-?\d+)", r.stdout)
            if gx and gy:
                vraies.append(x.Fenetre(f.id, int(gx.group(1)), int(gy.group(1)), f.largeur, f.hauteur))
        return vraies

    def cadre(self, fenetre):
        """The window with its frame and title bar, as the user sees it (x, y, width, height)."""
        bords = re.findall(r"\d+", self.xprop("-id", str(fenetre.id), "_NET_FRAME_EXTENTS").partition("=")[2])
        g, d, h, b = map(int, bords) if len(bords) == 4 else (0, 0, 0, 0)
        return (fenetre.x - g, fenetre.y - h, fenetre.largeur + g + d, fenetre.hauteur + h + b)

    def dans_l_ecran(self, rectangle, quoi):
        l, h = self.taille_ecran
        self.assertTrue(rectangle[0] >= 0 and rectangle[1] >= 0 and rectangle[0] + rectangle[2] <= l
                        and rectangle[1] + rectangle[3] <= h, f"{quoi} {rectangle} goes past the screen {l}x{h}")

    def capturer(self, nom):
        dossier = os.environ.get("TAUVOLT_CAPTURES")
        if not dossier:
            return
        l, h = self.taille_ecran
        chemin = os.path.join(dossier, f"{nom}-{l}x{h}.png")
        subprocess.run(["import", "-window", "root", chemin], env={**os.environ, "DISPLAY": self.ecran.display},
                       check=True, timeout=x.DELAI)
        print(f"[saved {chemin}]", file=sys.stderr)

    def cliquer_objet(self, objet):
        bx, by, bl, bh = self.etendue(objet)
        self.xdotool("mousemove", bx + bl // 2, by + bh // 2, "click", "1")

    def bouton(self, titre, texte):
        return self.trouver(titre, "^" + re.escape(texte) + "$", f"button {texte!r}")

    def immobile(self, nom):
        """The window titled `nom`, once it has stopped moving (a window manager places a new window
        after mapping it)."""
        precedente = None

        def arretee():
            nonlocal precedente
            f = self.attendre_fenetre(nom)
            position = (f.x, f.y, f.largeur, f.hauteur)
            fixe, precedente = position == precedente, position
            return f if fixe else None
        fenetre = x.attendre(arretee, pas=0.2)
        self.assertTrue(fenetre, f"the window {nom!r} kept moving")
        return fenetre

    def enregistrer_charge_puis_decharge(self):
        self.cliquer(self.principale, self.bouton_acquisition)
        for k, u in enumerate(LIGNES):
            self.ecrire_et_attendre_lecture(f"{100 + k:.1f} {u:.3f}\r\n")
        self.cliquer(self.principale, self.bouton_acquisition)  # Stop
        self.verifier_vivant("after the recording")

    def test_the_end_of_the_practical_leaves_every_button_in_view(self):
        self.carte.brancher()
        self.demarrer_accessible()
        self.principale = self.immobile("^Tauvolt$")
        self.enregistrer_charge_puis_decharge()

        self.cliquer(self.principale, self.zone_graphique)
        detache = self.immobile("^Condensateur$")
        self.dans_l_ecran(self.cadre(detache), "the detached chart")
        self.touches(detache, "c", "a", *["Left"] * 30, *["Right"] * plage.A, "b", *["Right"] * 30)
        self.appuyer_modeliser_entre_a_et_b(detache)
        self.assertTrue(x.attendre(lambda: plage.montre_des_valeurs(self.image(detache, (0, 0, detache.largeur,
                                                                                       detache.hauteur)))),
                        "the detached chart shows no model")
        self.capturer("graphique-detache-curseurs")
        # "Modéliser toute la courbe" is refused (no law describes a charge and a discharge at
        # once): the refusal stands over the large chart, and the range's model stays.
        self.touches(detache, "shift+m")
        boite = self.question()
        self.assertEqual(self.transitoire_pour(boite), detache.id, "the refusal does not stand over the large chart")
        self.touches(boite, "Return")
        self.assertTrue(x.attendre(self.pas_de_question), "the refusal stayed up")
        self.assertTrue(plage.montre_des_valeurs(self.image(detache, (0, 0, detache.largeur, detache.hauteur))),
                        "the range's model left the large chart")
        self.touches(detache, "Escape")
        self.attendre_disparition("^Condensateur$")

        self.touches(self.principale, "ctrl+m")
        dialogue = self.immobile("^Modélisation$")
        for case in ("^Afficher l'asymptote", "^Afficher la tension 0,37", "^Identifier les différents régimes"):
            self.cliquer_objet(self.trouver("^Modélisation$", case, f"check box {case!r}"))
        t0 = self.a11y.texte(self.trouver("^Modélisation$", r"^t₀ = ", "t₀"))
        print(f"[{self.taille_ecran}: {t0}]", file=sys.stderr)
        tableau = (self.principale.x + self.tableau_de_bord[0], self.principale.y + self.tableau_de_bord[1],
                   *self.tableau_de_bord[2:])
        cadre_dialogue = self.cadre(dialogue)
        self.assertFalse(intersection(cadre_dialogue, tableau),
                         f"the Modelling dialog {cadre_dialogue} covers the dashboard {tableau}")
        self.dans_l_ecran(cadre_dialogue, "the Modelling dialog")
        self.capturer("modelisation-constructions")

        rangee = [self.etendue(self.bouton("^Modélisation$", t)) for t in ("Ajouter à la série", "Comparer à R·C")]
        self.cliquer_objet(self.bouton("^Modélisation$", "Ajouter à la série"))
        serie = self.cadre(self.immobile("^Série de mesures$"))
        self.dans_l_ecran(serie, "the series window")
        for bouton in rangee:
            self.assertFalse(intersection(serie, bouton), f"the series window {serie} covers the button {bouton}")
        self.capturer("serie")

        self.cliquer_objet(self.bouton("^Modélisation$", "Comparer à R·C"))
        comparaison = self.cadre(self.immobile("^Comparer avec R·C$"))
        self.dans_l_ecran(comparaison, "the comparison window")
        for bouton in rangee:
            self.assertFalse(intersection(comparaison, bouton),
                             f"the comparison window {comparaison} covers the button {bouton}")
        self.capturer("comparaison")

        # The windows closed, the main chart keeps the model and its three constructions.
        for titre in ("^Comparer avec R·C$", "^Série de mesures$", "^Modélisation$"):
            self.cliquer_objet(self.bouton(titre, "Fermer"))
            self.attendre_disparition(titre)
        self.capturer("graphique-principal-constructions")

        # Quitting with the curve unsaved: "Enregistrer…" saves the workbook of both curves, then
        # the program ends.
        chemin = os.path.join(self.dossier, "tp.xlsx")
        self.xlib.demander_fermeture(self.principale.id)
        boite = self.question()
        self.cliquer(boite, (boite.largeur - 59, boite.hauteur - 23))  # the last of its three buttons
        dialogue = self.immobile("^Sélectionner un fichier$")
        self.taper(dialogue, chemin)
        self.touches(dialogue, "Return")
        code = self.attendre_fin(x.DELAI)
        self.assertEqual(code, 0, f"{self.decrire_code(code)}\n{self.journal()}")
        import openpyxl
        classeur = openpyxl.load_workbook(chemin)
        self.assertIn("Courbe_1", classeur.sheetnames)
        classeur.close()


class SousGestionnaire1366(SousGestionnaire):
    """The lower screen tier: the main window's own layout for it."""
    taille_ecran = (1366, 768)
    bouton_acquisition = (111, 617)
    lecture = (350, 590, 220, 45)
    zone_graphique = (400, 300)
    tableau_de_bord = (0, 566, 1024, 115)


if __name__ == "__main__":
    unittest.main()
