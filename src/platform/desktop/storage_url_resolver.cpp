#include "storage_url_resolver.h"

#include <QMutex>

namespace {
QMutex &resolverMutex()
{
    static QMutex m;
    return m;
}
StorageUrlResolver &installed()
{
    static StorageUrlResolver r;
    return r;
}
} // namespace

void setStorageUrlResolver(StorageUrlResolver resolver)
{
    QMutexLocker lock(&resolverMutex());
    installed() = std::move(resolver);
}

StorageUrlResolver installedStorageUrlResolver()
{
    // Resolved at each call, so that objects made before the file store started still follow it.
    return [](const QUrl &url) -> QString {
        StorageUrlResolver current;
        {
            QMutexLocker lock(&resolverMutex());
            current = installed();
        }
        return current ? current(url) : QString();
    };
}

bool isStorageUrl(const QUrl &url)
{
    return url.scheme().compare(QLatin1String(kStorageUrlScheme), Qt::CaseInsensitive) == 0;
}
