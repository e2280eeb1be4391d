"""The Windows packages as a school's technician and a pupil meet them, under Wine on a private
Xvfb, in a Wine prefix made for the run: the installer installs silently for the user without
administrator rights, the installed program shows its window (a screenshot is kept to be looked
at), tauvolt-fit.exe fits a file whose path has accents, and the uninstaller leaves nothing behind.

The packages are the ones `scripts/windows paquets` made in the build folder, named by
TAUVOLT_INSTALLEUR (CMake passes it).
"""

import glob
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from tauvolt_x11 import DELAI, Ecran, attendre  # noqa: E402

INSTALLEUR = os.environ.get("TAUVOLT_INSTALLEUR", "")
CAPTURES = os.environ.get("TAUVOLT_CAPTURES", "")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"


class Wine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(INSTALLEUR):
            raise unittest.SkipTest(f"no installer at '{INSTALLEUR}': run scripts/windows paquets")
        cls.dossier = tempfile.mkdtemp(prefix="tauvolt-wine-")
        cls.ecran = Ecran()
        cls.env = dict(os.environ)
        cls.env.update(WINEPREFIX=os.path.join(cls.dossier, "prefixe"), WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                       DISPLAY=cls.ecran.display, LC_ALL="C.UTF-8")
        cls.env.pop("WINEPATH", None)  # the installed program finds its DLLs beside itself
        cls.wine("wineboot", "-i")
        cls.profil = os.path.join(cls.env["WINEPREFIX"], "drive_c", "users", os.environ.get("USER", "root"))
        cls.dossier_installe = os.path.join(cls.profil, "AppData", "Local", "Programs", "Tauvolt")

    @classmethod
    def tearDownClass(cls):
        subprocess.run([WINESERVER, "-k"], env=cls.env, check=False)
        cls.ecran.fermer()
        shutil.rmtree(cls.dossier, ignore_errors=True)

    @classmethod
    def wine(cls, *arguments, attendre_serveur=True, **options):
        r = subprocess.run([WINE, *arguments], env=cls.env, capture_output=True, timeout=10 * DELAI, **options)
        if attendre_serveur:
            subprocess.run([WINESERVER, "-w"], env=cls.env, timeout=10 * DELAI, check=False)
        return r

    def fichiers_hors_profil(self):
        """Every file under C:\\ outside the users' folders and Windows' own: what an installer
        that needed administrator rights would have touched."""
        racine = os.path.join(self.env["WINEPREFIX"], "drive_c")
        vus = set()
        for base, dossiers, fichiers in os.walk(racine):
            if base == racine:
                dossiers[:] = [d for d in dossiers if d not in ("users", "windows")]
            vus.update(os.path.join(base, f) for f in fichiers)
        return vus

    def test_installer_run_fit_and_uninstall(self):
        avant = self.fichiers_hors_profil()

        # The silent install, as a technician scripts it.
        r = self.wine(INSTALLEUR, "/S")
        self.assertEqual(r.returncode, 0, r.stderr)
        for f in ("tauvolt.exe", "tauvolt-fit.exe", "Qt6Core.dll", "Qt6Widgets.dll", "platforms/qwindows.dll",
                  "translations/qtbase_fr.qm", "polices/Roboto-Regular.ttf", "polices/Carlito-Bold.ttf",
                  "images/logo_cadre.png", "libstdc++-6.dll", "Désinstaller Tauvolt.exe"):
            self.assertTrue(os.path.isfile(os.path.join(self.dossier_installe, f)), f)
        raccourci = glob.glob(os.path.join(self.profil, "AppData", "Roaming", "Microsoft", "Windows",
                                           "Start Menu", "Programs", "Tauvolt.lnk"))
        self.assertTrue(raccourci, "no Start-menu shortcut")
        self.assertEqual(self.fichiers_hors_profil(), avant, "the installer wrote outside the user's profile")

        # tauvolt-fit.exe on a charge whose folder and file names have accents.
        mesures = os.path.join(self.profil, "Documents", "Mesures élève")
        os.makedirs(mesures, exist_ok=True)
        fichier = os.path.join(mesures, "charge é.csv")
        with open(fichier, "w", encoding="utf-8") as f:
            for i in range(61):
                t = i * 0.5
                f.write(f"{t};{4.9 * (1 - math.exp(-t / 4.7)):.4f}\n")
        chemin_windows = "C:\\users\\" + os.path.basename(self.profil) + "\\Documents\\Mesures élève\\charge é.csv"
        r = self.wine(os.path.join(self.dossier_installe, "tauvolt-fit.exe"), chemin_windows, "--json",
                      "--origine-fixe")
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace"))
        modele = json.loads(r.stdout.decode())
        self.assertEqual(modele["loi"], "charge")
        self.assertAlmostEqual(modele["E"], 4.9, delta=0.01)
        self.assertAlmostEqual(modele["tau"], 4.7, delta=0.05)

        # The installed program with the virtual instrument shows its main window.
        programme = subprocess.Popen([WINE, os.path.join(self.dossier_installe, "tauvolt.exe"), "--simulate"],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            def fenetre():
                r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tauvolt"],
                                   env=self.env, capture_output=True, text=True)
                return r.stdout.split()
            self.assertTrue(attendre(fenetre, delai=6 * DELAI), "no Tauvolt window")
            self.assertIsNone(programme.poll())
            if CAPTURES:
                os.makedirs(CAPTURES, exist_ok=True)
                subprocess.run(["import", "-display", self.ecran.display, "-window", "root",
                                os.path.join(CAPTURES, "wine-fenetre-principale.png")], check=True)
        finally:
            programme.kill()
            programme.wait()
            subprocess.run([WINESERVER, "-k"], env=self.env, check=False)

        # The uninstaller removes all it put there: folder, shortcut, registry keys.
        r = self.wine(os.path.join(self.dossier_installe, "Désinstaller Tauvolt.exe"), "/S")
        self.assertEqual(r.returncode, 0)
        self.assertTrue(attendre(lambda: not os.path.exists(self.dossier_installe)),
                        os.listdir(self.dossier_installe) if os.path.exists(self.dossier_installe) else "")
        self.assertFalse(glob.glob(os.path.join(self.profil, "AppData", "Roaming", "Microsoft", "Windows",
                                                "Start Menu", "Programs", "Tauvolt.lnk")))
        subprocess.run([WINESERVER, "-w"], env=self.env, check=False)
        with open(os.path.join(self.env["WINEPREFIX"], "user.reg"), encoding="latin-1") as f:
            cles = [l for l in f if l.startswith("[") and "Tauvolt" in l]
        self.assertEqual(cles, [])


if __name__ == "__main__":
    unittest.main()
