// Writes, through the application's own store layers, what a landlord keeps beside the records and the
// records that name it, until it is stopped: <data folder> <preferences folder> <scratch folder>.
// A line is printed only after the call it acknowledges has returned:
//   P k n      property prop<k> holds photo n (properties/prop<k>/0.jpg) in its record
//   X n url    the temporary photo n was uploaded and removed again
//   D k n      vault document doc<k> holds file n in its record
//   R n        the four payments of step n are stored
//   F n        the preference "counter" is n
//   S n        the kept sign-in is "tok<n>"
//   T j n      tenant tenant<j> holds photo n in its record
// Ids are reused, so that the later rounds replace what the first ones stored.
#include "power_cut_content.h"

#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/firebase/storage.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "support/test_keychains.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace fb;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString source(const QString &scratch, char kind, qint64 n)
{
    const QString path = QDir(scratch).filePath(QStringLiteral("upload.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(power_cut::contentOf(kind, n)) < 0)
        std::exit(3);
    f.close();
    return path;
}

Value record(qint64 n)
{
    Value v = Value::object();
    v["ownerId"] = "writer";
    v["n"] = n;
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc < 4)
        return 2;
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    PreferencesStore::setFolder(QString::fromLocal8Bit(argv[2]));
    const QString scratch = QString::fromLocal8Bit(argv[3]);
    App app(FirebaseOptions{}, dataDir);
    wirePlatform(&app);
    app.setCurrentUserId(QStringLiteral("writer"));
    Firestore *db = Firestore::instance(&app);
    Storage *files = Storage::instanceFor(&app);
    StorageService storage(files);
    const local::SessionVault vault(dataDir, std::make_shared<RefusingKeychain>(), 100);
    const auto prefs = waitForTask(PreferencesStore::getInstance());

    for (qint64 n = 0;; ++n) {
        const int k = int(n % power_cut::kProperties);
        QString url = waitForTask(storage.uploadPropertyImage(source(scratch, 'P', n), QStringLiteral("prop%1").arg(k), 0));
        Value property = record(n);
        property["images"] = Value::array({value::fromString(url)});
        waitForTask(db->doc(QStringLiteral("properties/prop%1").arg(k)).set(property));
        say(QStringLiteral("P %1 %2").arg(k).arg(n));

        // A new property's photo goes first under a temporary id, which is removed once it is saved.
        const QString temporary = QStringLiteral("properties/temp_%1/0.jpg").arg(n);
        url = waitForTask(storage.uploadPropertyImage(source(scratch, 'X', n), QStringLiteral("temp_%1").arg(n), 0));
        waitForTask(files->ref(temporary).deleteObject());
        say(QStringLiteral("X %1 %2").arg(n).arg(url));

        url = waitForTask(storage.uploadDocument(source(scratch, 'D', n), QStringLiteral("writer"),
                                                 QStringLiteral("doc%1").arg(k), QStringLiteral("lease.pdf")));
        Value document = record(n);
        document["url"] = value::fromString(url);
        waitForTask(db->doc(QStringLiteral("documents/doc%1").arg(k)).set(document));
        say(QStringLiteral("D %1 %2").arg(k).arg(n));

        for (int i = 0; i < power_cut::kPaymentsPerStep; ++i)
            waitForTask(db->doc(power_cut::paymentPath(n, i)).set(record(n)));
        say(QStringLiteral("R %1").arg(n));

        waitForTask(prefs->setString(QStringLiteral("counter"), QString::number(n)));
        say(QStringLiteral("F %1").arg(n));

        if (vault.saveNow(QStringLiteral("tok%1").arg(n).toLatin1()))
            say(QStringLiteral("S %1").arg(n));

        const int j = int(n % power_cut::kTenants);
        url = waitForTask(storage.uploadTenantProfilePhoto(source(scratch, 'T', n), QStringLiteral("tenant%1").arg(j)));
        Value tenant = record(n);
        tenant["profilePhotoUrl"] = value::fromString(url);
        waitForTask(db->doc(QStringLiteral("tenants/tenant%1").arg(j)).set(tenant));
        say(QStringLiteral("T %1 %2").arg(j).arg(n));
    }
}
