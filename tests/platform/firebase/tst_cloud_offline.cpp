#include "support/sqlite_rows.h"
#include "support/store_peer.h"
#include "support/store_fixture.h"
#include "support/test_keychains.h"
#include "own_store_emulator.h"

#include "platform/firebase/auth.h"
#include "platform/firebase/cloud/cloud_store.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/log.h"

#include <QProcess>
#include <QScopeGuard>
#include <sqlite3.h>
#include <QTcpServer>

using namespace fb;

namespace {

QStringList namesOf(const QuerySnapshot &s)
{
    QStringList names;
    for (const auto &d : s.docs())
        names << QString::fromStdString(d.data().value("name", std::string()));
    return names;
}

QStringList idsOf(const QuerySnapshot &s)
{
    QStringList ids;
    for (const auto &d : s.docs())
        ids << d.id();
    return ids;
}

QString failureOf(QCoro::Task<> task)
{
    try {
        waitForTask(std::move(task));
    } catch (...) {
        return errorText(std::current_exception());
    }
    return {};
}

} // namespace

// The network backend's offline cache, with the service stopped and started again.
class TestCloudOffline : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnEmulator> m_emulator;
    std::unique_ptr<QTemporaryDir> m_dir;
    FirebaseOptions m_options;
    std::unique_ptr<App> m_app;

    Firestore *store() const { return Firestore::instance(m_app.get()); }
    // The app on this run's data folder, signed in as `uid` through the accounts emulator.
    void openApp(const QString &uid)
    {
        m_app = std::make_unique<App>(m_options, m_dir->path());
        m_app->setCurrentUserId(uid);
        callAsSignedInUser(m_app.get());
    }
    Query ownersList() const
    {
        return store()->collection(QStringLiteral("properties")).where(QStringLiteral("ownerId"), Op::isEqualTo, "o1")
            .orderBy(QStringLiteral("createdAt"), true);
    }
    // Read past this process's cache: a fresh data folder sees only the service.
    Value onTheService(const QString &path) const
    {
        QTemporaryDir elsewhere;
        App app(m_options, elsewhere.path());
        app.setCurrentUserId(m_app->currentUserId());
        callAsSignedInUser(&app);
        const DocumentSnapshot s = waitForTask(Firestore::instance(&app)->doc(path).get());
        return s.exists() ? s.data() : Value();
    }

    // The batches of `uid` still waiting in the cache file.
    int queuedBy(const QString &uid) const
    {
        const QString file = m_dir->filePath(cloud::CloudStore::cacheFileName(m_options.projectId));
        return int(sqliteRows(file).filter(QRegularExpression(
                                               QStringLiteral("^queued_writes: \\d+\\|%1\\|").arg(QRegularExpression::escape(uid))))
                       .size());
    }
    // Whether the service answers a read now (an emulator started again takes a moment to be found).
    bool serviceAnswers() const
    {
        try {
            return !waitForTask(store()->doc(QStringLiteral("users/probe")).get()).metadata().isFromCache;
        } catch (...) {
            return false;
        }
    }
    // The records the queued writes aim at, as the emulator's owner sees them.
    void seedVictims()
    {
        AsEmulatorOwner owner;
        WriteBatch seed = store()->batch();
        seed.set(store()->doc(QStringLiteral("users/admin")), {{"uid", "admin"}, {"isAdmin", true}});
        seed.set(store()->doc(QStringLiteral("users/bob")), {{"uid", "bob"}, {"isAdmin", false}});
        seed.set(store()->doc(QStringLiteral("users/banned")), {{"uid", "banned"}, {"isBanned", true}, {"banReason", "spam"}});
        seed.set(store()->doc(QStringLiteral("properties/a1")), {{"ownerId", "alice"}, {"name", "Villa"}});
        waitForTask(seed.commit());
    }
    // What the service holds of the three targets, unchanged while none of the writes went through.
    void victimsUntouched()
    {
        AsEmulatorOwner owner;
        QCOMPARE(waitForTask(store()->doc(QStringLiteral("users/bob")).get()).get(QStringLiteral("isAdmin")), Value(false));
        QCOMPARE(waitForTask(store()->doc(QStringLiteral("properties/a1")).get()).get(QStringLiteral("name")), Value("Villa"));
        QCOMPARE(waitForTask(store()->doc(QStringLiteral("users/banned")).get()).get(QStringLiteral("isBanned")), Value(true));
    }

private slots:
    void init()
    {
        m_emulator = std::make_unique<OwnEmulator>();
        QVERIFY2(m_emulator->start(), "the store emulator did not start: run scripts/install-deps.sh");
        QVERIFY2(!accountsEmulatorHost().isEmpty(), "the accounts emulator's address is missing");
        m_dir = std::make_unique<QTemporaryDir>();
        m_options = emulatorOptions(m_emulator->host());
        openApp(QStringLiteral("o1"));
    }
    void cleanup()
    {
        m_app.reset();
        m_emulator.reset();
        m_dir.reset();
    }

    // Lists and documents read before the service went away still show, marked as from the cache;
    // a write made meanwhile shows at once and reaches the service, once, when it is back.
    void listsAndAWriteSurviveTheServiceGoingAway()
    {
        waitForTask(store()->doc(QStringLiteral("properties/a")).set({{"ownerId", "o1"}, {"name", "A"}, {"createdAt", 1}}));
        waitForTask(store()->doc(QStringLiteral("properties/b")).set({{"ownerId", "o1"}, {"name", "B"}, {"createdAt", 2}}));
        {
            // The owner's bypass: another landlord's property, which the list leaves out.
            AsEmulatorOwner owner;
            waitForTask(store()->doc(QStringLiteral("properties/x")).set({{"ownerId", "o2"}, {"name", "X"}, {"createdAt", 3}}));
        }
        const QuerySnapshot online = waitForTask(ownersList().get());
        QCOMPARE(namesOf(online), (QStringList{"B", "A"}));
        QVERIFY(!online.metadata().isFromCache);
        QVERIFY(!waitForTask(store()->doc(QStringLiteral("properties/a")).get()).metadata().isFromCache);

        std::vector<QuerySnapshot> heard;
        QString listenError;
        Subscription listening = ownersList().snapshots().listen(
            [&heard](const QuerySnapshot &s) { heard.push_back(s); },
            [&listenError](std::exception_ptr e) { listenError = errorText(e); });
        QTRY_VERIFY_WITH_TIMEOUT(!heard.empty(), 10000);
        QVERIFY(!heard.back().metadata().isFromCache);

        m_emulator->stop();
        const QuerySnapshot offline = waitForTask(ownersList().get());
        QCOMPARE(namesOf(offline), (QStringList{"B", "A"}));
        QVERIFY(offline.metadata().isFromCache);
        const DocumentSnapshot a = waitForTask(store()->doc(QStringLiteral("properties/a")).get());
        QVERIFY(a.metadata().isFromCache);
        QCOMPARE(a.get(QStringLiteral("name")), Value("A"));
        QCOMPARE(waitForTask(ownersList().count()), qint64(2));
        QTRY_VERIFY_WITH_TIMEOUT(heard.back().metadata().isFromCache, 10000);
        QCOMPARE(namesOf(heard.back()), (QStringList{"B", "A"}));

        // The write completes at once and every read of this process sees it.
        WriteBatch batch = store()->batch();
        batch.set(store()->doc(QStringLiteral("properties/c")), {{"ownerId", "o1"}, {"name", "C"}, {"createdAt", 3}});
        // A counter: sent twice, it would count two.
        batch.set(store()->doc(QStringLiteral("users/o1")), {{"totalProperties", FieldValue::increment(qint64(1))}}, true);
        waitForTask(batch.commit());
        const QuerySnapshot withWrite = waitForTask(ownersList().get());
        QCOMPARE(namesOf(withWrite), (QStringList{"C", "B", "A"}));
        QVERIFY(withWrite.metadata().isFromCache && withWrite.metadata().hasPendingWrites);
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(heard.back()), (QStringList{"C", "B", "A"}), 5000);
        QVERIFY(heard.back().metadata().hasPendingWrites);

        // A transaction needs the service.
        const QString refused = failureOf(store()->runTransaction([this](Transaction &t) -> QCoro::Task<> {
            const DocumentReference ref = store()->doc(QStringLiteral("properties/a"));
            QCoro::Task<DocumentSnapshot> reading = t.get(ref);
            co_await std::move(reading);
            t.update(ref, {{"name", "A2"}});
        }));
        QVERIFY2(refused.startsWith(QStringLiteral("[cloud_firestore/unavailable]")), qPrintable(refused));

        // The cache is a file: a new start while the service is away still shows the list.
        listening = Subscription();
        openApp(QStringLiteral("o1"));
        QCOMPARE(namesOf(waitForTask(ownersList().get())), (QStringList{"C", "B", "A"}));
        heard.clear();
        listening = ownersList().snapshots().listen([&heard](const QuerySnapshot &s) { heard.push_back(s); },
                                                    [&listenError](std::exception_ptr e) { listenError = errorText(e); });
        QTRY_VERIFY_WITH_TIMEOUT(!heard.empty(), 10000);
        QVERIFY(heard.back().metadata().isFromCache);

        // Back (and empty, as an emulator started again is): the queued batch is sent, and the
        // listener is live again with the service's state. The start returns once the emulator
        // serves; the listener tries again within its longest wait, but that attempt may find the
        // channel between two connection attempts and fail at once, so the one that reaches the
        // service comes within a second longest wait (or the channel's probe, as long, finds it
        // first); a connection attempt may take up to a call's time on a machine busy starting it.
        QVERIFY(m_emulator->start());
        const int relistenBound =
            int((2 * cloud::CloudStore::maxUnreachableRetry + cloud::CloudStore::defaultCallTimeout).count());
        const auto lastHeard = [&heard, this] {
            const QuerySnapshot &s = heard.back();
            return QStringLiteral("%1 states heard, the last %2, %3, [%4]; %5 write(s) queued")
                .arg(heard.size())
                .arg(s.metadata().isFromCache ? QStringLiteral("from the cache") : QStringLiteral("from the service"),
                     s.metadata().hasPendingWrites ? QStringLiteral("with pending writes") : QStringLiteral("without"),
                     namesOf(s).join(QLatin1Char(',')))
                .arg(queuedBy(QStringLiteral("o1")));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!heard.back().metadata().isFromCache && namesOf(heard.back()) == QStringList{"C"},
                                  qPrintable(lastHeard()), relistenBound);
        QVERIFY(listenError.isEmpty());
        QCOMPARE(onTheService(QStringLiteral("properties/c")).value("name", std::string()), std::string("C"));
        // Sent once: the increment counts one, however often the service answers since.
        waitForTask(ownersList().get());
        waitForTask(store()->doc(QStringLiteral("properties/c")).get());
        QTest::qWait(300);
        const Value user = onTheService(QStringLiteral("users/o1"));
        QVERIFY2(user.value("totalProperties", Value()) == Value(1), user.dump().c_str());
        QVERIFY(!waitForTask(ownersList().get()).metadata().hasPendingWrites);
    }

    // What one user queued offline is theirs: never sent with the token of whoever signs in next,
    // sent with their own when they are back (and judged by the rules as theirs), and what the cache
    // answers a user is only what that user's own reads brought in.
    void theQueueAndTheCacheBelongToTheirUser()
    {
        seedVictims();
        openApp(QStringLiteral("alice"));
        QCOMPARE(idsOf(waitForTask(store()->collection(QStringLiteral("properties"))
                                       .where(QStringLiteral("ownerId"), Op::isEqualTo, "alice").get())),
                 QStringList{"a1"});
        QVERIFY(waitForTask(store()->doc(QStringLiteral("properties/a1")).get()).exists());

        m_emulator->stop();
        m_app->setCurrentUserId(QStringLiteral("bob"));
        // Each completes at once, into the queue.
        waitForTask(store()->doc(QStringLiteral("users/bob")).set({{"isAdmin", true}}, true));
        waitForTask(store()->doc(QStringLiteral("properties/a1")).update({{"name", "Defaced"}}));
        waitForTask(store()->doc(QStringLiteral("users/banned")).update({{"isBanned", false}}));
        QCOMPARE(queuedBy(QStringLiteral("bob")), 3);
        // Alice's reads are not Bob's: her property is not in what his offline reads are answered from.
        const QuerySnapshot everything = waitForTask(store()->collection(QStringLiteral("properties")).get());
        QVERIFY(everything.metadata().isFromCache);
        QVERIFY2(!idsOf(everything).contains(QStringLiteral("a1")), qPrintable(idsOf(everything).join(',')));
        QVERIFY(failureOf([](Firestore *s) -> QCoro::Task<> {
                    QCoro::Task<DocumentSnapshot> reading = s->doc(QStringLiteral("properties/a1")).get();
                    co_await std::move(reading);
                }(store())).startsWith(QStringLiteral("[cloud_firestore/unavailable]")));
        // Hers still answer her.
        m_app->setCurrentUserId(QStringLiteral("alice"));
        QCOMPARE(idsOf(waitForTask(store()->collection(QStringLiteral("properties")).get())), QStringList{"a1"});

        // The administrator, then Alice, sign in on this computer and the service answers.
        m_app->setCurrentUserId(QStringLiteral("admin"));
        QVERIFY(m_emulator->start());
        QTRY_VERIFY_WITH_TIMEOUT(serviceAnswers(), 20000);
        seedVictims();
        for (const char *next : {"admin", "alice"}) {
            m_app->setCurrentUserId(QLatin1String(next));
            waitForTask(store()->collection(QStringLiteral("properties"))
                            .where(QStringLiteral("ownerId"), Op::isEqualTo, QString::fromLatin1(next).toStdString()).get());
            waitForTask(store()->doc(QStringLiteral("users/") + QLatin1String(next)).get());
            QCOMPARE(queuedBy(QStringLiteral("bob")), 3);
            victimsUntouched();
        }

        // Bob again: his writes go with his token, and the rules refuse each of them.
        LogCapture log;
        m_app->setCurrentUserId(QStringLiteral("bob"));
        QTRY_COMPARE_WITH_TIMEOUT(queuedBy(QStringLiteral("bob")), 0, 20000);
        QCOMPARE(log.linesStartingWith(QStringLiteral("⚠️ Firestore: a write made offline was refused")).size(), 3);
        victimsUntouched();
    }

    // The writes of an account that is gone have no one to go with: they are dropped, and said so.
    void aGoneAccountsQueueIsDropped()
    {
        openApp(QStringLiteral("carol"));
        m_emulator->stop();
        waitForTask(store()->doc(QStringLiteral("properties/c1")).set({{"ownerId", "carol"}, {"name", "C"}}));
        QCOMPARE(queuedBy(QStringLiteral("carol")), 1);
        m_app->setCurrentUserId(QString());
        LogCapture log;
        std::dynamic_pointer_cast<cloud::CloudStore>(store()->backend())->forgetAccount(QStringLiteral("carol"));
        QCOMPARE(queuedBy(QStringLiteral("carol")), 0);
        QVERIFY(log.contains(QStringLiteral("⚠️ Firestore: 1 write(s) made offline by carol were dropped: the account is gone")));
        // Nor is anything of hers answered any more.
        m_app->setCurrentUserId(QStringLiteral("carol"));
        QVERIFY(!failureOf([](Firestore *s) -> QCoro::Task<> {
                     QCoro::Task<DocumentSnapshot> reading = s->doc(QStringLiteral("properties/c1")).get();
                     co_await std::move(reading);
                 }(store())).isEmpty());
    }

    // Deleting the account on this computer drops what it queued here, said so.
    void deletingTheAccountDropsItsQueue()
    {
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<RefusingKeychain>());
        const auto restore = qScopeGuard([] { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); });
        m_options.apiKey = QStringLiteral("demo-api-key");
        m_options.authEmulatorHost = accountsEmulatorHost();
        m_app = std::make_unique<App>(m_options, m_dir->path());
        Auth *auth = Auth::instanceFor(m_app.get());
        const QString uid = waitForTask(auth->createUserWithEmailAndPassword(
                                            QStringLiteral("gone-%1@example.com").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)),
                                            QStringLiteral("secret-1")))
                                .user->uid;
        callAsSignedInUser(m_app.get());
        m_emulator->stop();
        waitForTask(store()->doc(QStringLiteral("properties/d1")).set({{"ownerId", uid.toStdString()}, {"name", "D"}}));
        QCOMPARE(queuedBy(uid), 1);
        LogCapture log;
        waitForTask(auth->deleteUser());
        QCOMPARE(queuedBy(uid), 0);
        QVERIFY2(log.contains(QStringLiteral("⚠️ Firestore: 1 write(s) made offline by %1 were dropped: the account is gone").arg(uid)),
                 qPrintable(log.lines().join(u'\n')));
    }

    // A cache file of before the user column: its writes have no known author, so they are dropped
    // (said so) rather than sent with whoever signs in, and its documents answer no one.
    void anOlderCacheFileIsEmptied()
    {
        m_app.reset();
        const QString file = m_dir->filePath(cloud::CloudStore::cacheFileName(m_options.projectId));
        QFile::remove(file);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        const char *old =
            "CREATE TABLE documents (path TEXT PRIMARY KEY, collection TEXT NOT NULL, data TEXT, version INTEGER NOT NULL,"
            " pending INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE queued_writes (seq INTEGER PRIMARY KEY AUTOINCREMENT, writes TEXT NOT NULL);"
            "INSERT INTO documents VALUES ('properties/x', 'properties', '{\"ownerId\":\"o2\"}', 1, 0);"
            "INSERT INTO queued_writes (writes) VALUES ('[{\"kind\":0,\"path\":\"users/o1\",\"data\":{\"isAdmin\":true}}]');";
        QCOMPARE(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        LogCapture log;
        openApp(QStringLiteral("o1"));
        QVERIFY(store()->persistenceEnabled());
        QVERIFY(log.contains(QStringLiteral("⚠️ Firestore: writes made offline by an earlier version were dropped: "
                                            "their user is not known")));
        QCOMPARE(sqliteRows(file).filter(QRegularExpression(QStringLiteral("^(queued_writes|documents): "))), QStringList());
    }

    // A document never read is not known offline: the read fails as unavailable.
    void whatWasNeverReadIsUnavailable()
    {
        m_emulator->stop();
        try {
            waitForTask(store()->doc(QStringLiteral("properties/never")).get());
            QFAIL("an unknown document was answered");
        } catch (const FirebaseException &e) {
            QCOMPARE(e.code(), QStringLiteral("unavailable"));
        }
    }

    // The administrators' settings hold the vendor's key: they are never kept in the cache file, and
    // a change to them made offline fails rather than wait there in the clear.
    void theSettingsStayOnTheService()
    {
        {
            // The owner's bypass: an administrator, who alone may write the settings.
            AsEmulatorOwner owner;
            waitForTask(store()->doc(QStringLiteral("users/admin1")).set({{"isAdmin", true}}));
        }
        openApp(QStringLiteral("admin1"));
        waitForTask(store()->doc(QStringLiteral("app_config/openai")).set({{"apiKey", "sk-secret-in-the-clear"}}));
        QCOMPARE(waitForTask(store()->doc(QStringLiteral("app_config/openai")).get()).get(QStringLiteral("apiKey")),
                 Value("sk-secret-in-the-clear"));
        m_emulator->stop();
        QVERIFY(!failureOf([](Firestore *s) -> QCoro::Task<> {
                     QCoro::Task<DocumentSnapshot> reading = s->doc(QStringLiteral("app_config/openai")).get();
                     co_await std::move(reading);
                 }(store())).isEmpty());
        QVERIFY(failureOf(store()->doc(QStringLiteral("app_config/openai")).set({{"apiKey", "sk-other-secret"}}))
                    .startsWith(QStringLiteral("[cloud_firestore/unavailable]")));
        m_app.reset();
        for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files)) {
            QFile file(m_dir->filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains("sk-secret-in-the-clear") && !bytes.contains("sk-other-secret"), qPrintable(name));
        }
    }

    // The start-up line tells whether the cache is on.
    void persistenceIsOnWhereTheCacheOpens()
    {
        QVERIFY(store()->persistenceEnabled());
        QVERIFY(QFileInfo::exists(m_dir->filePath(cloud::CloudStore::cacheFileName(m_options.projectId))));
        QTemporaryDir blocked;
        QFile plainFile(blocked.filePath(QStringLiteral("data")));
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
        plainFile.close();
        LogCapture log;
        App unwritable(m_options, plainFile.fileName());
        QVERIFY(!Firestore::instance(&unwritable)->persistenceEnabled());
        QVERIFY(log.anyContains(QStringLiteral("the offline cache is off")));
    }
};

QTEST_GUILESS_MAIN(TestCloudOffline)
#include "tst_cloud_offline.moc"
