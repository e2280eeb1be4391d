"""The virtual bench as a pupil uses it: `tauvolt --simulate` rests discharged until a recording
throws its switch; a charge is recorded and modelled, then a discharge on the second curve. The
Modelling dialog's time constant is read as a screen reader reads it (x.Accessibilite), so the
check is on the very text the user sees, and must give back the bench's R.C."""

import os
import re
import subprocess
import sys
import unittest

import tauvolt_x11 as x

TAU = 4.7  # the bench's R.C (s), as its start-up line says
DUREE = 20  # recorded time (s): over four time constants


def nombre(texte):
    """The first number of a text such as "τ = 4.70 s" or "u(τ) = 3.2e-05 s"."""
    trouve = re.search(r"[-+]?\d+(?:[.,]\d+)?(?:e[-+]?\d+)?", texte or "")
    return float(trouve.group(0).replace(",", ".")) if trouve else None


def secondes(horloge):
    """Seconds of the clock's "HH:MM:SS"; None for another text."""
    trouve = re.fullmatch(r"(\d+):(\d\d):(\d\d)", horloge or "")
    return None if not trouve else 3600 * int(trouve[1]) + 60 * int(trouve[2]) + int(trouve[3])


class SimulateurRC(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        manque = x.Accessibilite.manque()
        if manque:
            self.skipTest(manque + " is missing")
        self.a11y = x.Accessibilite(self.dossier)
        self.addCleanup(self.a11y.fermer)

    def demarrer_simule(self):
        env = dict(os.environ)
        env.update({"DISPLAY": self.ecran.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                    "HOME": self.dossier, "XDG_RUNTIME_DIR": self.dossier, **self.a11y.environnement()})
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "WAYLAND_DISPLAY"):
            env.pop(variable, None)
        with open(self.sortie, "wb") as journal:
            self.processus = subprocess.Popen([x.PROGRAMME, "--simulate"], env=env, stdout=journal,
                                              stderr=subprocess.STDOUT, cwd=x.RACINE)
        self.principale = self.attendre_fenetre("^Tauvolt$", lambda f: f.largeur == self.largeur_principale)
        # The window shows before the simulated voltmeter has sent its first sample, and a recording
        # asked for before then is not started: the readout's first value says the voltmeter is there.
        self.trouver("^Tauvolt$", r"^U = \d", "voltage readout")

    def trouver(self, titre, motif, quoi):
        objet = x.attendre(lambda: self.a11y.trouver(titre, motif) or self.processus.poll() is not None)
        self.verifier_vivant(f"while looking for the {quoi}")
        self.assertTrue(objet, f"no {quoi} in the window {titre!r}")
        return objet

    def enregistrer(self, horloge):
        """Space, DUREE seconds of recording after the trigger (the clock restarts there), Space."""
        self.touches(self.principale, "space")
        self.assertTrue(x.attendre(lambda: (secondes(self.a11y.texte(horloge)) or 0) < DUREE),
                        "the clock did not restart: the recording never triggered")
        self.assertTrue(x.attendre(lambda: (secondes(self.a11y.texte(horloge)) or 0) >= DUREE, DUREE + x.DELAI),
                        "the recording did not last")
        self.touches(self.principale, "space")
        self.verifier_vivant("after the recording")

    def modeliser(self, loi, coefficient):
        """Ctrl+M on the active curve; τ and u(τ) as the Modelling dialog shows them."""
        self.touches(self.principale, "ctrl+m")
        self.attendre_fenetre("^Modélisation$")
        # The 0.63 E reading of a charge, the 0.37 E one of a discharge: the law the dialog fitted.
        self.trouver("^Modélisation$", re.escape(coefficient) + " x E", f"{loi}'s check box")
        tau = nombre(self.a11y.texte(self.trouver("^Modélisation$", r"^τ = ", "τ")))
        u_tau = nombre(self.a11y.texte(self.trouver("^Modélisation$", r"^u\(τ\) = ", "u(τ)")))
        print(f"[{loi}: τ = {tau} s, u(τ) = {u_tau} s, τ - R.C = {tau - TAU:+.3f} s ({(tau - TAU) / TAU:+.2%})]",
              file=sys.stderr)
        return tau, u_tau

    def verifier_tau(self, tau, u_tau, loi):
        self.assertLessEqual(abs(tau - TAU), max(2 * u_tau, 0.01 * TAU),
                             f"{loi}: τ = {tau} s, u(τ) = {u_tau} s, the bench's R.C = {TAU} s")

    def test_recorded_charge_and_discharge_give_back_the_bench_time_constant(self):
        self.demarrer_simule()
        lecture = self.trouver("^Tauvolt$", r"^U = \d", "voltage readout")
        horloge = self.trouver("^Tauvolt$", r"^\d+:\d\d:\d\d$", "clock")
        # Discharged and at rest until a recording arms the switch: 0 V give or take the noise.
        self.assertLessEqual(nombre(self.a11y.texte(lecture)), 0.02)

        self.enregistrer(horloge)
        charge = self.modeliser("charge", "0,63")
        self.assertGreater(nombre(self.a11y.texte(lecture)), 4.5, "the bench did not charge")

        # The second curve, then a recording: the switch goes back, the capacitor discharges.
        self.touches(self.principale, "2")
        self.enregistrer(horloge)
        self.attendre_disparition("^Modélisation$")
        decharge = self.modeliser("discharge", "0,37")
        self.assertLess(nombre(self.a11y.texte(lecture)), 0.5, "the bench did not discharge")

        self.verifier_tau(*charge, "charge")
        self.verifier_tau(*decharge, "discharge")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
