/*
 * Holds the preferences in memory and writes them to a JSON file in the background. getInstance()
 * loads the file once into a shared store, and reads are served from memory alone. A change
 * updates memory first, then commit() gives it a version and a waiter and starts writeLoop() if
 * none is running. The loop snapshots all values, has a worker thread write them, and finishes the
 * waiters whose versions the snapshot covers. Apart from that worker, which gets its own copies,
 * the state has no lock and relies on being used from one thread.
 */
#include "preferences_store.h"

#include "platform/durable_file.h"
#include "platform/exception.h"
#include "platform/log.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct Shared {
    QString folder;
    std::shared_ptr<PreferencesStore> store;
};

// Created on first use, so the default folder is worked out then and not during static
// initialization.
Shared &shared()
{
    static Shared s{PreferencesStore::defaultFolder(), nullptr};
    return s;
}

std::string storedKey(const QString &key)
{
    return (QString::fromLatin1(PreferencesStore::kKeyPrefix) + key).toStdString();
}

// Turns a completer into the task the setters return. It is taken by value, so the coroutine holds
// its own handle while it waits.
QCoro::Task<> awaitCompleter(Completer<> done)
{
    co_await done;
}

// Runs on a worker thread: the file is replaced whole, on the disk, or not at all.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    // In both steps a non-empty text is the reason for a failure and the empty text means success.
    // The folder comes first, as it may not exist before the first write.
    if (const QString failure = durable_file::makeFolder(QFileInfo(path).absolutePath(), false); !failure.isEmpty())
        return failure;
    return durable_file::write(path, bytes, durable_file::kReadable);
}

} // namespace

QString PreferencesStore::defaultFolder()
{
#ifdef Q_OS_WIN
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    return QDir(base).absoluteFilePath(QStringLiteral("%1/%2").arg(QLatin1String(kCompanyName), QLatin1String(kProductName)));
}

// Code still holding the old store goes on reading and writing the old file; only the next
// getInstance() turns to the new folder.
void PreferencesStore::setFolder(const QString &folder)
{
    // A store that is still writing keeps itself alive until its file is written.
    shared().folder = folder;
    shared().store.reset();
}

QString PreferencesStore::folder() { return shared().folder; }

QCoro::Task<std::shared_ptr<PreferencesStore>> PreferencesStore::getInstance()
{
    if (!shared().store) {
        // Shared only after load() has succeeded, so a store that failed to load is never handed
        // out. Nothing is awaited in between, so a second caller cannot start another load
        // meanwhile.
        auto store = std::make_shared<PreferencesStore>(QDir(shared().folder).absoluteFilePath(QLatin1String(kFileName)));
        store->load(); // throws; the next use tries again
        shared().store = store;
    }
    // A copy: QCoro moves from any non-const lvalue given to co_return.
    std::shared_ptr<PreferencesStore> store = shared().store;
    co_return store;
}

PreferencesStore::PreferencesStore(QString filePath) : m_filePath(std::move(filePath)) {}

void PreferencesStore::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the preferences file %1: %2").arg(m_filePath, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Parsing without exceptions gives a discarded value for broken text or an empty file. That is
    // not an object, so it takes the same path as valid JSON of another type.
    const Value doc = Value::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_object()) {
        // Closed before the rename, which Windows can refuse for an open file.
        file.close();
        // Kept aside, so that the next write does not destroy what it may still hold.
        QString aside = m_filePath + QStringLiteral(".damaged");
        // The first free name is used, so earlier copies survive: ".damaged", then ".damaged-2",
        // then ".damaged-3".
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = m_filePath + QStringLiteral(".damaged-%1").arg(n);
        if (QFile::rename(m_filePath, aside))
            logLine(QStringLiteral("⚠️ Preferences file is not a JSON object, starting empty: %1 (kept as %2)").arg(m_filePath, aside));
        else
            logLine(QStringLiteral("⚠️ Preferences file is not a JSON object, starting empty: %1 (it could not be kept aside)")
                        .arg(m_filePath));
        return;
    }
    const std::string prefix = kKeyPrefix;
    for (const auto &[key, value] : doc.items()) {
        // "zelvo.theme" becomes "theme" in m_values. "theme" without the prefix, or the bare
        // "zelvo." with nothing after it, goes to m_foreign and is written back under its own
        // name.
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0)
            m_values[key.substr(prefix.size())] = value;
        else
            m_foreign[key] = value;
    }
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto it = m_values.find(key.toStdString());
    if (it == m_values.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const auto it = m_values.find(key.toStdString());
    if (it == m_values.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

bool PreferencesStore::containsKey(const QString &key) const { return m_values.contains(key.toStdString()); }

QStringList PreferencesStore::keys() const
{
    QStringList out;
    for (const auto &[key, value] : m_values.items())
        out.append(QString::fromStdString(key));
    return out;
}

// The new value is in memory before the task is returned. A failed write does not take it back,
// and the next write includes it.
QCoro::Task<> PreferencesStore::setString(const QString &key, const QString &value)
{
    m_values[key.toStdString()] = value.toStdString();
    return commit();
}

QCoro::Task<> PreferencesStore::setBool(const QString &key, bool value)
{
    m_values[key.toStdString()] = value;
    return commit();
}

QCoro::Task<> PreferencesStore::remove(const QString &key)
{
    m_values.erase(key.toStdString());
    return commit();
}

// Entries in m_foreign stay and are written out again.
QCoro::Task<> PreferencesStore::clear()
{
    m_values = Value::object();
    return commit();
}

// The store must be owned by a shared_ptr, as getInstance() makes it, or shared_from_this()
// throws. The flag is set before the loop starts, because the loop runs at once up to its first
// wait.
QCoro::Task<> PreferencesStore::commit()
{
    Completer<> done;
    m_waiters.push_back({++m_version, done});
    if (!m_writing) {
        m_writing = true;
        writeLoop(shared_from_this());
    }
    return awaitCompleter(done);
}

QCoro::Task<> PreferencesStore::writeLoop(std::shared_ptr<PreferencesStore> self)
{
    // Changes made while a write runs are gathered into the next one; writes never overlap, so the
    // file ends with the latest values.
    while (!self->m_waiters.empty()) {
        // Version and values are taken together with no wait between them. If change 1 is being
        // written when 2 and 3 arrive, this pass finishes waiter 1 only; the next one takes
        // version 3 and finishes both others with a single write.
        const quint64 version = self->m_version;
        Value doc = Value::object();
        for (const auto &[key, value] : self->m_values.items())
            doc[kKeyPrefix + key] = value;
        for (const auto &[key, value] : self->m_foreign.items())
            doc[key] = value;
        // Invalid UTF-8 is replaced instead of throwing. An exception here would leave m_writing
        // set, and later changes would wait for a loop that no longer runs.
        const QByteArray bytes = QByteArray::fromStdString(doc.dump(-1, ' ', false, Value::error_handler_t::replace));
        const QString error = co_await QtConcurrent::run(writeFile, self->m_filePath, bytes);

        if (!error.isEmpty())
            logLine(QStringLiteral("❌ PreferencesStore: cannot write %1 (the previous file stays): %2").arg(self->m_filePath, error));
        // Waiters are in version order, so the covered ones are at the front. They leave m_waiters
        // before being completed, because code resumed by a completion may set another value and
        // append to that list.
        std::vector<Waiter> covered;
        auto it = self->m_waiters.begin();
        while (it != self->m_waiters.end() && it->version <= version)
            covered.push_back(std::move(*it++));
        self->m_waiters.erase(self->m_waiters.begin(), it);
        for (auto &w : covered) {
            if (error.isEmpty())
                w.done.complete();
            else
                w.done.fail(std::make_exception_ptr(
                    Exception(QStringLiteral("Cannot write the preferences file %1: %2").arg(self->m_filePath, error))));
        }
    }
    // No wait lies between the last check for waiters and this line, so no change can slip in
    // without a loop to write it.
    self->m_writing = false;
}
