#include "fichiers/mesures_communes.h"

#include <QStringDecoder>

#include "core/lecture_nombre.h"

namespace fichiers {

namespace {

// A value too small for a double is a finite measurement rounding to zero; one beyond the range
// is no finite measurement, like "inf".
NombreLu de(const NombreDecimal& lu) {
    switch (lu.genre) {
    case GenreNombre::Nombre:
    case GenreNombre::TropPetit:
        return {Champ::Nombre, lu.valeur};
    case GenreNombre::NonFini:
        return {Champ::NonFini, lu.valeur};
    case GenreNombre::Texte:
        break;
    }
    return {};
}

}  // namespace

NombreLu lire_nombre(QStringView champ) {
    champ = champ.trimmed();
    if (champ.size() >= 2 && champ.front() == u'"' && champ.back() == u'"')
        champ = champ.sliced(1, champ.size() - 2).trimmed();
    // A field is at most 64 characters: its copy stays on the stack.
    if (champ.size() > 64) return {};
    return de(lire_decimal(champ, true));
}

NombreLu lire_nombre(std::string_view champ) {
    champ = rogner(champ);
    if (champ.size() >= 2 && champ.front() == '"' && champ.back() == '"')
        champ = rogner(champ.substr(1, champ.size() - 2));
    // Past 64 bytes, either past 64 characters or not ASCII: text either way.
    if (champ.size() > 64) return {};
    return de(lire_decimal(champ, true));
}

QString en_texte(std::string_view texte) {
    // QString::fromUtf8 would drop a mark at the start, which the file's text has there; a
    // sequence cut by the field's end is a replacement character, as in the text around it.
    QStringDecoder decodeur(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decodeur(QByteArrayView(texte.data(), qsizetype(texte.size())));
}

int blanc_utf8(const char* p, const char* fin) {
    const auto o = [](char c) { return static_cast<unsigned char>(c); };
    const unsigned char c = o(*p);
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r') ? 1 : 0;
    // Every Unicode blank is in the Basic Multilingual Plane: two or three bytes.
    const auto suite = [&](const char* q) { return q < fin && (o(*q) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF && suite(p + 1))
        return QChar::isSpace(char32_t(((c & 0x1F) << 6) | (o(p[1]) & 0x3F))) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF && suite(p + 1) && suite(p + 2)) {
        const char32_t u = char32_t(((c & 0x0F) << 12) | ((o(p[1]) & 0x3F) << 6) | (o(p[2]) & 0x3F));
        // Overlong forms and surrogates are not well-formed.
        if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF)) return 0;
        return QChar::isSpace(u) ? 3 : 0;
    }
    return 0;
}

std::string_view rogner_lent(std::string_view texte) {
    const char* debut = texte.data();
    const char* fin = debut + texte.size();
    while (debut < fin) {
        const int n = blanc_utf8(debut, fin);
        if (n == 0) break;
        debut += n;
    }
    while (fin > debut) {
        // The last character is a blank of one, two or three bytes ending at `fin`.
        int n = 0;
        for (int k = 1; k <= 3 && fin - k >= debut && n == 0; ++k)
            if (blanc_utf8(fin - k, fin) == k) n = k;
        if (n == 0) break;
        fin -= n;
    }
    return std::string_view(debut, std::size_t(fin - debut));
}

QString message(const QString& nom, const QString& detail) {
    return QStringLiteral("Fichier « %1 » : %2").arg(nom, detail);
}

QString message_ligne(const QString& nom, const QString& lieu, long long ligne, const QString& detail) {
    const QString ou =
        lieu.isEmpty() ? QStringLiteral("ligne %1").arg(ligne) : QStringLiteral("%1, ligne %2").arg(lieu).arg(ligne);
    return QStringLiteral("Fichier « %1 », %2 : %3").arg(nom, ou, detail);
}

}  // namespace fichiers
