/*
 * Fills the device page's cards from two sources: the facts collected on this machine and the
 * "device" map of the signed-in user's document. start() loads both, while refresh() first writes
 * the collected facts to the document and then runs the same load. Both results are held as raw
 * values and turned into text by cards(), which copy() also uses. Whatever changes the values must
 * emit cardsChanged, because that signal is what refills the list model; a language change goes
 * the same way.
 */
#include "device_info_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "services/device_info_service.h"
#include "translate/profile/device_info_translations.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

namespace {

// The key has three uses: it looks up the fact, names the translation of the label and identifies
// the row in the model.
struct CardSpec {
    const char *key;
    const char *icon;
    bool copyable;
    int lines;
};

// The order here is the order of the rows and the meaning of copy()'s index: 0 is appVersion, 4 is
// deviceId.
const CardSpec kCards[] = {
    {"appVersion", "apps", false, 1},      {"deviceModel", "phone_android", false, 1},
    {"os", "computer", false, 1},          {"osVersion", "system_update", false, 1},
    {"deviceId", "fingerprint", true, 1},  {"fcmToken", "notifications_active", true, 3},
    {"lastLogin", "access_time", false, 1},
};

const QString kNotAvailable = QStringLiteral("N/A");

} // namespace

DeviceInfoPageState::DeviceInfoPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("DeviceInfoTranslations"));
    connect(this, &ScreenState::languageChanged, this, &DeviceInfoPageState::cardsChanged);
    connect(this, &DeviceInfoPageState::cardsChanged, this, [this] { m_cards.setRows(cards()); });
}

void DeviceInfoPageState::start()
{
    if (container())
        _loadDeviceInfo();
}

void DeviceInfoPageState::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit stateChanged();
}

QString DeviceInfoPageState::_formatTimestamp(std::optional<qint64> seconds)
{
    // Zero counts as unset, since it would otherwise print as a date around 1 January 1970.
    if (!seconds || *seconds == 0)
        return kNotAvailable;
    return QDateTime::fromSecsSinceEpoch(*seconds).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QList<DeviceInfoCard> DeviceInfoPageState::cards() const
{
    QList<DeviceInfoCard> out;
    for (const CardSpec &card : kCards) {
        QString shown = kNotAvailable;
        if (QLatin1String(card.key) == QLatin1String("lastLogin")) {
            std::optional<qint64> seconds;
            // Each test protects the next, so the key is read only from an object that has it. A
            // time stored as text or as a fraction leaves seconds empty and shows "N/A".
            if (m_storedDevice && m_storedDevice->is_object() && m_storedDevice->contains("lastLogin") &&
                (*m_storedDevice)["lastLogin"].is_number_integer())
                seconds = (*m_storedDevice)["lastLogin"].get<qint64>();
            shown = _formatTimestamp(seconds);
        } else if (m_deviceInfo && m_deviceInfo->is_object() && m_deviceInfo->contains(card.key)) {
            shown = value::toQString((*m_deviceInfo)[card.key]);
        }
        out.append(DeviceInfoCard{QString::fromLatin1(card.key), t(QString::fromLatin1(card.key)),
                                  QString::fromLatin1(card.icon), shown, card.copyable, card.lines});
    }
    return out;
}

QCoro::Task<> DeviceInfoPageState::_loadDeviceInfo()
{
    const ScreenGuard whileOpen = guard();
    setLoading(true);
    const QString userId = uid();
    if (userId.isEmpty()) {
        // Nobody to read for: the cards show that nothing is known, not a spinner forever.
        setLoading(false);
        co_return;
    }
    try {
        // Both answers go into locals before either member changes. If the second read fails, the
        // cards keep their earlier pair of values instead of mixing new facts with an old record.
        Value info = co_await whileOpen(DeviceInfoService::getDeviceInfo());
        const std::optional<Value> record = co_await whileOpen(firestore().getUserDocument(userId));
        std::optional<Value> stored;
        if (record && record->is_object() && record->contains("device") && (*record)["device"].is_object())
            stored = (*record)["device"];
        m_deviceInfo = std::move(info);
        m_storedDevice = std::move(stored);
        emit cardsChanged();
    } catch (...) {
    }
    setLoading(false);
}

void DeviceInfoPageState::refresh() { _refreshDeviceInfo(); }

QCoro::Task<> DeviceInfoPageState::_refreshDeviceInfo()
{
    const ScreenGuard whileOpen = guard();
    // m_refreshing doubles as a lock: a second press during a refresh ends here.
    if (!container() || m_refreshing)
        co_return;
    m_refreshing = true;
    emit stateChanged();
    const QString userId = uid();
    SnackBarMessenger *snackBars = &messenger();
    if (!userId.isEmpty()) {
        try {
            // The write comes first so that the load after it reads the document as just updated.
            co_await whileOpen(DeviceInfoService::writeDeviceInfo(userId, firestore()));
            co_await whileOpen(_loadDeviceInfo());
            snackBars->showSuccess(t(QStringLiteral("lastUpdated")));
        } catch (...) {
            snackBars->showError(QStringLiteral("Erreur: ") + errorText(std::current_exception()));
        }
    }
    m_refreshing = false;
    emit stateChanged();
}

void DeviceInfoPageState::copy(int index)
{
    const QList<DeviceInfoCard> all = cards();
    if (index < 0 || index >= all.size() || !container())
        return;
    const DeviceInfoCard &card = all[index];
    QGuiApplication::clipboard()->setText(card.value);
    messenger().showPlain(card.label + QLatin1Char(' ') + t(QStringLiteral("copied")), false,
                          SnackBarMessenger::kShortMs);
}

void DeviceInfoPageState::close()
{
    if (container())
        navigator().pop();
}
