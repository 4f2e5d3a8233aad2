/*
 * Applies a language in a fixed order: default locale, toolkit translator, then the engine, whose
 * re-evaluated bindings thus find the new locale in place. `languageChanged` comes last.
 */
#include "locale_switcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>

LocaleSwitcher::~LocaleSwitcher()
{
    if (m_toolkitTexts)
        QCoreApplication::removeTranslator(m_toolkitTexts.get());
}

QStringList LocaleSwitcher::supportedLanguages()
{
    return {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("tr")};
}

QString LocaleSwitcher::resolve(const QString &language)
{
    return supportedLanguages().contains(language) ? language : supportedLanguages().first();
}

void LocaleSwitcher::setLanguage(const QString &requested)
{
    // Compared after resolving: with "fr" current, a request for "de" resolves to "fr" and changes
    // nothing.
    const QString language = resolve(requested);
    if (language == m_language)
        return;
    m_language = language;
    QLocale::setDefault(QLocale(language));

    if (m_toolkitTexts)
        QCoreApplication::removeTranslator(m_toolkitTexts.get());
    m_toolkitTexts = std::make_unique<QTranslator>();
    // If no toolkit texts load for the language, no translator is kept, so a non-null
    // `m_toolkitTexts` means an installed one.
    if (m_toolkitTexts->load(QLocale(language), QStringLiteral("qt"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_toolkitTexts.get());
    else
        m_toolkitTexts.reset();

    // Null when the object was not created by a QML engine; the locale and translator still
    // change.
    if (QQmlEngine *engine = qmlEngine(this)) {
        engine->setUiLanguage(language);
        engine->retranslate();
    }
    emit languageChanged();
}
