#pragma once
// The number text form shared by the text exports and the Options dialog's rewritten interval:
// the shortest decimal text that reads back to the same double, a whole value keeping one
// decimal ("2.0"), exponent form below 1e-4 and from 1e16 on with a signed exponent of at least
// two digits ("1e-05", "1.5e+16"). Pure; any thread.

#include <string>

std::string texte_nombre(double x);
