#pragma once
// Every way the application writes a number as text, in one place. All use a decimal point
// whatever the locale and round from the exact binary value. Pure; any thread.

#include <QString>
#include <string>

// The number text form of the text exports and the Options dialog's rewritten interval: the
// shortest decimal text that reads back to the same double, a whole value keeping one decimal
// ("2.0"), exponent form below 1e-4 and from 1e16 on with a signed exponent of at least two digits
// ("1e-05", "1.5e+16").
std::string texte_nombre(double x);

// v written with exactly `decimales` decimals; a negative value that rounds to zero keeps its
// minus sign (readouts, hover read-out, cursors).
QString texte_decimales(double v, int decimales);

// Fixed-point with two decimals, minus sign kept: 2.10, -3.46 (E and tau).
QString texte_deux_decimales(double v);

// Two decimals for an instant (the law's origin t0): a value that rounds to zero is written 0.00,
// since "-0.00 s" tells the reader nothing but looks like a fault.
QString texte_instant(double t);

// Rounded to three decimals (ties to even), then its shortest form with at least one decimal:
// 2.1, 3.0, 1.575 (values written on the detached chart).
QString texte_trois_decimales_court(double v);

// An uncertainty: two significant digits in fixed notation, the rounded value deciding the place
// (0.012, 0.0043, 1.2, 24, 0.000012); 0 is written 0.
QString texte_incertitude(double u);

// The decimals that put a value's last digit at the place of its uncertainty's second significant
// digit, once u is rounded (u = 0.034: 3; u = 0.0996: 2, as u reads 0.10); two without a usable u.
int decimales_selon_incertitude(double u);

// v ending at that place (at most nine decimals); a value that rounds to zero there is written
// without a minus sign ("-0.000 s" would read as a fault). Two decimals without a usable u.
QString texte_selon_place(double v, double u);
