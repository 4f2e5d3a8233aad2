#include "email_rule.h"

#include <QRegularExpression>

bool isValidEmail(const QString &text)
{
    // \w is spelled out so that no letter outside ASCII passes; \A … \z anchor on the whole text.
    static const QRegularExpression rule(
        QStringLiteral("\\A[A-Za-z0-9_.-]+@(?:[A-Za-z0-9_-]+\\.)+[A-Za-z0-9_-]{2,4}\\z"));
    return rule.match(text).hasMatch();
}
