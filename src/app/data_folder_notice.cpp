#include "data_folder_notice.h"

#include "translate/data_folder_translations.h"

namespace {

std::optional<SingleInstance::FolderProblem> &found()
{
    static std::optional<SingleInstance::FolderProblem> problem;
    return problem;
}

} // namespace

void DataFolderNotice::setProblem(std::optional<SingleInstance::FolderProblem> problem) { found() = std::move(problem); }

bool DataFolderNotice::shown() { return found().has_value(); }

QString DataFolderNotice::text(const QString &language)
{
    if (!found())
        return {};
    const SingleInstance::FolderProblem &p = *found();
    // A cause the program has no words for is shown as the system gave it.
    const QString cause = p.cause == QLatin1String("other") ? p.detail
                                                            : DataFolderTranslations::t(language, QStringLiteral("cause_") + p.cause);
    return DataFolderTranslations::t(language, QStringLiteral("folderProblem")).arg(p.folder, cause);
}
