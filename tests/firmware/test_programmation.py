"""tauvolt-carte programming the emulated Uno through its real bootloader (Optiboot at 115200 bauds,
the older Nano bootloader at 57600), from an erased flash to a board that streams the voltmeter's
lines; and the failures a teacher meets (another chip, the wrong speed, a cable pulled in the middle
of the writing), each with its message, each leaving a board that can be programmed again."""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import carte

OUTIL = os.environ.get("TAUVOLT_CARTE_OUTIL", "")
OPTIBOOT = os.environ.get("TAUVOLT_OPTIBOOT", "")
OPTIBOOT_328 = os.environ.get("TAUVOLT_OPTIBOOT_328", "")  # built for the ATmega328 without P
ATMEGABOOT = os.environ.get("TAUVOLT_ATMEGABOOT", "")
ECHANTILLON = re.compile(rb"\d+\.\d{3} \d+\.\d{3}")


class Programmation(unittest.TestCase):
    def setUp(self):
        if not (carte.CARTE_EMULEE and carte.CROQUIS and OUTIL and OPTIBOOT and ATMEGABOOT):
            self.fail("the emulated board, its bootloaders or tauvolt-carte are not given to the test")
        self.dossier = tempfile.mkdtemp(prefix="tauvolt-programmation-")
        self.addCleanup(shutil.rmtree, self.dossier, True)
        self.port = os.path.join(self.dossier, "carte")
        self.memoire = os.path.join(self.dossier, "flash")

    def brancher(self, chargeur, *options):
        """The emulated board in real time (the bootloaders' windows are in real time), its flash kept
        in self.memoire; unplugged at the end of the test."""
        if os.path.lexists(self.port):
            os.unlink(self.port)
        processus = carte.lancer(os.path.join(carte.CROQUIS, "voltmetre.elf"), self.port, "--chargeur", chargeur,
                                 "--memoire", self.memoire, *options)
        self.addCleanup(self.debrancher, processus)
        return processus

    @staticmethod
    def debrancher(processus):
        if processus.poll() is None:
            processus.kill()
        processus.wait()
        processus.stdout.close()

    def programmer(self, *options):
        return subprocess.run([OUTIL, "programmer", self.port, *options], capture_output=True, text=True, timeout=120)

    def lignes_du_voltmetre(self, delai=15):
        """Opens the port as Tauvolt does and returns the board's first lines once the ready line and
        five samples have come, or what came before the deadline."""
        fd = carte.ouvrir(self.port)
        recu = b""
        try:
            fin = time.monotonic() + delai
            while time.monotonic() < fin and not (b"Ok\n" in recu and recu.count(b"\n") >= 6):
                pret, _, _ = select.select([fd], [], [], 0.2)
                if pret:
                    recu += os.read(fd, 4096)
        finally:
            os.close(fd)
        return recu.split(b"\n")[:6]

    def assertStreams(self):
        lignes = self.lignes_du_voltmetre()
        self.assertEqual(lignes[:1], [b"Ok"], lignes)
        self.assertEqual(len(lignes), 6, lignes)
        for ligne in lignes[1:]:
            self.assertRegex(ligne, ECHANTILLON)

    def test_each_bootloader_gets_the_voltmeter_written_and_verified_on_a_blank_board_which_then_streams(self):
        for nom, chargeur, attendu in (("Optiboot", OPTIBOOT, "par Optiboot à 115200 bauds"),
                                       ("ATmegaBOOT", ATMEGABOOT, "par ATmegaBOOT à 57600 bauds")):
            with self.subTest(nom):
                if os.path.exists(self.memoire):
                    os.unlink(self.memoire)
                processus = self.brancher(chargeur, "--vierge")
                r = self.programmer()
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                self.assertIn("Carte programmée et vérifiée", r.stdout)
                self.assertIn(attendu, r.stdout)
                self.assertIn("[100 %] Vérification", r.stdout)
                print(f"[{nom}: {r.stdout.strip().splitlines()[-1]}]")
                self.assertStreams()
                self.debrancher(processus)

    def test_another_chip_is_refused_by_name_and_keeps_its_program(self):
        self.assertTrue(OPTIBOOT_328, "no Optiboot built for the ATmega328")
        self.brancher(OPTIBOOT_328)  # the voltmeter's sketch is on it
        r = self.programmer()
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("ATmega328 (signature 1E 95 14)", r.stderr)
        self.assertIn("pas l'ATmega328P", r.stderr)
        self.assertStreams()

    def test_the_wrong_speed_says_to_try_the_other_one_and_the_board_is_then_programmed(self):
        self.brancher(OPTIBOOT, "--vierge")
        r = self.programmer("--vitesse", "57600")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("aucun chargeur de démarrage n'a répondu à 57600 bauds", r.stderr)
        self.assertIn("l'autre vitesse (115200 bauds)", r.stderr)
        r = self.programmer()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertStreams()

    def test_a_cable_pulled_during_the_writing_is_reported_and_the_board_plugged_back_is_programmed(self):
        processus = self.brancher(OPTIBOOT, "--vierge")
        outil = subprocess.Popen([OUTIL, "programmer", self.port], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True)
        try:
            # Pulled once a fifth of the pages are written.
            for ligne in outil.stdout:
                if "Écriture" in ligne and int(ligne[1:4]) >= 10:
                    break
            else:
                self.fail("the writing never started")
            processus.kill()
            sortie, erreurs = outil.communicate(timeout=60)
        finally:
            if outil.poll() is None:
                outil.kill()
                outil.wait()
        self.assertEqual(outil.returncode, 1, sortie + erreurs)
        self.assertIn("s'est coupée pendant l'écriture", erreurs)
        self.assertIn("chargeur de démarrage est intact", erreurs)
        self.debrancher(processus)

        self.brancher(OPTIBOOT)  # the same flash, half written
        r = self.programmer()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertStreams()


class CarteEmulee(unittest.TestCase):
    """The emulated board is as strict as a chip where a flasher goes wrong."""

    def setUp(self):
        if not (carte.CARTE_EMULEE and carte.CROQUIS and OPTIBOOT):
            self.fail("the emulated board or its bootloader is not given to the test")
        self.dossier = tempfile.mkdtemp(prefix="tauvolt-carte-stricte-")
        self.addCleanup(shutil.rmtree, self.dossier, True)
        self.port = os.path.join(self.dossier, "carte")
        processus = carte.lancer(os.path.join(carte.CROQUIS, "voltmetre.elf"), self.port, "--chargeur", OPTIBOOT)
        self.addCleanup(Programmation.debrancher, processus)

    def echanger(self, fd, octets, attendu, delai=3):
        """Sends `octets`, then reads until `attendu` has come or the deadline."""
        os.write(fd, octets)
        recu = b""
        fin = time.monotonic() + delai
        while time.monotonic() < fin and attendu not in recu:
            pret, _, _ = select.select([fd], [], [], 0.05)
            if pret:
                recu += os.read(fd, 4096)
        return recu

    def test_syncs_sent_faster_than_the_bootloader_answers_overrun_its_receiver_and_it_stops_answering(self):
        fd = carte.ouvrir(self.port)
        try:
            # Five at once while Optiboot flashes its LED: three bytes are kept and the rest lost, so
            # one answer comes, then the third byte waits for an end that never comes, and Optiboot's
            # watchdog starts the sketch. A receiver that kept them all would answer five times.
            self.assertTrue(self.echanger(fd, b"0 " * 5, b"Ok\n").startswith(b"\x14\x10Ok\n"))
            self.assertNotIn(b"\x14\x10", self.echanger(fd, b"0 ", b"\x14\x10", delai=1))
        finally:
            os.close(fd)
        fd = carte.ouvrir(self.port)  # the reset brings it back (after what the sketch sent before it)
        try:
            self.assertTrue(self.echanger(fd, b"0 ", b"\x14\x10").endswith(b"\x14\x10"))
        finally:
            os.close(fd)

    def test_a_malformed_command_sends_optiboot_to_the_sketch(self):
        fd = carte.ouvrir(self.port)
        try:
            self.assertTrue(self.echanger(fd, b"0X", b"Ok\n").startswith(b"Ok\n"))
        finally:
            os.close(fd)


if __name__ == "__main__":
    unittest.main()
