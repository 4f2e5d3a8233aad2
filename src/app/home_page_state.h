#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The home screen's selected tab (the dashboard when the screen is created) and its five tab
// screens, in the bar's order.
class HomePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QStringList tabKeys READ tabKeys CONSTANT)
    Q_PROPERTY(QStringList tabScreens READ tabScreens CONSTANT)
public:
    using QObject::QObject;

    int selectedIndex() const { return m_selectedIndex; }
    static QStringList tabKeys();
    static QStringList tabScreens();

    Q_INVOKABLE void select(int index);

signals:
    void selectedIndexChanged();

private:
    int m_selectedIndex = 0;
};
