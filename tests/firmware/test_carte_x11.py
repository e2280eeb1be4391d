"""The real tauvolt on the emulated Uno running the project's sketch: started with --port on the
board's terminal, it shows the live voltage, records a charge on curve 1 and a discharge on
curve 2, and the Modelling dialog gives back the injected time constant within max(2 u(τ), 1 %).
The two halves of the kit, the board's program and the application, meet here byte for byte.

TAUVOLT_CAPTURE=FOLDER saves screenshots in that folder: the main window with the model, and the
Options dialog with the board setting ticked."""

import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import tauvolt_x11 as x  # noqa: E402
import test_banc_x11 as banc  # noqa: E402

import carte  # noqa: E402

TAU = 4.7  # 47 kΩ and 100 µF, the typical bench (s)


class CarteEmulee(x.ProgrammeX11):
    # The Modelling dialog and the recording as the virtual bench's test reads and drives them.
    trouver = banc.SimulateurRC.trouver
    enregistrer = banc.SimulateurRC.enregistrer
    modeliser = banc.SimulateurRC.modeliser

    def enregistrer_en_basculant(self, horloge, statut):
        """A recording as a pupil makes it: Space, the switch thrown once the recording runs, then
        as `enregistrer` (banc.DUREE seconds after the trigger, Space)."""
        self.touches(self.principale, "space")
        self.assertTrue(x.attendre(lambda: (self.a11y.texte(statut) or "").startswith("Acquisition en cours")),
                        "the recording did not start")
        self.carte_emulee.send_signal(signal.SIGUSR1)
        self.assertTrue(x.attendre(lambda: (banc.secondes(self.a11y.texte(horloge)) or 0) < banc.DUREE),
                        "the clock did not restart: the recording never triggered")
        self.assertTrue(x.attendre(lambda: (banc.secondes(self.a11y.texte(horloge)) or 0) >= banc.DUREE,
                                   banc.DUREE + x.DELAI), "the recording did not last")
        self.touches(self.principale, "space")
        self.verifier_vivant("after the recording")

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
        self.principale = self.attendre_fenetre("^Tauvolt$", lambda f: f.largeur == self.largeur_principale)
        # The board answers "Ok" as soon as the program has opened its port: the notice goes.
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

    def verifier_tau(self, tau, u_tau, loi):
        self.assertLessEqual(abs(tau - TAU), max(2 * u_tau, 0.01 * TAU),
                             f"{loi}: τ = {tau} s, u(τ) = {u_tau} s, the injected τ = {TAU} s")

    def capturer(self, nom, fenetre=None):
        dossier = os.environ.get("TAUVOLT_CAPTURE")
        if dossier:
            # The screen, cropped to the window (the main one by default): the dialogs above it show too.
            f = fenetre or self.principale
            subprocess.run(["import", "-display", self.ecran.display, "-window", "root", "-crop",
                            f"{f.largeur}x{f.hauteur}+{f.x}+{f.y}", "+repage", os.path.join(dossier, nom)],
                           check=True, timeout=x.DELAI)

    def test_recorded_charge_and_discharge_give_back_the_injected_time_constant(self):
        self.brancher_carte()
        self.demarrer_sur_carte()
        lecture = self.trouver("^Tauvolt$", r"^U = \d", "voltage readout")
        horloge = self.trouver("^Tauvolt$", r"^\d+:\d\d:\d\d$", "clock")
        statut = self.trouver("^Tauvolt$", "^Acquisition arrêtée$", "status text")
        self.assertLessEqual(banc.nombre(self.a11y.texte(lecture)), 0.01, "the capacitor is not empty at first")

        self.enregistrer_en_basculant(horloge, statut)
        charge = self.modeliser("charge", "0,63")
        self.assertGreater(banc.nombre(self.a11y.texte(lecture)), 4.5, "the board's input did not charge")

        self.touches(self.principale, "2")
        self.enregistrer_en_basculant(horloge, statut)
        self.attendre_disparition("^Modélisation$")
        decharge = self.modeliser("discharge", "0,37")
        self.assertLess(banc.nombre(self.a11y.texte(lecture)), 0.5, "the board's input did not discharge")
        self.capturer("carte-emulee.png")

        self.verifier_tau(*charge, "charge")
        self.verifier_tau(*decharge, "discharge")
        self.quitter_oui()

    def test_with_the_board_setting_a_recording_makes_the_board_charge_the_capacitor(self):
        # The resistor wired to the charge pin: nothing moves until the board is told.
        self.brancher_carte("--broche")
        self.demarrer_sur_carte()
        horloge = self.trouver("^Tauvolt$", r"^\d+:\d\d:\d\d$", "clock")

        # Options: "La carte commande la charge" ticked, then Valider.
        self.cliquer(self.principale, self.bouton_options)
        options = self.attendre_fenetre("^Options$")
        self.trouver("^Options$", "^La carte commande la charge$", "board check box")
        self.cliquer(options, (3 + 30 + 8, 3 + 360 + 12))  # the contents start 3 px in (the border)
        self.capturer("options-carte.png", options)
        self.cliquer(options, (3 + 400 + 30, 3 + 350 + 12))  # Valider
        self.attendre_disparition("^Options$")
        # Kept between runs in the settings of the user (HOME is the test's folder).
        reglages = os.path.join(self.dossier, ".config", "Tauvolt", "Tauvolt.conf")
        self.assertTrue(x.attendre(lambda: os.path.exists(reglages)), "the setting was not saved")
        with open(reglages, encoding="utf-8") as f:
            self.assertIn("carte_commande_charge=true", f.read())

        self.enregistrer(horloge)  # the trigger fires only once the board has started the charge
        tau, u_tau = self.modeliser("charge", "0,63")
        self.verifier_tau(tau, u_tau, "charge")
        self.quitter_oui()
        self.debrancher_carte()
        evenements = self.carte_emulee.stdout.read().decode(errors="replace").split("\n")
        self.assertEqual([e.split()[0] for e in evenements if e.startswith(("charge", "decharge"))], ["charge"],
                         "the board was sent one charge command")


if __name__ == "__main__":
    unittest.main()
