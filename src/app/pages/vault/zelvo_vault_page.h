#pragma once

#include "platform/async/stream.h"
#include "platform/value.h"
#include "app/shell/row_list_model.h"
#include "app/shell/screen_state.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ProviderContainer;

// State of the document vault: the selected type filter, the live list of the signed-in
// landlord's documents, opening a document's file and deleting a document with its file.
class ZelvoVaultPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(RowListModel *filters READ filtersModel CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    // One map per card: id, name, subtitle, kind ("contract", "id", "receipt" or "other"), notes,
    // propertyTitle and hasProperty; changed in place by each snapshot.
    Q_PROPERTY(RowListModel *documents READ documentsModel CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    Q_PROPERTY(bool showEmptyDescription READ showEmptyDescription NOTIFY listChanged)
public:
    explicit ZelvoVaultPageState(QObject *parent = nullptr);
    ~ZelvoVaultPageState() override;

    QString selectedFilter() const { return m_selectedFilter; }
    QVariantList filters() const;
    RowListModel *filtersModel() { return &m_filters; }
    bool loading() const { return m_loading; }
    RowListModel *documentsModel() { return &m_cards; }
    const QVariantList &documents() const { return m_cards.rows(); }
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
    RowListModel m_cards{QStringLiteral("id"), {"kind", "name", "subtitle", "hasProperty", "propertyTitle", "notes"}, this};
    RowListModel m_filters{QStringLiteral("key"), {"key", "label", "icon"}, this};
};
