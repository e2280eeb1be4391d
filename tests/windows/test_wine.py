"""The Windows packages as a school's technician, a teacher and a pupil meet them, under Wine on a
private Xvfb, in one Wine prefix made for the run, in this order:

- the installer installs silently for the user, without administrator rights;
- tauvolt-fit.exe fits a file whose path has accents;
- the Démonstration (`--simulate`): a recording, the Modelling dialog, a CSV and a workbook export
  through the real save dialog with an accented path typed in, read back here;
- the board on COM5 (a socat pseudo-terminal mapped in the prefix's dosdevices): a recording from it,
  exported and read back, then the quit question during a recording, answered Non then Oui;
- the quit question asked from under a modal message box;
- a file whose path has accents, given on the command line, opens in the window, and the program
  declares itself DPI-aware before its first window (Wine's relay channel), its window aware;
- the uninstaller leaves nothing behind;
- the portable zip, unpacked into a folder with accents, runs the Démonstration and keeps its
  settings in the user's registry key, writing nothing beside itself.

Screenshots of the main window, a recording and the Modelling dialog are kept in TAUVOLT_CAPTURES
to be looked at. The packages are the ones `scripts/windows paquets` made in the build folder,
named by TAUVOLT_INSTALLEUR (CMake passes it).
"""

import csv
import ctypes
import io
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import tauvolt_x11 as x  # noqa: E402

INSTALLEUR = os.environ.get("TAUVOLT_INSTALLEUR", "")
CAPTURES = os.environ.get("TAUVOLT_CAPTURES", "")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# Wine starts a program several times slower than Linux does, and its first start in a prefix
# slower still.
DELAI_WINE = 6 * x.DELAI

# A Windows program of a few lines that posts WM_CLOSE to a window found by its title.
POSTER_WM_CLOSE = r"""
#include <windows.h>
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HWND fenetre = FindWindowW(nullptr, argv[1]);
    if (!fenetre) return 3;
    return PostMessageW(fenetre, WM_CLOSE, 0, 0) ? 0 : 1;
}
"""
# One that prints the DPI awareness of a window found by its title, as Windows keeps it for the
# window (0 unaware, 1 system, 2 per monitor), asked from outside the program that made it.
CONSCIENCE_DPI = r"""
#include <windows.h>
#include <cstdio>
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HWND fenetre = FindWindowW(nullptr, argv[1]);
    if (!fenetre) return 3;
    std::printf("%d\n", static_cast<int>(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(fenetre))));
    return 0;
}
"""
# The characters typed into the dialogs beyond the US keyboard's.
ACCENTS = "éèàç"
TENSIONS = [0.10, 1.20, 1.80, 2.30]  # what enregistrer_courbe records
TAU_BANC = 4.7  # the virtual bench's R.C (s)
E_BANC = 5.0  # its source (V)


class Clavier:
    """Types text through the XTEST extension, one key press and release per character, on the keys
    of the X server's own map. Accented characters first get keys of their own among the unused
    keycodes, before any Wine program starts: xdotool maps a spare key for such a character while it
    types it and takes it back at once, and the program, reading the map when the key arrives, lost
    characters that way (on Linux as under Wine)."""

    def __init__(self, display, accents):
        x11 = self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = x11.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open " + display)
        libres = [code for code, symboles in self.carte().items() if not any(symboles)]
        if len(libres) < len(accents):
            raise RuntimeError("not enough unused keycodes")
        for code, c in zip(libres, accents):
            symbole = self.symbole(c)
            self.x11.XChangeKeyboardMapping(self.d, code, 2, (ctypes.c_ulong * 2)(symbole, symbole), 1)
        self.x11.XSync(self.d, 0)
        # Each character's key, and whether it needs Shift (the key's second level).
        self.touches = {}
        for code, symboles in self.carte().items():
            for niveau, symbole in enumerate(symboles[:2]):
                self.touches.setdefault(symbole, (code, niveau == 1))
        self.maj = self.touches[0xFFE1][0]  # Shift_L

    @staticmethod
    def symbole(c):
        return ord(c) if ord(c) < 0x100 else 0x1000000 | ord(c)  # Latin-1 keysyms are the code point

    def carte(self):
        mini, maxi, par = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        self.x11.XDisplayKeycodes(self.d, ctypes.byref(mini), ctypes.byref(maxi))
        n = maxi.value - mini.value + 1
        brute = self.x11.XGetKeyboardMapping(self.d, mini.value, n, ctypes.byref(par))
        carte = {mini.value + i: [brute[i * par.value + j] for j in range(par.value)] for i in range(n)}
        self.x11.XFree(brute)
        return carte

    def taper(self, texte):
        for c in texte:
            if self.symbole(c) not in self.touches:
                raise ValueError(f"no key for {c!r}")
            code, majuscule = self.touches[self.symbole(c)]
            if majuscule:
                self.xtst.XTestFakeKeyEvent(self.d, self.maj, 1, 0)
            self.xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
            self.xtst.XTestFakeKeyEvent(self.d, code, 0, 10)  # delays in ms, as a typist's
            if majuscule:
                self.xtst.XTestFakeKeyEvent(self.d, self.maj, 0, 0)
            self.x11.XSync(self.d, 0)

    def fermer(self):
        self.x11.XCloseDisplay(self.d)


def lire_csv(chemin):
    """(times, voltages) of an exported CSV file, after checking its header and line ends."""
    with open(chemin, "rb") as f:
        octets = f.read()
    lignes = list(csv.reader(io.StringIO(octets.decode("utf-8")), delimiter=";"))
    if lignes[:2] != [["temps", "Tension"], ["s", "V"]] or b"\r\n" not in octets:
        raise AssertionError(f"not an exported CSV file: {octets[:80]!r}")
    valeurs = [[float(v.replace(",", ".")) for v in ligne] for ligne in lignes[2:]]
    return [t for t, _ in valeurs], [u for _, u in valeurs]


def constante_de_temps(temps, tensions, e):
    """τ of a charge towards `e`, from the slope of ln(1 - u/e) against t (least squares), on the
    points below 0.9 e where the noise weighs little."""
    points = [(t, math.log(1 - u / e)) for t, u in zip(temps, tensions) if 0 < u < 0.9 * e]
    n = len(points)
    mt = sum(t for t, _ in points) / n
    my = sum(y for _, y in points) / n
    pente = sum((t - mt) * (y - my) for t, y in points) / sum((t - mt) ** 2 for t, _ in points)
    return -1 / pente


class Wine(x.ProgrammeX11):
    """One X server, one Wine prefix and one installation for all the scenarios, which run in the
    order of load_tests below: install first, uninstall last."""

    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(INSTALLEUR):
            raise unittest.SkipTest(f"no installer at '{INSTALLEUR}': run scripts/windows paquets")
        for outil in ("Xvfb", "socat", "xdotool", "import"):
            if not shutil.which(outil):
                raise RuntimeError(outil + " is missing (scripts/windows outils installs it)")
        # Class cleanups run in the reverse order, also when this set-up fails half-way.
        cls.racine = tempfile.mkdtemp(prefix="tauvolt-wine-")
        cls.addClassCleanup(shutil.rmtree, cls.racine, True)
        cls.ecran = x.Ecran(*cls.taille_ecran)
        cls.addClassCleanup(cls.ecran.fermer)
        cls.clavier = Clavier(cls.ecran.display, ACCENTS)
        cls.addClassCleanup(cls.clavier.fermer)
        cls.xlib = x.Xlib(cls.ecran.display)
        cls.addClassCleanup(cls.xlib.fermer)
        maison = os.path.join(cls.racine, "maison")
        os.makedirs(maison)
        cls.env = dict(os.environ)
        # HOME is the test's own: Wine links the profile's Documents and Desktop to the HOME it
        # finds, and what the scenarios write there must not land in the real one.
        cls.env.update(WINEPREFIX=os.path.join(cls.racine, "prefixe"), WINEDEBUG="-all", HOME=maison,
                       WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                       DISPLAY=cls.ecran.display, LC_ALL="C.UTF-8")
        cls.env.pop("WINEPATH", None)  # the installed program finds its DLLs beside itself
        # Wine hands the environment to Windows programs: a Linux run's Qt settings (scripts/test sets
        # the offscreen platform, which this Qt does not have) must not reach the program.
        for variable in [v for v in cls.env if v.startswith("QT_")]:
            del cls.env[variable]
        cls.addClassCleanup(subprocess.run, [WINESERVER, "-k"], env=cls.env, check=False)
        r = cls.wine("wineboot", "-i")
        if r.returncode != 0:
            raise RuntimeError("wineboot failed: " + r.stderr.decode(errors="replace"))
        utilisateurs = os.path.join(cls.env["WINEPREFIX"], "drive_c", "users")
        cls.utilisateur = [u for u in os.listdir(utilisateurs) if u != "Public"][0]
        cls.profil = os.path.join(utilisateurs, cls.utilisateur)
        cls.dossier_installe = os.path.join(cls.profil, "AppData", "Local", "Programs", "Tauvolt")
        cls.raccourci = os.path.join(cls.profil, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                     "Programs", "Tauvolt.lnk")
        # The pupil's folder, with accents, where the files are read and the exports written.
        cls.mesures = os.path.join(cls.profil, "Documents", "Mesures élève")
        os.makedirs(cls.mesures)

    @classmethod
    def wine(cls, *arguments, **options):
        """Runs a Windows program to its end, then waits for Wine's own processes to end."""
        r = subprocess.run([WINE, *arguments], env=cls.env, capture_output=True, timeout=DELAI_WINE, **options)
        subprocess.run([WINESERVER, "-w"], env=cls.env, timeout=DELAI_WINE, check=False)
        return r

    def setUp(self):
        self.dossier = tempfile.mkdtemp(prefix="test-", dir=self.racine)
        self.carte = x.Carte(self.dossier)
        self.addCleanup(self.carte.debrancher)
        self.processus = None
        self.sortie = os.path.join(self.dossier, "tauvolt.log")

    def tearDown(self):
        if self.processus and self.processus.poll() is None:
            self.processus.kill()
            self.processus.wait()
            subprocess.run([WINESERVER, "-k"], env=self.env, check=False)

    def chemin_windows(self, chemin):
        """The Windows path of a file under the profile, as a user types it."""
        relatif = os.path.relpath(chemin, self.profil)
        return "C:\\users\\" + self.utilisateur + "\\" + relatif.replace("/", "\\")

    # The installed program ----------------------------------------------------------------------

    def demarrer(self, *arguments, dossier=None, environnement=None):
        """Starts tauvolt.exe in its own folder, as its Start-menu shortcut does: the installed one,
        or the one in `dossier`; `environnement` adds variables."""
        self.tearDown()
        dossier = dossier or self.dossier_installe
        programme = os.path.join(dossier, "tauvolt.exe")
        if not os.path.isfile(programme):
            self.fail(f"no tauvolt.exe in {dossier}")
        with open(self.sortie, "wb") as journal:
            self.processus = subprocess.Popen([WINE, programme, *arguments], env={**self.env, **(environnement or {})},
                                              stdout=journal,
                                              stderr=subprocess.STDOUT, cwd=dossier)
        self.principale = self.attendre_fenetre("^Tauvolt( — .*)?$", lambda f: f.largeur == self.largeur_principale,
                                                delai=DELAI_WINE)

    def demarrer_demonstration(self, dossier=None):
        """Starts the Démonstration and waits until the virtual voltmeter is ready: the Acquisition
        button's label drawn in black, which the program does once the initialisation notice has gone
        and the reader runs. Until then a Space is not a recording (the notice holds the input, the
        button is off). The main window shows first, and the notice may come seconds later (a program's
        first start from a new folder is slow under Wine): waiting only for no notice would pass at once."""
        self.demarrer("--simulate", dossier=dossier)
        self.assertTrue(x.attendre(self.acquisition_offerte, DELAI_WINE),
                        "the Acquisition button was never offered (the voltmeter is not ready)")
        self.assertFalse(self.fenetres("^Initialisation"), "the initialisation notice stayed")

    def acquisition_offerte(self):
        """Whether the Acquisition button's label is drawn, in black (grey while it is off): some pixels
        pure black, most of them the window's background (an undrawn window is black throughout)."""
        pixels = self.image(self.principale, LIBELLE_ACQUISITION)
        noirs = sum(1 for i in range(0, len(pixels), 4) if pixels[i:i + 3] == b"\0\0\0")
        return 20 <= noirs < len(pixels) // 8

    def zone_etat(self):
        """The status bar's left text ("Acquisition arrêtée", "Acquisition en cours...")."""
        return (10, self.principale.hauteur - 26, 420, 22)

    def zone_horloge(self):
        return (470, self.principale.hauteur - 28, 120, 26)

    def attendre_changement(self, zone, avant, quoi, delai=x.DELAI):
        self.assertTrue(x.attendre(lambda: self.image(self.principale, zone) != avant, delai), quoi)

    def lancer_enregistrement(self):
        """Space, and the status bar says that the recording runs."""
        arret = self.image(self.principale, self.zone_etat())
        self.touches(self.principale, "space")
        self.attendre_changement(self.zone_etat(), arret, "the recording did not start")
        return arret

    def arreter_enregistrement(self, arret):
        """Space, and the status bar is back to its look of a stopped recording."""
        self.touches(self.principale, "space")
        self.assertTrue(x.attendre(lambda: self.image(self.principale, self.zone_etat()) == arret),
                        "the recording did not stop")
        self.verifier_vivant("after the recording")

    def enregistrer_secondes(self, secondes):
        """A recording of the virtual bench that lasts until its clock has moved `secondes` times."""
        arret = self.lancer_enregistrement()
        vu = {"image": self.image(self.principale, self.zone_horloge()), "tics": 0}

        def assez():
            image = self.image(self.principale, self.zone_horloge())
            if image != vu["image"]:
                vu["image"], vu["tics"] = image, vu["tics"] + 1
            return vu["tics"] >= secondes

        self.assertTrue(x.attendre(assez, secondes + 2 * x.DELAI), f"the clock moved {vu['tics']} times only")
        self.arreter_enregistrement(arret)

    def attendre_dessin(self, fenetre):
        """Waits until the window is drawn: two reads alike, and more than one colour."""
        vu = {"avant": None}

        def dessinee():
            pixels = self.image(fenetre, (0, 0, fenetre.largeur, fenetre.hauteur))
            stable, vu["avant"] = pixels == vu["avant"], pixels
            return stable and len(set(pixels[i:i + 4] for i in range(0, len(pixels), 4 * 97))) > 1

        self.assertTrue(x.attendre(dessinee), f"{fenetre} was not drawn")

    def capture(self, nom, fenetre):
        """Keeps a screenshot of the window, to be looked at."""
        self.attendre_dessin(fenetre)
        if CAPTURES:
            os.makedirs(CAPTURES, exist_ok=True)
            subprocess.run(["import", "-display", self.ecran.display, "-window", "root", "-crop",
                            f"{fenetre.largeur}x{fenetre.hauteur}+{fenetre.x}+{fenetre.y}",
                            os.path.join(CAPTURES, nom)], check=True)

    def exporter(self, entree, chemin):
        """Ctrl+E, entry 1 (workbook) or 2 (CSV) of the menu, and `chemin` typed into the real save
        dialog in place of the proposed name; waits for the file."""
        # A click on the window's margin makes it the active window, as a user's would: Wine does not
        # take X's input focus alone as an activation when another of its windows (a dialog) is active.
        self.cliquer(self.principale, (self.largeur_principale // 2, 8))
        avant = {f.id for f in self.fenetres(".*")}
        self.touches(self.principale, "ctrl+e")
        self.attendre_fenetre(".*", lambda f: f.id not in avant and 50 < f.hauteur < 200, quoi="no Exporter menu")
        self.touches(None, *["Down"] * (entree + 1), "Return")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$", delai=DELAI_WINE)
        self.touches(dialogue, "End", "shift+Home")
        self.clavier.taper(self.chemin_windows(chemin))
        self.touches(None, "Return")
        self.attendre_disparition("^Sélectionner un fichier$")
        self.assertTrue(x.attendre(lambda: os.path.exists(chemin) and os.path.getsize(chemin) > 0),
                        f"no file {chemin}: {os.listdir(os.path.dirname(chemin))}")
        self.verifier_vivant("after the export")

    def quitter(self, fenetre=None):
        """Close request, the quit question, Oui: the program ends with status 0."""
        self.xlib.demander_fermeture((fenetre or self.principale).id)
        self.repondre(self.question(), True)
        code = self.attendre_fin(x.DELAI)
        self.assertEqual(code, 0, f"{self.decrire_code(code)}\n{self.journal()}")

    def outil_windows(self, nom, source):
        """A small Windows program of the scenarios, built once per run with MinGW."""
        programme = os.path.join(self.racine, nom + ".exe")
        if not os.path.isfile(programme):
            fichier = os.path.join(self.racine, nom + ".cpp")
            with open(fichier, "w") as f:
                f.write(source)
            subprocess.run(["x86_64-w64-mingw32-g++-posix", "-municode", "-O2", "-static", "-D_WIN32_WINNT=0x0A00",
                            "-DWINVER=0x0A00", "-o", programme, fichier], check=True)
        return programme

    def poster_wm_close(self, titre):
        """Posts WM_CLOSE to the top-level window titled `titre`, as another program or the taskbar
        does. A close request through the X server would not do here: Wine, like Windows for a
        window's close button, ignores it while a modal box has disabled the window."""
        r = subprocess.run([WINE, self.outil_windows("poster_wm_close", POSTER_WM_CLOSE), titre], env=self.env,
                           capture_output=True, timeout=DELAI_WINE)
        self.assertEqual(r.returncode, 0, f"WM_CLOSE not posted to {titre!r} ({r.returncode})")

    def conscience_dpi(self, fenetre):
        """The DPI awareness Windows keeps for that window of the program."""
        titre = self.xdotool("getwindowname", fenetre.id).rstrip("\n")
        r = subprocess.run([WINE, self.outil_windows("conscience_dpi", CONSCIENCE_DPI), titre], env=self.env,
                           capture_output=True, timeout=DELAI_WINE)
        self.assertEqual(r.returncode, 0, f"no window {titre!r} ({r.returncode})")
        return int(r.stdout)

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

    # The scenarios, in their order ------------------------------------------------------------

    def test_installer_installs_silently_for_the_user_alone(self):
        avant = self.fichiers_hors_profil()
        r = self.wine(INSTALLEUR, "/S")
        self.assertEqual(r.returncode, 0, r.stderr)
        for f in ("tauvolt.exe", "tauvolt-fit.exe", "Qt6Core.dll", "Qt6Widgets.dll", "platforms/qwindows.dll",
                  "translations/qtbase_fr.qm", "polices/Roboto-Regular.ttf", "polices/Carlito-Bold.ttf",
                  "images/logo_cadre.png", "imageformats/qico.dll", "libstdc++-6.dll", "Désinstaller Tauvolt.exe"):
            self.assertTrue(os.path.isfile(os.path.join(self.dossier_installe, f)), f)
        self.assertTrue(os.path.isfile(self.raccourci), "no Start-menu shortcut")
        self.assertEqual(self.fichiers_hors_profil(), avant, "the installer wrote outside the user's profile")

    def test_fit_reads_a_file_whose_path_has_accents(self):
        fichier = os.path.join(self.mesures, "charge é.csv")
        with open(fichier, "w", encoding="utf-8") as f:
            for i in range(61):
                t = i * 0.5
                f.write(f"{t};{4.9 * (1 - math.exp(-t / 4.7)):.4f}\n")
        r = self.wine(os.path.join(self.dossier_installe, "tauvolt-fit.exe"), self.chemin_windows(fichier), "--json",
                      "--origine-fixe")
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace"))
        modele = json.loads(r.stdout.decode())
        self.assertEqual(modele["loi"], "charge")
        self.assertAlmostEqual(modele["E"], 4.9, delta=0.01)
        self.assertAlmostEqual(modele["tau"], 4.7, delta=0.05)

    def test_demonstration_recording_is_modelled_and_exported_through_the_save_dialog(self):
        self.demarrer_demonstration()
        self.capture("wine-fenetre-principale.png", self.principale)
        # The virtual bench charges once the recording has thrown its switch: ten seconds of it.
        self.enregistrer_secondes(10)
        self.capture("wine-enregistrement.png", self.principale)

        self.touches(self.principale, "ctrl+m")
        self.capture("wine-modelisation.png", self.attendre_fenetre("^Modélisation$"))

        csv_ = os.path.join(self.mesures, "charge démo é.csv")
        classeur = os.path.join(self.mesures, "charge démo è.xlsx")
        self.exporter(2, csv_)
        self.exporter(1, classeur)
        temps, tensions = lire_csv(csv_)
        self.assertGreaterEqual(len(temps), 8, tensions)
        self.assertEqual(temps, sorted(temps))
        # The bench's charge, as an independent reading of the exported points gives it back.
        tau = constante_de_temps(temps, tensions, E_BANC)
        print(f"[Démonstration under Wine: {len(temps)} points, τ = {tau:.3f} s]", file=sys.stderr)
        self.assertAlmostEqual(tau, TAU_BANC, delta=0.05 * TAU_BANC)

        import openpyxl
        livre = openpyxl.load_workbook(classeur)
        feuille = livre.worksheets[0]
        self.assertEqual(feuille.cell(6, 3).value, "Tension (V)")
        lues = [feuille.cell(7 + i, 3).value for i in range(len(tensions))]
        livre.close()
        for lue, attendue in zip(lues, tensions):
            self.assertAlmostEqual(lue, attendue, places=6)
        self.quitter()

    def test_board_on_com5_is_recorded_and_the_quit_question_asked_during_a_recording(self):
        self.carte.brancher()
        com5 = os.path.join(self.env["WINEPREFIX"], "dosdevices", "com5")
        os.symlink(os.path.realpath(self.carte.port), com5)
        self.addCleanup(os.remove, com5)
        self.demarrer("--port", "COM5")
        # The port is open once the initialisation notice waits for the ready line.
        self.attendre_fenetre("^Initialisation", delai=DELAI_WINE)
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.attendre_disparition("^Initialisation")
        self.ecrire_et_attendre_lecture("9.0 0.05\r\n")

        arret = self.lancer_enregistrement()
        for ligne in ("10.0 0.10\r\n", "10.5 0.50\r\n", "11.5 1.20\r\n", "12.5 1.80\r\n", "13.5 2.30\r\n"):
            self.ecrire_et_attendre_lecture(ligne)
        self.arreter_enregistrement(arret)
        fichier = os.path.join(self.mesures, "carte é.csv")
        self.exporter(2, fichier)
        self.assertEqual(lire_csv(fichier)[1], TENSIONS)

        # A recording on the second curve; the close request asks first, Non goes on recording.
        self.touches(self.principale, "2")
        self.lancer_enregistrement()
        self.ecrire_et_attendre_lecture("20.0 0.20\r\n")
        self.xlib.demander_fermeture(self.principale.id)
        self.repondre(self.question(), False)
        self.assertTrue(x.attendre(self.pas_de_question), "the question stayed up")
        self.ecrire_et_attendre_lecture("21.0 0.90\r\n")
        self.verifier_vivant("after answering Non")
        self.quitter()

    def test_close_request_under_a_modal_dialog_asks_to_quit(self):
        # Windows sends WM_CLOSE to a window that a modal dialog blocks, and the toolkit would drop it.
        self.demarrer_demonstration()
        self.touches(self.principale, "ctrl+o")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$", delai=DELAI_WINE)
        self.poster_wm_close("Tauvolt")
        self.repondre(self.question(), False)
        self.assertTrue(x.attendre(self.pas_de_question), "the question stayed up")
        self.assertTrue(self.fenetres("^Sélectionner un fichier$"), "answering Non closed the dialog")
        self.touches(dialogue, "Escape")
        self.attendre_disparition("^Sélectionner un fichier$")
        self.quitter()

    def test_file_named_on_the_command_line_with_accents_opens_in_a_dpi_aware_window(self):
        fichier = os.path.join(self.mesures, "décharge é.csv")
        with open(fichier, "w", encoding="utf-8") as f:
            for i in range(21):
                f.write(f"{i};{5 * math.exp(-i / 4.7):.4f}\n")
        # Wine's relay channel writes each call of the functions named in its registry key, with its
        # arguments and result, into the program's output: the DPI declaration and window creations.
        r = subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/d",
                            "shcore.SetProcessDpiAwareness;user32.CreateWindowExW", "/f"],
                           env=self.env, capture_output=True, timeout=DELAI_WINE)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.demarrer(self.chemin_windows(fichier), environnement={"WINEDEBUG": "-all,+relay"})
        # The title names the file the curve was read from.
        fenetre = self.attendre_fenetre("^Tauvolt — .*décharge é", quoi="the file's name is not in the title")

        # The process declares itself system-DPI-aware (1) before its first window.
        with open(self.sortie, encoding="utf-8", errors="replace") as f:
            appels = [ligne.split(":", 1)[1] for ligne in f if ":Call " in ligne or ":Ret  shcore" in ligne]
        premiere_fenetre = next((i for i, a in enumerate(appels) if a.startswith("Call user32.CreateWindowExW")),
                                len(appels))
        declarations = [a for a in appels[:premiere_fenetre] if a.startswith("Call shcore.SetProcessDpiAwareness")]
        self.assertEqual([a.split(" ret=")[0] for a in declarations], ["Call shcore.SetProcessDpiAwareness(00000001)"],
                         appels[:premiere_fenetre + 1])
        self.assertLess(premiere_fenetre, len(appels), "no window creation seen")
        # And its window is DPI-aware. Wine makes every process per-monitor aware (2) from its start
        # and so refuses the declaration (E_ACCESSDENIED, which the program does not look at); on
        # Windows a program without a manifest starts unaware, and the declaration gives 1.
        conscience = self.conscience_dpi(fenetre)
        resultat = next(a for a in appels if a.startswith("Ret  shcore.SetProcessDpiAwareness"))
        print(f"[DPI under Wine: {resultat.split(' ret=')[0].strip()}, window awareness {conscience}]",
              file=sys.stderr)
        self.assertIn(conscience, (1, 2), "the window is not DPI-aware")
        self.quitter()

    def test_uninstaller_leaves_nothing_behind(self):
        r = self.wine(os.path.join(self.dossier_installe, "Désinstaller Tauvolt.exe"), "/S")
        self.assertEqual(r.returncode, 0)
        self.assertTrue(x.attendre(lambda: not os.path.exists(self.dossier_installe)),
                        os.listdir(self.dossier_installe) if os.path.exists(self.dossier_installe) else "")
        self.assertFalse(os.path.exists(self.raccourci))
        subprocess.run([WINESERVER, "-w"], env=self.env, check=False)
        with open(os.path.join(self.env["WINEPREFIX"], "user.reg"), encoding="latin-1") as f:
            cles = [ligne for ligne in f if ligne.startswith("[") and "Tauvolt" in ligne]
        self.assertEqual(cles, [])


    def test_portable_zip_runs_from_any_folder_and_keeps_its_settings_in_the_user_profile(self):
        # A pupil's USB stick: the zip unpacked into a folder with accents, nothing installed (the
        # installation was removed by the scenario before).
        cle_usb = os.path.join(self.profil, "Clé USB é")
        with zipfile.ZipFile(os.path.splitext(INSTALLEUR)[0] + ".zip") as z:
            z.extractall(cle_usb)
        racines = os.listdir(cle_usb)
        dossier = cle_usb if "tauvolt.exe" in racines else os.path.join(cle_usb, racines[0])
        avant = sorted(os.path.relpath(os.path.join(b, f), dossier) for b, _, fs in os.walk(dossier) for f in fs)

        self.demarrer_demonstration(dossier=dossier)
        self.enregistrer_secondes(10)
        self.touches(self.principale, "ctrl+m")
        modelisation = self.attendre_fenetre("^Modélisation$")
        # "Modèle passant par l'origine", a setting kept between runs.
        self.cliquer(modelisation, CASE_ORIGINE_FIXE)
        self.quitter()
        subprocess.run([WINESERVER, "-w"], env=self.env, check=False)

        apres = sorted(os.path.relpath(os.path.join(b, f), dossier) for b, _, fs in os.walk(dossier) for f in fs)
        self.assertEqual(apres, avant, "the portable program wrote into its own folder")
        with open(os.path.join(self.env["WINEPREFIX"], "user.reg"), encoding="latin-1") as f:
            registre = f.read()
        section = registre.partition("[Software\\\\Tauvolt\\\\Tauvolt\\\\modelisation]")[2].partition("\n[")[0]
        self.assertIn('"origine_fixe"="true"', section, "the setting is not in the user's registry key")


# The Acquisition button's label ("Acquisition" under its icon), relative to the main window.
LIBELLE_ACQUISITION = (60, 824, 105, 22)
# The "Modèle passant par l'origine" check box in the Modelling dialog, relative to the dialog.
CASE_ORIGINE_FIXE = (30, 293)

ORDRE = ["test_installer_installs_silently_for_the_user_alone",
         "test_fit_reads_a_file_whose_path_has_accents",
         "test_demonstration_recording_is_modelled_and_exported_through_the_save_dialog",
         "test_board_on_com5_is_recorded_and_the_quit_question_asked_during_a_recording",
         "test_close_request_under_a_modal_dialog_asks_to_quit",
         "test_file_named_on_the_command_line_with_accents_opens_in_a_dpi_aware_window",
         "test_uninstaller_leaves_nothing_behind",
         "test_portable_zip_runs_from_any_folder_and_keeps_its_settings_in_the_user_profile"]


def load_tests(loader, tests, pattern):
    """The scenarios share one installation: they run in ORDRE, not in the alphabetical order."""
    return unittest.TestSuite(Wine(nom) for nom in ORDRE)


if __name__ == "__main__":
    unittest.main()
