#pragma once

#include <QFile>
#include <QString>

// "host:port" of the file store's test peer, as its start script wrote it into the file that
// ZELVO_STORAGE_PEER names; empty when it is not running.
inline QString storagePeerHost()
{
    QFile f(qEnvironmentVariable("ZELVO_STORAGE_PEER"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}
