#pragma once

#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

// Google's store emulator with the rules loaded, of the suite's own, which it stops and starts again
// on the same port. It keeps its documents in memory: one started again is empty.
class OwnEmulator {
public:
    OwnEmulator()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
    }
    ~OwnEmulator() { stop(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    bool start()
    {
        m_running = run({QStringLiteral("start-rules"), m_dir.path(), QStringLiteral(ZELVO_SOURCE_DIR "/firestore.rules"),
                         QString::number(m_port)});
        return m_running;
    }
    void stop()
    {
        if (m_running)
            run({QStringLiteral("stop"), m_dir.path()});
        m_running = false;
    }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(ZELVO_SOURCE_DIR "/tests/support/store_emulator.sh"), arguments);
        return script.waitForFinished(90000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    quint16 m_port = 0;
    bool m_running = false;
};
