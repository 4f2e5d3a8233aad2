#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace fb {

// Settings of the deployment, supplied when the application is built.
struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    // "host:port" of a local emulator per service; empty: the cloud service itself.
    QString authEmulatorHost;
    QString firestoreEmulatorHost;
    QString storageEmulatorHost;
    QString functionsEmulatorHost;

    // When no cloud project is configured, the embedded backend runs.
    bool usesEmbeddedBackend() const { return projectId.isEmpty(); }
};

// One configured instance of the platform: its options, its data folder (embedded backend), and the
// account that is signed in on it. Firestore, Auth and Storage hang off an App.
class App : public QObject {
    Q_OBJECT
public:
    App(FirebaseOptions options, QString dataDir, QObject *parent = nullptr);
    ~App() override;

    // The default app. `initializeApp` replaces it; `dataDir` empty means the user's data folder.
    static App *initializeApp(const FirebaseOptions &options, const QString &dataDir = {});
    static App *defaultApp();            // null before initializeApp
    // The user's data folder: where the store, the accounts and the files live by default.
    static QString defaultDataDir();
    static void resetDefaultApp();       // tests: drop the default app and everything on it

    const FirebaseOptions &options() const { return m_options; }
    QString dataDir() const { return m_dataDir; }

    // The signed-in account's id on this app ("" when signed out). Set by Auth; read by the
    // store's and the file store's access rules.
    QString currentUserId() const { return m_currentUserId; }
    void setCurrentUserId(const QString &uid);

    // Services created on this app and owned by it (Firestore, Auth, Storage), by key.
    QObject *service(const char *key) const;
    void setService(const char *key, QObject *service);

signals:
    void currentUserIdChanged(const QString &uid);

private:
    FirebaseOptions m_options;
    QString m_dataDir;
    QString m_currentUserId;
};

} // namespace fb
