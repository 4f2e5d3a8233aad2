#pragma once

#include "platform/desktop/preferences_store.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/local/local_session_vault.h"
#include "services/firestore_service.h"
#include "support/store_fixture.h"

// The default app over a temporary data folder, with its own preferences file, accounts kept by
// the file fallback (no OS credential store), and a fixed clock. Documents may be seeded past the
// access rules until the document store is first used.
class SessionFixture {
public:
    static constexpr const char *kPassword = "secret12";

    SessionFixture() : m_store(QString())
    {
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<NoKeychain>());
        PreferencesStore::setFolder(m_store.dir().filePath(QStringLiteral("prefs")));
        fb::App::initializeApp(fb::FirebaseOptions{}, dataDir());
    }
    ~SessionFixture()
    {
        fb::App::resetDefaultApp();
        fb::local::SessionVault::setDefaultKeychainForTesting(nullptr);
    }

    QString dataDir() const { return m_store.app()->dataDir(); }
    fb::Auth *auth() const { return fb::Auth::instanceFor(); }
    // A new account, signed out again; its id.
    QString createAccount(const QString &email)
    {
        const fb::UserCredential credential =
            waitForTask(auth()->createUserWithEmailAndPassword(email, QString::fromLatin1(kPassword)));
        waitForTask(auth()->signOut());
        return credential.user->uid;
    }
    // A new account with its registration document, signed out again.
    QString createAccountWithDocument(const QString &email, const QString &fullName)
    {
        const fb::UserCredential credential =
            waitForTask(auth()->createUserWithEmailAndPassword(email, QString::fromLatin1(kPassword)));
        NewUserDocument doc;
        doc.country = QStringLiteral("FR");
        doc.currency = QStringLiteral("EUR");
        doc.email = email;
        doc.fullName = fullName;
        doc.language = QStringLiteral("fr");
        doc.uid = credential.user->uid;
        doc.legalAccepted = true;
        FirestoreService service;
        waitForTask(service.createUserDocument(doc));
        waitForTask(auth()->signOut());
        return credential.user->uid;
    }
    void seedBeforeOpen(const QString &path, const Value &fields) { m_store.seedBeforeOpen(path, fields); }
    // The default app again over the same folder, as at a new start of the program.
    void restart()
    {
        fb::App::resetDefaultApp();
        fb::App::initializeApp(fb::FirebaseOptions{}, dataDir());
    }
    // A stored document read as the signed-in user.
    Value fields(const QString &path) const
    {
        const fb::DocumentSnapshot snap = waitForTask(fb::Firestore::instance()->doc(path).get());
        return snap.exists() ? snap.data() : Value();
    }

private:
    // A credential store that is never there, so sign-ins are kept in the data folder.
    class NoKeychain : public fb::local::KeychainBackend {
    public:
        void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
        {
            done({});
        }
    };
    TempStore m_store;
};
