/*
 * Builds the notice about a data folder or store files that could not be used. One shared record
 * holds the folder's problem and the followed app, while the stores' problems are asked for afresh
 * at each call. Every change goes through the hub, which raises the revision and signals all
 * notices, so their texts can be read again.
 */
#include "data_folder_notice.h"

#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/local/local_accounts.h"
#include "translate/data_folder_translations.h"

namespace {

struct Found {
    std::optional<SingleInstance::FolderProblem> folder;
    // Turns null by itself when the app is destroyed; storeProblems then reports nothing.
    QPointer<fb::App> app;
    int revision = 0;
};

Found &found()
{
    static Found f;
    return f;
}

QString causeText(const QString &language, const QString &cause, const QString &detail)
{
    // A cause the program has no words for is shown as the system gave it.
    return cause == QLatin1String("other") ? detail : DataFolderTranslations::t(language, QStringLiteral("cause_") + cause);
}

} // namespace

DataFolderNoticeHub &DataFolderNoticeHub::instance()
{
    static DataFolderNoticeHub hub;
    return hub;
}

void DataFolderNoticeHub::announce()
{
    // Raised before the signal, so a receiver that reads the revision in its handler gets the new
    // number.
    ++found().revision;
    emit changed();
}

DataFolderNotice::DataFolderNotice(QObject *parent) : QObject(parent)
{
    connect(&DataFolderNoticeHub::instance(), &DataFolderNoticeHub::changed, this, &DataFolderNotice::changed);
}

void DataFolderNotice::setProblem(std::optional<SingleInstance::FolderProblem> problem)
{
    found().folder = std::move(problem);
    DataFolderNoticeHub::instance().announce();
}

// May be called again for the same app: the unique connections don't double. A null app ends the
// reporting of store problems, and the notices are told in both cases.
void DataFolderNotice::followStores(fb::App *app)
{
    found().app = app;
    if (app) {
        DataFolderNoticeHub *hub = &DataFolderNoticeHub::instance();
        // The cast gives null when the app has no such service, and that store is then skipped.
        if (auto *store = qobject_cast<fb::Firestore *>(app->service("firestore")))
            QObject::connect(store, &fb::Firestore::opened, hub, &DataFolderNoticeHub::announce, Qt::UniqueConnection);
        if (auto *auth = qobject_cast<fb::Auth *>(app->service("auth")))
            QObject::connect(auth, &fb::Auth::accountsOpened, hub, &DataFolderNoticeHub::announce, Qt::UniqueConnection);
    }
    DataFolderNoticeHub::instance().announce();
}

std::vector<fb::StoreFileProblem> DataFolderNotice::storeProblems()
{
    std::vector<fb::StoreFileProblem> out;
    fb::App *app = found().app;
    if (!app)
        return out;
    if (auto *store = qobject_cast<fb::Firestore *>(app->service("firestore")))
        if (auto problem = fb::openProblemOf(store))
            out.push_back(std::move(*problem));
    if (auto *auth = qobject_cast<fb::Auth *>(app->service("auth")))
        if (auto problem = auth->accountsProblem())
            out.push_back(std::move(*problem));
    return out;
}

bool DataFolderNotice::shown() { return found().folder.has_value() || !storeProblems().empty(); }

int DataFolderNotice::revision() { return found().revision; }

QString DataFolderNotice::text(const QString &language)
{
    QStringList sentences;
    if (const auto &p = found().folder)
        sentences << DataFolderTranslations::t(language, QStringLiteral("folderProblem"))
                         .arg(p->folder, causeText(language, p->cause, p->detail));
    const QString accountsFile = fb::local::LocalAccounts::fileName();
    for (const fb::StoreFileProblem &p : storeProblems()) {
        // The slash makes the whole file name match, so a file whose name merely ends in the same
        // letters is not taken for the accounts.
        const bool accounts = p.file.endsWith(QLatin1Char('/') + accountsFile);
        // All three values go into one arg call, so a "%2" inside a path is not taken for a
        // placeholder.
        QString sentence = DataFolderTranslations::t(language, QStringLiteral("storeProblem"))
                               .arg(p.file, causeText(language, p.cause, p.detail),
                                    DataFolderTranslations::t(language, accounts ? QStringLiteral("accountsConsequence")
                                                                                 : QStringLiteral("recordsConsequence")));
        if (!p.keptAs.isEmpty())
            sentence += QLatin1Char(' ') + DataFolderTranslations::t(language, QStringLiteral("keptAs")).arg(p.keptAs);
        sentences << sentence;
    }
    // One line per problem, the folder's first; with no problem the text is empty.
    return sentences.join(QLatin1Char('\n'));
}

QString DataFolderNotice::unreadableTitle(const QString &language)
{
    return DataFolderTranslations::t(language, QStringLiteral("recordsNotReadable"));
}

QString DataFolderNotice::unreadableMessage(const QString &language)
{
    return DataFolderTranslations::t(language, QStringLiteral("recordsNotReadableMessage"));
}
