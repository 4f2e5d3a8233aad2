/*
 * Fills the assistant's settings form from one Firestore document and writes it back on request.
 * The form fields stay text while edited; numbers are parsed only when validating and saving.
 * Loading starts with the screen, and save() returns early until loading has ended. A save then
 * runs in a fixed order: validate, require a signed-in user, read that user's admin flags, write.
 * The validation result is a list of four keys whose positions the header's error getters rely on.
 */
#include "openai_config_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/firebase/firestore.h"
#include "services/firestore_service.h"

#include <cmath>

namespace {

const QString kConfigPath = QStringLiteral("app_config/openai");

// Base 10 is fixed, so "0x10" yields nullopt, as do "12.5" and a number too large for qint64.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> decimalNumber(const QString &text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

} // namespace

OpenAIConfigPageState::OpenAIConfigPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("AdminTranslations"));
    // Rules run only when the save button is pressed; retranslate what they said.
    connect(this, &ScreenState::languageChanged, this, &OpenAIConfigPageState::errorsChanged);
}

const QStringList &OpenAIConfigPageState::availableModels()
{
    static const QStringList models = {QStringLiteral("gpt-4"), QStringLiteral("gpt-4-turbo"),
                                       QStringLiteral("gpt-3.5-turbo"), QStringLiteral("gpt-3.5-turbo-16k")};
    return models;
}

QStringList OpenAIConfigPageState::modelOptions() const
{
    // A copy, so appending a stored id leaves the shared static list alone. With "my-model" stored
    // there are five options and modelIndex() gives 4.
    QStringList options = availableModels();
    if (!m_model.isEmpty() && !options.contains(m_model))
        options.append(m_model);
    return options;
}

QStringList OpenAIConfigPageState::validate(bool enabled, const QString &apiKey, const QString &model,
                                            const QString &maxTokens, const QString &temperature)
{
    // Four empty strings mean that every rule passed; keep the order key, model, tokens,
    // temperature in step with the getters.
    QStringList errors(4);
    if (!enabled)
        return errors;
    if (apiKey.trimmed().isEmpty())
        errors[0] = QStringLiteral("apiKeyRequired");
    if (model.isEmpty())
        errors[1] = QStringLiteral("modelRequired");
    const QString tokens = maxTokens.trimmed();
    if (tokens.isEmpty()) {
        errors[2] = QStringLiteral("maxTokensRequired");
    } else {
        const auto n = wholeNumber(tokens);
        // Both ends are allowed: "1" and "4000" pass, while "0", "4001" and "12.5" give the
        // invalid key.
        if (!n || *n < 1 || *n > 4000)
            errors[2] = QStringLiteral("maxTokensInvalid");
    }
    const QString temp = temperature.trimmed();
    if (temp.isEmpty()) {
        errors[3] = QStringLiteral("temperatureRequired");
    } else {
        const auto d = decimalNumber(temp);
        if (!d || *d < 0 || *d > 2)
            errors[3] = QStringLiteral("temperatureInvalid");
    }
    return errors;
}

void OpenAIConfigPageState::start()
{
    // Without a container nothing is loaded and m_isLoading keeps its initial true.
    if (container())
        _loadConfig();
}

QCoro::Task<> OpenAIConfigPageState::_loadConfig()
{
    const ScreenGuard whileOpen = guard();
    fb::Firestore *store = firestore().firestore();
    try {
        const fb::DocumentSnapshot snap = co_await whileOpen(store->doc(kConfigPath).get());
        if (!snap.exists()) {
            // With no document yet, the key stays empty and the switch off; only these three
            // fields get defaults.
            m_model = QStringLiteral("gpt-3.5-turbo");
            m_maxTokens = QStringLiteral("500");
            m_temperature = QStringLiteral("0.7");
        } else {
            const Value data = snap.data();
            // An absent field and a stored null both give nullptr, so both take the default. The
            // pointer refers into data and must not outlive it.
            auto field = [&data](const char *name) -> const Value * {
                auto it = data.find(name);
                return it == data.end() || it->is_null() ? nullptr : &*it;
            };
            // Throws to the catch below. If maxTokens is stored as the string "500", the key and
            // model are already filled, but maxTokens, temperature and the switch keep their
            // earlier values.
            auto fail = [](const char *name) {
                throw Exception(QStringLiteral("%1 has an unexpected type").arg(QLatin1String(name)));
            };
            // In this order: a field of an unexpected type stops the filling there.
            if (const Value *v = field("apiKey")) {
                if (!v->is_string())
                    fail("apiKey");
                m_apiKey = QString::fromStdString(v->get<std::string>());
            }
            emit formChanged();
            if (const Value *v = field("model")) {
                if (!v->is_string())
                    fail("model");
                m_model = QString::fromStdString(v->get<std::string>());
            } else {
                m_model = QStringLiteral("gpt-3.5-turbo");
            }
            emit formChanged();
            if (const Value *v = field("maxTokens")) {
                if (!v->is_number_integer())
                    fail("maxTokens");
                m_maxTokens = QString::number(v->get<qint64>());
            } else {
                m_maxTokens = QStringLiteral("500");
            }
            emit formChanged();
            if (const Value *v = field("temperature")) {
                if (!v->is_number())
                    fail("temperature");
                m_temperature = value::numberText(*v);
            } else {
                m_temperature = QStringLiteral("0.7");
            }
            emit formChanged();
            if (const Value *v = field("enabled")) {
                if (!v->is_boolean())
                    fail("enabled");
                m_isEnabled = v->get<bool>();
            }
        }
    } catch (...) {
        // The form keeps what was filled; the stored document stays as it is.
    }
    // Needed for the defaults of a missing document and for the switch, which have not been
    // signalled until here.
    emit formChanged();
    // Also reached after a failed load, so the form does not stay in its loading state.
    m_isLoading = false;
    emit loadingChanged();
}

void OpenAIConfigPageState::save()
{
    // One save at a time: the button is disabled from the first press.
    if (m_isSaving || m_isLoading || !container())
        return;
    // The coroutine runs at once up to its first suspension, so m_isSaving is already set when a
    // second press arrives during the admin check.
    _saveConfig();
}

void OpenAIConfigPageState::_showError(const QString &text)
{
    messenger().showError(text);
}

QCoro::Task<> OpenAIConfigPageState::_saveConfig()
{
    const ScreenGuard whileOpen = guard();
    m_errors = validate(m_isEnabled, m_apiKey, m_model, m_maxTokens, m_temperature);
    emit errorsChanged();
    // The joined text is empty only if all four entries are.
    if (!m_errors.join(QString()).isEmpty())
        co_return;
    if (!signedIn())
        co_return;
    // Copies taken before the first suspension: edits made while the requests run do not change
    // what is written.
    const QString uid = this->uid();
    fb::Firestore *store = firestore().firestore();
    const QString apiKey = m_apiKey.trimmed();
    const QString model = m_model.trimmed();
    const QString maxTokens = m_maxTokens.trimmed();
    const QString temperature = m_temperature.trimmed();
    const bool enabled = m_isEnabled;

    m_isSaving = true;
    emit savingChanged();
    // Each exit after this point must call it, or save() would keep returning early.
    auto finish = [this] {
        m_isSaving = false;
        emit savingChanged();
    };

    // Administrators only; either flag grants the right.
    std::optional<QString> refusal;
    try {
        const fb::DocumentSnapshot user = co_await whileOpen(store->doc(QStringLiteral("users/") + uid).get());
        if (!user.exists()) {
            refusal = QStringLiteral("User not found");
        } else {
            bool admin = false;
            for (const char *flag : {"isAdmin", "isSuperAdmin"}) {
                const Value v = user.get(QString::fromLatin1(flag));
                // Both flags are read even if the first is true, so a non-boolean isSuperAdmin
                // refuses the save of a user whose isAdmin is true. Null counts as false.
                if (!v.is_null() && !v.is_boolean())
                    throw Exception(QStringLiteral("%1 is not a boolean").arg(QLatin1String(flag)));
                admin = admin || (v.is_boolean() && v.get<bool>());
            }
            if (!admin)
                refusal = QStringLiteral("Only administrators can configure OpenAI");
        }
    } catch (...) {
        // A failed check counts as a refusal, so nothing is written unless the rights were
        // confirmed.
        refusal = QStringLiteral("Error checking admin status: ") + ::errorText(std::current_exception());
    }
    if (refusal) {
        _showError(*refusal);
        finish();
        co_return;
    }

    const ScreenTexts say = texts();
    try {
        // Parsed again because validate() skips its rules while the switch is off; an unreadable
        // number then ends in the error message before any write.
        const auto tokens = wholeNumber(maxTokens);
        if (!tokens)
            throw Exception(QStringLiteral("Invalid whole number: \"%1\"").arg(maxTokens));
        bool ok = false;
        const double temp = temperature.toDouble(&ok);
        if (!ok || !std::isfinite(temp))
            throw Exception(QStringLiteral("Invalid number: \"%1\"").arg(temperature));
        Value config = Value::object();
        config["apiKey"] = apiKey.toStdString();
        config["model"] = model.toStdString();
        config["maxTokens"] = *tokens;
        config["temperature"] = temp;
        config["enabled"] = enabled;
        config["updatedAt"] = Clock::nowSeconds();
        config["updatedBy"] = uid.toStdString();
        co_await whileOpen(store->doc(kConfigPath).set(config, true));
        // Placed after the await, so success is reported only once the write has finished without
        // throwing.
        messenger().showSuccess(say(QStringLiteral("configSaved")));
    } catch (...) {
        _showError(QStringLiteral("Error saving configuration: ") + ::errorText(std::current_exception()));
    }
    finish();
}

void OpenAIConfigPageState::close()
{
    if (container())
        navigator().pop();
}
