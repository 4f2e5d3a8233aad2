#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace fb::local {

// The OS credential store as the vault uses it. One implementation talks to the real store;
// tests put in stores that refuse or never answer.
class KeychainBackend {
public:
    enum class Op { Read, Write, Remove };
    struct Result {
        bool ok = false;
        QByteArray data; // Read only
    };
    virtual ~KeychainBackend() = default;
    // Starts one operation on the calling thread's event loop and calls `done` there when it ends.
    // A store may never answer: the vault times the operation out.
    virtual void start(Op op, const QString &service, const QString &key, const QByteArray &data,
                       std::function<void(Result)> done) = 0;
};

// The system credential store through qtkeychain.
std::shared_ptr<KeychainBackend> systemKeychain();

// Keeps the persisted sign-in token of one data folder: in the OS credential store when one answers,
// else in a file only the user can read (folder 0700, file 0600). Keychain operations run on a worker
// thread and are given up after `timeoutMs`, so a stuck store never hangs the application.
// `entry` names what is kept, so that one folder can keep other secrets the same way.
class SessionVault {
public:
    SessionVault(QString dataDir, std::shared_ptr<KeychainBackend> keychain = systemKeychain(),
                 int timeoutMs = 3000, QString entry = QStringLiteral("session"));

    // Blocking but bounded by the time-out: the token kept by an earlier run, if any.
    std::optional<QByteArray> load() const;
    QCoro::Task<void> save(QByteArray token) const;
    // Blocking but bounded like load(), and silent: false when the token could not be kept at all.
    bool saveNow(const QByteArray &token) const;
    QCoro::Task<void> clear() const;

    // The file that says where the token is (and holds it when no credential store answers).
    QString stateFilePath() const;

    // Tests: the credential store that new vaults use (null restores the system one).
    static void setDefaultKeychainForTesting(std::shared_ptr<KeychainBackend> keychain, int timeoutMs = 3000);
    static std::shared_ptr<KeychainBackend> defaultKeychain();
    static int defaultTimeoutMs();

private:
    QString keychainKey() const;
    // Answers why the state could not be written (logged), empty once it is on the disk.
    QString writeState(const QByteArray &json) const;
    QByteArray fileState(const QByteArray &token) const;

    QString m_dataDir;
    std::shared_ptr<KeychainBackend> m_keychain;
    int m_timeoutMs;
    QString m_entry;
};

} // namespace fb::local
