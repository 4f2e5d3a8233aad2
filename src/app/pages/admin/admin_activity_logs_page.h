/*
 * Declares the state behind a row of chips: the view reads `chips`, passes a tapped key to
 * `selectLogType` and follows the selection through its signal.
 */
#pragma once

#include "app/shell/filter_chips.h"
#include "app/shell/screen_state.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The console's activity-log page: its chips only; logs are not recorded yet.
class AdminActivityLogsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedLogType READ selectedLogType NOTIFY selectedLogTypeChanged)
    Q_PROPERTY(QList<FilterChip> chips READ chips CONSTANT)
public:
    using ScreenState::ScreenState;

    QString selectedLogType() const { return m_selectedLogType; }
    QList<FilterChip> chips() const;
    Q_INVOKABLE void selectLogType(const QString &key);

signals:
    void selectedLogTypeChanged();

private:
    // Must be a key that `chips` offers, or no chip would match at the start.
    QString m_selectedLogType = QStringLiteral("all");
};
