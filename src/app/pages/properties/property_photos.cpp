/*
 * Translates between photo positions, storage paths of the form properties/ID/POSITION.jpg and
 * download addresses, and deletes stored photos. The functions that take addresses first decode
 * them to a path and then accept only what lies under the given property.
 */
#include "property_photos.h"

#include "platform/exception.h"
#include "platform/log.h"
#include "services/storage_service.h"

#include <QRegularExpression>
#include <QUrl>

namespace property_photos {

QString objectPath(const QString &propertyId, int position)
{
    return QStringLiteral("properties/") + propertyId + QLatin1Char('/') + QString::number(position) + QStringLiteral(".jpg");
}

QString objectPathOfUrl(const QString &downloadUrl)
{
    // The query is cut before decoding, so an encoded question mark in a name survives. An address
    // ending in "/o/properties%2Fp1%2F2.jpg?alt=media" gives "properties/p1/2.jpg".
    const QString withoutQuery = downloadUrl.section(QLatin1Char('?'), 0, 0);
    const int at = withoutQuery.lastIndexOf(QStringLiteral("/o/"));
    if (at < 0)
        return {};
    return QUrl::fromPercentEncoding(withoutQuery.mid(at + 3).toUtf8());
}

namespace {
// The position of a photo stored under the property; -1 for any other address.
int positionOf(const QString &url, const QString &propertyId)
{
    static const QRegularExpression name(QStringLiteral("^(\\d+)\\.jpg$"));
    const QString path = objectPathOfUrl(url);
    const QString prefix = QStringLiteral("properties/") + propertyId + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return -1;
    const auto match = name.match(path.mid(prefix.size()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
} // namespace

int firstFreePosition(const QStringList &photoUrls, const QString &propertyId)
{
    // The count alone could hit a used name once photos were removed: with positions 0 and 4 left
    // it is 2, but the result is 5. Foreign addresses count as -1 + 1 = 0 and change nothing.
    int next = int(photoUrls.size());
    for (const QString &url : photoUrls)
        next = std::max(next, positionOf(url, propertyId) + 1);
    return next;
}

QStringList objectPathsUnder(const QStringList &photoUrls, const QString &propertyId)
{
    QStringList out;
    const QString prefix = QStringLiteral("properties/") + propertyId + QLatin1Char('/');
    for (const QString &url : photoUrls) {
        const QString path = objectPathOfUrl(url);
        // Paths in deeper folders are left out.
        if (path.startsWith(prefix) && !path.mid(prefix.size()).contains(QLatin1Char('/')))
            out << path;
    }
    return out;
}

QCoro::Task<> removeObjects(QStringList objectPaths)
{
    StorageService service;
    for (const QString &path : objectPaths) {
        // Caught per photo, so one failed deletion is logged and the rest still go on.
        try {
            const fb::Reference ref = service.storage()->ref(path);
            co_await ref.deleteObject();
        } catch (...) {
            logLine(QStringLiteral("Error deleting property image: ") + errorText(std::current_exception()));
        }
    }
}

} // namespace property_photos
