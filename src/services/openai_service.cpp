/*
 * Gets the answer to one question from the chat-completions service by one of two routes.
 * sendMessage wraps exchange, which checks the question's length and then asks throughServer: on a
 * cloud project the question goes to a callable function, otherwise the settings are read here and
 * the request is posted directly with the key. Both routes end in answerOf, which turns status and
 * body into the answer's text or an exception. sendMessage does not call getUserContext; the
 * caller passes the summary in. The asking methods share only the store pointer and the time
 * limit, and change neither.
 */
#include "openai_service.h"

#include "models/record_fields.h"
#include "platform/exception.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/functions.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "services/firestore_service.h"

#ifndef ZELVO_OPENAI_ENDPOINT
// Used only when the build defines no endpoint; endpoint() lets the environment override either
// value at run time.
#define ZELVO_OPENAI_ENDPOINT "https://api.openai.com"
#endif

namespace {

// The purpose under which the store's rules let any signed-in landlord's chat read the settings.
const QString kChatPurpose = QStringLiteral("chat-completion");

// buildSystemPrompt puts the language's name after this part and again after kPromptMiddle, so
// both must end just where a name fits.
const char *const kPromptStart =
    "You are an AI assistant for a property management application called \"Zelvo512\". \n"
    "You help property owners manage their properties, tenants, contracts, and payments.\n\n"
    "You must respond ONLY in ";
const char *const kPromptMiddle =
    ".\n\nYour role is to:\n"
    "- Help users understand their property management data\n"
    "- Provide insights about payments, tenants, contracts\n"
    "- Suggest actions to improve property management\n"
    "- Answer questions about the application features\n\n"
    "Be concise, helpful, and professional. Always respond in ";

// A text that may echo the key (a vendor's error message), with every occurrence masked.
QString withoutKey(QString text, const QString &key)
{
    // Replacing an empty text would insert the mask between all characters. The key is empty on
    // the server route, where this process never holds it.
    if (!key.isEmpty())
        text.replace(key, QStringLiteral("***"));
    return text;
}

// Turns a reply into a JSON object or raises Exception, so callers have one failure type and can
// look up members by name at once.
Value parseObject(const QString &text)
{
    Value body;
    try {
        body = Value::parse(text.toStdString());
    } catch (const nlohmann::json::exception &e) {
        throw Exception(QStringLiteral("The reply is not JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    // Valid JSON can still be a list, a number or a text, for example [1]; those are refused here.
    if (!body.is_object())
        throw Exception(QStringLiteral("The reply is not a JSON object"));
    return body;
}

// Follows choices[0].message.content and checks the type at each step, so a reply of another shape
// gives an exception naming the part that is wrong. Further choices are ignored.
QString replyContent(const Value &body)
{
    auto choices = body.find("choices");
    if (choices == body.end() || !choices->is_array())
        throw Exception(QStringLiteral("The reply has no list \"choices\""));
    // Must come before front(), which is undefined on an empty list.
    if (choices->empty())
        throw Exception(QStringLiteral("No response from OpenAI"));
    const Value &first = choices->front();
    // Indexing a const JSON object with a key it lacks is undefined, hence contains() before the
    // lookup.
    const Value *message = first.is_object() && first.contains("message") ? &first["message"] : nullptr;
    if (!message || !message->is_object())
        throw Exception(QStringLiteral("The reply's first choice has no \"message\" object"));
    auto content = message->find("content");
    if (content == message->end() || !content->is_string())
        throw Exception(QStringLiteral("The reply's message has no text \"content\""));
    return QString::fromStdString(content->get<std::string>());
}

// Does not raise for an unexpected shape: answerOf is already reporting a failure, and a missing
// or non-text message must not replace it with another.
QString vendorErrorText(const Value &body)
{
    auto error = body.find("error");
    if (error != body.end() && error->is_object()) {
        auto message = error->find("message");
        if (message != error->end() && message->is_string())
            return QString::fromStdString(message->get<std::string>());
    }
    return QStringLiteral("Unknown error");
}

} // namespace

// The store is not owned. The QPointer turns null when the store is destroyed, which is why the
// methods test it before use.
OpenAIService::OpenAIService(fb::Firestore *firestore) : m_firestore(firestore) {}

int OpenAIService::maxQuestionChars() { return ZELVO_ASSISTANT_MAX_QUESTION; }

// Counted as the function counts, in UTF-16 units.
bool OpenAIService::isQuestionTooLong(const QString &question) { return question.size() > maxQuestionChars(); }

QString OpenAIService::questionTooLongText()
{
    return QStringLiteral("The question is too long: at most %1 characters.").arg(maxQuestionChars());
}

// The variable is read at each call; one that is set but empty counts as not set.
QString OpenAIService::endpoint()
{
    const QString fromEnvironment = qEnvironmentVariable("ZELVO_OPENAI_ENDPOINT");
    return fromEnvironment.isEmpty() ? QStringLiteral(ZELVO_OPENAI_ENDPOINT) : fromEnvironment;
}

// Reads the settings document and fills in a default for what is missing, so exchange finds all
// five keys present. An absent API key becomes null, not an error, and is refused later by
// exchange.
QCoro::Task<std::optional<Value>> OpenAIService::getOpenAIConfig() const
{
    try {
        // Raised inside the try, so a missing store is logged and answered with none like any
        // other read failure.
        if (!m_firestore)
            throw Exception(QStringLiteral("No document store"));
        const fb::DocumentReference ref = m_firestore->doc(QStringLiteral("app_config/openai"));
        // The purpose goes with the read because the store's rules grant this document for it; a
        // plain get() would be judged as the landlord's own read.
        QCoro::Task<fb::DocumentSnapshot> reading = ref.getForService(kChatPurpose);
        const fb::DocumentSnapshot snapshot = co_await std::move(reading);
        if (!snapshot.exists()) {
            logLine(QStringLiteral("⚠️ OpenAIService: OpenAI config not found in Firestore"));
            co_return std::nullopt;
        }
        const FieldReader fields(snapshot.data(), QStringLiteral("OpenAI config"));
        Value config = Value::object();
        const std::optional<QString> apiKey = fields.optionalText("apiKey");
        config["apiKey"] = apiKey ? Value(apiKey->toStdString()) : Value();
        config["model"] = fields.text("model", QStringLiteral("gpt-3.5-turbo")).toStdString();
        config["maxTokens"] = fields.optionalInteger("maxTokens").value_or(500);
        // Null is tested on the raw value first, so 0.7 applies only when nothing is set and a
        // stored 0 stays 0.
        const Value temperature = snapshot.get(QStringLiteral("temperature"));
        config["temperature"] = temperature.is_null() ? 0.7 : fields.number("temperature").value();
        // A document without this field counts as disabled, so the assistant has to be switched on
        // explicitly.
        config["enabled"] = fields.boolean("enabled", false);
        co_return config;
    } catch (...) {
        logLine(QStringLiteral("❌ OpenAIService: Error getting OpenAI config: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

// The labels, their order and the line breaks are a contract with the chat function, which accepts
// the summary only in this exact shape. Change both together.
QString OpenAIService::contextOfFigures(const Value &figures)
{
    const FieldReader read(figures, QStringLiteral("Figures"));
    // A missing count reads as 0, so each line is present whatever the figures hold.
    auto count = [&read](const char *key) { return QString::number(read.optionalInteger(key).value_or(0)); };
    const QString income =
        figures.contains("totalCollected") ? value::numberText(read.number("totalCollected").stored()) : QStringLiteral("0");
    return QStringLiteral("User Statistics:\n- Total Properties: ") + count("totalProperties")
        + QStringLiteral("\n- Total Tenants: ") + count("totalTenants")
        + QStringLiteral("\n- Active Contracts: ") + count("activeContracts")
        + QStringLiteral("\n- Pending Payments: ") + count("pendingCount")
        + QStringLiteral("\n- Late Payments: ") + count("lateCount")
        + QStringLiteral("\n- Total Income This Month: ") + income;
}

// The user document is read only to see that it exists; the figures come from the records. None of
// its fields reach the summary.
QCoro::Task<std::optional<QString>> OpenAIService::getUserContext(QString uid) const
{
    try {
        if (!m_firestore)
            throw Exception(QStringLiteral("No document store"));
        const fb::DocumentReference ref = m_firestore->collection(QStringLiteral("users")).doc(uid);
        QCoro::Task<fb::DocumentSnapshot> reading = ref.get();
        const fb::DocumentSnapshot snapshot = co_await std::move(reading);
        if (!snapshot.exists())
            co_return std::nullopt;
        // The figures the dashboard shows, computed from the records: the counters stored in the
        // user document are not kept up to date by every write.
        FirestoreService records(m_firestore);
        // Starts a second round of reads after the existence check, so an unknown uid costs one
        // read and no computation.
        QCoro::Task<Value> computing = records._calculateDashboardStats(uid);
        const Value figures = co_await std::move(computing);
        co_return contextOfFigures(figures);
    } catch (...) {
        logLine(QStringLiteral("❌ OpenAIService: Error getting user context: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

// Any language code other than "en" and "tr" gives French. For "tr" the prompt says both "respond
// ONLY in Türkçe" and "Always respond in Türkçe.", followed by the figures when there are any.
QString OpenAIService::buildSystemPrompt(const QString &language, const std::optional<QString> &userContext)
{
    const QString name = language == QLatin1String("en")   ? QStringLiteral("English")
                         : language == QLatin1String("tr") ? QStringLiteral("Türkçe")
                                                           : QStringLiteral("français");
    QString prompt = QString::fromUtf8(kPromptStart) + name + QString::fromUtf8(kPromptMiddle) + name + QLatin1Char('.');
    // An absent and an empty summary are treated alike: no "User context" heading without content
    // under it.
    if (userContext && !userContext->isEmpty())
        prompt += QStringLiteral("\n\nUser context:\n") + *userContext;
    return prompt;
}

// The one place where failures of an exchange are logged as a whole, whichever step raised them.
QCoro::Task<QString> OpenAIService::sendMessage(std::optional<QString> userContext, QString language,
                                                QString question) const
{
    try {
        QCoro::Task<QString> exchanging = exchange(std::move(userContext), std::move(language), std::move(question));
        QString answer = co_await std::move(exchanging);
        co_return answer;
    } catch (...) {
        logLine(QStringLiteral("❌ OpenAIService: Error sending message: ") + errorText(std::current_exception()));
        // Rethrows the same exception object, so the caller can still tell
        // QuestionTooLongException or TimeoutException from the rest.
        throw;
    }
}

// Value::array is spelled out so that the single message stays a list of one element.
Value OpenAIService::chatTurns(const QString &question)
{
    return Value::array({Value{{"role", "user"}, {"content", question.toStdString()}}});
}

// The system message comes first and the question second; the direct route sends just these two,
// so the service sees no earlier turns.
Value OpenAIService::chatMessages(const QString &language, const std::optional<QString> &userContext,
                                  const QString &question)
{
    return Value::array({
        Value{{"role", "system"}, {"content", buildSystemPrompt(language, userContext).toStdString()}},
        Value{{"role", "user"}, {"content", question.toStdString()}},
    });
}

// Without a store or an app this is false, and exchange takes the direct route, where the settings
// read then fails and the question is refused as not configured.
bool OpenAIService::throughServer() const
{
    return m_firestore && m_firestore->app() && !m_firestore->app()->options().usesEmbeddedBackend();
}

// Calls the chat function and rebuilds the vendor's HTTP response from its answer, so answerOf can
// read it just as it reads a direct reply.
QCoro::Task<http::Response> OpenAIService::postThroughServer(QString language, Value turns,
                                                            std::optional<QString> userContext) const
{
    Value parameters = Value::object();
    parameters["language"] = language.toStdString();
    parameters["messages"] = std::move(turns);
    // The figures worked out here; the function takes them only in the summary's exact shape.
    if (userContext && !userContext->isEmpty())
        parameters["context"] = userContext->toStdString();
    // The function gets the plain limit and the call itself waits kServerMarginMs longer: with the
    // default, 60000 ms there and 75000 ms here.
    parameters["timeoutMs"] = m_timeoutMs;
    // The server's own time limit answers first; this one only covers a function that never does.
    const fb::HttpsCallable call = fb::Functions::instanceFor(m_firestore->app())
                                       ->httpsCallable(QStringLiteral("chatCompletion"), {m_timeoutMs + kServerMarginMs});
    fb::HttpsCallableResult result;
    try {
        QCoro::Task<fb::HttpsCallableResult> calling = call.call(std::move(parameters));
        result = co_await std::move(calling);
    } catch (const fb::FirebaseException &e) {
        // The server's refusals and time limit read as they do when this process asks.
        if (e.code() == QLatin1String("failed-precondition"))
            throw Exception(e.message());
        if (e.code() == QLatin1String("deadline-exceeded"))
            throw TimeoutException(e.message());
        // This code alone is not enough, since other bad arguments share it; only a message
        // containing "too long" becomes the exception for long questions.
        if (e.code() == QLatin1String("invalid-argument") && e.message().contains(QLatin1String("too long")))
            throw QuestionTooLongException(e.message());
        // Other codes go on unchanged as FirebaseException.
        throw;
    }
    const Value &data = result.data;
    // Both members are checked before get<>, which would raise a JSON type error instead of this
    // readable one.
    if (!data.is_object() || !data.value("status", Value()).is_number_integer() || !data.value("body", Value()).is_string())
        throw Exception(QStringLiteral("The function's answer is not a chat reply"));
    http::Response response;
    response.statusCode = data["status"].get<int>();
    response.contentType = QByteArray::fromStdString(data.value("contentType", std::string()));
    // The body travels as base64, so its bytes arrive unchanged and are decoded to text later, in
    // answerOf.
    response.body = QByteArray::fromBase64(QByteArray::fromStdString(data["body"].get<std::string>()));
    co_return response;
}

// Runs one question from the length check to the answer's text. Each precondition raises before
// the next step starts, so nothing is sent for a long question or unusable settings.
QCoro::Task<QString> OpenAIService::exchange(std::optional<QString> userContext, QString language,
                                             QString question) const
{
    if (isQuestionTooLong(question))
        throw QuestionTooLongException(questionTooLongText());
    if (throughServer()) {
        // On a cloud project the settings are the server's to read: the function adds the key and
        // the instruction, with the figures' summary when it has its exact shape.
        logLine(QStringLiteral("📤 OpenAIService: Sending request to OpenAI"));
        QCoro::Task<http::Response> posting = postThroughServer(language, chatTurns(question), userContext);
        const http::Response response = co_await std::move(posting);
        // No key is known here, so answerOf has nothing to mask.
        co_return answerOf(response, QString());
    }
    QCoro::Task<std::optional<Value>> reading = getOpenAIConfig();
    const std::optional<Value> config = co_await std::move(reading);
    // Missing settings, an unreadable document and a disabled assistant all end in this one
    // message; the log line of getOpenAIConfig tells them apart.
    if (!config || !(*config)["enabled"].is_boolean() || !(*config)["enabled"].get<bool>())
        throw Exception(QStringLiteral("OpenAI is not configured or disabled"));
    const Value &apiKey = (*config)["apiKey"];
    if (!apiKey.is_string() || apiKey.get<std::string>().empty())
        throw Exception(QStringLiteral("OpenAI API key is not set"));
    const QString key = QString::fromStdString(apiKey.get<std::string>());

    Value request = Value::object();
    request["model"] = (*config)["model"];
    request["messages"] = chatMessages(language, userContext, question);
    request["max_tokens"] = (*config)["maxTokens"];
    request["temperature"] = (*config)["temperature"];

    QUrl url(endpoint());
    // The endpoint may come from the environment, so it is checked before the key is put into a
    // header for it.
    http::requireSecureEndpoint(url);
    url.setPath(QStringLiteral("/v1/chat/completions"));
    const http::Headers headers{
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
        {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + key.toUtf8()},
    };

    logLine(QStringLiteral("📤 OpenAIService: Sending request to OpenAI"));
    QCoro::Task<http::Response> posting =
        http::post(url, headers, QByteArray::fromStdString(request.dump()), m_timeoutMs);
    const http::Response response = co_await std::move(posting);
    co_return answerOf(response, key);
}

// The body is parsed before the status is looked at, so a reply that is not JSON fails as such
// whatever its status. Only 200 counts as success.
QString OpenAIService::answerOf(const http::Response &response, const QString &key)
{
    const Value body = parseObject(http::decodeBody(response));
    if (response.statusCode == 200) {
        const QString content = replyContent(body);
        logLine(QStringLiteral("✅ OpenAIService: Received response from OpenAI"));
        return content.trimmed();
    }
    // Masked before both uses below, the log line and the exception's text, which may reach the
    // screen.
    const QString error = withoutKey(vendorErrorText(body), key);
    logLine(QStringLiteral("❌ OpenAIService: OpenAI API error: %1 - %2").arg(QString::number(response.statusCode), error));
    throw Exception(QStringLiteral("OpenAI API error: ") + error);
}
