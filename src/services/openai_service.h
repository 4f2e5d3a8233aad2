#pragma once

#include "platform/http/http_client.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

namespace fb {
class Firestore;
}

// A question over the assistant's limit, refused here or by the chat function; nothing was sent.
class QuestionTooLongException : public Exception {
public:
    using Exception::Exception;
};

// Answers one question of the signed-in landlord through the vendor's chat-completions service.
// Every question reads the administrators' AI settings and the landlord's figures afresh and sends
// exactly two messages, the system instruction and the question; nothing is kept between questions.
// On a cloud project the function builds the instruction itself; of the caller's it takes the question
// and the figures' summary, the latter only in its exact shape.
//
// The settings hold the vendor's key. Landlords may not read them: the service reads them through
// the store's service read for the chat request, and the key leaves this class only as the request's
// bearer token. It is never written to a log line and never given to a view. On a cloud project the
// settings are not readable here at all: the callable function `chatCompletion` reads them, adds the
// key to the same request on the server and hands back the vendor's reply, which is read here.
class OpenAIService {
public:
    explicit OpenAIService(fb::Firestore *firestore);

    // The settings record, keys in this order: apiKey (text or null), model, maxTokens (integer),
    // temperature (double), enabled. None when the document is missing or cannot be read (logged);
    // never raises.
    QCoro::Task<std::optional<Value>> getOpenAIConfig() const;
    // The summary of the landlord's figures for the instruction (those the dashboard shows, worked
    // out from the records), or none when the user document is missing or a read fails; never raises.
    QCoro::Task<std::optional<QString>> getUserContext(QString uid) const;
    // The reply's text, trimmed. Every failure raises (and is logged).
    QCoro::Task<QString> sendMessage(std::optional<QString> userContext, QString language, QString question) const;

    // Where requests go: the build's endpoint, or ZELVO_OPENAI_ENDPOINT from the environment.
    static QString endpoint();
    static constexpr int requestTimeoutMs = 60000;
    // The assistant's limits, the chat function's too (functions/assistant_limits.json): a longer
    // question is refused before anything is sent, with questionTooLongText.
    static int maxQuestionChars();
    static bool isQuestionTooLong(const QString &question);
    // The failure's text of a refused question, which the screen recognises.
    static QString questionTooLongText();
    // Tests: a shorter time limit for a reply.
    void setRequestTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    static constexpr int kServerMarginMs = 15000;
    // The summary's text of the dashboard's figures.
    static QString contextOfFigures(const Value &figures);
    static QString buildSystemPrompt(const QString &language, const std::optional<QString> &userContext);
    static Value chatMessages(const QString &language, const std::optional<QString> &userContext, const QString &question);
    // The caller's turns for the chat function, which builds the instruction itself.
    static Value chatTurns(const QString &question);
    // The reply's text, or the failure its status and body tell (the key masked in it).
    static QString answerOf(const http::Response &response, const QString &key);
    bool throughServer() const;
    QCoro::Task<http::Response> postThroughServer(QString language, Value turns, std::optional<QString> userContext) const;
    QCoro::Task<QString> exchange(std::optional<QString> userContext, QString language, QString question) const;

    QPointer<fb::Firestore> m_firestore;
    int m_timeoutMs = requestTimeoutMs;
};
