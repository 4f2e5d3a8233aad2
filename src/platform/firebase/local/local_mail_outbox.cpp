/*
 * Builds one message as the text of an .eml file and writes it into the outbox folder. The headers
 * come first, each ended by CRLF, then a blank line, then the body. The folder is made and the
 * file written once the whole text is ready, and a failure of either is logged and thrown, so a
 * returned path names a file that was written.
 */
#include "local_mail_outbox.h"

#include "../auth.h"
#include "platform/async/clock.h"
#include "platform/durable_file.h"
#include "platform/log.h"
#include "platform/private_files.h"

#include <QDir>
#include <QLocale>
#include <QUuid>

namespace fb::local {

namespace {

// A header's text outside ASCII as an RFC 2047 encoded word.
QString headerText(const QString &text)
{
    // One character outside space to tilde encodes the whole text: "Code" stays as it is, "Café"
    // becomes =?UTF-8?B?Q2Fmw6k=?=.
    for (const QChar c : text)
        if (c.unicode() > 0x7e || c.unicode() < 0x20)
            return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(text.toUtf8().toBase64()) + QStringLiteral("?=");
    return text;
}

} // namespace

QString writeOutboxMail(const QString &outboxDir, const QString &from, const QString &to, const QString &subject,
                        const QString &body)
{
    const QDateTime now = Clock::now().toUTC();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The UTC time makes the names sort by age; the eight characters of the id keep two mails of
    // one millisecond apart.
    const QString path = QDir(outboxDir).absoluteFilePath(
        now.toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QLatin1Char('-') + id.left(8) + QStringLiteral(".eml"));
    // The addresses were checked as e-mail addresses (no line breaks), so they cannot add headers.
    QString text;
    text += QStringLiteral("From: ") + from + QStringLiteral("\r\n");
    text += QStringLiteral("To: ") + to + QStringLiteral("\r\n");
    text += QStringLiteral("Subject: ") + headerText(subject) + QStringLiteral("\r\n");
    // The C locale keeps day and month names English, and the fixed +0000 holds because the time
    // is in UTC.
    text += QStringLiteral("Date: ") +
            QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0000\r\n");
    text += QStringLiteral("Message-ID: <") + id + QStringLiteral("@zelvo512.local>\r\n");
    text += QStringLiteral("MIME-Version: 1.0\r\n");
    text += QStringLiteral("Content-Type: text/plain; charset=UTF-8\r\n");
    text += QStringLiteral("Content-Transfer-Encoding: 8bit\r\n\r\n");
    // CRLF is reduced to LF first, else its LF would be expanded again and leave a doubled CR.
    text += QString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString failure = durable_file::makeFolder(outboxDir);
    if (failure.isEmpty())
        failure = durable_file::write(path, text.toUtf8(), private_files::kFile);
    if (!failure.isEmpty()) {
        logLine(QStringLiteral("❌ Outbox: the mail to %1 could not be written: %2").arg(to, failure));
        throw FirebaseAuthException(QStringLiteral("internal-error"), QStringLiteral("The mail could not be written: ") + failure);
    }
    return path;
}

} // namespace fb::local
