"""The emulated Uno (carte_emulee) as the tests use it, and the checks that a board's stream meets
the line protocol: the ready line "Ok", then "time voltage" lines on the sketch's 10 ms grid,
three decimals each, voltages within one converter step of the voltage injected on A0."""

import math
import os
import re
import select
import subprocess
import termios
import time
import tty

CARTE_EMULEE = os.environ.get("TAUVOLT_CARTE_EMULEE", "")
CROQUIS = os.environ.get("TAUVOLT_CROQUIS", "")  # the build folder of the sketch (voltmetre.elf, core/)
ARDUINO_DIR = os.environ.get("TAUVOLT_ARDUINO_DIR", "/usr/share/arduino/hardware/arduino/avr")
SOURCES = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "firmware")

PERIODE_MS = 10
PAS = 5.0 / 1024  # one step of the Uno's converter at its 5 V reference (V)
# The instant of a conversion is known to within the board's millisecond tick, and the sketch's time
# origin is the millisecond it started in: a sample of time t was taken between t and t + 3 ms.
RETARD_MAXI = 0.003


def tension(t, tau, bascules, alimentation=5.0):
    """The capacitor's voltage at t (s since the reset): empty at first, the switch flipped between
    0 V and the supply at each time of `bascules`, as carte_emulee computes it."""
    v, debut, cible = 0.0, 0.0, 0.0
    for b in bascules:
        if b > t:
            break
        v = cible + (v - cible) * math.exp(-(b - debut) / tau)
        debut, cible = b, alimentation - cible
    return cible + (v - cible) * math.exp(-(t - debut) / tau)


def lancer(elf, port, *options):
    """carte_emulee on `elf`, its terminal at `port`; returns the process once the terminal exists."""
    processus = subprocess.Popen([CARTE_EMULEE, elf, port, *map(str, options)], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT)
    fin = time.monotonic() + 20
    while not os.path.exists(port):
        if processus.poll() is not None or time.monotonic() > fin:
            processus.kill()
            raise RuntimeError(f"carte_emulee made no terminal: {processus.stdout.read().decode(errors='replace')}")
        time.sleep(0.01)
    return processus


def ouvrir(port):
    """Opens the board's port as a program does: raw bytes at 115200 bauds."""
    fd = os.open(port, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attributs = termios.tcgetattr(fd)
    attributs[4] = attributs[5] = termios.B115200
    termios.tcsetattr(fd, termios.TCSANOW, attributs)
    return fd


def lire_flux(elf, dossier, duree, tau, bascules, delai=120):
    """Runs `elf` for `duree` seconds of simulated time from the opening of its port; returns every
    byte the board sent."""
    port = os.path.join(dossier, "carte")
    processus = lancer(elf, port, "--vitesse", 0, "--duree", duree, "--tau", tau,
                       "--bascules", ",".join(map(str, bascules)))
    octets = bytearray()
    try:
        fd = ouvrir(port)
        fin = time.monotonic() + delai
        try:
            while time.monotonic() < fin:
                pret, _, _ = select.select([fd], [], [], 0.5)
                if not pret:
                    continue
                try:
                    morceau = os.read(fd, 4096)
                except OSError:  # the board's end closed: the simulated time is over
                    break
                if not morceau:
                    break
                octets += morceau
        finally:
            os.close(fd)
        processus.wait(20)
    finally:
        if processus.poll() is None:
            processus.kill()
            processus.wait()
    return bytes(octets)


FORME = re.compile(r"(\d+)\.(\d{3}) (\d+)\.(\d{3})")


def defauts(octets, duree, tau, bascules):
    """What is wrong with a board's stream, as a list of texts (empty: the stream is right)."""
    try:
        texte = octets.decode("ascii")
    except UnicodeDecodeError:
        return ["the stream is not ASCII text (wrong baud rate?)"]
    lignes = texte.split("\n")[:-1]  # a line counts once its line feed has come
    if not lignes or lignes[0] != "Ok":
        return [f"the stream does not start with the ready line Ok: {texte[:40]!r}"]
    echantillons = lignes[1:]
    attendus = int((duree - 0.2) * 1000 / PERIODE_MS)  # the last ones may be cut at the end
    if len(echantillons) < attendus:
        return [f"{len(echantillons)} sample lines in {duree} s, fewer than {attendus}"]
    fautes = []
    t0 = None
    for i, ligne in enumerate(echantillons):
        forme = FORME.fullmatch(ligne)
        if not forme:
            fautes.append(f"sample line {i + 1} is not 'time voltage' with three decimals: {ligne!r}")
            break
        t_ms = int(forme[1]) * 1000 + int(forme[2])
        u = int(forme[3]) + int(forme[4]) / 1000
        if t0 is None:
            t0 = t_ms
            if t0 > PERIODE_MS:
                fautes.append(f"the first sample is at {t_ms} ms, not at the start")
        if t_ms != t0 + PERIODE_MS * i:
            fautes.append(f"sample line {i + 1} is off the {PERIODE_MS} ms grid: {ligne!r}")
            break
        t = t_ms / 1000
        bornes = [tension(t + d, tau, bascules) for d in (0, RETARD_MAXI / 2, RETARD_MAXI)]
        # The converter truncates, the sketch truncates to the millivolt.
        if not min(bornes) - PAS - 0.001 <= u <= max(bornes) + 0.001:
            fautes.append(f"sample line {i + 1}: {u:.3f} V, the input was {min(bornes):.4f} to {max(bornes):.4f} V")
            break
    return fautes
