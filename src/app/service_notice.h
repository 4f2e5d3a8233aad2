#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fb {
class Firestore;
}

// While the cloud store cannot be reached, what the screens show comes from its offline cache: the
// notice above every screen says so, once for the whole window, until the store answers again.
class ServiceNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    explicit ServiceNotice(QObject *parent = nullptr);

    bool shown() const;
    Q_INVOKABLE static QString text(const QString &language);

signals:
    void shownChanged();

private:
    // The default app's store, followed while it lives.
    void follow();
    QPointer<fb::Firestore> m_store;
};
