#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small file system of its own (tmpfs) for a test: one that fills up, or that turns read-only.
// Mounting needs the right to; where it is missing, `mounted()` is false and the test skips.
class ScratchMount {
public:
    explicit ScratchMount(const QString &size = QStringLiteral("4m"))
    {
        m_mounted = m_dir.isValid()
                    && QProcess::execute(QStringLiteral("mount"),
                                         {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=") + size + QStringLiteral(",mode=0700"),
                                          QStringLiteral("tmpfs"), m_dir.path()})
                           == 0;
    }
    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool remountReadOnly()
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()}) == 0;
    }
    // Writes one file as large as the room left, so that nothing more fits.
    bool fill()
    {
        return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat /dev/zero > '%1/filler' 2>/dev/null; test -s '%1/filler'").arg(m_dir.path())}) == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
