#pragma once

#include "platform/desktop/single_instance.h"
#include "platform/firebase/store_opening.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace fb {
class App;
}

// What the notice above every screen names, in the interface language: a data folder that the
// start found it cannot write in (for the whole run), and a store file that cannot be opened — the
// records or the accounts — for as long as it cannot.
class DataFolderNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Moves with every change of what the notice says, for the text's binding.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit DataFolderNotice(QObject *parent = nullptr);

    // What the start found; none when the folder can be written. Set before the views load.
    static void setProblem(std::optional<SingleInstance::FolderProblem> problem);
    // The stores of `app` are looked at from now on, and followed as they open.
    static void followStores(fb::App *app);

    static bool shown();
    static int revision();
    Q_INVOKABLE static QString text(const QString &language);
    // The store files that cannot be opened now.
    static std::vector<fb::StoreFileProblem> storeProblems();

    // The texts of a screen whose records cannot be read yet.
    Q_INVOKABLE static QString unreadableTitle(const QString &language);
    Q_INVOKABLE static QString unreadableMessage(const QString &language);

signals:
    void changed();
};

// Tells every notice that what it says changed.
class DataFolderNoticeHub : public QObject {
    Q_OBJECT
public:
    static DataFolderNoticeHub &instance();
    void announce();

signals:
    void changed();
};
