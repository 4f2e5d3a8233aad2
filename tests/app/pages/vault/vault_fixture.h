#pragma once

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_session_vault.h"
#include "platform/firebase/storage.h"
#include "providers/file_picker_provider.h"
#include "providers/firestore_service_provider.h"
#include "providers/share_sheet_provider.h"
#include "providers/url_launcher_provider.h"
#include "services/platform_wiring.h"
#include "support/temp_files.h"
#include "support/view_harness.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace vault_test {

inline QCoro::Task<QStringList> answerDialog(QStringList paths) { co_return paths; }
inline QCoro::Task<QString> answerSaveDialog(QString path) { co_return path; }

inline QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

// A credential store that refuses at once, so that sign-ins are kept in the data folder and no
// system store is touched by the tests.
class RefusingKeychain : public fb::local::KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        done(Result{});
    }
};

} // namespace vault_test

// A default app over a temporary folder with a signed-in account, and a view harness whose
// launcher records what it would open and whose file dialog answers `dialogAnswer`.
class VaultFixture {
public:
    std::unique_ptr<QTemporaryDir> folder;
    QString uid;
    QList<QUrl> opened;
    // Whether an application starts for what the launcher is handed.
    bool applicationStarts = true;
    QStringList dialogAnswer;
    // What the save dialog answers (empty: cancelled), and the paths it was shown with.
    QString saveAnswer;
    QStringList saveAsked;
    std::unique_ptr<ViewHarness> harness;

    // `withAccount` false: no account exists and nobody is signed in.
    void start(bool withAccount = true)
    {
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<vault_test::RefusingKeychain>());
        folder = std::make_unique<QTemporaryDir>();
        opened.clear();
        applicationStarts = true;
        dialogAnswer.clear();
        saveAnswer.clear();
        saveAsked.clear();
        uid.clear();
        PreferencesStore::setFolder(folder->filePath(QStringLiteral("preferences")));
        fb::App::resetDefaultApp();
        fb::App *app = fb::App::initializeApp(fb::FirebaseOptions{}, folder->filePath(QStringLiteral("data")));
        wirePlatform(app);
        if (withAccount) {
            waitForTask(fb::Auth::instanceFor()->createUserWithEmailAndPassword(QStringLiteral("owner@zelvo.fr"),
                                                                                 QStringLiteral("secret-123")));
            uid = fb::Auth::instanceFor()->currentUser()->uid;
        }
        auto container = std::make_unique<ProviderContainer>();
        container->overrideWithValue(urlLauncherProvider,
                                     std::make_shared<UrlLauncher>(StorageUrlResolver{}, [this](const QUrl &url) {
                                         opened.append(url);
                                         return applicationStarts;
                                     }));
        container->overrideWithValue(filePickerProvider, std::make_shared<FilePicker>([this](FileDialogRequest) {
                                         return vault_test::answerDialog(dialogAnswer);
                                     }));
        container->overrideWithValue(shareSheetProvider, std::make_shared<ShareSheet>([this](QString suggested) {
                                         saveAsked.append(suggested);
                                         return vault_test::answerSaveDialog(saveAnswer);
                                     }));
        harness = std::make_unique<ViewHarness>(std::move(container));
    }
    void stop()
    {
        harness.reset();
        fb::App::resetDefaultApp();
    }

    ProviderContainer &container() { return harness->container(); }
    FirestoreService &service() { return container().read(firestoreServiceProvider); }
    SnackBarMessenger &messenger() { return container().read(snackBarMessengerProvider); }
    Navigator &navigator() { return container().read(navigatorProvider); }
    fb::Firestore *store() { return fb::Firestore::instance(); }
    QString storageRoot() const { return fb::App::defaultApp()->dataDir() + QStringLiteral("/storage"); }

    // The navigator's stack with `screen` as its first route.
    QQuickItem *open(const QString &screen, const QVariantMap &args = {})
    {
        return harness->load(QStringLiteral("NavigatorStack"), {{"initialScreen", screen}, {"initialArgs", args}});
    }
    QQuickItem *find(const QString &name) const { return harness->find(name); }
    static QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    // The state class of the screen with this objectName, while it is shown.
    template <class State>
    State *stateOf(const QString &screen) const
    {
        QQuickItem *page = find(screen);
        return page ? page->findChild<State *>() : nullptr;
    }
    // The screen once its route has slid into place.
    QQuickItem *settled(const QString &screen) const
    {
        QQuickItem *item = find(screen);
        return item && item->mapToScene(QPointF(0, 0)).x() == 0 && item->isVisible() ? item : nullptr;
    }

    // A file the dialog will answer with.
    QString pickable(const QString &name, const QByteArray &bytes)
    {
        const QString path = writeTempFile(*folder, name, bytes);
        dialogAnswer = {path};
        return path;
    }

    // The stored fields of documents/<id>; an empty object when it does not exist.
    Value documentFields(const QString &id)
    {
        const fb::DocumentSnapshot snapshot = waitForTask(store()->collection(QStringLiteral("documents")).doc(id).get());
        return snapshot.exists() ? snapshot.data() : Value::object();
    }
    // Writes a record directly, as the signed-in user unless `as` is given. The list orders by
    // "createdAt" and so leaves out records without it: one is added when missing.
    QString putDocument(const Value &fields, const QString &as = {})
    {
        fb::App *app = fb::App::defaultApp();
        const QString previous = app->currentUserId();
        if (!as.isEmpty())
            app->setCurrentUserId(as);
        Value copy = fields;
        if (!copy.contains("createdAt"))
            copy["createdAt"] = qint64(1767225600);
        QString id;
        std::exception_ptr failure;
        try {
            id = waitForTask(store()->collection(QStringLiteral("documents")).add(copy)).id();
        } catch (...) {
            failure = std::current_exception();
        }
        app->setCurrentUserId(previous);
        if (failure)
            std::rethrow_exception(failure);
        return id;
    }
};
