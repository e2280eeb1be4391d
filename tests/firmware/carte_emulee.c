/* An Arduino Uno for the tests: simavr runs the built sketch on an emulated ATmega328P at 16 MHz,
 * injects on A0 the voltage of a resistor-capacitor circuit computed from the simulated clock, and
 * bridges the board's UART to a pseudo-terminal that a program opens as it would open the board's
 * USB serial port.
 *
 *   carte_emulee SKETCH.elf PORT [--tau S] [--alimentation V] [--bascules T1,T2,...] [--broche]
 *                [--vitesse X] [--bauds B] [--duree S]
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
 * fast as real time (1 by default; 0: as fast as the computer goes). --bauds is the rate the
 * program on the other end reads at (115200): a sketch sending at another rate is read as garbage,
 * as a real serial link would read it. --duree ends the program after S seconds of simulated time
 * since the reset, closing the terminal (the reader then sees the end of its input).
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
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <simavr/sim_avr.h>
#include <simavr/sim_elf.h>
#include <simavr/avr_adc.h>
#include <simavr/avr_ioport.h>
#include <simavr/avr_uart.h>

#define FREQUENCE 16000000.0
#define REFERENCE_MV 5000
/* Data-space addresses of the ATmega328P's USART0 rate registers. */
#define UCSR0A 0xC0
#define UBRR0L 0xC4
#define UBRR0H 0xC5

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
static double bauds_hote = 115200.0;
static double duree = 0; /* 0: no end */

/* Bytes from the program to the board, fed to the UART one at a time. */
static unsigned char entree[256];
static size_t entree_debut, entree_fin;
static int uart_pret = 1;
static avr_cycle_count_t prochain_octet;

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

static void uart_xon(struct avr_irq_t *irq, uint32_t valeur, void *param)
{
    (void)irq; (void)valeur; (void)param;
    uart_pret = 1;
}

static void uart_xoff(struct avr_irq_t *irq, uint32_t valeur, void *param)
{
    (void)irq; (void)valeur; (void)param;
    uart_pret = 0;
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
                    "[--broche] [--vitesse X] [--bauds B] [--duree S]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    if (argc < 3)
        usage();
    const char *elf = argv[1];
    lien = argv[2];
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "--broche"))
            par_broche = 1;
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
            bauds_hote = atof(argv[++i]);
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

    elf_firmware_t f;
    memset(&f, 0, sizeof f);
    if (elf_read_firmware(elf, &f)) {
        fprintf(stderr, "carte_emulee: cannot read %s\n", elf);
        return 1;
    }
    avr = avr_make_mcu_by_name("atmega328p");
    if (!avr) {
        fprintf(stderr, "carte_emulee: simavr has no atmega328p\n");
        return 1;
    }
    avr_init(avr);
    avr->log = LOG_NONE;
    avr_load_firmware(avr, &f);
    avr->frequency = (uint32_t)FREQUENCE;
    avr->vcc = avr->avcc = avr->aref = REFERENCE_MV;

    uint32_t drapeaux = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &drapeaux);
    drapeaux &= ~(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &drapeaux);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), octet_sortant, NULL);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON), uart_xon, NULL);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XOFF), uart_xoff, NULL);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_ADC_GETIRQ, ADC_IRQ_OUT_TRIGGER), conversion, avr);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('D'), IOPORT_IRQ_PIN7), broche_charge, NULL);

    int esclave;
    char nom[256];
    struct termios brut;
    memset(&brut, 0, sizeof brut);
    cfmakeraw(&brut);
    cfsetspeed(&brut, B115200);
    if (openpty(&maitre, &esclave, nom, &brut, NULL) < 0) {
        perror("carte_emulee: openpty");
        return 1;
    }
    close(esclave); /* nobody holds the port yet */
    fcntl(maitre, F_SETFL, fcntl(maitre, F_GETFL) | O_NONBLOCK);
    unlink(lien);
    if (symlink(nom, lien) < 0) {
        perror("carte_emulee: symlink");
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
        avr_reset(avr);
        avr->vcc = avr->avcc = avr->aref = REFERENCE_MV;
        cycle_reset = avr->cycle;
        alimente = 0;
        t_etat = 0.0;
        v_etat = 0.0;
        prochaine_bascule = 0;
        bascule_demandee = 0;
        entree_debut = entree_fin = 0;
        uart_pret = 1;
        prochain_octet = avr->cycle;
        printf("reset\n");
        fflush(stdout);
        double depart = maintenant();

        while (!fin) {
            /* One millisecond of the board's life, then the link and the clock. */
            avr_cycle_count_t tranche = avr->cycle + (avr_cycle_count_t)(FREQUENCE / 1000);
            while (avr->cycle < tranche) {
                int etat = avr_run(avr);
                if (etat == cpu_Done || etat == cpu_Crashed) {
                    fprintf(stderr, "carte_emulee: the sketch stopped (state %d)\n", etat);
                    unlink(lien);
                    return 1;
                }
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
            if (!port_ouvert())
                break; /* the program closed the port: back to reset */
            if (entree_fin < sizeof entree) {
                ssize_t n = read(maitre, entree + entree_fin, sizeof entree - entree_fin);
                if (n > 0)
                    entree_fin += (size_t)n;
            }
            /* One byte at most per byte time at 115200 bauds (87 us). */
            if (entree_debut < entree_fin && uart_pret && avr->cycle >= prochain_octet) {
                avr_raise_irq(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT), entree[entree_debut++]);
                prochain_octet = avr->cycle + (avr_cycle_count_t)(FREQUENCE * 10 / 115200);
                if (entree_debut == entree_fin)
                    entree_debut = entree_fin = 0;
            }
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
