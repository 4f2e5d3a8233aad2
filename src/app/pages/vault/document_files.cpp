#include "document_files.h"

#include <QUrl>

QString fileNameFromDownloadUrl(const QString &url)
{
    QString segment = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const int query = segment.indexOf(QLatin1Char('?'));
    if (query >= 0)
        segment.truncate(query);
    const QString path = QUrl::fromPercentEncoding(segment.toUtf8());
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString safeDocumentFileName(const QString &name)
{
    // A drive letter ("C:") counts as a separator.
    qsizetype cut = -1;
    for (const char separator : {'/', '\\', ':'})
        cut = std::max(cut, name.lastIndexOf(QLatin1Char(separator)));
    QString out;
    for (const QChar c : name.mid(cut + 1))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out += c;
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        return {};
    return out;
}

