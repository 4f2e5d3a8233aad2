#pragma once

#include "platform/async/completer.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The key-value preferences file of the user: one JSON object in the user's roaming application-data
// folder, under the company and product names. One store is shared by the whole run: a value written
// is seen at once by every later read; the file is written in the background, and each write's task
// completes once the file holds it.
class PreferencesStore : public std::enable_shared_from_this<PreferencesStore> {
public:
    static constexpr const char *kCompanyName = "com.zelvo512";
    static constexpr const char *kProductName = "zelvo512";
    static constexpr const char *kFileName = "preferences.json";
    // Every key is kept in the file under this prefix.
    static constexpr const char *kKeyPrefix = "zelvo.";

    // <roaming application data>/com.zelvo512/zelvo512
    static QString defaultFolder();
    // Points the shared store at another folder (tests); the next use loads the file found there.
    static void setFolder(const QString &folder);
    static QString folder();

    // The shared store; its first use in the run loads the file. Fails when the file exists but
    // cannot be read; a file that does not hold a JSON object is taken as an empty store.
    static QCoro::Task<std::shared_ptr<PreferencesStore>> getInstance();

    QString filePath() const { return m_filePath; }

    // A value of another type than the one asked for reads as absent.
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    bool containsKey(const QString &key) const;
    QStringList keys() const;

    QCoro::Task<> setString(const QString &key, const QString &value);
    QCoro::Task<> setBool(const QString &key, bool value);
    QCoro::Task<> remove(const QString &key);
    // Removes every key of the store.
    QCoro::Task<> clear();

    explicit PreferencesStore(QString filePath);

private:
    void load();
    QCoro::Task<> commit();
    static QCoro::Task<> writeLoop(std::shared_ptr<PreferencesStore> self);

    struct Waiter {
        quint64 version;
        Completer<> done;
    };

    QString m_filePath;
    Value m_values = Value::object(); // stored keys, without the prefix
    Value m_foreign = Value::object(); // entries of the file that are not ours, kept as found
    quint64 m_version = 0;
    bool m_writing = false;
    std::vector<Waiter> m_waiters;
};
