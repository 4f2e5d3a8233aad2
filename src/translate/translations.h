#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A translation table: language code → key → text, for "fr", "en" and "tr".
using TranslationTable = QHash<QString, QHash<QString, QString>>;

namespace translate {

// The text of `key` in `language`; the English text when the language or the key is missing there;
// the key itself when even English lacks it (a fault of the calling screen, so it stays visible).
QString lookup(const TranslationTable &table, const QString &language, const QString &key);

// Tables by class name ("PropertiesTranslations"), so that views can look texts up.
void registerTable(const QString &className, const TranslationTable *table);
const TranslationTable *table(const QString &className);
// The class names of every registered table.
QStringList tableNames();

// An inline choice among three versions: French for "fr", Turkish for "tr", English otherwise.
QString pick(const QString &language, const QString &fr, const QString &en, const QString &tr);

// The text of a count's noun: `singularKey`'s for one ("1 bien trouvé"), `pluralKey`'s otherwise
// ("0 biens trouvés", "2 biens trouvés"). Turkish keeps the noun singular after any number: its two
// texts read the same.
QString counted(const TranslationTable &table, const QString &language, qint64 count, const QString &singularKey,
                const QString &pluralKey);

} // namespace translate

// Defines `Name::t(language, key)` over a table built once on first use, and registers the table
// for the views. Use in one .cpp file per translation class.
#define ZELVO_TRANSLATIONS_DEFINE(Name, buildTable)                                                 \
    const TranslationTable &Name::table()                                                         \
    {                                                                                             \
        static const TranslationTable t = buildTable();                                           \
        return t;                                                                                 \
    }                                                                                             \
    QString Name::t(const QString &language, const QString &key)                                  \
    {                                                                                             \
        return translate::lookup(table(), language, key);                                         \
    }                                                                                             \
    namespace {                                                                                   \
    const bool Name##Registered = (translate::registerTable(QStringLiteral(#Name), &Name::table()), true); \
    }

// For the views: `Texts.t("PropertiesTranslations", language, key)`.
class Texts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString t(const QString &tableName, const QString &language, const QString &key) const;
    // The text of `singularKey` or `pluralKey`, as `count` asks in the language.
    Q_INVOKABLE QString counted(const QString &tableName, const QString &language, qint64 count,
                                const QString &singularKey, const QString &pluralKey) const;
    Q_INVOKABLE QString pick(const QString &language, const QString &fr, const QString &en, const QString &tr) const
    {
        return translate::pick(language, fr, en, tr);
    }
};
