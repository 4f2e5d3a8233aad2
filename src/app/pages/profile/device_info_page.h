#pragma once

#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A fact of the device page.
struct DeviceInfoCard {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool copyable MEMBER copyable)
    Q_PROPERTY(int lines MEMBER lines)
public:
    QString key;
    QString label;
    QString icon;
    QString value;
    bool copyable = false;
    int lines = 1;
    static QString keyOf(const DeviceInfoCard &card) { return card.key; }
    bool operator==(const DeviceInfoCard &) const = default;
};

// What the system records about this computer: the freshly collected facts and the stored time of
// the last sign-in, with copy buttons for the identifier and the push token and a refresh that
// rewrites the user document's device map.
class DeviceInfoPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    // Seven cards in order (DeviceInfoCard).
    Q_PROPERTY(InPlaceListModel *cards READ cardsModel CONSTANT)
public:
    explicit DeviceInfoPageState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QList<DeviceInfoCard> cards() const;
    InPlaceListModel *cardsModel() { return &m_cards; }

    Q_INVOKABLE void refresh();
    // Copies the card's shown value to the clipboard and confirms it.
    Q_INVOKABLE void copy(int index);
    Q_INVOKABLE void close();

    QCoro::Task<> _loadDeviceInfo();
    QCoro::Task<> _refreshDeviceInfo();
    // "N/A" for none or 0; else the local time as "dd/MM/yyyy HH:mm".
    static QString _formatTimestamp(std::optional<qint64> seconds);

signals:
    void stateChanged();
    void cardsChanged();

protected:
    void start() override;

private:
    void setLoading(bool loading);

    std::optional<Value> m_deviceInfo;
    std::optional<Value> m_storedDevice;
    bool m_loading = true;
    bool m_refreshing = false;
    RowModel<DeviceInfoCard> m_cards{this};
};
