#include "link_handler.h"

#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>

namespace {

// An argument of a desktop entry's Exec key, quoted only where it holds a reserved character:
// xdg-open's own reader (xdg-utils 1.1.3) takes the quotes for part of the program's name.
QString execArgument(const QString &text)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (!text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); }))
        return QString(text).replace(QLatin1Char('%'), QStringLiteral("%%"));
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Field codes start with "%"; a literal one is doubled. The key's own escapes double the backslashes.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString linkHandlerEntry(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Zelvo512\n"
                          "Exec=%1 --open %u\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=x-scheme-handler/zelvo;x-scheme-handler/zelvo512;\n")
        .arg(execArgument(programPath));
}

bool registerLinkHandler(const QString &programPath, const QString &applicationsDir)
{
    if (programPath.isEmpty() || applicationsDir.isEmpty())
        return false;
    const QString path = QDir(applicationsDir).filePath(linkHandlerEntryName());
    const QByteArray entry = linkHandlerEntry(programPath).toUtf8();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == entry)
        return false;
    existing.close();
    QString failure = durable_file::makeFolder(applicationsDir, false);
    if (failure.isEmpty())
        failure = durable_file::write(path, entry, durable_file::kReadable);
    if (!failure.isEmpty())
        return false;
    // Without xdg-utils nothing handles the scheme: the mails also say how to open a link by hand.
    // The mails' links are on the first scheme; earlier mails' on the second.
    QProcess::startDetached(QStringLiteral("xdg-mime"),
                            {QStringLiteral("default"), linkHandlerEntryName(), QStringLiteral("x-scheme-handler/zelvo"),
                             QStringLiteral("x-scheme-handler/zelvo512")});
    return true;
}
