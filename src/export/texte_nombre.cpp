/*
 * Splits a finite double into sign, significant digits and decimal exponent, then places the point
 * by hand, so the text never depends on the locale.
 */
#include "export/texte_nombre.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

std::string texte_nombre(double x) {
    // NaN and infinities leave first: their to_chars text has no exponent to parse below.
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";

    // The scientific form of to_chars gives the shortest round-trip digits and the decimal
    // exponent; the layout is then chosen from the exponent alone.
    char buf[64];
    const auto fin = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific).ptr;
    std::string_view sci(buf, static_cast<std::size_t>(fin - buf));

    // The sign is read from the text, not by comparing x with 0, so negative zero gives "-0.0".
    std::string signe;
    if (sci.front() == '-') {
        signe = "-";
        sci.remove_prefix(1);
    }
    const std::size_t pos_e = sci.find('e');
    const std::string_view mantisse = sci.substr(0, pos_e);
    // The copy supplies the terminating null atoi needs; "+05" reads as 5.
    const int exposant = std::atoi(std::string(sci.substr(pos_e + 1)).c_str());

    std::string chiffres;
    for (char c : mantisse)
        if (c != '.') chiffres += c;

    if (exposant < -4 || exposant >= 16) {
        std::string s = signe;
        s += chiffres[0];
        if (chiffres.size() > 1) {
            s += '.';
            s.append(chiffres, 1);
        }
        s += exposant < 0 ? "e-" : "e+";
        const int a = std::abs(exposant);
        if (a < 10) s += '0';
        s += std::to_string(a);
        return s;
    }

    const int n = static_cast<int>(chiffres.size());
    std::string entier, fraction;
    if (exposant < 0) {
        entier = "0";
        // 0.00123 has digits "123" and exponent -3: two zeros go in front, giving "0.00123".
        fraction = std::string(static_cast<std::size_t>(-exposant - 1), '0') + chiffres;
    } else if (exposant + 1 >= n) {
        // 1500 has digits "15" and exponent 3: 3 + 1 - 2 = 2 zeros are appended.
        entier = chiffres + std::string(static_cast<std::size_t>(exposant + 1 - n), '0');
    } else {
        entier = chiffres.substr(0, static_cast<std::size_t>(exposant + 1));
        fraction = chiffres.substr(static_cast<std::size_t>(exposant + 1));
    }
    if (fraction.empty()) fraction = "0";
    return signe + entier + "." + fraction;
}
