#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The home screen's selected tab (the dashboard when the screen is created) of its five.
class HomePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
public:
    using QObject::QObject;

    int selectedIndex() const { return m_selectedIndex; }
    static constexpr int kTabCount = 5;

    Q_INVOKABLE void select(int index);

signals:
    void selectedIndexChanged();

private:
    int m_selectedIndex = 0;
};
