#pragma once

#include "app/shell/screen_state.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The console's activity-log page: its chips only; logs are not recorded yet.
class AdminActivityLogsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedLogType READ selectedLogType NOTIFY selectedLogTypeChanged)
    Q_PROPERTY(QVariantList chips READ chips CONSTANT)
public:
    using ScreenState::ScreenState;

    QString selectedLogType() const { return m_selectedLogType; }
    QVariantList chips() const;
    Q_INVOKABLE void selectLogType(const QString &key);

signals:
    void selectedLogTypeChanged();

private:
    QString m_selectedLogType = QStringLiteral("all");
};
