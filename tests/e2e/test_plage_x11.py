"""A model fitted to a chosen range of a recorded curve, as a pupil does it: a curve that charges
then discharges comes from the board, the detached chart opens, its cursors go round the
discharge, and "Modéliser entre A et B" fits the discharge alone. The chart must show a model,
not the failure warning; the Modelling dialog, read as a screen reader reads it, must give the
discharge's own time constant, and the time of the switch as the law's origin: the range starts
one point after it, and the point before the range tells the voltage the discharge started from.
"Modéliser toute la courbe" then is refused (no law describes the charge and the discharge at once)
by a warning over the detached chart, and the discharge's model stays."""

import ctypes
import math
import os
import re
import subprocess
import sys
import unittest

import tauvolt_x11 as x

TAU_CHARGE = 2.0  # s
TAU_DECHARGE = 3.0  # s
# The board's lines, one a second: the capacitor at rest (20 mV, so that the readout shows the first
# line), charged from board time 0 for ten seconds, then discharged. The trigger fires on the
# charge's first line (board time 1), which becomes the recording's time 0: the discharge starts at
# recorded time 9 and its last point is at 23. Cursor A goes one point after the switch.
CHARGE = [0.02] + [5 * (1 - math.exp(-k / TAU_CHARGE)) for k in range(1, 11)]
DECHARGE = [CHARGE[-1] * math.exp(-s / TAU_DECHARGE) for s in range(1, 15)]
DEBUT_DECHARGE, A, FIN = 9, 10, 23

# The background of the value boxes that the detached chart draws with a model (#E7E9EC), as the
# screen's 32-bit pixels hold it (blue, green, red, unused).
FOND_VALEURS = bytes((0xEC, 0xE9, 0xE7))


def nombre(texte):
    """The first number of a text such as "τ = 3.01 s" or "t₀ = 8.97 s"."""
    trouve = re.search(r"[-+]?\d+(?:\.\d+)?", (texte or "").split("=", 1)[-1])
    return float(trouve.group(0)) if trouve else None


def montre_des_valeurs(pixels):
    return any(pixels[i:i + 3] == FOND_VALEURS for i in range(0, len(pixels) - 3, 4))


class ModeliserPlage(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        manque = x.Accessibilite.manque()
        self.a11y = None
        if not manque:
            self.a11y = x.Accessibilite(self.dossier)
            self.addCleanup(self.a11y.fermer)

    def demarrer_accessible(self):
        """The program on the board's port, joined to the accessibility bus when there is one."""
        env = dict(os.environ)
        env.update({"DISPLAY": self.ecran.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                    "HOME": self.dossier, "XDG_RUNTIME_DIR": self.dossier})
        if self.a11y:
            env.update(self.a11y.environnement())
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "WAYLAND_DISPLAY"):
            env.pop(variable, None)
        with open(self.sortie, "wb") as journal:
            self.processus = subprocess.Popen([x.PROGRAMME, "--port", self.carte.port], env=env, stdout=journal,
                                              stderr=subprocess.STDOUT, cwd=x.RACINE)
        self.principale = self.attendre_fenetre("^Tauvolt$", lambda f: f.largeur == self.largeur_principale)
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

    def enregistrer_charge_puis_decharge(self):
        self.cliquer(self.principale, self.bouton_acquisition)
        for k, u in enumerate(CHARGE + DECHARGE):
            self.ecrire_et_attendre_lecture(f"{100 + k:.1f} {u:.3f}\r\n")
        self.cliquer(self.principale, self.bouton_acquisition)  # Stop
        self.verifier_vivant("after the recording")

    def trouver(self, titre, motif, quoi):
        objet = x.attendre(lambda: self.a11y.trouver(titre, motif) or self.processus.poll() is not None)
        self.verifier_vivant(f"while looking for the {quoi}")
        self.assertTrue(objet, f"no {quoi} in the window {titre!r}")
        return objet

    def etendue(self, objet):
        """A widget's rectangle on the screen (x, y, width, height), as the accessibility bus gives it."""
        reponse = self.a11y._appel(*objet, "org.a11y.atspi.Component.GetExtents", "uint32 0")
        valeurs = re.findall(r"-?\d+", reponse)
        self.assertEqual(len(valeurs), 4, f"no extents: {reponse!r}")
        return tuple(map(int, valeurs))

    def appuyer_modeliser_entre_a_et_b(self, detache):
        if not self.a11y:
            self.touches(detache, "m")  # the action's own key
            return
        bx, by, bl, bh = self.etendue(self.trouver("^Condensateur$", "^Modéliser entre A et B$", "tool button"))
        self.xdotool("mousemove", bx + bl // 2, by + bh // 2, "click", "1")

    def test_the_cursors_round_the_discharge_give_its_model(self):
        self.carte.brancher()
        self.demarrer_accessible()
        self.enregistrer_charge_puis_decharge()

        self.cliquer(self.principale, self.zone_graphique)
        detache = self.attendre_fenetre("^Condensateur$")
        ecran = (0, 0, detache.largeur, detache.hauteur)
        self.assertFalse(montre_des_valeurs(self.image(detache, ecran)), "a model before any was asked for")

        # A goes to the first point, then a point a second up to the discharge's first; B to the last.
        self.touches(detache, "c", "a", *["Left"] * 30, *["Right"] * A, "b", *["Right"] * 30)
        self.appuyer_modeliser_entre_a_et_b(detache)
        self.assertTrue(x.attendre(lambda: montre_des_valeurs(self.image(detache, ecran)) or not self.pas_de_question()),
                        "the detached chart shows no model")
        self.assertTrue(self.pas_de_question(), "the fit failed: the warning is up")
        self.verifier_vivant("after the range was modelled")

        if self.a11y:
            # Modéliser keeps the range: the dialog gives the discharge's tau and its origin.
            self.touches(self.principale, "ctrl+m")
            self.attendre_fenetre("^Modélisation$")
            self.trouver("^Modélisation$", "0,37 x E", "discharge's check box")
            tau = nombre(self.a11y.texte(self.trouver("^Modélisation$", r"^τ = ", "τ")))
            t0 = nombre(self.a11y.texte(self.trouver("^Modélisation$", r"^t₀ = ", "t₀")))
            print(f"[range {A}-{FIN} s: τ = {tau} s, t₀ = {t0} s]", file=sys.stderr)
            self.assertAlmostEqual(tau, TAU_DECHARGE, delta=0.1)
            self.assertAlmostEqual(t0, DEBUT_DECHARGE, delta=0.2)

        # "Modéliser toute la courbe" (Maj+M): the law does not describe a charge and a discharge
        # together. The refusal stands over the detached chart, which the pupil is looking at, and
        # the discharge's model stays there and in the dialog.
        self.touches(detache, "shift+m")
        boite = self.question()
        self.assertEqual(self.transitoire_pour(boite), detache.id, "the warning does not stand over the detached chart")
        self.touches(boite, "Return")
        self.assertTrue(x.attendre(self.pas_de_question), "the warning stayed up")
        self.verifier_vivant("after the whole curve was refused")
        self.assertTrue(montre_des_valeurs(self.image(detache, ecran)), "the range's model left the detached chart")
        if self.a11y:
            tau = nombre(self.a11y.texte(self.trouver("^Modélisation$", r"^τ = ", "τ")))
            self.assertAlmostEqual(tau, TAU_DECHARGE, delta=0.1)
        self.quitter_oui()

    def transitoire_pour(self, fenetre):
        """The window that `fenetre` is transient for (its WM_TRANSIENT_FOR), or None."""
        x11 = self.xlib.x11
        x11.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
        x11.XGetTransientForHint.restype = ctypes.c_int
        proprietaire = ctypes.c_ulong(0)
        if not x11.XGetTransientForHint(self.xlib.d, fenetre.id, ctypes.byref(proprietaire)):
            return None
        return proprietaire.value

if __name__ == "__main__":
    unittest.main()
