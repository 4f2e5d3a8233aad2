#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>
#include <QtQml/qqmlregistration.h>
#include <memory>

// Makes the interface language the locale of the whole application at once: the default locale
// (number and date formats, text direction), the toolkit's own texts for its standard controls and
// dialogs, and the engine's language, whose bindings are re-evaluated.
class LocaleSwitcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
public:
    using QObject::QObject;
    ~LocaleSwitcher() override;

    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    // "fr", "en", "tr", in this order; any other code resolves to the first.
    static QStringList supportedLanguages();
    static QString resolve(const QString &language);

signals:
    void languageChanged();

private:
    QString m_language;
    std::unique_ptr<QTranslator> m_toolkitTexts;
};
