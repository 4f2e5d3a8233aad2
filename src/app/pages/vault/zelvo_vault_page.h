#pragma once

#include "platform/async/stream.h"
#include "platform/value.h"
#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ProviderContainer;

// A document's card, keyed by the document's id; `kind` is "contract", "id", "receipt" or "other".
struct VaultCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(bool hasProperty MEMBER hasProperty)
    Q_PROPERTY(QString propertyTitle MEMBER propertyTitle)
    Q_PROPERTY(QString notes MEMBER notes)
public:
    QString rowKey;
    QString kind;
    QString name;
    QString subtitle;
    bool hasProperty = false;
    QString propertyTitle;
    QString notes;
    bool operator==(const VaultCard &) const = default;
};

// State of the document vault: the selected type filter, the live list of the signed-in
// landlord's documents, opening a document's file and deleting a document with its file.
class ZelvoVaultPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(QList<FilterChip> filters READ filters NOTIFY languageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    // A VaultCard per document; changed in place by each snapshot.
    Q_PROPERTY(InPlaceListModel *documents READ documentsModel CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    Q_PROPERTY(bool showEmptyDescription READ showEmptyDescription NOTIFY listChanged)
public:
    explicit ZelvoVaultPageState(QObject *parent = nullptr);
    ~ZelvoVaultPageState() override;

    QString selectedFilter() const { return m_selectedFilter; }
    QList<FilterChip> filters() const;
    bool loading() const { return m_loading; }
    InPlaceListModel *documentsModel() { return &m_cards; }
    const std::vector<VaultCard> &documents() const { return m_cards.rows(); }
    QString emptyTitle() const;
    bool showEmptyDescription() const { return m_listError.isEmpty(); }

    // Chooses a filter chip (also the one already selected) and listens anew.
    Q_INVOKABLE void selectFilter(const QString &key);
    // Pull to refresh: listens anew.
    Q_INVOKABLE void refresh();
    // The document form, to add (empty id) or to edit; the list is read anew after a save.
    Q_INVOKABLE void openForm(const QString &documentId = {});
    Q_INVOKABLE void close();
    // Opens the document's file in the outside application.
    Q_INVOKABLE void downloadDocument(const QString &documentId);
    // Saves a copy of the document's file where the landlord chooses (the save dialog).
    Q_INVOKABLE void saveDocumentCopy(const QString &documentId);
    // Deletes the document (after the view's confirmation, which names it by its id: the list
    // may have changed meanwhile), then its stored file.
    Q_INVOKABLE void deleteDocument(const QString &documentId);

signals:
    void selectedFilterChanged();
    void listChanged();

protected:
    void start() override;

private:
    void listen();
    void rebuildCards();
    void showListError(std::exception_ptr error);
    void readPropertyTitles();
    QCoro::Task<> readPropertyTitle(QString propertyId, int generation);
    QCoro::Task<> runForm(QString documentId);
    QCoro::Task<> runDelete(Value record);
    QCoro::Task<> runDownload(QString url);
    QCoro::Task<> runSaveCopy(Value record);
    QString text(const QString &key) const;
    const Value *recordById(const QString &documentId) const;

    ProviderContainer *m_container = nullptr;
    QString m_selectedFilter = QStringLiteral("all");
    Subscription m_subscription;
    // Raised at every new listen, so that answers for an earlier list are dropped.
    int m_generation = 0;
    bool m_loading = false;
    std::vector<Value> m_records;
    // The failure of the list's stream, shown after the text of the current language.
    QString m_listError;
    QHash<QString, QString> m_propertyTitles;
    RowModel<VaultCard> m_cards{this};
};
