/*
 * Describes the machine from system files, the Windows registry or QSysInfo, with the platform
 * chosen at compile time. Outside Windows, deviceId() tries the machine id files, then an id kept
 * in the data folder, and last generates one and tries to keep it. The id is not cached in the
 * object, so each call reads its sources again.
 */
#include "device_info_source.h"

#include "platform/durable_file.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "preferences_store.h"
#include "uuid_v4.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>

namespace {

// Fixed for this application: the derived id differs from the one any other program derives.
const QByteArray kAppIdKey = QByteArrayLiteral("8f4c2d61-93b7-4e0a-b5d2-7c1e6a9f3b48");

// An unreadable file and a blank first line both give an empty string, which deviceId() takes as
// no id.
QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

// An os-release value: unquoted, or in single or double quotes with backslash escapes.
QString unquote(QString value)
{
    value = value.trimmed();
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        const QChar quote = value.front();
        value = value.mid(1, value.size() - 2);
        // Escapes count only inside double quotes: "a\"b" gives a"b, while between single quotes a
        // backslash stays as it is.
        if (quote == u'"') {
            QString out;
            for (qsizetype i = 0; i < value.size(); ++i) {
                // Skips the backslash and keeps whatever follows, even another backslash; one at
                // the very end is kept.
                if (value[i] == u'\\' && i + 1 < value.size())
                    ++i;
                out.append(value[i]);
            }
            return out;
        }
    }
    return value;
}

QString osReleaseValue(const QStringList &files, const QString &key)
{
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // The equals sign is part of the match, so VERSION does not match a line such as
            // VERSION_ID=12.
            if (line.startsWith(key + u'='))
                return unquote(line.mid(key.size() + 1));
        }
        return {}; // the first file found is the system's
    }
    return {};
}

// Formats 16 bytes of the hash as a version 4 UUID.
QString uuidFromBytes(QByteArray bytes)
{
    // A SHA-256 result has 32 bytes; only the first 16 go into the id.
    bytes.resize(16);
    // The upper half of byte 6 becomes the version, 4: 0xAB turns into 0x4B.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become 10, the standard variant: 0xFF turns into 0xBF.
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

#ifdef Q_OS_WIN
QString registryValue(const QString &key, const QString &name)
{
    return QSettings(key, QSettings::NativeFormat).value(name).toString();
}
#endif

} // namespace

DeviceInfoSource::DeviceInfoSource() : DeviceInfoSource(Paths{}) {}

DeviceInfoSource::DeviceInfoSource(Paths paths) : m_paths(std::move(paths))
{
    if (m_paths.dataFolder.isEmpty())
        m_paths.dataFolder = PreferencesStore::defaultFolder();
}

QString DeviceInfoSource::appVersion() { return QStringLiteral(ZELVO_VERSION); }

QString DeviceInfoSource::deviceId() const
{
#ifdef Q_OS_WIN
    return registryValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QStringLiteral("MachineId"));
#else
    for (const QString &path : m_paths.machineIdFiles) {
        const QString machineId = firstLine(path);
        // The same machine id gives the same result at each call, so nothing is stored; changing
        // the key or the hash would change the id of every machine that has one.
        if (!machineId.isEmpty())
            return uuidFromBytes(QMessageAuthenticationCode::hash(kAppIdKey, machineId.toLatin1(), QCryptographicHash::Sha256));
    }
    // No machine id: one generated for this user, kept for the next runs.
    const QString keptPath = QDir(m_paths.dataFolder).absoluteFilePath(QStringLiteral("device-id"));
    const QString kept = firstLine(keptPath);
    if (!kept.isEmpty())
        return kept;
    const QString generated = newUuidV4();
    // Both steps report failure as text, empty on success; the file is written only once the
    // folder step has succeeded.
    QString failure = durable_file::makeFolder(m_paths.dataFolder, false);
    if (failure.isEmpty())
        failure = durable_file::write(keptPath, generated.toLatin1(), durable_file::kReadable);
    // Failing to keep the id is only logged: the caller still gets one, but a later call may
    // generate another.
    if (!failure.isEmpty())
        logLine(QStringLiteral("⚠️ DeviceInfoSource: the device id could not be kept in %1: %2").arg(keptPath, failure));
    return generated;
#endif
}

QString DeviceInfoSource::computerName() const { return QSysInfo::machineHostName(); }

QString DeviceInfoSource::osName() const
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QSysInfo::productType();
#endif
}

QString DeviceInfoSource::osVersion() const
{
#if defined(Q_OS_WIN)
    return registryValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"), QStringLiteral("DisplayVersion"));
#elif defined(Q_OS_LINUX)
    const QString pretty = osReleaseValue(m_paths.osReleaseFiles, QStringLiteral("PRETTY_NAME"));
    // The fallback covers both a missing os-release file and one without this key.
    return pretty.isEmpty() ? QSysInfo::prettyProductName() : pretty;
#else
    return QSysInfo::prettyProductName();
#endif
}

QCoro::Task<QString> DeviceInfoSource::getPushToken() const
{
    // The co_return below makes this function a coroutine, so the exception is held in the task
    // and raised when it is awaited, not by the call itself.
    throw Exception(QStringLiteral("Push messaging is not available on this platform"));
    co_return QString();
}
