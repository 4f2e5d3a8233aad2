/*
 * Explains why the records store could not be opened and sets a damaged file's bytes aside. A
 * store that failed to open has an `UnopenedStore` as its backend, which holds the error and,
 * after a later success, the real store. The problem shown to a person is worked out from that
 * error's text, the file and its disk. Copying is a separate step that the caller asks for.
 */
#include "store_opening.h"
#include "unopened_store.h"

#include "platform/durable_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <sqlite3.h>

namespace fb {

namespace {

// An empty result means the file could not be opened. A file of no bytes still has a digest, so
// the two cases stay apart.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

// The backend's type alone is not enough: an `UnopenedStore` stays in place after a retry
// succeeds, and only `isOpen` tells that the error is over.
std::optional<FirebaseException> openErrorOf(const Firestore *store)
{
    if (const auto *unopened = dynamic_cast<const detail::UnopenedStore *>(store->backend().get()); unopened && !unopened->isOpen())
        return unopened->error();
    return std::nullopt;
}

std::shared_ptr<detail::FirestoreBackend> answeringBackend(const Firestore *store)
{
    if (const auto *unopened = dynamic_cast<const detail::UnopenedStore *>(store->backend().get()); unopened && unopened->isOpen())
        return unopened->openedStore();
    return store->backend();
}

QString storeFileCause(const QString &file, int sqliteCode)
{
    const QFileInfo info(file);
    if (info.exists() && !info.isFile())
        return QStringLiteral("notAFile");
    // SQLite's extended codes carry the primary code in their low byte: 517 (SQLITE_BUSY_SNAPSHOT)
    // & 0xff is 5, SQLITE_BUSY.
    switch (sqliteCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("damaged");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("busy");
    case SQLITE_FULL:
        return QStringLiteral("full");
    case SQLITE_READONLY:
        return QStringLiteral("readOnly");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("permission");
    default:
        break;
    }
    // An opening that failed on the folder rather than on the file.
    const QStorageInfo disk(info.absolutePath());
    if (disk.isValid() && disk.isReadOnly())
        return QStringLiteral("readOnly");
    if (disk.isValid() && disk.bytesAvailable() < 4096)
        return QStringLiteral("full");
    if (info.exists() && !info.isReadable())
        return QStringLiteral("permission");
    return QStringLiteral("other");
}

std::optional<StoreFileProblem> openProblemOf(const Firestore *store)
{
    const auto error = openErrorOf(store);
    if (!error || !store->app() || !store->app()->options().usesEmbeddedBackend())
        return std::nullopt;
    const QString file = QDir(store->app()->dataDir()).absoluteFilePath(Firestore::databaseFileName());
    // The store's error carries SQLite's text, not its code: the code is read back from the text.
    const QString text = error->message();
    // A text that matches nothing keeps SQLITE_ERROR, which no case in `storeFileCause` names, so
    // the disk and the file's permissions decide.
    int code = SQLITE_ERROR;
    if (text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked")))
        code = SQLITE_BUSY;
    else if (text.contains(QLatin1String("file is not a database")) || text.contains(QLatin1String("malformed")))
        code = SQLITE_NOTADB;
    else if (text.contains(QLatin1String("readonly database")))
        code = SQLITE_READONLY;
    else if (text.contains(QLatin1String("disk is full")))
        code = SQLITE_FULL;
    const QString cause = storeFileCause(file, code);
    // The raw text is passed on only for "other". The last field, `keptAs`, stays empty because no
    // copy is made here.
    return StoreFileProblem{file, cause, cause == QLatin1String("other") ? text : QString(), QString()};
}

QString keepDamagedCopy(const QString &file)
{
    const QByteArray digest = digestOf(file);
    QString aside = file + QStringLiteral(".damaged");
    // Existing copies are never overwritten. If ".damaged" holds other bytes, ".damaged-2" is
    // tried next, then ".damaged-3", until a name is free or a copy with the same digest turns up.
    // An unreadable source has an empty digest, matches nothing, and fails at the open below.
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        if (!digest.isEmpty() && digestOf(aside) == digest)
            return aside;
        aside = file + QStringLiteral(".damaged-%1").arg(n);
    }
    // Written as every other file is, so that a power cut right after leaves a whole copy or none.
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    return durable_file::writeFrom(aside, source).isEmpty() ? aside : QString();
}

} // namespace fb
