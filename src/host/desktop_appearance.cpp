/*
 * Asks the desktop's settings portal over D-Bus for the colour scheme and applies the answer to
 * the X11 title bar and Qt's palette. The change signal carries no value onward:
 * colorSchemeChanged only tells the listener to call prefersDark again and pass the result to both
 * apply functions. An empty answer makes both of them leave things as they are.
 */
#include "desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// The portal answers at once or not at all; the window waits no longer than this for it.
constexpr int kReadTimeoutMs = 1000;

// Older portals wrap the value in a second variant.
QVariant unwrapped(QVariant value)
{
    // Loops, so any depth of wrapping ends at the plain value: a variant in a variant holding 1
    // gives 1.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// Waits for the server's reply. The 0 has the server create the atom if it does not exist yet; the
// reply is the caller's to free.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    free(reply);
    return result;
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QDBusMessage)));
}

std::optional<bool> DesktopAppearance::prefersDark() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    // Blocks the calling thread until the reply or the timeout; an error or a timeout comes back
    // as a message of another type.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = unwrapped(reply.arguments().constFirst());
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // toUInt also converts strings and booleans, so the type check keeps a value like "1" from
    // counting as a scheme.
    if (!ok || value.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    // 1 asks for dark; 0 (no preference) and 2 (light) draw the default light bar.
    return scheme == 1;
}

void DesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    // The signal comes for other settings too, with namespace and key as its first two arguments.
    const QVariantList arguments = message.arguments();
    if (arguments.size() >= 2 && arguments.at(0).toString() == kAppearance && arguments.at(1).toString() == kColorScheme)
        emit colorSchemeChanged();
}

void applySystemPalette(std::optional<bool> prefersDark)
{
    if (!prefersDark || !qGuiApp)
        return;
    // The palette the platform gave, before the desktop's scheme was applied.
    static const QPalette platformPalette = QGuiApplication::palette();
    if (*prefersDark) {
        QPalette dark(QColor(0x12, 0x12, 0x12));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        QGuiApplication::setPalette(dark);
    } else {
        // The saved palette is taken once, before the first setPalette here, so going dark and
        // then light brings the platform's own back.
        QGuiApplication::setPalette(platformPalette);
    }
}

xcb_connection_t *xcbConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void applySystemTheme(QWindow *window, std::optional<bool> dark)
{
    xcb_connection_t *connection = xcbConnection();
    if (!window || !connection)
        return;
    if (!dark)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t variant = atom(connection, "_GTK_THEME_VARIANT");
    if (*dark) {
        static const char kDark[] = "dark";
        // Length is 4: format 8 counts bytes, and the terminating null stays out.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, variant, atom(connection, "UTF8_STRING"), 8,
                            sizeof kDark - 1, kDark);
    } else {
        // Light is the absence of the property, not a value of its own.
        xcb_delete_property(connection, id, variant);
    }
    // xcb buffers requests; without the flush the change could sit unsent.
    xcb_flush(connection);
}
