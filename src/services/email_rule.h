#pragma once

#include <QString>

// The one e-mail rule of the forms: as a whole text, one or more ASCII letters, digits, "_", "-"
// or ".", the at sign, one or more labels of ASCII letters, digits, "_" or "-" each followed by a
// dot, and a last label of 2 to 4 such characters. Case-sensitive; nothing is trimmed here.
bool isValidEmail(const QString &text);
