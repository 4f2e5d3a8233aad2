#pragma once

#include "app/pages/admin/admin_live_list.h"
#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"
#include "app/shell/choice_rows.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// A notification template's card, keyed by the template's id; the previews in the order of previewLabels.
struct TemplateCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool isActive MEMBER isActive)
    Q_PROPERTY(QString typeLine MEMBER typeLine)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QStringList previewTitles MEMBER previewTitles)
    Q_PROPERTY(QStringList previewMessages MEMBER previewMessages)
public:
    QString rowKey;
    QString name;
    bool isActive = true;
    QString typeLine;
    QString title;
    QStringList previewTitles;
    QStringList previewMessages;
    bool operator==(const TemplateCard &) const = default;
};

// The console's notifications page: the templates tab (live list, type filter, cards, the create
// and edit dialog, deletion, seeding the default set) and the send tab (a template to all or to
// the active users, each in their own language).
class AdminNotificationsPageState : public AdminLiveListState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QString selectedTemplateType READ selectedTemplateType NOTIFY templatesChanged)
    Q_PROPERTY(bool isSeeding READ isSeeding NOTIFY isSeedingChanged)
    // "loading", "error", "empty" (no template at all) or "list".
    Q_PROPERTY(QString templatesStatus READ templatesStatus NOTIFY templatesChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY templatesChanged)
    // The filter chips, in order.
    Q_PROPERTY(QList<FilterChip> templateFilters READ templateFilters CONSTANT)
    // The cards the filter keeps (their previews in French, English and Turkish), changed in place by
    // each list.
    Q_PROPERTY(InPlaceListModel *templates READ templatesModel CONSTANT)
    // The names of the previews' languages, in the order of a card's preview texts.
    Q_PROPERTY(QStringList previewLabels READ previewLabels CONSTANT)
    // Aucun template de type "<key>", for a filter that keeps nothing.
    Q_PROPERTY(QString filterEmptyText READ filterEmptyText NOTIFY templatesChanged)
    // The dialog's type choice: "key" and "label", in the dialog's order.
    Q_PROPERTY(InPlaceListModel *typeOptions READ typeOptionsModel CONSTANT)

    // Send tab.
    Q_PROPERTY(bool sendLoading READ sendLoading NOTIFY sendChanged)
    // Every template read, keyed by its id and labelled by its name, in the order read.
    Q_PROPERTY(InPlaceListModel *sendTemplates READ sendTemplatesModel CONSTANT)
    Q_PROPERTY(QString selectedTemplateId READ selectedTemplateId NOTIFY sendChanged)
    Q_PROPERTY(QString targetGroup READ targetGroup NOTIFY sendChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QString sendingText READ sendingText NOTIFY sendingChanged)
public:
    explicit AdminNotificationsPageState(QObject *parent = nullptr);

    int selectedTab() const { return m_selectedTab; }
    QString selectedTemplateType() const { return m_selectedTemplateType; }
    bool isSeeding() const { return m_isSeeding; }
    QString templatesStatus() const;
    QString errorText() const { return listError(); }
    QList<FilterChip> templateFilters() const;
    QList<TemplateCard> templates() const;
    InPlaceListModel *templatesModel() { return &m_cards; }
    static QStringList previewLabels();
    QString filterEmptyText() const;
    QList<ChoiceRow> typeOptions() const;
    InPlaceListModel *typeOptionsModel() { return &m_typeOptions; }

    bool sendLoading() const { return m_sendLoading; }
    QList<ChoiceRow> sendTemplates() const;
    InPlaceListModel *sendTemplatesModel() { return &m_sendTemplateRows; }
    QString selectedTemplateId() const { return m_selectedTemplateId; }
    QString targetGroup() const { return m_targetGroup; }
    bool sending() const { return m_sending; }
    QString sendingText() const { return m_sendingText; }

    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE void selectTemplateType(const QString &key);
    // The dialog's starting values for a template ("" for a new one): "recordId", "dialogTitle", "name",
    // "type", "titleFr", "titleEn", "titleTr", "messageFr", "messageEn", "messageTr" (a map the views read untyped).
    Q_INVOKABLE QVariant dialogValues(const QString &templateId) const;
    // Saves the dialog as typed; `templateId` "" creates. Emits templateSaved on success.
    Q_INVOKABLE void saveTemplate(const QString &templateId, const QVariantMap &values);
    // The view says when its dialog opens and closes: a save that ends after the dialog closed
    // shows nothing.
    Q_INVOKABLE void setDialogOpen(bool open) { m_dialogOpen = open; }
    // A card menu entry, run 100 ms after it was chosen: "edit" asks the view for the dialog,
    // "delete" deletes at once.
    Q_INVOKABLE void chooseCardAction(const QString &templateId, const QString &action);
    Q_INVOKABLE void deleteTemplate(const QString &templateId);
    Q_INVOKABLE void seedTemplates();

    Q_INVOKABLE void selectSendTemplate(const QString &templateId);
    Q_INVOKABLE void selectTargetGroup(const QString &group);
    Q_INVOKABLE void send();

    // The display text of a stored type; the "system" text for none or a type outside the five.
    static QString typeText(const QString &language, const std::optional<QString> &type);
    // The recipients' ids of a group ("all" or "active") in the list's order, empty ids dropped.
    static QStringList recipientsOf(const std::vector<Value> &users, const QString &group, qint64 nowSeconds);
    // The notification's language for a user's "language": "fr", "en" or "tr", "fr" otherwise.
    // Fails for a value that is present and not a text.
    static QString recipientLanguage(const Value *user);
    // The seeding result's message: the "message" text, the success text without one. Fails for
    // data that is not a map, or a "message" that is not a text.
    static QString seedMessage(const Value &data);

signals:
    void selectedTabChanged();
    void isSeedingChanged();
    void templatesChanged();
    void sendChanged();
    void sendingChanged();
    // The view opens the dialog for the template ("" for a new one).
    void templateDialogRequested(const QString &templateId);
    void templateSaved();

protected:
    Stream<std::vector<Value>> openStream() override;
    void listUpdated() override { emit templatesChanged(); }
    void restart() override;

private:
    void reloadSendTab();
    QCoro::Task<> loadSendTab(int generation);
    QCoro::Task<> runSave(QString templateId, Value titles, Value messages, QString name, QString type);
    QCoro::Task<> runDelete(QString templateId);
    QCoro::Task<> runSeed();
    QCoro::Task<> runSend(QString templateId, QStringList recipients, std::vector<Value> users);

    int m_selectedTab = 0;
    QString m_selectedTemplateType = QStringLiteral("all");
    bool m_isSeeding = false;
    bool m_dialogOpen = false;

    bool m_sendLoading = false;
    std::vector<Value> m_sendTemplates;
    std::vector<Value> m_users;
    QString m_selectedTemplateId;
    QString m_targetGroup = QStringLiteral("all");
    int m_sendGeneration = 0;
    bool m_sending = false;
    QString m_sendingText;
    RowModel<TemplateCard> m_cards{this};
    RowModel<ChoiceRow> m_typeOptions{this};
    RowModel<ChoiceRow> m_sendTemplateRows{this};
};
