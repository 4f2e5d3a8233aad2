#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Tells a screen reader that an alert shows, once its text is set: an item made visible before its
// text is bound is announced by Qt with no words.
class AccessibleAnnouncer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The item (an alert, a notification) shows now with what it says.
    Q_INVOKABLE static void shown(QQuickItem *item);
};
