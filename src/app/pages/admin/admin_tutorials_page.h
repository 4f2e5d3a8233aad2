#pragma once

#include "app/pages/admin/admin_live_list.h"
#include "app/pages/admin/admin_rows.h"
#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"
#include "app/shell/choice_rows.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A tutorial's card in the console, keyed by the tutorial's id.
struct AdminTutorialCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool isPublished MEMBER isPublished)
    Q_PROPERTY(QString publishedLabel MEMBER publishedLabel)
    Q_PROPERTY(QString languageLabel MEMBER languageLabel)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString createdLine MEMBER createdLine)
    Q_PROPERTY(bool hasVideo MEMBER hasVideo)
    Q_PROPERTY(QString toggleLabel MEMBER toggleLabel)
    Q_PROPERTY(QString toggleIcon MEMBER toggleIcon)
public:
    QString rowKey;
    QString title;
    bool isPublished = false;
    QString publishedLabel;
    QString languageLabel;
    QString description;
    QString createdLine;
    bool hasVideo = false;
    QString toggleLabel;
    QString toggleIcon;
    bool operator==(const AdminTutorialCard &) const = default;
};

// Every tutorial of every language, live: search, publish and language filters, cards, details,
// the create and edit dialog, publishing and deletion.
class AdminTutorialsPageState : public AdminSearchListState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY listChanged)
    Q_PROPERTY(QString selectedStatus READ selectedStatus NOTIFY listChanged)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY listChanged)
    Q_PROPERTY(QList<FilterChip> statusFilters READ statusFilters CONSTANT)
    Q_PROPERTY(QList<FilterChip> languageFilters READ languageFilters CONSTANT)
    // The dialog's language choice: "key" and "label".
    Q_PROPERTY(InPlaceListModel *languageOptions READ languageOptionsModel CONSTANT)
    // The cards, changed in place by each list.
    Q_PROPERTY(InPlaceListModel *tutorials READ tutorialsModel CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(QString detailsId READ detailsId NOTIFY detailsChanged)
    Q_PROPERTY(InPlaceListModel *detailsRows READ detailsRows CONSTANT)
    // The dialog's refusal of its video address; empty while there is none.
    Q_PROPERTY(QString videoUrlError READ videoUrlError NOTIFY videoUrlErrorChanged)
public:
    explicit AdminTutorialsPageState(QObject *parent = nullptr);

    QString selectedLanguage() const { return m_selectedLanguage; }
    QList<FilterChip> statusFilters() const;
    QList<FilterChip> languageFilters() const;
    static QList<ChoiceRow> languageOptions();
    InPlaceListModel *languageOptionsModel() { return &m_languageOptions; }
    QList<AdminTutorialCard> tutorials() const;
    InPlaceListModel *tutorialsModel() { return &m_cards; }
    QString errorText() const { return listError(); }
    QString emptyText() const;
    QString detailsId() const { return m_detailsId; }
    InPlaceListModel *detailsRows() { return &m_detailsRows; }
    QString videoUrlError() const { return m_videoUrlError; }

    Q_INVOKABLE void selectLanguage(const QString &language);
    Q_INVOKABLE void openDetails(const QString &tutorialId);
    // The dialog's starting values ("" for a new tutorial): "recordId", "dialogTitle", "title",
    // "description", "language", "videoUrl", "isPublished" (a map the views read untyped).
    Q_INVOKABLE QVariant dialogValues(const QString &tutorialId);
    Q_INVOKABLE void setDialogOpen(bool open) { m_dialogOpen = open; }
    // Saves the dialog's five values; `tutorialId` "" creates. Emits tutorialSaved on success.
    Q_INVOKABLE void saveTutorial(const QString &tutorialId, const QVariantMap &values);
    Q_INVOKABLE void togglePublish(const QString &tutorialId);
    // After the view's confirmation.
    Q_INVOKABLE void deleteTutorial(const QString &tutorialId);

    static std::vector<Value> filterTutorials(const std::vector<Value> &tutorials, const QString &query,
                                              const QString &status, const QString &language);
    // Whether a video address may be saved: empty, or an http or https address with a host.
    static bool acceptableVideoUrl(const QString &url);

signals:
    void listChanged();
    void detailsChanged();
    void videoUrlErrorChanged();
    void tutorialSaved();

protected:
    Stream<std::vector<Value>> openStream() override;
    void listUpdated() override { emit listChanged(); }

private:
    QCoro::Task<> runSave(QString tutorialId, Value fields);
    QCoro::Task<> runToggle(QString tutorialId, bool published);
    QCoro::Task<> runDelete(QString tutorialId);
    void setVideoUrlError(const QString &text);

    QString m_selectedLanguage = QStringLiteral("all");
    QString m_detailsId;
    RowModel<AdminDetailRow> m_detailsRows{this};
    RowModel<ChoiceRow> m_languageOptions{this};
    QString m_videoUrlError;
    bool m_dialogOpen = false;
    RowModel<AdminTutorialCard> m_cards{this};
};
