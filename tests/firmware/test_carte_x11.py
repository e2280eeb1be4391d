"""The real tauvolt on the emulated Uno running the project's sketch: started with --port on the
board's terminal, it shows the live voltage, records a charge on curve 1 and a discharge on
curve 2, and the Modelling dialog gives back the injected time constant within max(2 u(τ), 1 %).
The two halves of the kit, the board's program and the application, meet here byte for byte.

TAUVOLT_CAPTURE=FOLDER saves a screenshot of the main window with the model in that folder."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import tauvolt_x11 as x  # noqa: E402
import test_banc_x11 as banc  # noqa: E402

import carte  # noqa: E402

TAU = 4.7  # 47 kΩ and 100 µF, the typical bench (s)
# The switch's times, in seconds from the opening of the port: the charge once the program is up
# and armed (the accessibility queries take seconds), the discharge once the charge is recorded.
CHARGE, DECHARGE = 15.0, 55.0


class CarteEmulee(x.ProgrammeX11):
    # The Modelling dialog and the recording as the virtual bench's test reads and drives them.
    trouver = banc.SimulateurRC.trouver
    enregistrer = banc.SimulateurRC.enregistrer
    modeliser = banc.SimulateurRC.modeliser

    def setUp(self):
        super().setUp()
        if not carte.CARTE_EMULEE or not carte.CROQUIS:
            self.skipTest("the emulated board is not built")
        manque = x.Accessibilite.manque()
        if manque:
            self.skipTest(manque + " is missing")
        self.a11y = x.Accessibilite(self.dossier)
        self.addCleanup(self.a11y.fermer)

    def brancher_carte(self, *options):
        self.port = os.path.join(self.dossier, "uno")
        self.carte_emulee = carte.lancer(os.path.join(carte.CROQUIS, "voltmetre.elf"), self.port, "--tau", TAU,
                                         *options)
        self.addCleanup(self.debrancher_carte)

    def debrancher_carte(self):
        if self.carte_emulee.poll() is None:
            self.carte_emulee.terminate()
            self.carte_emulee.wait(10)

    def demarrer_sur_carte(self):
        env = dict(os.environ)
        env.update({"DISPLAY": self.ecran.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                    "HOME": self.dossier, "XDG_RUNTIME_DIR": self.dossier, **self.a11y.environnement()})
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "WAYLAND_DISPLAY"):
            env.pop(variable, None)
        with open(self.sortie, "wb") as journal:
            self.processus = subprocess.Popen([x.PROGRAMME, "--port", self.port], env=env, stdout=journal,
                                              stderr=subprocess.STDOUT, cwd=x.RACINE)
        self.ouverture = time.monotonic()  # the program opens the port first thing: the board's reset
        self.principale = self.attendre_fenetre("^Tauvolt$", lambda f: f.largeur == self.largeur_principale)
        # The board answers "Ok" as soon as the program has opened its port: the notice goes.
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

    def verifier_tau(self, tau, u_tau, loi):
        self.assertLessEqual(abs(tau - TAU), max(2 * u_tau, 0.01 * TAU),
                             f"{loi}: τ = {tau} s, u(τ) = {u_tau} s, the injected τ = {TAU} s")

    def capturer(self, nom):
        dossier = os.environ.get("TAUVOLT_CAPTURE")
        if dossier:
            # The screen, cropped to the main window: the dialogs above it show too.
            f = self.principale
            subprocess.run(["import", "-display", self.ecran.display, "-window", "root", "-crop",
                            f"{f.largeur}x{f.hauteur}+{f.x}+{f.y}", "+repage", os.path.join(dossier, nom)],
                           check=True, timeout=x.DELAI)

    def test_recorded_charge_and_discharge_give_back_the_injected_time_constant(self):
        self.brancher_carte("--bascules", f"{CHARGE},{DECHARGE}")
        self.demarrer_sur_carte()
        lecture = self.trouver("^Tauvolt$", r"^U = \d", "voltage readout")
        horloge = self.trouver("^Tauvolt$", r"^\d+:\d\d:\d\d$", "clock")
        self.assertLess(time.monotonic() - self.ouverture, CHARGE - 1, "the charge came before the recording")
        self.enregistrer(horloge)  # armed before the switch at CHARGE; the trigger waits for it
        charge = self.modeliser("charge", "0,63")
        self.assertGreater(banc.nombre(self.a11y.texte(lecture)), 4.5, "the board's input did not charge")

        self.touches(self.principale, "2")
        self.assertLess(time.monotonic() - self.ouverture, DECHARGE - 2, "the discharge came before its recording")
        self.enregistrer(horloge)
        self.attendre_disparition("^Modélisation$")
        decharge = self.modeliser("discharge", "0,37")
        self.assertLess(banc.nombre(self.a11y.texte(lecture)), 0.5, "the board's input did not discharge")
        self.capturer("carte-emulee.png")

        self.verifier_tau(*charge, "charge")
        self.verifier_tau(*decharge, "discharge")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
