#!/usr/bin/env python3
"""How long tauvolt-carte takes to program the voltmeter on the emulated Uno, per bootloader.

    python3 bench/programmation_carte.py [--tours N] [--build build]

For each bootloader (Optiboot at 115200 bauds; the older Nano bootloader at 57600 bauds, found by
trying 115200 first as tauvolt-carte does, and with --vitesse 57600 given), the emulated board
(tests/firmware/carte_emulee, real time) starts erased and `tauvolt-carte programmer` writes and
verifies the voltmeter N times: the median and the extremes of the wall time, from the tool's start
to its exit (the reset, the bootloader's LED flashes, the search, every page written and read
back). Then the time from reopening the programmed board's port to its "Ok" line (the bootloader's
wait, then the sketch's start). Needs the build's firmware targets (cmake --build BUILD --target
tauvolt_carte); not a test.
"""

import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(RACINE, "tests", "firmware"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tours", type=int, default=5)
    p.add_argument("--build", default=os.path.join(RACINE, "build"))
    a = p.parse_args()
    os.environ["TAUVOLT_CARTE_EMULEE"] = os.path.join(a.build, "tests", "firmware", "carte_emulee")
    import carte  # noqa: E402  (reads the variable above)

    elf = os.path.join(a.build, "firmware", "voltmetre.elf")
    outil = os.path.join(a.build, "tauvolt-carte")
    chargeurs = (
        ("Optiboot, 115200 bauds", os.path.join(a.build, "tests", "firmware", "optiboot_atmega328p.hex"), []),
        ("ATmegaBOOT, 57600 bauds, found after 115200",
         "/usr/share/arduino/hardware/arduino/avr/bootloaders/atmega/ATmegaBOOT_168_atmega328.hex", []),
        ("ATmegaBOOT, --vitesse 57600",
         "/usr/share/arduino/hardware/arduino/avr/bootloaders/atmega/ATmegaBOOT_168_atmega328.hex",
         ["--vitesse", "57600"]),
    )
    dossier = tempfile.mkdtemp(prefix="tauvolt-bench-carte-")
    try:
        for nom, chargeur, options in chargeurs:
            durees, ok = [], []
            for _ in range(a.tours):
                port = os.path.join(dossier, "carte")
                processus = carte.lancer(elf, port, "--vierge", "--chargeur", chargeur)
                try:
                    debut = time.monotonic()
                    r = subprocess.run([outil, "programmer", port, *options], capture_output=True, text=True)
                    durees.append(time.monotonic() - debut)
                    if r.returncode != 0:
                        sys.exit(f"{nom}: {r.stderr.strip()}")
                    fd = carte.ouvrir(port)
                    debut, recu = time.monotonic(), b""
                    while b"Ok\n" not in recu and time.monotonic() - debut < 10:
                        if select.select([fd], [], [], 0.05)[0]:
                            recu += os.read(fd, 4096)
                    ok.append(time.monotonic() - debut)
                    os.close(fd)
                finally:
                    processus.kill()
                    processus.wait()
                    processus.stdout.close()
            print(f"{nom}: programmed and verified in {statistics.median(durees):.2f} s "
                  f"(min {min(durees):.2f}, max {max(durees):.2f}, {a.tours} runs); "
                  f"\"Ok\" {statistics.median(ok):.2f} s after reopening")
    finally:
        shutil.rmtree(dossier, True)


if __name__ == "__main__":
    main()
