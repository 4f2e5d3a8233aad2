#pragma once

#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The bug report form: a category chip, a subject and a description, sent as one `bug_reports`
// document; a press while a report is being sent does nothing, so one press stores one report.
class ReportBugPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    // The four chips in order.
    Q_PROPERTY(QList<FilterChip> categories READ categories NOTIFY languageChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY textsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY textsChanged)
    // The fields' messages after a submit ("" when the field passes).
    Q_PROPERTY(QString subjectError READ subjectError NOTIFY validationChanged)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY validationChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
public:
    explicit ReportBugPageState(QObject *parent = nullptr);

    QString category() const { return m_category; }
    void setCategory(const QString &key);
    QList<FilterChip> categories() const;
    QString subject() const { return m_subject; }
    void setSubject(const QString &text);
    QString description() const { return m_description; }
    void setDescription(const QString &text);
    QString subjectError() const;
    QString descriptionError() const;
    bool submitting() const { return m_submitting; }

    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

    QCoro::Task<> _submitBug();
    // The validators' message keys ("" when the text passes).
    static QString subjectErrorKey(const QString &subject);
    static QString descriptionErrorKey(const QString &description);

signals:
    void categoryChanged();
    void textsChanged();
    void validationChanged();
    void submittingChanged();

private:
    void setSubmitting(bool submitting);

    QString m_category = QStringLiteral("bug");
    QString m_subject;
    QString m_description;
    // The messages show once the user has tried to submit, then follow the texts.
    bool m_validated = false;
    bool m_submitting = false;
    // Set once the report is stored: one form stores one report.
    bool m_sent = false;
};
