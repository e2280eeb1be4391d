"""A blank Uno out of a box, plugged into the real tauvolt: the initialisation notice explains that
the board does not hold the voltmeter's program and offers "Programmer la carte"; pressed, the
programming window writes and checks the program through the board's own bootloader (Optiboot on
the emulated Uno, as strict as a chip), then the board's start-up lines and "Ok" bring the
Acquisition back, and a charge recorded from that same board gives back its time constant within
max(2 u(τ), 1 %). No other program, driver or IDE is involved.

TAUVOLT_CAPTURE=FOLDER saves screenshots there: the notice with its explanation and button, the
programming window at its end."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import tauvolt_x11 as x  # noqa: E402
import test_banc_x11 as banc  # noqa: E402

import carte  # noqa: E402
import test_carte_x11 as emulee  # noqa: E402

OPTIBOOT = os.environ.get("TAUVOLT_OPTIBOOT", "")


class ProgrammerCarte(emulee.CarteEmulee):
    # The recording scenarios of the programmed board run in test_carte_x11.
    test_recorded_charge_and_discharge_give_back_the_injected_time_constant = None
    test_with_the_board_setting_a_recording_makes_the_board_charge_the_capacitor = None

    def setUp(self):
        super().setUp()
        if not OPTIBOOT:
            self.fail("the emulated board's bootloader is not given to the test (TAUVOLT_OPTIBOOT)")

    def cliquer_objet(self, objet):
        reponse = self.a11y._appel(*objet, "org.a11y.atspi.Component.GetExtents", "uint32 0")
        bx, by, bl, bh = map(int, re.findall(r"-?\d+", reponse))
        self.xdotool("mousemove", bx + bl // 2, by + bh // 2, "click", "1")

    def test_a_blank_board_is_explained_programmed_from_the_notice_and_then_measures(self):
        self.brancher_carte("--chargeur", OPTIBOOT, "--vierge")
        env = dict(os.environ)
        env.update({"DISPLAY": self.ecran.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                    "HOME": self.dossier, "XDG_RUNTIME_DIR": self.dossier, **self.a11y.environnement()})
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "WAYLAND_DISPLAY"):
            env.pop(variable, None)
        with open(self.sortie, "wb") as journal:
            self.processus = x.subprocess.Popen([x.PROGRAMME, "--port", self.port], env=env, stdout=journal,
                                                stderr=x.subprocess.STDOUT, cwd=x.RACINE)
        self.principale = self.attendre_fenetre("^Tauvolt$", lambda f: f.largeur == self.largeur_principale)

        # The board opens but sends nothing of the voltmeter's: within a few seconds the notice says why.
        self.attendre_fenetre("^Initialisation")
        explication = self.trouver("^Initialisation", "programme du voltmètre", "explanation")
        print(f"[notice] {self.a11y.texte(explication)}", file=sys.stderr)
        self.capturer("notice-programmer.png", self.attendre_fenetre("^Initialisation"))
        self.cliquer_objet(self.trouver("^Initialisation", "^Programmer la carte$", "Programmer la carte button"))

        self.attendre_fenetre("^Programmer la carte$")
        fini = self.trouver("^Programmer la carte$", "^(Programme écrit et vérifié|La carte n'a pas été programmée)$",
                            "outcome")
        resultat = self.a11y.texte(self.trouver("^Programmer la carte$", ".", "message")) or ""
        self.capturer("programmation.png", self.attendre_fenetre("^Programmer la carte$"))
        self.assertEqual(self.a11y.texte(fini), "Programme écrit et vérifié", resultat)
        self.cliquer_objet(self.trouver("^Programmer la carte$", "^Fermer$", "Fermer"))
        self.attendre_disparition("^Programmer la carte$")

        # The programmed board starts: its lines and "Ok" take the notice away.
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation"), 60), "the notice stayed up")
        lecture = self.trouver("^Tauvolt$", r"^U = \d", "voltage readout")
        horloge = self.trouver("^Tauvolt$", r"^\d+:\d\d:\d\d$", "clock")
        statut = self.trouver("^Tauvolt$", "^Acquisition arrêtée$", "status text")
        self.assertLessEqual(banc.nombre(self.a11y.texte(lecture)), 0.01, "the capacitor is not empty at first")
        self.enregistrer_en_basculant(horloge, statut)
        self.verifier_tau(*self.modeliser("charge", "0,63"), "charge")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
