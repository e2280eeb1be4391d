/* The emulated ATmega328P's flash, as strict as a chip's where a bootloader writes it: see
 * memoire_flash.c. Test-only (libsimavr, GPL). */
#pragma once

#include <stdint.h>

#include <simavr/sim_avr.h>

#define TAILLE_FLASH 32768
#define TAILLE_PAGE 128

/* Where the boot section starts: the bootloader's lowest page, the flash's size without one. */
extern uint32_t debut_boot;

/* Loads the bootloader (Intel HEX) into its section; exits the program when it cannot. */
void charger_chargeur(avr_t *avr, const char *chemin);

/* Keeps the flash in the file `chemin`: the application's part read back from it when it holds a
 * whole flash, then all of it written; each page the bootloader writes is written back. */
void ouvrir_memoire(avr_t *avr, const char *chemin);

/* Puts the strict flash before simavr's own and sets the stack pointer at each reset, as the chip's
 * reset leaves it (simavr zeroes it with the other I/O registers, and Optiboot, trusting the chip,
 * does not set it). 0 when simavr's part has no flash module. */
int installer_flash_stricte(avr_t *avr);

/* The stack pointer at the end of the RAM. */
void pile_au_reset(avr_t *avr);
