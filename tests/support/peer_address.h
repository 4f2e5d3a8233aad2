#pragma once

#include <QFile>
#include <QString>

// "host:port" of a test peer, as its start script wrote it into the file that the environment
// variable `variable` names; empty when the peer is not running.
inline QString peerAddress(const char *variable)
{
    QFile f(qEnvironmentVariable(variable));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The file store's test peer.
inline QString storagePeerHost() { return peerAddress("ZELVO_STORAGE_PEER"); }
