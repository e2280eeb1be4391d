/* An Arduino Uno for the tests: simavr runs the built sketch on an emulated ATmega328P at 16 MHz,
 * injects on A0 the voltage of a resistor-capacitor circuit computed from the simulated clock, and
 * bridges the board's UART to a pseudo-terminal that a program opens as it would open the board's
 * USB serial port.
 *
 *   carte_emulee SKETCH.elf PORT [--tau S] [--alimentation V] [--bascules T1,T2,...] [--broche]
 *                [--vitesse X] [--bauds B] [--duree S] [--chargeur BOOT.hex] [--vierge] [--memoire FICHIER]
 *
 * PORT becomes a symbolic link to the pseudo-terminal. Like an Uno, whose USB bridge resets the
 * microcontroller when a program opens the port, the board is held in reset while no program
 * holds the terminal, and restarts from reset each time one opens it.
 *
 * The circuit: the capacitor (time constant --tau, 2 s by default) starts empty, fed through the
 * resistor by 0 V. A manual switch flips between 0 V and the supply (--alimentation, 5 V) at the
 * times --bascules, in seconds of simulated time since the reset; with --broche, the resistor is fed
 * by the sketch's charge pin (digital 7, PD7) instead. SIGUSR1 flips the manual switch at once, as a
 * pupil does once the recording runs. The simulated time runs --vitesse times as
 * fast as real time (1 by default; 0: as fast as the computer goes). The program on the other end
 * talks at the rate it set on the terminal; --bauds B imposes a rate instead. Bytes at a rate more
 * than 5 % away from the board's are garbage both ways, as on a real serial link. --duree ends the
 * program after S seconds of simulated time since the reset, closing the terminal (the reader then
 * sees the end of its input).
 *
 * As strict as a chip where a bootloader meets it: --chargeur loads a bootloader (Intel HEX) into
 * the boot section it starts at, and the board starts there at each reset, as the BOOTRST fuse makes
 * it (an external reset, the port's opening, is flagged in MCUSR; a watchdog reset is not). The boot
 * section cannot be erased nor written by SPM (the lock bits of a programmed Uno), a page erase or
 * write keeps SPMEN busy for 4 ms, an SPM while busy is ignored, and the receiver holds three bytes:
 * a byte arriving while three are unread is lost. --vierge starts with an erased flash (a board that
 * has never been programmed; SKETCH.elf is then not loaded). --memoire keeps the flash in FICHIER
 * (read at start when it exists, each page written back as the board writes it), so that a board
 * killed in the middle of its programming comes back as it was left. CARTE_EMULEE_JOURNAL=1 in the
 * environment prints simavr's trace (the bootloader's SPM, the UART's settings, a crash).
 *
 * Standard output gets one line per event, for the tests: "reset", "charge T" and "decharge T"
 * (T: the switch time in seconds of simulated time since the reset, to the microsecond).
 *
 * Test-only: this program links libsimavr (GPL) and is never installed nor shipped.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <simavr/sim_avr.h>
#include <simavr/sim_elf.h>
#include <simavr/avr_adc.h>
#include <simavr/avr_ioport.h>
#include <simavr/avr_uart.h>
#include <simavr/sim_cycle_timers.h>

#include "memoire_flash.h"

#define FREQUENCE 16000000.0
#define REFERENCE_MV 5000
/* Data-space addresses of the ATmega328P's USART0 rate registers. */
#define UCSR0A 0xC0
#define UBRR0L 0xC4
#define UBRR0H 0xC5
/* ...of MCUSR, and its external reset flag. */
#define MCUSR 0x54
#define EXTRF 0x02
#define RECEPTION_MAXI 3 /* two in the receive buffer, one in the shift register */

static avr_t *avr;
static int maitre = -1;
static const char *lien;
static volatile sig_atomic_t fin;
static volatile sig_atomic_t bascule_demandee;

/* The circuit. */
static double tau = 2.0, alimentation = 5.0;
static double bascules[64];
static int nb_bascules, prochaine_bascule;
static int par_broche;
static int alimente;      /* the resistor's far end: 1 at the supply, 0 at 0 V */
static double t_etat;     /* since that time (s since the reset)... */
static double v_etat;     /* ...when the capacitor held that voltage */
static avr_cycle_count_t cycle_reset;

static double vitesse = 1.0;
static double bauds_impose = 0; /* 0: the rate set on the terminal */
static double bauds_hote = 115200.0;
static double duree = 0; /* 0: no end */
static char nom_terminal[256];

static int vierge;

/* Bytes from the program to the board, fed to the UART one at a time. */
static unsigned char entree[4096];
static size_t entree_debut, entree_fin;
static int reception_armee;
static avr_uart_t *uart0;

static double temps(void) { return (double)(avr->cycle - cycle_reset) / FREQUENCE; }

static double tension(double t)
{
    double cible = alimente ? alimentation : 0.0;
    return cible + (v_etat - cible) * exp(-(t - t_etat) / tau);
}

static void basculer(int a, double t)
{
    if (a == alimente)
        return;
    v_etat = tension(t);
    t_etat = t;
    alimente = a;
    printf("%s %.6f\n", a ? "charge" : "decharge", t);
    fflush(stdout);
}

/* The manual switch flips at its exact times, whenever the circuit is next looked at. */
static void appliquer_bascules(double t)
{
    while (!par_broche && prochaine_bascule < nb_bascules && bascules[prochaine_bascule] <= t) {
        basculer(!alimente, bascules[prochaine_bascule]);
        prochaine_bascule++;
    }
}

/* A conversion starts: A0 gets the capacitor's voltage of this instant. simavr turns millivolts
 * into a code as mV * 1023 / reference; the value given makes that code the one a real ATmega
 * gives, floor(V * 1024 / reference). */
static void conversion(struct avr_irq_t *irq, uint32_t valeur, void *param)
{
    (void)irq;
    (void)valeur;
    double t = temps();
    appliquer_bascules(t);
    double v = tension(t);
    long code = (long)floor(v * 1000.0 * 1024.0 / REFERENCE_MV);
    if (code < 0)
        code = 0;
    if (code > 1023)
        code = 1023;
    uint32_t mv = (uint32_t)((code * REFERENCE_MV + 1022) / 1023);
    avr_raise_irq(avr_io_getirq((avr_t *)param, AVR_IOCTL_ADC_GETIRQ, ADC_IRQ_ADC0), mv);
}

static void broche_charge(struct avr_irq_t *irq, uint32_t valeur, void *param)
{
    (void)irq;
    (void)param;
    if (par_broche)
        basculer(valeur != 0, temps());
}

/* The sketch's rate, from the USART registers. */
static double bauds_carte(void)
{
    unsigned ubrr = avr->data[UBRR0L] | ((avr->data[UBRR0H] & 0x0F) << 8);
    int double_vitesse = avr->data[UCSR0A] & 0x02;
    return FREQUENCE / ((double_vitesse ? 8.0 : 16.0) * (ubrr + 1));
}

/* A byte from the board: to the terminal, unless nobody reads it. A rate more than 5 % away from
 * the reader's garbles it, as on a real link. */
static void octet_sortant(struct avr_irq_t *irq, uint32_t valeur, void *param)
{
    (void)irq;
    (void)param;
    unsigned char c = (unsigned char)valeur;
    if (fabs(bauds_carte() / bauds_hote - 1.0) > 0.05)
        c = (unsigned char)(0x80 | (c >> 1));
    for (;;) {
        ssize_t n = write(maitre, &c, 1);
        if (n == 1)
            return;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            /* The reader is behind: the board waits, as a USB bridge's buffer holds it. */
            struct pollfd p = {maitre, POLLOUT, 0};
            if (poll(&p, 1, 100) > 0 && !(p.revents & POLLHUP))
                continue;
        }
        return;
    }
}

static double vitesse_termios(speed_t v)
{
    switch (v) {
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

/* The rate the program set on its end of the terminal (the master side keeps settings of its own,
 * so the slave side is opened for the moment it takes to read them). */
static void lire_bauds_hote(void)
{
    if (bauds_impose > 0) {
        bauds_hote = bauds_impose;
        return;
    }
    int fd = open(nom_terminal, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    struct termios t;
    if (tcgetattr(fd, &t) == 0 && vitesse_termios(cfgetospeed(&t)) > 0)
        bauds_hote = vitesse_termios(cfgetospeed(&t));
    close(fd);
}

static int bauds_concordants(void) { return fabs(bauds_carte() / bauds_hote - 1.0) <= 0.05; }

static avr_cycle_count_t duree_octet(void) { return (avr_cycle_count_t)(FREQUENCE * 10 / bauds_hote); }

/* The next byte from the program reaches the receiver one byte time after the previous one, whether
 * or not the board has read those before: past three unread, it is lost, as a chip's overrun loses
 * it. */
static avr_cycle_count_t recevoir_octet(avr_t *a, avr_cycle_count_t quand, void *param)
{
    (void)param;
    if (entree_debut == entree_fin) {
        reception_armee = 0;
        return 0;
    }
    unsigned char c = entree[entree_debut++];
    if (entree_debut == entree_fin)
        entree_debut = entree_fin = 0;
    if (!bauds_concordants())
        c = (unsigned char)(0x80 | (c >> 1));
    if (((uart0->input.write - uart0->input.read) & (uart_fifo_fifo_size - 1)) < RECEPTION_MAXI)
        avr_raise_irq(avr_io_getirq(a, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT), c);
    return quand + duree_octet();
}

static void armer_reception(void)
{
    if (!reception_armee && entree_debut < entree_fin) {
        reception_armee = 1;
        avr_cycle_timer_register(avr, duree_octet(), recevoir_octet, NULL);
    }
}

static double maintenant(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

/* Whether a program holds the terminal open: the master side reports a hang-up while none does. */
static int port_ouvert(void)
{
    struct pollfd p = {maitre, 0, 0};
    return poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

/* Whether a program closed the terminal since the last look, even if it opened it again at once
 * (a quick close and open still resets an Uno: DTR falls and rises). Only a program that opened it
 * for writing counts: this program's own looks at the settings open it read-only. */
static int veille = -1;
static int port_referme(void)
{
    char evenements[4096];
    int referme = 0;
    while (read(veille, evenements, sizeof evenements) > 0)
        referme = 1;
    return referme;
}

static void demander_bascule(int signal)
{
    (void)signal;
    bascule_demandee = 1;
}

static void arreter(int signal)
{
    (void)signal;
    fin = 1;
}

static void usage(void)
{
    fprintf(stderr, "usage: carte_emulee SKETCH.elf PORT [--tau S] [--alimentation V] [--bascules T1,T2,...] "
                    "[--broche] [--vitesse X] [--bauds B] [--duree S] [--chargeur BOOT.hex] [--vierge] "
                    "[--memoire FICHIER]\n");
    exit(2);
}

/* The circuit and the link as a reset leaves them; the board's clock starts again. */
static void apres_reset(void)
{
    avr->vcc = avr->avcc = avr->aref = REFERENCE_MV;
    cycle_reset = avr->cycle;
    alimente = 0;
    t_etat = 0.0;
    v_etat = 0.0;
    prochaine_bascule = 0;
    bascule_demandee = 0;
    reception_armee = 0;
    printf("reset\n");
    fflush(stdout);
}

int main(int argc, char **argv)
{
    if (argc < 3)
        usage();
    const char *elf = argv[1];
    const char *chargeur = NULL, *chemin_memoire = NULL;
    lien = argv[2];
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "--broche"))
            par_broche = 1;
        else if (!strcmp(argv[i], "--vierge"))
            vierge = 1;
        else if (i + 1 >= argc)
            usage();
        else if (!strcmp(argv[i], "--tau"))
            tau = atof(argv[++i]);
        else if (!strcmp(argv[i], "--alimentation"))
            alimentation = atof(argv[++i]);
        else if (!strcmp(argv[i], "--vitesse"))
            vitesse = atof(argv[++i]);
        else if (!strcmp(argv[i], "--duree"))
            duree = atof(argv[++i]);
        else if (!strcmp(argv[i], "--bauds"))
            bauds_hote = bauds_impose = atof(argv[++i]);
        else if (!strcmp(argv[i], "--chargeur"))
            chargeur = argv[++i];
        else if (!strcmp(argv[i], "--memoire"))
            chemin_memoire = argv[++i];
        else if (!strcmp(argv[i], "--bascules")) {
            char *s = argv[++i];
            while (*s && nb_bascules < 64) {
                char *fin_nombre;
                bascules[nb_bascules++] = strtod(s, &fin_nombre);
                if (fin_nombre == s)
                    usage();
                s = *fin_nombre == ',' ? fin_nombre + 1 : fin_nombre;
            }
        } else
            usage();
    }
    if (!(tau > 0))
        usage();

    avr = avr_make_mcu_by_name("atmega328p");
    if (!avr) {
        fprintf(stderr, "carte_emulee: simavr has no atmega328p\n");
        return 1;
    }
    avr_init(avr);
    avr->log = getenv("CARTE_EMULEE_JOURNAL") ? LOG_TRACE : LOG_NONE;
    memset(avr->flash, 0xFF, avr->flashend + 1);
    if (!vierge) {
        elf_firmware_t f;
        memset(&f, 0, sizeof f);
        if (elf_read_firmware(elf, &f)) {
            fprintf(stderr, "carte_emulee: cannot read %s\n", elf);
            return 1;
        }
        avr_load_firmware(avr, &f);
    }
    if (chargeur)
        charger_chargeur(avr, chargeur);
    if (chemin_memoire)
        ouvrir_memoire(avr, chemin_memoire);
    avr->codeend = avr->flashend;
    avr->reset_pc = chargeur ? debut_boot : 0; /* BOOTRST */
    avr->frequency = (uint32_t)FREQUENCE;
    avr->vcc = avr->avcc = avr->aref = REFERENCE_MV;

    for (avr_io_t *io = avr->io_port; io; io = io->next)
        if (!strcmp(io->kind, "uart") && ((avr_uart_t *)io)->name == '0')
            uart0 = (avr_uart_t *)io;
    if (!uart0 || !installer_flash_stricte(avr)) {
        fprintf(stderr, "carte_emulee: simavr's atmega328p lacks its flash or its UART\n");
        return 1;
    }

    uint32_t drapeaux = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &drapeaux);
    drapeaux &= ~(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &drapeaux);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), octet_sortant, NULL);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_ADC_GETIRQ, ADC_IRQ_OUT_TRIGGER), conversion, avr);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('D'), IOPORT_IRQ_PIN7), broche_charge, NULL);

    int esclave;
    struct termios brut;
    memset(&brut, 0, sizeof brut);
    cfmakeraw(&brut);
    cfsetspeed(&brut, B115200);
    if (openpty(&maitre, &esclave, nom_terminal, &brut, NULL) < 0) {
        perror("carte_emulee: openpty");
        return 1;
    }
    close(esclave); /* nobody holds the port yet */
    fcntl(maitre, F_SETFL, fcntl(maitre, F_GETFL) | O_NONBLOCK);
    unlink(lien);
    if (symlink(nom_terminal, lien) < 0) {
        perror("carte_emulee: symlink");
        return 1;
    }
    veille = inotify_init1(IN_NONBLOCK);
    if (veille < 0 || inotify_add_watch(veille, nom_terminal, IN_CLOSE_WRITE) < 0) {
        perror("carte_emulee: inotify");
        return 1;
    }
    signal(SIGTERM, arreter);
    signal(SIGINT, arreter);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGUSR1, demander_bascule);

    while (!fin) {
        /* In reset until a program opens the port. */
        while (!fin && !port_ouvert())
            usleep(2000);
        if (fin)
            break;
        port_referme(); /* the closes before this opening are behind us */
        /* What the board sent while no program held the port is lost, as a USB bridge loses it. */
        tcflush(maitre, TCOFLUSH);
        avr_reset(avr);
        avr->data[MCUSR] |= EXTRF; /* the reset pin, pulled by the port's opening */
        entree_debut = entree_fin = 0;
        lire_bauds_hote();
        apres_reset();
        double depart = maintenant();
        unsigned tranches = 0;

        while (!fin) {
            /* One millisecond of the board's life, then the link and the clock. A watchdog reset
             * on the way sets simavr's cycle counter back to zero. */
            avr_cycle_count_t debut = avr->cycle;
            while (avr->cycle >= debut && avr->cycle - debut < (avr_cycle_count_t)(FREQUENCE / 1000)) {
                int etat = avr_run(avr);
                /* An erased application runs through its erased words into the bootloader, which
                 * starts it again by a call that never returns: on a chip the stack pointer then
                 * wraps harmlessly, simavr stops at the first push below the RAM. */
                if (avr->pc == debut_boot)
                    pile_au_reset(avr);
                if (etat == cpu_Done || etat == cpu_Crashed) {
                    fprintf(stderr, "carte_emulee: the sketch stopped (state %d)\n", etat);
                    unlink(lien);
                    return 1;
                }
            }
            if (avr->cycle < debut) {
                apres_reset();
                depart = maintenant();
                armer_reception();
            }
            appliquer_bascules(temps());
            if (bascule_demandee && !par_broche) {
                bascule_demandee = 0;
                basculer(!alimente, temps());
            }
            if (duree > 0 && temps() >= duree) {
                fin = 1;
                break;
            }
            if (!port_ouvert() || port_referme())
                break; /* the program closed the port: back to reset */
            if (++tranches % 5 == 0)
                lire_bauds_hote();
            if (entree_fin < sizeof entree) {
                ssize_t n = read(maitre, entree + entree_fin, sizeof entree - entree_fin);
                if (n > 0)
                    entree_fin += (size_t)n;
            }
            armer_reception();
            if (vitesse > 0) {
                double avance = temps() / vitesse - (maintenant() - depart);
                if (avance > 0.002)
                    usleep((useconds_t)(avance * 1e6));
            }
        }
    }
    unlink(lien);
    close(maitre);
    return 0;
}
