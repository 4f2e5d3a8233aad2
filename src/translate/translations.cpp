/*
 * Finds texts by table, language and key, with English as the fallback and the key itself as the
 * last resort. Translation classes register their tables by class name during static
 * initialization, and Texts lets QML reach the same tables through that name.
 */
#include "translations.h"

namespace translate {

namespace {
QHash<QString, const TranslationTable *> &tables()
{
    // A function-local static exists by the first registerTable call, whichever file's statics are
    // initialized first. The pointers are not owned.
    static QHash<QString, const TranslationTable *> all;
    return all;
}
} // namespace

QString lookup(const TranslationTable &table, const QString &language, const QString &key)
{
    if (auto lang = table.constFind(language); lang != table.constEnd()) {
        if (auto text = lang->constFind(key); text != lang->constEnd())
            return *text;
    }
    if (auto en = table.constFind(QStringLiteral("en")); en != table.constEnd()) {
        if (auto text = en->constFind(key); text != en->constEnd())
            return *text;
    }
    return key;
}

void registerTable(const QString &className, const TranslationTable *table) { tables().insert(className, table); }

// Null for a name that was not registered.
const TranslationTable *table(const QString &className) { return tables().value(className); }

QStringList tableNames() { return tables().keys(); }

QString counted(const TranslationTable &table, const QString &language, qint64 count, const QString &singularKey,
                const QString &pluralKey)
{
    // 0 and negative counts take the plural key.
    return lookup(table, language, count == 1 ? singularKey : pluralKey);
}

QString pick(const QString &language, const QString &fr, const QString &en, const QString &tr)
{
    // Exact match: "fr_FR" gets the English text.
    if (language == QLatin1String("fr"))
        return fr;
    if (language == QLatin1String("tr"))
        return tr;
    return en;
}

} // namespace translate

QString Texts::t(const QString &tableName, const QString &language, const QString &key) const
{
    const TranslationTable *table = translate::table(tableName);
    return table ? translate::lookup(*table, language, key) : key;
}

QString Texts::counted(const QString &tableName, const QString &language, qint64 count, const QString &singularKey,
                       const QString &pluralKey) const
{
    // With an unknown table the chosen key itself comes back.
    return t(tableName, language, count == 1 ? singularKey : pluralKey);
}
