#pragma once

#include "providers/provider_container.h"
#include "theme/app_theme.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <deque>

class QQmlEngine;
class QJSEngine;

// One snack bar to show.
struct SnackBarRequest {
    QString text;
    // Transparent: the plain snack bar's own dark grey.
    QColor background = Qt::transparent;
    QColor textColor = AppTheme::toneColor(Tone::InkOnFill);
    // Floating: lifted above the bottom edge with a margin and rounded corners; otherwise fixed,
    // full width at the bottom.
    bool floating = false;
    int durationMs = 4000;
    // An action button that closes the snack bar; none when empty.
    QString actionLabel;
    QColor actionColor = AppTheme::toneColor(Tone::InkOnFill);
    // A small progress circle before the text.
    bool showProgress = false;
};

// The app's one snack-bar queue, shown by SnackBarHost above every screen. Like the toolkit's
// messenger it shows one snack bar at a time, in the order asked; a snack bar outlives the screen
// that asked for it.
class SnackBarMessenger : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool visible READ isVisible NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QColor background READ background NOTIFY currentChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY currentChanged)
    Q_PROPERTY(bool floating READ floating NOTIFY currentChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(QColor actionColor READ actionColor NOTIFY currentChanged)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY currentChanged)
    Q_PROPERTY(int queued READ queued NOTIFY currentChanged)
    // Room a floating snack bar keeps free above the window's bottom edge, so that it does not
    // cover the buttons that a shown screen keeps there (the step forms' button row).
    Q_PROPERTY(qreal floatingInset READ floatingInset NOTIFY floatingInsetChanged)
    // How far the shown snack bar reaches above the room kept clear (0 while none shows), told by
    // SnackBarHost: a floating action button moves up by as much, so that the bar never covers it.
    Q_PROPERTY(qreal coverHeight READ coverHeight WRITE setCoverHeight NOTIFY coverHeightChanged)
public:
    // Confirmations after sign-in and registration.
    static constexpr int kShortMs = 2000;
    // The toolkit's default.
    static constexpr int kDefaultMs = 4000;
    // Failures of the sign-in and password-reset screens.
    static constexpr int kLongMs = 5000;
    // The tones of the confirmations, the failures and the other messages.
    static constexpr QRgb kSuccessGreen = AppTheme::brightGreen;
    static constexpr QRgb kErrorRed = AppTheme::alertRed;
    static constexpr QRgb kPlainGrey = AppTheme::snackGrey;

    // Not default-constructible, so that QML asks create() for the container's instance.
    explicit SnackBarMessenger(QObject *parent);

    // The container's messenger for the views of an engine.
    static SnackBarMessenger *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    void show(const SnackBarRequest &request);
    void showSuccess(const QString &text, bool floating = false, int durationMs = kDefaultMs);
    void showError(const QString &text, bool floating = false, int durationMs = kDefaultMs,
                   const QString &actionLabel = {});
    void showPlain(const QString &text, bool floating = false, int durationMs = kDefaultMs);

    // For the views: keys "text", "kind" ("success", "error" or "plain"), "color" (overrides the
    // kind's), "textColor", "floating", "duration" (ms), "action", "actionColor", "progress".
    Q_INVOKABLE void showSnackBar(const QVariantMap &options);

    // Closes the one shown (the next queued follows); the action button does the same.
    Q_INVOKABLE void hideCurrent();
    Q_INVOKABLE void triggerAction();
    // Closes the one shown and drops the queue.
    Q_INVOKABLE void clearAll();
    // `owner` keeps `height` free at the window's bottom (0 while it is not shown); forgotten
    // when the owner goes.
    Q_INVOKABLE void keepClear(QObject *owner, qreal height);
    qreal floatingInset() const;
    qreal coverHeight() const { return m_coverHeight; }
    void setCoverHeight(qreal height);

    bool isVisible() const { return m_visible; }
    const SnackBarRequest &current() const { return m_current; }
    QString text() const { return m_current.text; }
    QColor background() const;
    QColor textColor() const { return m_current.textColor; }
    bool floating() const { return m_current.floating; }
    int durationMs() const { return m_current.durationMs; }
    QString actionLabel() const { return m_current.actionLabel; }
    QColor actionColor() const { return m_current.actionColor; }
    bool showProgress() const { return m_current.showProgress; }
    int queued() const { return int(m_queue.size()); }

signals:
    void currentChanged();
    void actionTriggered();
    void floatingInsetChanged();
    void coverHeightChanged();

private:
    void showNext();

    std::deque<SnackBarRequest> m_queue;
    SnackBarRequest m_current;
    bool m_visible = false;
    QTimer m_timer;
    QHash<QObject *, qreal> m_clearances;
    qreal m_coverHeight = 0;
};

extern Provider<SnackBarMessenger> snackBarMessengerProvider;
