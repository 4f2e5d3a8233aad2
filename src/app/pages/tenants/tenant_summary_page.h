/*
 * Declares the state behind the tenant summary page: an id goes in, and read-only texts come out.
 * The view sets tenantId before start() runs, and load() then fills the private fields in one go.
 * Apart from the id, the properties share summaryChanged, so they are read again together.
 */
#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

// The read-only page about one tenant opened from the dashboard and the activity feed.
class TenantSummaryPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tenantId READ tenantId WRITE setTenantId NOTIFY tenantIdChanged)
    // "loading", "error", "missing" or "shown".
    Q_PROPERTY(QString status READ status NOTIFY summaryChanged)
    Q_PROPERTY(QString title READ title NOTIFY summaryChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY summaryChanged)
    Q_PROPERTY(QString email READ email NOTIFY summaryChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY summaryChanged)
    // The linked property's address; "noProperty" without one.
    Q_PROPERTY(QString addressText READ addressText NOTIFY summaryChanged)
public:
    explicit TenantSummaryPageState(QObject *parent = nullptr);

    QString tenantId() const { return m_tenantId; }
    void setTenantId(const QString &id);
    QString status() const { return m_status; }
    QString title() const;
    QString fullName() const { return m_fullName; }
    QString email() const { return m_email; }
    QString phone() const { return m_phone; }
    QString addressText() const;

signals:
    void tenantIdChanged();
    void summaryChanged();

protected:
    void start() override;

private:
    QCoro::Task<> load();

    QString m_tenantId;
    // The page begins as loading; load() moves it to one of the other three values.
    QString m_status = QStringLiteral("loading");
    QString m_fullName, m_email, m_phone;
    // Also true when the linked property could not be read; m_address then holds the property's
    // id.
    bool m_hasProperty = false;
    QString m_address;
};
