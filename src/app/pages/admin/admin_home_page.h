#pragma once

#include "app/shell/screen_state.h"
#include "platform/async/subscription.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// An entry of the console's drawer and the page it shows: the page's type name, title and icon.
struct AdminMenuItem {
    Q_GADGET
    Q_PROPERTY(QString pageType MEMBER pageType)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString icon MEMBER icon)
public:
    QString pageType;
    QString title;
    QString icon;
    bool operator==(const AdminMenuItem &) const = default;
    static QString keyOf(const AdminMenuItem &item) { return item.pageType; }
};

// The administration console's frame: the selected drawer entry, the drawer's header name, and the
// watch on the signed-in user's rights (the console closes when they are not, or no longer, an
// administrator).
class AdminHomePageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // The thirteen entries in drawer order.
    Q_PROPERTY(InPlaceListModel *menuItems READ menuItems CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool showsAISettings READ showsAISettings NOTIFY selectedIndexChanged)
    // The signed-in user's full name, "Admin" when the state has none.
    Q_PROPERTY(QString headerName READ headerName NOTIFY headerNameChanged)
    // The console's own route, closed when the right is withdrawn.
    Q_PROPERTY(QQuickItem *screen READ screen WRITE setScreen NOTIFY screenChanged)
public:
    explicit AdminHomePageState(QObject *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    InPlaceListModel *menuItems() { return &m_menuItems; }
    QString title() const;
    bool showsAISettings() const;
    QString headerName() const;
    QQuickItem *screen() const { return m_screen; }
    void setScreen(QQuickItem *screen)
    {
        m_screen = screen;
        emit screenChanged();
    }

    // Selects the entry (the selected one too: nothing changes).
    Q_INVOKABLE void selectEntry(int index);
    Q_INVOKABLE void openAISettings();
    Q_INVOKABLE void close();

    // Whether a user document grants administration (isAdmin or isSuperAdmin true).
    static bool grantsAdmin(const std::optional<Value> &userDocument);

signals:
    void selectedIndexChanged();
    void headerNameChanged();
    void screenChanged();

protected:
    void start() override;
    void restart() override;

private:
    void watchRights();
    void leave();

    int m_selectedIndex = 0;
    QPointer<QQuickItem> m_screen;
    Subscription m_rights;
    bool m_leaving = false;
    RowModel<AdminMenuItem> m_menuItems{this};
};
