#!/usr/bin/env python3
"""Start-up time, CPU and memory of the real program against a Qt Widgets hello world.

    python3 bench/demarrage.py [--tours N] [--programme build-release/tauvolt]
                               [--bonjour build-release/bench/bonjour_qt]

Both programs run in turn under one private Xvfb (1920x1080x24, no window manager), the order
swapped every round (A B, B A, ...) so that a slow spell of the machine weighs on both alike.
For each run:
  - map: from the fork to the X server's MapNotify of the program's first top-level window,
    watched on the root window (SubstructureNotify), which is when a user first sees it;
  - CPU: user + system time of every thread of the process, from its start to 1.5 s after the map
    (the process is killed then and its rusage read, so nothing after that instant counts);
  - RSS: VmRSS 1.5 s after the map.
Then a few runs of tauvolt alone open the detached chart (a click on the main chart, as a user
does) and read VmRSS 1.5 s after it maps. Medians are printed, and the ratios to the hello world.
tauvolt runs with --simulate from the source tree's root (where it finds images/).
Only Debian's python3 standard library, Xvfb, xdotool and libX11 are used; not a test.
"""

import argparse
import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import time

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(RACINE, "tests", "e2e"))
import tauvolt_x11 as x  # noqa: E402  (the private Xvfb)

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY = 1 << 19
APRES_MAP = 1.5  # s
GRAPHIQUE = (400, 300)  # a point of the main chart, relative to the main window


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("xmap", _XMapEvent), ("pad", ctypes.c_long * 24)]


class Observateur:
    """Reports the top-level windows that the server maps, with the instant it told us."""

    def __init__(self, display):
        x11 = self.x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.d = x11.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open " + display)
        x11.XSelectInput(self.d, x11.XDefaultRootWindow(self.d), SUBSTRUCTURE_NOTIFY)
        x11.XFlush(self.d)
        self.fd = x11.XConnectionNumber(self.d)

    def vider(self):
        e = _XEvent()
        while self.x11.XPending(self.d):
            self.x11.XNextEvent(self.d, ctypes.byref(e))

    def attendre_map(self, delai=x.DELAI):
        """The id and instant of the next top-level map, or None after `delai` seconds."""
        fin = time.monotonic() + delai
        e = _XEvent()
        while True:
            while self.x11.XPending(self.d):
                self.x11.XNextEvent(self.d, ctypes.byref(e))
                if e.xmap.type == MAP_NOTIFY and not e.xmap.override_redirect:
                    return e.xmap.window, time.monotonic()
            reste = fin - time.monotonic()
            if reste <= 0:
                return None
            select.select([self.fd], [], [], reste)

    def fermer(self):
        self.x11.XCloseDisplay(self.d)


def rss_mo(pid):
    with open(f"/proc/{pid}/status") as f:
        for ligne in f:
            if ligne.startswith("VmRSS:"):
                return int(ligne.split()[1]) / 1024
    raise RuntimeError("no VmRSS")


def geometrie(display, fenetre):
    sortie = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(fenetre)], capture_output=True,
                            text=True, env=dict(os.environ, DISPLAY=display), check=True).stdout
    valeurs = dict(ligne.split("=", 1) for ligne in sortie.split())
    return int(valeurs["X"]), int(valeurs["Y"])


def lancer(ecran, observateur, commande, detache=False):
    """One run: (map in ms, CPU in ms, RSS in MB, RSS with the detached chart in MB or None)."""
    env = dict(os.environ, DISPLAY=ecran.display)
    env.pop("QT_QPA_PLATFORM", None)
    observateur.vider()
    debut = time.monotonic()
    p = subprocess.Popen(commande, cwd=RACINE, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        carte = observateur.attendre_map()
        if carte is None:
            raise RuntimeError(f"{commande[0]} mapped no window")
        fenetre, instant = carte
        time.sleep(max(0.0, instant + APRES_MAP - time.monotonic()))
        rss = rss_mo(p.pid)
        rss_detache = None
        if detache:
            gx, gy = geometrie(ecran.display, fenetre)
            subprocess.run(["xdotool", "mousemove", str(gx + GRAPHIQUE[0]), str(gy + GRAPHIQUE[1]), "click", "1"],
                           env=env, check=True)
            carte = observateur.attendre_map()
            if carte is None:
                raise RuntimeError("the detached chart did not open")
            time.sleep(max(0.0, carte[1] + APRES_MAP - time.monotonic()))
            rss_detache = rss_mo(p.pid)
    finally:
        p.send_signal(signal.SIGKILL)
        _, _, usage = os.wait4(p.pid, 0)
        p.returncode = -9
    return ((instant - debut) * 1000, (usage.ru_utime + usage.ru_stime) * 1000, rss, rss_detache)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tours", type=int, default=15)
    parser.add_argument("--tours-detache", type=int, default=5)
    parser.add_argument("--programme", default=os.path.join(RACINE, "build-release", "tauvolt"))
    parser.add_argument("--bonjour", default=os.path.join(RACINE, "build-release", "bench", "bonjour_qt"))
    args = parser.parse_args()
    programmes = {"bonjour_qt": [args.bonjour], "tauvolt": [args.programme, "--simulate"]}
    for nom, commande in programmes.items():
        if not os.access(commande[0], os.X_OK):
            sys.exit(f"{commande[0]} is not built (cmake --build build-release --target tauvolt bonjour_qt)")

    ecran = x.Ecran()
    observateur = Observateur(ecran.display)
    mesures = {nom: [] for nom in programmes}
    detache = []
    try:
        ordre = list(programmes)
        lancer(ecran, observateur, programmes["tauvolt"])  # warms the disk cache; not counted
        lancer(ecran, observateur, programmes["bonjour_qt"])
        for tour in range(args.tours):
            for nom in (ordre if tour % 2 == 0 else ordre[::-1]):
                mesures[nom].append(lancer(ecran, observateur, programmes[nom]))
        for _ in range(args.tours_detache):
            detache.append(lancer(ecran, observateur, programmes["tauvolt"], detache=True)[3])
    finally:
        observateur.fermer()
        ecran.fermer()

    def mediane(nom, i):
        return statistics.median(m[i] for m in mesures[nom])

    print(f"medians of {args.tours} alternating rounds (detached chart: {args.tours_detache} runs)")
    print(f"{'figure':<34}{'hello':>10}{'tauvolt':>10}{'ratio':>8}")
    for i, (titre, unite) in enumerate([("start -> window mapped", "ms"), ("CPU to map + 1.5 s", "ms"),
                                        ("RSS 1.5 s after the map", "MB")]):
        a, b = mediane("bonjour_qt", i), mediane("tauvolt", i)
        print(f"{titre + ' (' + unite + ')':<34}{a:>10.1f}{b:>10.1f}{b / a:>7.2f}x")
    print(f"{'RSS with the detached chart (MB)':<34}{'-':>10}{statistics.median(detache):>10.1f}")


if __name__ == "__main__":
    main()
