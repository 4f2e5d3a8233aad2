#pragma once

#include <QObject>
#include <QPointer>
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
    // The control whose locale the whole tree of screens inherits.
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    using QObject::QObject;
    ~LocaleSwitcher() override;

    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    QObject *target() const { return m_target; }
    void setTarget(QObject *target);

    // "fr", "en", "tr", in this order; any other code resolves to the first.
    static QStringList supportedLanguages();
    static QString resolve(const QString &language);

signals:
    void languageChanged();
    void targetChanged();

private:
    void applyToTarget();
    QPointer<QObject> m_target;
    QString m_language;
    std::unique_ptr<QTranslator> m_toolkitTexts;
};
