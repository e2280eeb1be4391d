"""Drives the real tauvolt binary as a user would: a private X server (Xvfb), a socat
pseudo-terminal pair playing the instrument, and real input events through xdotool (XTEST).

The program under test is the file named by TAUVOLT_PROGRAMME (CMake passes the path of the
build's own binary), so the same scenarios run against a Release and a sanitizer build.

No window manager runs: a close request is the WM_PROTOCOLS / WM_DELETE_WINDOW client message
that every window manager sends when the user presses the close box or Alt+F4, sent here by
`Xlib.demander_fermeture`. Without a window manager, the windows keep the geometry the program
gives them, which the click positions below rely on.
"""

import ast
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAMME = os.environ.get("TAUVOLT_PROGRAMME", "")
# The program finds its images/ folder from its working directory: the source tree's root.
RACINE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The longest that any awaited event may take; a sanitizer build runs a few times slower.
DELAI = float(os.environ.get("TAUVOLT_DELAI", "20"))
# How long the quit may take once the user has answered Oui.
DELAI_SORTIE = float(os.environ.get("TAUVOLT_DELAI_SORTIE", "1.0"))


def attendre(condition, delai=DELAI, pas=0.05):
    """Polls `condition` until it returns a true value or `delai` seconds pass; returns it."""
    fin = time.monotonic() + delai
    while True:
        valeur = condition()
        if valeur:
            return valeur
        if time.monotonic() > fin:
            return valeur
        time.sleep(pas)


class Ecran:
    """A private Xvfb server on a display number it picks itself (-displayfd)."""

    def __init__(self, largeur=1920, hauteur=1080):
        lecture, ecriture = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-screen", "0", f"{largeur}x{hauteur}x24", "-nolisten", "tcp"],
            pass_fds=(ecriture,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(ecriture)
        # Xvfb writes the display number and a line feed once it accepts clients; it fails if the
        # pipe closes before the line feed is written.
        numero = b""
        fin = time.monotonic() + DELAI
        while not numero.endswith(b"\n") and time.monotonic() < fin:
            pret, _, _ = select.select([lecture], [], [], 0.5)
            if pret:
                morceau = os.read(lecture, 32)
                if not morceau:
                    break
                numero += morceau
        os.close(lecture)
        numero = numero.decode().strip()
        if not numero:
            self.xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + numero

    def fermer(self):
        self.xvfb.terminate()
        try:
            self.xvfb.wait(5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()


class Carte:
    """The instrument: a socat pty pair; the program opens `port`, the test writes on the other end."""

    def __init__(self, dossier):
        self.port = os.path.join(dossier, "programme")
        self.cote_carte = os.path.join(dossier, "carte")
        self.socat = None
        self.fd = -1

    def brancher(self):
        self.socat = subprocess.Popen(
            ["socat", "pty,raw,echo=0,link=" + self.port, "pty,raw,echo=0,link=" + self.cote_carte],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not attendre(lambda: os.path.exists(self.port) and os.path.exists(self.cote_carte)):
            raise RuntimeError("socat made no pseudo-terminals")
        self.fd = os.open(self.cote_carte, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)

    def ecrire(self, octets):
        if isinstance(octets, str):
            octets = octets.encode()
        vue = memoryview(octets)
        while vue:
            try:
                n = os.write(self.fd, vue)
            except BlockingIOError:
                select.select([], [self.fd], [], 1)
                continue
            vue = vue[n:]

    def vider(self):
        """Reads and drops what the program sent; returns False once the far end is closed."""
        try:
            while os.read(self.fd, 4096):
                pass
        except BlockingIOError:
            return True
        except OSError:
            return False
        return True

    def debrancher(self):
        """The cable pulled out: both pseudo-terminals disappear."""
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1
        if self.socat and self.socat.poll() is None:
            self.socat.terminate()
            self.socat.wait(5)


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class _XcbCookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class _XcbGrabReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("status", ctypes.c_uint8), ("sequence", ctypes.c_uint16),
                ("length", ctypes.c_uint32)]


class _XcbScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


class Xlib:
    """The requests xdotool does not make: a window manager's close request, a fast read of screen
    pixels, and whether a program holds the keyboard."""

    def __init__(self, display):
        x11 = self.x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XEvent)]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(_XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.d = x11.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open " + display)

        # The keyboard question goes through xcb, which sends a request without waiting for its
        # reply (below).
        xcb = self.xcb = ctypes.CDLL("libxcb.so.1")
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        xcb.xcb_get_setup.restype = ctypes.c_void_p
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
        xcb.xcb_setup_roots_iterator.restype = _XcbScreenIterator
        xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        xcb.xcb_grab_keyboard.restype = _XcbCookie
        xcb.xcb_grab_keyboard.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                          ctypes.c_uint8, ctypes.c_uint8]
        xcb.xcb_ungrab_keyboard.restype = _XcbCookie
        xcb.xcb_ungrab_keyboard.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
        xcb.xcb_flush.argtypes = [ctypes.c_void_p]
        xcb.xcb_grab_keyboard_reply.restype = ctypes.POINTER(_XcbGrabReply)
        xcb.xcb_grab_keyboard_reply.argtypes = [ctypes.c_void_p, _XcbCookie, ctypes.c_void_p]
        xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        self.libc = ctypes.CDLL(None)
        self.libc.free.argtypes = [ctypes.c_void_p]
        self.c = xcb.xcb_connect(display.encode(), None)
        self.racine = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.c)).data[0]  # xcb_screen_t opens with root

    def fermer(self):
        self.xcb.xcb_disconnect(self.c)
        self.x11.XCloseDisplay(self.d)

    def clavier_pris(self):
        """Whether a program holds the keyboard, as Qt's pop-up menus do once they are ready for
        keys. Asked by trying to take it: the grab and its release leave in one write, which the
        server carries out back to back, so no other program's request falls between them."""
        demande = self.xcb.xcb_grab_keyboard(self.c, 0, self.racine, 0, 1, 1)  # CurrentTime, async, async
        self.xcb.xcb_ungrab_keyboard(self.c, 0)
        self.xcb.xcb_flush(self.c)
        reponse = self.xcb.xcb_grab_keyboard_reply(self.c, demande, None)
        if not reponse:
            return False
        try:
            return reponse.contents.status == 1  # AlreadyGrabbed
        finally:
            self.libc.free(reponse)

    def demander_fermeture(self, fenetre):
        """Sends the window the close request a window manager sends for the close box or Alt+F4."""
        e = _XEvent()
        e.xclient.type = 33  # ClientMessage
        e.xclient.window = fenetre
        e.xclient.message_type = self.x11.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        e.xclient.format = 32
        e.xclient.data[0] = self.x11.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        e.xclient.data[1] = 0  # CurrentTime
        self.x11.XSendEvent(self.d, fenetre, 0, 0, ctypes.byref(e))
        self.x11.XFlush(self.d)

    def pixels(self, x, y, largeur, hauteur):
        """The screen's pixels in that rectangle, as bytes."""
        image = self.x11.XGetImage(self.d, self.x11.XDefaultRootWindow(self.d), x, y, largeur, hauteur,
                                   ctypes.c_ulong(-1).value, 2)  # all planes, ZPixmap
        if not image:
            return b""
        try:
            return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * hauteur)
        finally:
            self.x11.XFree(image.contents.data)
            self.x11.XFree(image)


class Fenetre:
    def __init__(self, identifiant, x, y, largeur, hauteur):
        self.id, self.x, self.y, self.largeur, self.hauteur = identifiant, x, y, largeur, hauteur

    def __repr__(self):
        return f"Fenetre({self.id}, {self.largeur}x{self.hauteur}+{self.x}+{self.y})"


class ProgrammeX11(unittest.TestCase):
    """Base of the scenarios: each test gets its own X server, instrument and program."""

    largeur_principale = 1024
    taille_ecran = (1920, 1080)  # the private X server's screen
    # Screen positions relative to the main window's top-left corner (fixed layout).
    bouton_acquisition = (111, 782)  # Acquisition and Stop share this place
    bouton_options = (247, 782)
    bouton_modeliser = (766, 782)
    bouton_exporter = (900, 782)
    zone_graphique = (252, 605)
    lecture = (350, 752, 220, 52)  # x, y, width, height of the voltage readout

    def setUp(self):
        if not PROGRAMME or not os.access(PROGRAMME, os.X_OK):
            self.skipTest("TAUVOLT_PROGRAMME names no program")
        for outil in ("Xvfb", "socat", "xdotool"):
            if not shutil.which(outil):
                self.fail(outil + " is missing (scripts/setup installs it)")
        self.dossier = tempfile.mkdtemp(prefix="tauvolt-x11-")
        self.addCleanup(shutil.rmtree, self.dossier, True)
        self.ecran = Ecran(*self.taille_ecran)
        self.addCleanup(self.ecran.fermer)
        self.xlib = Xlib(self.ecran.display)
        self.addCleanup(self.xlib.fermer)
        self.carte = Carte(self.dossier)
        self.addCleanup(self.carte.debrancher)
        self.processus = None
        self.sortie = os.path.join(self.dossier, "tauvolt.log")

    def tearDown(self):
        p = self.processus
        if p and p.poll() is None:
            p.kill()
            p.wait()

    # The program ---------------------------------------------------------------------------

    def demarrer(self, port=None, arguments=(), environnement=None, devant=()):
        """Starts the program on the board's port; `arguments` follow (files to open), `environnement`
        adds variables, `devant` is a command the program runs under (its arguments ending with the
        program's name)."""
        self.tearDown()  # a program left by an earlier step of the same test
        env = dict(os.environ)
        env.update({"DISPLAY": self.ecran.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                    "HOME": self.dossier, "XDG_RUNTIME_DIR": self.dossier,
                    "XDG_CONFIG_HOME": os.path.join(self.dossier, ".config")})  # settings stay in the test's folder
        env.update(environnement or {})
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "WAYLAND_DISPLAY"):
            env.pop(variable, None)
        with open(self.sortie, "wb") as journal:
            commande = [*devant, PROGRAMME, "--port", port or self.carte.port, *arguments]
            self.processus = subprocess.Popen(commande, env=env, stdout=journal, stderr=subprocess.STDOUT, cwd=RACINE)
        # The title names the file that the active curve was read from, once there is one.
        self.principale = self.attendre_fenetre("^Tauvolt( — .*)?$", lambda f: f.largeur == self.largeur_principale)

    def journal(self):
        try:
            with open(self.sortie, "rb") as f:
                return f.read()[-6000:].decode(errors="replace")
        except OSError:
            return ""

    def verifier_vivant(self, etape=""):
        code = self.processus.poll()
        if code is not None:
            self.fail(f"the program ended ({self.decrire_code(code)}) {etape}\n{self.journal()}")

    @staticmethod
    def decrire_code(code):
        if code is not None and code < 0:
            return f"killed by {signal.Signals(-code).name}"
        return f"exit status {code}"

    def tient_le_port(self):
        """Whether the program (or, started under another command, that command's child) has the
        instrument's pseudo-terminal open."""
        cible = os.path.realpath(self.carte.port)
        pids = [self.processus.pid]
        try:
            with open(f"/proc/{self.processus.pid}/task/{self.processus.pid}/children") as f:
                pids += [int(p) for p in f.read().split()]
        except OSError:
            pass
        for pid in pids:
            try:
                dossier = f"/proc/{pid}/fd"
                if any(os.path.realpath(os.path.join(dossier, fd)) == cible for fd in os.listdir(dossier)):
                    return True
            except OSError:
                pass
        return False

    def attendre_fin(self, delai):
        try:
            return self.processus.wait(delai)
        except subprocess.TimeoutExpired:
            return None

    def demarrer_pret(self, devant=()):
        """The program started on a board that sends its start-up lines and the ready line."""
        self.carte.brancher()
        self.demarrer(devant=devant)
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        # The initialisation notice goes once "Ok" has been read.
        self.assertTrue(attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

    # X windows and input -----------------------------------------------------------------------

    def xdotool(self, *arguments, verifier=True):
        r = subprocess.run(["xdotool", *map(str, arguments)], env={**os.environ, "DISPLAY": self.ecran.display},
                           capture_output=True, text=True, timeout=DELAI)
        if verifier and r.returncode != 0:
            raise RuntimeError(f"xdotool {arguments}: {r.stderr}")
        return r.stdout

    def fenetres(self, nom):
        """The mapped windows whose title matches `nom` (a regular expression)."""
        ids = self.xdotool("search", "--onlyvisible", "--name", nom, verifier=False).split()
        resultat = []
        for i in ids:
            champs = {}
            for ligne in self.xdotool("getwindowgeometry", "--shell", i, verifier=False).splitlines():
                cle, _, valeur = ligne.partition("=")
                champs[cle] = valeur
            if {"X", "Y", "WIDTH", "HEIGHT"} <= champs.keys():
                resultat.append(Fenetre(int(i), int(champs["X"]), int(champs["Y"]), int(champs["WIDTH"]),
                                        int(champs["HEIGHT"])))
        return resultat

    def attendre_fenetre(self, nom, filtre=lambda f: True, delai=DELAI, quoi=None):
        # No window comes from a program that has ended: stop waiting at once.
        trouve = attendre(lambda: [f for f in self.fenetres(nom) if filtre(f)] or self.processus.poll() is not None,
                          delai)
        if trouve is True:
            trouve = []
        if not trouve:
            code = self.processus.poll() if self.processus else None
            self.fail(f"{quoi or 'no window ' + repr(nom)} ({self.decrire_code(code) if code is not None else 'program running'})"
                      f"\n{self.journal()}")
        return trouve[0]

    def attendre_disparition(self, nom, filtre=lambda f: True):
        self.assertTrue(attendre(lambda: not [f for f in self.fenetres(nom) if filtre(f)]),
                        f"window {nom!r} stayed up")

    def question(self):
        """The quit question (a message box titled like the main window, but narrower)."""
        return self.attendre_fenetre("^Tauvolt$", lambda f: f.largeur != self.largeur_principale,
                                     quoi="no quit question")

    def pas_de_question(self):
        return not [f for f in self.fenetres("^Tauvolt$") if f.largeur != self.largeur_principale]

    def cliquer(self, fenetre, position):
        # One xdotool call: the server handles the XTEST motion before the press.
        self.xdotool("mousemove", fenetre.x + position[0], fenetre.y + position[1], "click", "1")

    def ouvrir_menu(self, ouvrir, filtre, quoi):
        """Does `ouvrir` (a click or a shortcut) and returns the pop-up menu it opens, once the menu
        holds the keyboard: keys typed before Qt's grab would go to the window under it."""
        avant = {f.id for f in self.fenetres(".*")}
        ouvrir()
        menu = self.attendre_fenetre(".*", lambda f: f.id not in avant and filtre(f), quoi=quoi)
        self.assertTrue(attendre(self.xlib.clavier_pris), f"{quoi}: the menu never took the keyboard")
        return menu

    def menu_exporter(self, clavier=False):
        """The Exporter menu, posted by a left press on the button or by Ctrl+E: a small pop-up."""
        if clavier:
            ouvrir = lambda: self.touches(self.principale, "ctrl+e")  # noqa: E731
        else:
            ouvrir = lambda: self.cliquer(self.principale, self.bouton_exporter)  # noqa: E731
        return self.ouvrir_menu(ouvrir, lambda f: 50 < f.hauteur < 200, "no Exporter menu")

    def demander_csv(self, chemin):
        """Exporter › "Enregistrer au format CSV" from the keyboard, `chemin` typed into the save
        dialog and Return; the dialog may still ask before replacing a file."""
        self.menu_exporter()
        self.touches(None, "Down", "Down", "Down", "Return")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.taper(dialogue, chemin)
        self.touches(dialogue, "Return")

    def touches(self, fenetre, *touches):
        """Gives `fenetre` the keyboard focus, as a window manager does for a new window, and types."""
        if fenetre is not None:
            self.xdotool("windowfocus", "--sync", fenetre.id)
        self.xdotool("key", "--delay", "40", *touches)

    def taper(self, fenetre, texte):
        self.xdotool("windowfocus", "--sync", fenetre.id)
        self.xdotool("type", "--delay", "10", texte)

    def repondre(self, boite, oui):
        """Answers a Oui/Non message box with its keyboard shortcut."""
        self.touches(boite, "alt+o" if oui else "alt+n")

    def quitter_oui(self, fenetre_fermee=None):
        """Close request, the question, Oui: the program must end with status 0 within DELAI_SORTIE."""
        port_ouvert = self.tient_le_port()
        self.xlib.demander_fermeture((fenetre_fermee or self.principale).id)
        boite = self.question()
        self.repondre(boite, True)
        debut = time.monotonic()
        code = self.attendre_fin(DELAI)
        duree = time.monotonic() - debut
        self.assertEqual(code, 0, f"{self.decrire_code(code)}\n{self.journal()}")
        print(f"[quit took {duree:.3f} s]", file=sys.stderr)
        self.assertLess(duree, DELAI_SORTIE, "the quit took too long")
        # While it ran, the program held the port open whenever the board was there; its end
        # (all threads gone, which a reader stuck in a read would prevent) released it.
        if self.carte.fd >= 0:
            self.assertTrue(port_ouvert, "the program did not hold the port before quitting")

    def refuser_quitter(self, fenetre_fermee=None):
        self.xlib.demander_fermeture((fenetre_fermee or self.principale).id)
        boite = self.question()
        self.repondre(boite, False)
        self.assertTrue(attendre(self.pas_de_question), "the question stayed up")
        self.verifier_vivant("after answering Non")

    # What the screen shows -------------------------------------------------------------------

    def image(self, fenetre, zone):
        """The pixels of `zone` (x, y, w, h, relative to `fenetre`)."""
        x, y, l, h = zone
        return self.xlib.pixels(fenetre.x + x, fenetre.y + y, l, h)

    def ecrire_et_attendre_lecture(self, lignes):
        """Sends sample lines and waits until the readout shows something new."""
        avant = self.image(self.principale, self.lecture)
        self.carte.ecrire(lignes)
        self.assertTrue(attendre(lambda: self.image(self.principale, self.lecture) != avant),
                        "the readout did not change")

    def enregistrer_courbe(self):
        """Records a short curve on the active curve and stops: voltages 0.10, 1.20, 1.80, 2.30 V."""
        self.cliquer(self.principale, self.bouton_acquisition)
        for ligne in ("10.0 0.10\r\n", "10.5 0.50\r\n", "11.5 1.20\r\n", "12.5 1.80\r\n", "13.5 2.30\r\n"):
            self.ecrire_et_attendre_lecture(ligne)
        self.cliquer(self.principale, self.bouton_acquisition)  # Stop
        self.verifier_vivant("after the recording")

    def enregistrer_charge(self):
        """Records a charge of tau = 2 s, switched 0.1 s before the trigger, and stops: enough points
        for the fit to judge its three parameters."""
        self.cliquer(self.principale, self.bouton_acquisition)
        for ligne in ("10.0 0.00\r\n", "10.5 0.24\r\n", "11.5 2.12\r\n", "12.5 3.25\r\n", "13.5 3.94\r\n",
                      "14.5 4.36\r\n", "15.5 4.61\r\n", "16.5 4.76\r\n", "17.5 4.86\r\n", "18.5 4.91\r\n"):
            self.ecrire_et_attendre_lecture(ligne)
        self.cliquer(self.principale, self.bouton_acquisition)  # Stop
        self.verifier_vivant("after the recording")


class Accessibilite:
    """The widgets' texts as a screen reader reads them: the accessibility bus (AT-SPI over D-Bus) of
    a private session bus, queried with gdbus. A program joins it when started with
    `environnement()` in its environment; Qt then answers for every widget, a label's name being its
    text. Each query is one gdbus run: find a widget once (`trouver`), then read it (`texte`)."""

    SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"  # at-spi2-core starts the bus

    @classmethod
    def manque(cls):
        """What is missing to run it, or None."""
        for outil in ("dbus-daemon", "gdbus"):
            if not shutil.which(outil):
                return outil
        return None if os.path.exists(cls.SERVICE) else "at-spi2-core"

    def __init__(self, dossier):
        # The accessibility bus keeps its socket under the session's HOME: the test's own folder.
        self.env = {**os.environ, "HOME": dossier, "XDG_RUNTIME_DIR": dossier}
        self.session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env,
                                        start_new_session=True)
        pret, _, _ = select.select([self.session.stdout], [], [], DELAI)
        adresse = self.session.stdout.readline().decode().strip() if pret else ""
        if not adresse:
            self.fermer()
            raise RuntimeError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = adresse
        self.bus = None

    def environnement(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"], "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def fermer(self):
        """Ends the session bus and what it started (the accessibility bus and its registry)."""
        if self.session.poll() is None:
            os.killpg(self.session.pid, signal.SIGTERM)
            try:
                self.session.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.session.pid, signal.SIGKILL)
                self.session.wait()
        self.session.stdout.close()

    def _appel(self, destination, chemin, methode, *arguments):
        """The reply's text (GVariant text form), empty when the call failed."""
        if self.bus is None:
            reponse = self._gdbus("--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                                  "--method", "org.a11y.Bus.GetAddress")
            adresse = re.fullmatch(r"\('(.*)',\)", reponse)
            if not adresse:
                return ""
            self.bus = adresse.group(1)
        return self._gdbus("--address", self.bus, "--dest", destination, "--object-path", chemin, "--method",
                           methode, *arguments)

    def _gdbus(self, *arguments):
        r = subprocess.run(["gdbus", "call", *arguments], env=self.env, capture_output=True, text=True,
                           timeout=DELAI)
        return r.stdout.strip() if r.returncode == 0 else ""

    def enfants(self, objet):
        # The text form writes the type of the first object path only: "[(':1.0', objectpath '/a'), (':1.0', '/b')]".
        reponse = self._appel(*objet, "org.a11y.atspi.Accessible.GetChildren")
        return re.findall(r"\('([^']*)', (?:objectpath )?'([^']*)'\)", reponse)

    def texte(self, objet):
        """The accessible name of `objet` (a label's or a button's text), None when unreadable."""
        reponse = self._appel(*objet, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", "Name")
        valeur = re.fullmatch(r"\(<(.*)>,\)", reponse, re.S)
        if not valeur:
            return None
        try:
            return ast.literal_eval(valeur.group(1))  # a quoted string with Python's escapes
        except (ValueError, SyntaxError):
            return None

    def trouver(self, titre, motif):
        """The first widget whose text matches `motif` (re.search) in a window whose title matches
        `titre`, as (bus name, object path); None when there is none yet."""
        racine = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
        for application in self.enfants(racine):
            for fenetre in self.enfants(application):
                if not re.search(titre, self.texte(fenetre) or ""):
                    continue
                a_voir = self.enfants(fenetre)
                while a_voir:
                    objet = a_voir.pop(0)
                    if re.search(motif, self.texte(objet) or ""):
                        return objet
                    a_voir.extend(self.enfants(objet))
        return None
