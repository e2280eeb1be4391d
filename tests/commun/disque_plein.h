#pragma once
// A disk that fills up: every write of ecrire_fichier then goes through a block writer that takes
// `place` bytes of the new file, really written, and refuses the rest with `erreur` (ENOSPC,
// EDQUOT, EROFS…). The system's write comes back when the object goes.

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "core/ecriture_fichier.h"

struct DisqueQuiRefuse {
    DisqueQuiRefuse(long long place, int erreur) {
        remplacer_ecriture_bloc([place, erreur](int fd, const char* octets, long long n) mutable -> long long {
            if (place == 0) {
                errno = erreur;
                return -1;
            }
            const auto ecrit = ::write(fd, octets, static_cast<size_t>(std::min(n, place)));
            if (ecrit > 0) place -= ecrit;
            return ecrit;
        });
    }
    ~DisqueQuiRefuse() { remplacer_ecriture_bloc({}); }
    DisqueQuiRefuse(const DisqueQuiRefuse&) = delete;
    DisqueQuiRefuse& operator=(const DisqueQuiRefuse&) = delete;
};
