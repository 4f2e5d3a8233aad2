#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Links of the program's own scheme handed to the running program: on its command line
// (`--open LINK`, as the desktop's handler for the scheme starts it) or passed on by a later
// instance. They wait here until the root's opener shows them.
class AccountLinks : public QObject {
    Q_OBJECT
public:
    static AccountLinks &instance();

    void deliver(const QString &link);
    QStringList takePending();

    // The link after `--open` (or in `--open=LINK`) among the program's arguments; empty when none.
    static QString linkArgument(const QStringList &arguments);

signals:
    void delivered();

private:
    QStringList m_pending;
};

// In the root of the views: every delivered link opens the page of the accounts' links on top of
// the route stack.
class AccountLinkOpener : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
public:
    using QObject::QObject;

    void classBegin() override {}
    void componentComplete() override;

private:
    void openPending();
};
