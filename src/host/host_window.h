#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWindow>
#include <memory>

class DesktopAppearance;
class QEvent;

// A plain top-level window: placed and sized in 96-DPI units scaled to its screen, its title bar
// following the desktop's dark mode, one child window filling it.
class HostWindow : public QObject {
    Q_OBJECT
public:
    HostWindow();
    ~HostWindow() override;

    // Creates the native window hidden, then its content. False when either fails.
    bool OpenWindow(const QString &title, QPoint origin, QSize size);
    // Releases the content, then the native window.
    void DestroyNativeWindow();

    void SetQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    // Closes the window as its close button does; once it is gone, ends the loop as its close did.
    void RequestClose();

    QWindow *handle() const { return m_window; }
    QWindow *childContent() const { return m_child; }

protected:
    // Every event of the native window; true when it was handled.
    virtual bool HandleWindowEvent(QWindow *window, QEvent *event);
    virtual bool CreateContent() { return true; }
    virtual void ReleaseContent() {}

    void SetChildContent(QWindow *child);
    void FocusChild();
    void FillWithChild();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyTheme();

    bool m_quitOnClose = false;
    QPointer<QWindow> m_window;
    QPointer<QWindow> m_child;
    DesktopAppearance *m_appearance = nullptr;
};
