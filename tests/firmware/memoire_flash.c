/* The emulated ATmega328P's flash as strict as a chip's where a bootloader writes it (see
 * carte_emulee.c): the bootloader in its boot section, locked against SPM; a page erase or write that
 * keeps SPMEN busy for 4 ms, RWWSB too in the section read while written, an SPM while one runs
 * ignored; the flash kept in a file, page by page as the bootloader writes it. Test-only, like the
 * emulated board (libsimavr, GPL). One thread: the emulated board's.
 */
#define _GNU_SOURCE
#include "memoire_flash.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <simavr/avr_flash.h>
#include <simavr/sim_cycle_timers.h>
#include <simavr/sim_hex.h>
#include <simavr/sim_io.h>

#define FREQUENCE 16000000.0
/* SPMCSR's data-space address, and its bits. */
#define SPMCSR 0x57
#define SPMEN 0x01
#define PGERS 0x02
#define PGWRT 0x04
#define RWWSRE 0x10
#define RWWSB 0x40
#define DEBUT_NRWW 0x7000 /* the section the CPU cannot read while it is written */
#define DUREE_ECRITURE_PAGE 0.004

uint32_t debut_boot = TAILLE_FLASH;

static avr_t *avr;
static int memoire = -1;
static avr_io_t protection;
static avr_io_t *module_flash;
static int ecriture_en_cours;

static avr_cycle_count_t fin_ecriture(avr_t *a, avr_cycle_count_t quand, void *param)
{
    (void)quand;
    (void)param;
    a->data[SPMCSR] &= (uint8_t)~SPMEN;
    ecriture_en_cours = 0;
    return 0;
}

static void sauver_page(uint32_t adresse)
{
    if (memoire >= 0 && pwrite(memoire, avr->flash + adresse, TAILLE_PAGE, adresse) != TAILLE_PAGE)
        perror("carte_emulee: --memoire");
}

/* Every SPM comes here before simavr's flash, which is laxer than a chip: the boot section is
 * locked, a page erase or write lasts 4 ms (SPMEN stays set, RWWSB too in the section read while
 * written), and an SPM while one runs is ignored. */
static int spm_strict(struct avr_io_t *io, uint32_t ctl, void *param)
{
    (void)io;
    if (ctl != AVR_IOCTL_FLASH_SPM)
        return -1;
    uint8_t r = avr->data[SPMCSR];
    uint32_t z = avr->data[30] | ((uint32_t)avr->data[31] << 8);
    int page = (r & SPMEN) && (r & (PGERS | PGWRT));
    if (ecriture_en_cours)
        return 0;
    if (page && z >= debut_boot) {
        avr->data[SPMCSR] &= (uint8_t)~(SPMEN | PGERS | PGWRT);
        return 0;
    }
    int resultat = module_flash->ioctl(module_flash, ctl, param);
    if (page) {
        avr->data[SPMCSR] |= SPMEN | (z < DEBUT_NRWW ? RWWSB : 0);
        ecriture_en_cours = 1;
        avr_cycle_timer_register(avr, (avr_cycle_count_t)(FREQUENCE * DUREE_ECRITURE_PAGE), fin_ecriture, NULL);
        sauver_page(z & ~(uint32_t)(TAILLE_PAGE - 1));
    } else if ((r & SPMEN) && (r & RWWSRE)) {
        avr->data[SPMCSR] &= (uint8_t)~RWWSB;
    }
    return resultat;
}

void pile_au_reset(avr_t *a)
{
    a->data[0x5D] = (uint8_t)(a->ramend & 0xFF);
    a->data[0x5E] = (uint8_t)(a->ramend >> 8);
}

static void reset_strict(struct avr_io_t *io)
{
    (void)io;
    pile_au_reset(avr);
    ecriture_en_cours = 0;
}

static avr_io_t *module(const char *genre)
{
    for (avr_io_t *io = avr->io_port; io; io = io->next)
        if (!strcmp(io->kind, genre))
            return io;
    return NULL;
}

/* The bootloader into its section, which starts at its lowest address. */
void charger_chargeur(avr_t *a, const char *chemin)
{
    avr = a;
    ihex_chunk_p morceaux = NULL;
    int n = read_ihex_chunks(chemin, &morceaux);
    if (n <= 0) {
        fprintf(stderr, "carte_emulee: cannot read the bootloader %s\n", chemin);
        exit(1);
    }
    for (int i = 0; i < n; i++) {
        if (morceaux[i].baseaddr + morceaux[i].size > TAILLE_FLASH) {
            fprintf(stderr, "carte_emulee: the bootloader %s runs past the end of the flash\n", chemin);
            exit(1);
        }
        memcpy(avr->flash + morceaux[i].baseaddr, morceaux[i].data, morceaux[i].size);
        if (morceaux[i].baseaddr < debut_boot)
            debut_boot = morceaux[i].baseaddr & ~(uint32_t)(TAILLE_PAGE - 1);
    }
    free_ihex_chunks(morceaux);
}

/* The flash kept in a file: the application's part read back, then all of it written. */
void ouvrir_memoire(avr_t *a, const char *chemin)
{
    avr = a;
    memoire = open(chemin, O_RDWR | O_CREAT, 0644);
    if (memoire < 0) {
        perror("carte_emulee: --memoire");
        exit(1);
    }
    unsigned char lue[TAILLE_FLASH];
    if (pread(memoire, lue, TAILLE_FLASH, 0) == TAILLE_FLASH)
        memcpy(avr->flash, lue, debut_boot);
    if (pwrite(memoire, avr->flash, TAILLE_FLASH, 0) != TAILLE_FLASH) {
        perror("carte_emulee: --memoire");
        exit(1);
    }
}

int installer_flash_stricte(avr_t *a)
{
    avr = a;
    module_flash = module("flash");
    if (!module_flash)
        return 0;
    protection.kind = "protection";
    protection.ioctl = spm_strict;
    protection.reset = reset_strict;
    avr_register_io(avr, &protection); /* first in the list: SPM reaches it before the flash */
    return 1;
}
