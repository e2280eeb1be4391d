"""The sketch firmware/voltmetre/voltmetre.ino on the emulated Uno: its stream meets the line
protocol, and broken copies of it (each one mistake a teacher editing it might make) fail the same
checks, which shows that the checks see those mistakes."""

import os
import shutil
import subprocess
import tempfile
import unittest

import carte

DUREE = 2.0  # simulated seconds from the opening of the port
TAU = 1.0
BASCULES = (0.3, 1.3)  # a charge from 0.3 s, a discharge from 1.3 s


class Croquis(unittest.TestCase):
    def setUp(self):
        if not carte.CARTE_EMULEE or not carte.CROQUIS:
            self.skipTest("the emulated board is not built")
        self.dossier = tempfile.mkdtemp(prefix="tauvolt-croquis-")
        self.addCleanup(shutil.rmtree, self.dossier, True)

    def flux(self, elf):
        return carte.lire_flux(elf, self.dossier, DUREE, TAU, BASCULES)

    def test_stream_is_ok_then_samples_on_the_grid_within_one_step_of_the_input(self):
        octets = self.flux(os.path.join(carte.CROQUIS, "voltmetre.elf"))
        self.assertEqual(carte.defauts(octets, DUREE, TAU, BASCULES), [])
        lignes = octets.decode().split("\n")
        self.assertEqual(lignes[1].split()[0], "0.000")
        # The recorded curve runs the whole range: at rest, charged near 5 V, discharging.
        tensions = [float(l.split()[1]) for l in lignes[1:-1]]
        self.assertLess(tensions[0], 0.01)
        self.assertGreater(max(tensions), 3.0)

    def test_each_broken_copy_of_the_sketch_fails_the_checks(self):
        with open(os.path.join(carte.SOURCES, "voltmetre", "voltmetre.ino"), encoding="utf-8") as f:
            source = f.read()
        erreurs = {
            "no ready line": ('Serial.print("Ok\\n");', ""),
            "A1 instead of A0": ("BROCHE_MESURE = A0;", "BROCHE_MESURE = A1;"),
            "9600 bauds": ("VITESSE_LIAISON = 115200;", "VITESSE_LIAISON = 9600;"),
            "milliseconds instead of seconds": ("ecrire_milliemes(prochaine_ms - debut_ms);",
                                                "ecrire_milliemes((prochaine_ms - debut_ms) * 1000);"),
            "a 3.3 V reference": ("REFERENCE_MV = 5000;", "REFERENCE_MV = 3300;"),
            "a schedule that drifts": ("prochaine_ms += PERIODE_MS;", "prochaine_ms = millis() + PERIODE_MS;"),
        }
        for nom, (avant, apres) in erreurs.items():
            with self.subTest(nom):
                self.assertEqual(source.count(avant), 1, f"the sketch no longer holds {avant!r}")
                dossier = os.path.join(self.dossier, nom.replace(" ", "_"))
                os.makedirs(os.path.join(dossier, "voltmetre"))
                ino = os.path.join(dossier, "voltmetre", "voltmetre.ino")
                with open(ino, "w", encoding="utf-8") as f:
                    f.write(source.replace(avant, apres))
                # Built against the core the project's build made.
                r = subprocess.run(["make", "-s", "-C", carte.SOURCES, f"SKETCH={ino}", f"O={dossier}",
                                    f"CORE={os.path.join(carte.CROQUIS, 'core')}", f"ARDUINO_DIR={carte.ARDUINO_DIR}"],
                                   capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                fautes = carte.defauts(self.flux(os.path.join(dossier, "voltmetre.elf")), DUREE, TAU, BASCULES)
                print(f"[{nom}: {fautes[0] if fautes else 'passes'}]")
                self.assertTrue(fautes, f"the copy with {nom} passes the checks")


if __name__ == "__main__":
    unittest.main()
