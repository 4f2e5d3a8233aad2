#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// What the computer and the build tell about the device the user signs in from.
class DeviceInfoSource {
public:
    struct Paths {
        // The first of these that holds an id is the machine's.
        QStringList machineIdFiles{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
        QStringList osReleaseFiles{QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")};
        // Where a generated id is kept when the machine has none; empty: the preferences folder.
        QString dataFolder;
    };

    DeviceInfoSource();
    explicit DeviceInfoSource(Paths paths);

    // The version the application was built with ("1.0.0").
    static QString appVersion();

    // A stable id of this machine for this application. Derived from the machine id by a keyed
    // hash, so the machine id itself never leaves the computer; where the machine has none, an id
    // generated once and kept in the data folder.
    QString deviceId() const;
    // The computer's name; empty when it cannot be read.
    QString computerName() const;
    // "Linux", "Windows", "macOS", …
    QString osName() const;
    // On Linux the distribution's pretty name ("Debian GNU/Linux 12 (bookworm)"); on Windows the
    // display version; elsewhere the system's product name and version.
    QString osVersion() const;

    // The push-messaging token. The desktop has no push-messaging service: this always fails.
    QCoro::Task<QString> getPushToken() const;

private:
    Paths m_paths;
};
