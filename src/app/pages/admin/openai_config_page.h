#pragma once

#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The assistant's settings document app_config/openai: on/off switch, vendor key, model, answer
// length and temperature. Only administrators read or write it (the store refuses anyone else).
class OpenAIConfigPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString apiKey MEMBER m_apiKey NOTIFY formChanged)
    Q_PROPERTY(QString model MEMBER m_model NOTIFY formChanged)
    Q_PROPERTY(QString maxTokens MEMBER m_maxTokens NOTIFY formChanged)
    Q_PROPERTY(QString temperature MEMBER m_temperature NOTIFY formChanged)
    Q_PROPERTY(bool isEnabled MEMBER m_isEnabled NOTIFY formChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY savingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // The models offered, in order; a stored id that is not one of them comes last.
    Q_PROPERTY(QStringList modelOptions READ modelOptions NOTIFY formChanged)
    // The position of the chosen model among the options; -1 while none is chosen.
    Q_PROPERTY(int modelIndex READ modelIndex NOTIFY formChanged)
    // The validation texts under the fields (keys of AdminTranslations; empty when the rule passed).
    Q_PROPERTY(QString apiKeyError READ apiKeyError NOTIFY errorsChanged)
    Q_PROPERTY(QString modelError READ modelError NOTIFY errorsChanged)
    Q_PROPERTY(QString maxTokensError READ maxTokensError NOTIFY errorsChanged)
    Q_PROPERTY(QString temperatureError READ temperatureError NOTIFY errorsChanged)
public:
    explicit OpenAIConfigPageState(QObject *parent = nullptr);

    bool isSaving() const { return m_isSaving; }
    bool isLoading() const { return m_isLoading; }
    QStringList modelOptions() const;
    int modelIndex() const { return int(modelOptions().indexOf(m_model)); }
    QString apiKeyError() const { return m_errors.value(0); }
    QString modelError() const { return m_errors.value(1); }
    QString maxTokensError() const { return m_errors.value(2); }
    QString temperatureError() const { return m_errors.value(3); }

    Q_INVOKABLE void save();
    Q_INVOKABLE void close();

    static const QStringList &availableModels();
    // The texts of the four rules for the form (keys; empty where a rule passes). Every rule passes
    // while the assistant is switched off.
    static QStringList validate(bool enabled, const QString &apiKey, const QString &model, const QString &maxTokens,
                                const QString &temperature);

signals:
    void formChanged();
    void savingChanged();
    void loadingChanged();
    void errorsChanged();

protected:
    void start() override;
    void restart() override {}

private:
    QCoro::Task<> _loadConfig();
    QCoro::Task<> _saveConfig();
    void _showError(const QString &text);

    QString m_apiKey;
    QString m_model;
    QString m_maxTokens;
    QString m_temperature;
    bool m_isEnabled = false;
    bool m_isSaving = false;
    bool m_isLoading = true;
    QStringList m_errors;
};
