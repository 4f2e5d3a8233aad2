#include "user_data_eraser.h"

#include "platform/exception.h"
#include "platform/log.h"
#include "services/profile_photo_storage.h"

#include <QUrl>

namespace {

// The object path of a download URL: its percent-encoded segment after "/o/".
QString objectPathOf(const QString &downloadUrl)
{
    const QString withoutQuery = downloadUrl.section(QLatin1Char('?'), 0, 0);
    const int at = withoutQuery.lastIndexOf(QStringLiteral("/o/"));
    return at < 0 ? QString() : QUrl::fromPercentEncoding(withoutQuery.mid(at + 3).toUtf8());
}

QString textField(const Value &fields, const char *key)
{
    if (!fields.is_object() || !fields.contains(key) || !fields[key].is_string())
        return {};
    return value::toQString(fields[key]);
}

// One plain segment: no separator, no "." or "..".
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

UserDataEraser::UserDataEraser(FirestoreService firestore, StorageService storage)
    : m_firestore(std::move(firestore)), m_storage(std::move(storage))
{
}

const std::vector<std::pair<QString, QString>> &UserDataEraser::ownedCollections()
{
    static const std::vector<std::pair<QString, QString>> collections = {
        {QStringLiteral("payments"), QStringLiteral("ownerId")},
        {QStringLiteral("contracts"), QStringLiteral("ownerId")},
        {QStringLiteral("tenants"), QStringLiteral("ownerId")},
        {QStringLiteral("properties"), QStringLiteral("ownerId")},
        {QStringLiteral("documents"), QStringLiteral("ownerId")},
        {QStringLiteral("notifications"), QStringLiteral("userId")},
        {QStringLiteral("backups"), QStringLiteral("uid")},
        {QStringLiteral("bug_reports"), QStringLiteral("userId")},
    };
    return collections;
}

QStringList UserDataEraser::filesOf(const QString &collection, const QString &id, const Value &fields,
                                    const QString &uid)
{
    QStringList out;
    if (!isPlainName(id) || !isPlainName(uid))
        return out;
    if (collection == QLatin1String("properties")) {
        const QString prefix = QStringLiteral("properties/") + id + QLatin1Char('/');
        if (fields.is_object() && fields.contains("images") && fields["images"].is_array())
            for (const Value &image : fields["images"]) {
                if (!image.is_string())
                    continue;
                const QString path = objectPathOf(value::toQString(image));
                if (path.startsWith(prefix) && isPlainName(path.mid(prefix.size())))
                    out << path;
            }
    } else if (collection == QLatin1String("tenants")) {
        out << QStringLiteral("tenant_photos/") + id + QStringLiteral(".jpg");
    } else if (collection == QLatin1String("documents")) {
        const QString prefix = QStringLiteral("documents/") + uid + QLatin1Char('/') + id + QLatin1Char('/');
        const QString path = objectPathOf(textField(fields, "url"));
        if (path.startsWith(prefix) && isPlainName(path.mid(prefix.size())))
            out << path;
    } else if (collection == QLatin1String("backups")) {
        const QString fileName = textField(fields, "fileName");
        if (isPlainName(fileName))
            out << QStringLiteral("backups/") + uid + QLatin1Char('/') + fileName;
    }
    return out;
}

QCoro::Task<> UserDataEraser::removeObject(QString path)
{
    try {
        const fb::Reference ref = m_storage.storage()->ref(path);
        co_await ref.deleteObject();
    } catch (const fb::FirebaseStorageException &e) {
        if (e.code() != QLatin1String("object-not-found"))
            throw;
    }
}

QCoro::Task<> UserDataEraser::eraseRecordsAndFiles(QString uid)
{
    fb::Firestore *store = m_firestore.firestore();
    for (const auto &[collection, ownerField] : ownedCollections()) {
        const fb::Query query = store->collection(collection).where(ownerField, fb::Op::isEqualTo, value::fromString(uid));
        const fb::QuerySnapshot snapshot = co_await query.get();
        for (const fb::DocumentSnapshot &doc : snapshot.docs()) {
            Value fields;
            try {
                fields = doc.data();
            } catch (...) {
                // A damaged record still goes; only the files it would name cannot be told.
                logLine(QStringLiteral("⚠️ UserDataEraser: unreadable ") + collection + QLatin1Char('/') + doc.id());
            }
            const QStringList paths = filesOf(collection, doc.id(), fields, uid);
            for (const QString &path : paths)
                co_await removeObject(path);
            co_await doc.reference().remove();
        }
    }
    const QStringList photos{profile_photos::path(uid), profile_photos::pendingPath(uid)};
    for (const QString &path : photos)
        co_await removeObject(path);
}
