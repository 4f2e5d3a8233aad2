/*
 * Turns a failure into display text, preferring an Exception's own toString() to what().
 */
#include "exception.h"

QString errorText(const std::exception &error)
{
    if (auto *e = dynamic_cast<const Exception *>(&error))
        return e->toString();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("null");
    // An exception_ptr gives no direct access to its object, so it is thrown again and caught.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
