#include "core/lecture_nombre.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

bool chiffre(char c) { return c >= '0' && c <= '9'; }

// For a text std::from_chars found out of range: true when its value is too close to zero (the
// decimal order of its first significant digit plus its exponent is negative), false when it is
// too large. Only called on a text from_chars read whole, so its form is known.
bool trop_petit(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    long long avant_marque = 0, zeros_apres_marque = 0;
    bool marque = false, significatif = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        const char c = t[i];
        if (!chiffre(c)) {
            marque = true;
        } else if (!marque) {
            if (significatif || c != '0') ++avant_marque;
        } else if (!significatif && c == '0') {
            ++zeros_apres_marque;
        }
        if (chiffre(c) && c != '0') significatif = true;
    }
    if (!significatif) return true;
    long long exposant = 0;
    bool exposant_negatif = false;
    if (i < t.size()) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exposant_negatif = t[i++] == '-';
        for (; i < t.size() && chiffre(t[i]); ++i)
            if (exposant < 1'000'000'000) exposant = exposant * 10 + (t[i] - '0');
    }
    if (exposant_negatif) exposant = -exposant;
    const long long ordre = avant_marque > 0 ? avant_marque - 1 : -(zeros_apres_marque + 1);
    return ordre + exposant < 0;
}

// The usual measurement ("12.5", "-0.034"), at the start of [p, fin): at most 19 digits and one
// point (or, with `virgule`, one comma), no exponent, read as an integer divided by a power of
// ten. When both are exact doubles (the integer below 2^53, the power at most 10^22), the one
// rounded division gives the double nearest to the text, the same as std::from_chars gives, in a
// fraction of its time. Returns where the number ends, or nullptr when no such number starts at p.
const char* lire_court_debut(const char* p, const char* const fin, double& valeur, bool virgule) {
    static constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negatif = p != fin && *p == '-';
    if (negatif) ++p;
    std::uint64_t entier = 0;
    const char* q = p;
    while (q != fin && chiffre(*q)) entier = entier * 10 + std::uint64_t(*q++ - '0');
    const char* const marque = q;
    int decimales = 0;
    if (q != fin && (*q == '.' || (virgule && *q == ','))) {
        const char* const apres = ++q;
        while (q != fin && chiffre(*q)) entier = entier * 10 + std::uint64_t(*q++ - '0');
        decimales = int(q - apres);
    }
    // 19 digits hold in 64 bits; past them the integer has wrapped, and the number is left alone.
    if (q - p > 19 || (marque == p && decimales == 0) || entier > (std::uint64_t(1) << 53)) return nullptr;
    const double v = double(entier) / puissances[decimales];
    valeur = negatif ? -v : v;
    return q;
}

bool lire_court(std::string_view t, double& valeur) {
    const char* const fin = t.data() + t.size();
    double v = 0;
    if (lire_court_debut(t.data(), fin, v, false) != fin) return false;
    valeur = v;
    return true;
}

NombreDecimal lire_ascii(std::string_view t) {
    // from_chars takes no '+': one is skipped, unless a second sign follows ("+-2" is no number).
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) return {};
    }
    if (t.empty()) return {};
    double valeur = 0;
    if (lire_court(t, valeur)) return {GenreNombre::Nombre, valeur};
    const char* const fin = t.data() + t.size();
    const auto [p, erreur] = std::from_chars(t.data(), fin, valeur, std::chars_format::general);
    if (p != fin) return {};
    if (erreur == std::errc::result_out_of_range) {
        if (trop_petit(t)) return {GenreNombre::TropPetit, t.front() == '-' ? -0.0 : 0.0};
        return {GenreNombre::NonFini, t.front() == '-' ? -HUGE_VAL : HUGE_VAL};
    }
    if (erreur != std::errc()) return {};
    if (!std::isfinite(valeur)) return {GenreNombre::NonFini, valeur};
    return {GenreNombre::Nombre, valeur};
}

// Copies `n` characters given by `caractere(i)` (0 for one outside ASCII) into `tampon`, a comma
// made a point when it is a decimal mark; false for a character that cannot be in a number.
template <typename F>
bool copier(std::size_t n, F&& caractere, bool virgule_decimale, char* tampon) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = caractere(i);
        if (c == 0) return false;
        tampon[i] = c == ',' && virgule_decimale ? '.' : c;
    }
    return true;
}

// Reads the text given character by character, on the stack when it is short (the usual case).
template <typename F>
NombreDecimal lire_copie(std::size_t n, F&& caractere, bool virgule_decimale) {
    char court[80];
    std::string long_;
    char* tampon = court;
    if (n > sizeof court) {
        long_.resize(n);
        tampon = long_.data();
    }
    if (!copier(n, caractere, virgule_decimale, tampon)) return {};
    return lire_ascii(std::string_view(tampon, n));
}

}  // namespace

bool lire_decimal_court(std::string_view texte, double& valeur) { return lire_court(texte, valeur); }

const char* lire_decimal_court(const char* debut, const char* fin, double& valeur, bool virgule_decimale) {
    return lire_court_debut(debut, fin, valeur, virgule_decimale);
}

NombreDecimal lire_decimal(std::string_view texte, bool virgule_decimale) {
    // A comma can only stop from_chars: the text is copied with points only when it did.
    const NombreDecimal lu = lire_ascii(texte);
    if (lu.genre != GenreNombre::Texte || !virgule_decimale || texte.find(',') == std::string_view::npos) return lu;
    return lire_copie(
        texte.size(), [texte](std::size_t i) { return texte[i] == 0 ? char(1) : texte[i]; }, true);
}

NombreDecimal lire_decimal(QStringView texte, bool virgule_decimale) {
    return lire_copie(
        std::size_t(texte.size()),
        [texte](std::size_t i) {
            const char16_t c = texte[qsizetype(i)].unicode();
            // A NUL stays a character that no number holds.
            return c == 0 ? char(1) : c > 0x7F ? char(0) : char(c);
        },
        virgule_decimale);
}
