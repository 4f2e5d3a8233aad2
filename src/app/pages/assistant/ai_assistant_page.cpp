/*
 * Runs the chat: it takes a typed question, adds it to the list, awaits the service and adds the
 * answer or an error reply. sendMessage() does the checks and hands over to the coroutine ask(),
 * while m_loading refuses a second question until ask() clears it. Members are changed first and
 * rebuild() is called after them, because its messagesChanged is the signal on which the view
 * re-reads the loading and banner properties. Time labels are measured against the moment of the
 * latest rebuild.
 */
#include "ai_assistant_page.h"

#include "app/shell/navigator.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "providers/openai_service_provider.h"
#include "translate/ai_assistant_translations.h"

void ChatMessagesModel::append(const QString &text, bool isUser, const QDateTime &timestamp)
{
    std::vector<ChatMessage> messages = rows();
    // The size is read before the push, so serials run 0, 1, 2. In start() the welcome message is
    // added before the first rebuild: m_now is then an invalid date, msecsTo() gives 0, and the
    // label made here is replaced by the rebuild that follows.
    messages.push_back(ChatMessage{text, isUser, AIAssistantPageState::formatTime(timestamp, m_now, m_language), timestamp,
                                   int(messages.size())});
    setRows(std::move(messages));
}

void ChatMessagesModel::rebuild(const QDateTime &now, const QString &language)
{
    m_now = now;
    m_language = language;
    std::vector<ChatMessage> messages = rows();
    for (ChatMessage &m : messages)
        m.time = AIAssistantPageState::formatTime(m.timestamp, now, language);
    setRows(std::move(messages));
}

AIAssistantPageState::AIAssistantPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("AIAssistantTranslations"));
    connect(this, &ScreenState::languageChanged, this, &AIAssistantPageState::rebuild);
}

void AIAssistantPageState::start()
{
    append(t(QStringLiteral("welcomeMessage")), false);
    rebuild();
}

void AIAssistantPageState::rebuild()
{
    m_model.rebuild(Clock::now(), language());
    emit messagesChanged();
}

QString AIAssistantPageState::questionTooLong() const
{
    return t(QStringLiteral("questionTooLong")).replace(QStringLiteral("{max}"), QString::number(OpenAIService::maxQuestionChars()));
}

QString AIAssistantPageState::bannerText() const
{
    return m_bannerText.value_or(t(QStringLiteral("errorSendingMessage")));
}

QString AIAssistantPageState::formatTime(const QDateTime &timestamp, const QDateTime &now, const QString &language)
{
    // A timestamp later than `now` gives a negative value and so reads as "now". The divisions
    // drop the remainder: 5,400,000 ms is 90 minutes and 1 hour, so the label says 1 hour. From 24
    // hours on the clock time is shown, such as 9:05.
    const qint64 elapsedMs = timestamp.msecsTo(now);
    const qint64 minutes = elapsedMs / 60000;
    const qint64 hours = elapsedMs / 3600000;
    if (minutes < 1)
        return AIAssistantTranslations::t(language, QStringLiteral("now"));
    if (hours < 1)
        return AIAssistantTranslations::t(language, QStringLiteral("minutesAgo"))
            .replace(QStringLiteral("{minutes}"), QString::number(minutes));
    if (elapsedMs / 86400000 < 1)
        return AIAssistantTranslations::t(language, QStringLiteral("hoursAgo"))
            .replace(QStringLiteral("{hours}"), QString::number(hours));
    const QTime time = timestamp.time();
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

void AIAssistantPageState::append(const QString &text, bool isUser)
{
    m_model.append(text, isUser, Clock::now());
}

bool AIAssistantPageState::sendMessage(const QString &input)
{
    const QString question = input.trimmed();
    if (question.isEmpty() || m_loading)
        return false;
    // Refused before it is sent; the text stays in the field to be shortened.
    if (OpenAIService::isQuestionTooLong(question)) {
        m_bannerVisible = true;
        m_bannerText = questionTooLong();
        rebuild();
        return false;
    }
    append(question, true);
    m_loading = true;
    m_bannerVisible = false;
    m_bannerText.reset();
    rebuild();
    emit scrollToBottom();
    ask(question);
    return true;
}

QCoro::Task<> AIAssistantPageState::ask(QString question)
{
    const ScreenGuard whileOpen = guard();
    // The failure is kept and handled after the try block, so that one closed-screen check comes
    // before either outcome changes the conversation.
    std::exception_ptr failure;
    bool tooLong = false;
    QString answer;
    try {
        const QString userId = uid();
        if (userId.isEmpty())
            throw Exception(QStringLiteral("User not authenticated"));
        const std::shared_ptr<OpenAIService> service = container()->readShared(openAIServiceProvider);
        // Read before the first suspension, so the question goes out in the language in use when
        // it was asked.
        const QString lang = language();
        QCoro::Task<std::optional<QString>> reading = service->getUserContext(userId);
        const std::optional<QString> context = co_await std::move(reading);
        QCoro::Task<QString> sending = service->sendMessage(context, lang, question);
        answer = co_await whileOpen(std::move(sending));
    } catch (const QuestionTooLongException &) {
        failure = std::current_exception();
        tooLong = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!whileOpen.isOpen())
        co_return;
    m_loading = false;
    if (failure) {
        const QString error = errorText(failure);
        // The cause is told from the wording of the error: "User not authenticated" matches
        // neither phrase and gets the general message.
        const bool settings = error.contains(QLatin1String("not configured")) || error.contains(QLatin1String("not set"));
        m_bannerVisible = true;
        if (tooLong)
            m_bannerText = questionTooLong();
        else
            m_bannerText = t(settings ? QStringLiteral("openAINotConfigured") : QStringLiteral("errorSendingMessage"));
        append(t(QStringLiteral("errorResponse")), false);
    } else {
        append(answer, false);
    }
    rebuild();
    emit scrollToBottom();
}

void AIAssistantPageState::closeBanner()
{
    m_bannerVisible = false;
    m_bannerText.reset();
    rebuild();
}

void AIAssistantPageState::close()
{
    if (container())
        navigator().pop();
}
