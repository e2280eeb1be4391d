/*
 * Turns doubles into text, mostly through std::to_chars, which ignores the locale and so keeps a
 * decimal point. texte_nombre lays out the shortest digits that read back to the same double,
 * while the other writers round to a chosen number of decimals. Those that depend on an
 * uncertainty go through deux_chiffres, which rounds it before its decimal exponent is taken, so a
 * value and its uncertainty end at the same place. The functions share no state and can be called
 * in any order.
 */
#include "core/texte_nombre.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

std::string texte_nombre(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";

    // The scientific form of to_chars gives the shortest round-trip digits and the decimal
    // exponent; the layout is then chosen from the exponent alone.
    char sci[40];
    // The longest output is about 24 characters (sign, 17 digits, point, three-digit exponent), so
    // the conversion cannot run out of room.
    const char* const fin_sci = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific).ptr;
    const char* c = sci;
    const bool negatif = *c == '-';
    if (negatif) ++c;
    char chiffres[24];
    int n = 0;
    // Collects the digits without the point and stops on the 'e': 1250 arrives as "1.25e+03" and
    // leaves "125", n = 3.
    for (; *c != 'e'; ++c)
        if (*c != '.') chiffres[n++] = *c;
    int exposant = 0;
    // from_chars accepts a minus sign but not a plus, so only the plus is skipped.
    std::from_chars(c + (c[1] == '+' ? 2 : 1), fin_sci, exposant);

    // At most 17 digits, 16 leading zeros and a few signs: 64 characters are plenty.
    char sortie[64];
    char* p = sortie;
    if (negatif) *p++ = '-';
    if (exposant < -4 || exposant >= 16) {
        *p++ = chiffres[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, chiffres + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'e';
        *p++ = exposant < 0 ? '-' : '+';
        const int a = exposant < 0 ? -exposant : exposant;
        // to_chars does not pad, so the zero gives two digits (1e-05); three-digit exponents pass
        // unchanged.
        if (a < 10) *p++ = '0';
        p = std::to_chars(p, sortie + sizeof sortie, a).ptr;
    } else if (exposant < 0) {
        *p++ = '0';
        *p++ = '.';
        // 0.00125 has exponent -3: two zeros go after the point, then "125".
        for (int i = 0; i < -exposant - 1; ++i) *p++ = '0';
        std::memcpy(p, chiffres, static_cast<std::size_t>(n));
        p += n;
    } else if (exposant + 1 >= n) {
        // Whole values: 1250 (digits "125", exponent 3) gets one padding zero, then ".0"; zero
        // comes out as "0.0".
        std::memcpy(p, chiffres, static_cast<std::size_t>(n));
        p += n;
        for (int i = n; i < exposant + 1; ++i) *p++ = '0';
        *p++ = '.';
        *p++ = '0';
    } else {
        // 12.5 (digits "125", exponent 1) puts two digits before the point and one after.
        std::memcpy(p, chiffres, static_cast<std::size_t>(exposant + 1));
        p += exposant + 1;
        *p++ = '.';
        std::memcpy(p, chiffres + exposant + 1, static_cast<std::size_t>(n - exposant - 1));
        p += n - exposant - 1;
    }
    return std::string(sortie, p);
}

QString texte_decimales(double v, int decimales) {
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("nan") : (v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    // The largest double has 309 digits before the point, which leaves room for 89 decimals with
    // the sign; beyond the buffer, Qt formats the value.
    std::array<char, 400> tampon{};
    auto [fin, erreur] =
        std::to_chars(tampon.data(), tampon.data() + tampon.size(), v, std::chars_format::fixed, decimales);
    if (erreur != std::errc()) return QString::number(v, 'f', decimales);
    return QString::fromLatin1(tampon.data(), static_cast<int>(fin - tampon.data()));
}

QString texte_deux_decimales(double v) { return QString::number(v, 'f', 2); }

QString texte_instant(double t) {
    const QString texte = texte_deux_decimales(t);
    // The test is on the rounded text, so it also catches small negatives such as -0.004.
    return texte == QLatin1String("-0.00") ? QStringLiteral("0.00") : texte;
}

QString texte_trois_decimales_court(double v) {
    // The fixed-precision conversion rounds the exact binary value (ties to even); reading it
    // back and printing the shortest form that reads back the same drops trailing zeros.
    if (!std::isfinite(v)) return QString::number(v);
    std::array<char, 400> tampon{};
    auto [fin3, ec3] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), v, std::chars_format::fixed, 3);
    if (ec3 != std::errc{}) return QString::number(v);
    double arrondi = 0;
    std::from_chars(tampon.data(), fin3, arrondi);
    auto [fin, ec] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), arrondi, std::chars_format::fixed);
    if (ec != std::errc{}) return QString::number(arrondi);
    QString texte = QString::fromLatin1(tampon.data(), static_cast<int>(fin - tampon.data()));
    // The shortest fixed form of a whole value has no point: 3 gives "3".
    if (!texte.contains(u'.')) texte += QStringLiteral(".0");
    return texte;
}

namespace {
// u rounded to two significant digits, and the decimal exponent of the rounded value: the
// scientific form rounds the exact binary value (0.0995 becomes 1.0e-01, one decade up).
std::pair<double, int> deux_chiffres(double u) {
    std::array<char, 40> tampon{};
    auto [fin, ec] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), u, std::chars_format::scientific, 1);
    if (ec != std::errc{}) return {u, 0};
    double arrondi = 0;
    std::from_chars(tampon.data(), fin, arrondi);
    const char* e = std::find(tampon.data(), fin, 'e');
    int exposant = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), fin, exposant);
    return {arrondi, exposant};
}
}  // namespace

int decimales_selon_incertitude(double u) {
    if (!std::isfinite(u) || u <= 0) return 2;
    // u = 0.034 has exponent -2, hence 3 decimals; u = 240 would give -1, held at 0.
    return std::max(0, 1 - deux_chiffres(u).second);
}

QString texte_selon_place(double v, double u) {
    QString texte = texte_decimales(v, std::min(decimales_selon_incertitude(u), 9));
    // Reading the text back detects a rounded zero whatever its number of decimals.
    if (texte.startsWith(QChar('-')) && texte.toDouble() == 0) texte.remove(0, 1);
    return texte;
}

QString texte_incertitude(double u) {
    if (!std::isfinite(u)) return QString::number(u);
    if (u == 0) return QStringLiteral("0");
    const auto [arrondi, exposant] = deux_chiffres(std::fabs(u));
    if (exposant > 12 || exposant < -15) return QString::number(u < 0 ? -arrondi : arrondi, 'e', 1);
    // 247 is rounded to 250 first, then written with no decimals.
    return texte_decimales(u < 0 ? -arrondi : arrondi, std::max(0, 1 - exposant));
}
