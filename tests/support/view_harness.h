#pragma once

#include "providers/provider_container.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class ThemeController;

// Loads a QML screen of the application module in an offscreen window, with its own state
// container. Any QML warning fails the running test.
class ViewHarness {
public:
    explicit ViewHarness(std::unique_ptr<ProviderContainer> container = nullptr, QSize size = {1280, 720});
    ~ViewHarness();

    QQmlEngine &engine() { return *m_engine; }
    ProviderContainer &container() { return *m_container; }
    QQuickWindow &window() { return *m_window; }

    // Creates `typeName` from the Zelvo512 module with the given initial properties; it becomes the
    // root, and the harness deletes it when it goes.
    QQuickItem *load(const QString &typeName, const QVariantMap &properties = {});
    QQuickItem *root() const { return m_root; }

    // The item with this objectName anywhere in the window, popups included; null when absent.
    QQuickItem *find(const QString &objectName) const;
    // Every item with this objectName.
    QList<QQuickItem *> findAll(const QString &objectName) const;

    // Clicks the centre of the item (it must be visible and enabled).
    static void click(QQuickItem *item);
    // Sets a text field's text directly (works for any Unicode text) and signals the edit.
    static void setText(QQuickItem *item, const QString &text);

    QStringList warnings() const { return m_warnings; }

    // The engine's theme; known before any screen is loaded.
    ThemeController *theme();

    // The texts shown in the window now (texts, inputs and their hints; icon glyphs left out).
    QStringList visibleTexts() const;
    // The shown texts that belong to another language than `language` by the translation tables
    // (a text of another language that this one words differently, or a table key left
    // untranslated); empty when the window speaks `language` only.
    QStringList foreignTexts(const QString &language) const;

private:
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    // Every item load() made (a test may load more than one), deleted with the harness.
    QList<QPointer<QQuickItem>> m_loaded;
    QStringList m_warnings;
};

// Collects items under `item` (included) whose objectName matches; walks childItems().
void collectItems(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &out);
