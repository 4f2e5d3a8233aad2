#pragma once

#include "app/pages/admin/admin_rows.h"
#include "app/shell/filter_chips.h"
#include "app/shell/screen_state.h"
#include "platform/async/stream.h"
#include "platform/async/subscription.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"
#include "translate/admin/admin_translations.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>
#include <vector>

// What a record page searches and filters on, worked out once per snapshot: the record's id, its
// searched fields lower-cased (unused ones empty), and the value its chips compare ("all" keeps
// every record). Held inline: a snapshot makes thousands.
struct RecordKeys {
    static constexpr size_t kSearchedFields = 5;
    QString id;
    std::array<QString, kSearchedFields> searched;
    QString tag;
};

class AdminRecordPageState;

// A part of a record card's line: an icon's name ("" for none) and a text.
struct RecordLinePart {
    Q_GADGET
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString text MEMBER text)
public:
    QString icon;
    QString text;
    int place = 0; // in its line, which knows it by it
    bool operator==(const RecordLinePart &) const = default;
};

// A line of a record card: its parts side by side.
struct RecordLine {
    Q_GADGET
    Q_PROPERTY(QList<RecordLinePart> parts MEMBER parts)
public:
    QList<RecordLinePart> parts;
    int place = 0; // on its card, which knows it by it
    bool operator==(const RecordLine &) const = default;
};

// A card's lines as its delegate shows them: a model the delegate makes and owns, so that a card
// made only when shown needs no model kept for it.
class RecordCardLines : public RowModel<RecordLine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant lines READ rowsValue WRITE setRowsFrom NOTIFY rowsChanged)
public:
    using RowModel<RecordLine>::RowModel;
};

// A card line's parts, as its delegate shows them.
class RecordLineParts : public RowModel<RecordLinePart> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant parts READ rowsValue WRITE setRowsFrom NOTIFY rowsChanged)
public:
    using RowModel<RecordLinePart>::RowModel;
};

// A card of a record page; a field a page's cards do not have stays empty.
struct AdminRecordCard {
    Q_GADGET
    Q_PROPERTY(QString recordId MEMBER recordId)
    Q_PROPERTY(QString picture MEMBER picture)
    Q_PROPERTY(int pictureSize MEMBER pictureSize)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString iconColor MEMBER iconColor)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString badgeColor MEMBER badgeColor)
    Q_PROPERTY(bool badgeBelow MEMBER badgeBelow)
    Q_PROPERTY(QString badgeExtra MEMBER badgeExtra)
    Q_PROPERTY(bool alert MEMBER alert)
    Q_PROPERTY(QList<RecordLine> lines MEMBER lines)
    Q_PROPERTY(QString sideLabel MEMBER sideLabel)
    Q_PROPERTY(QString sideValue MEMBER sideValue)
public:
    QString recordId;
    QString picture; // a stored picture's address, or empty
    int pictureSize = 0; // 0 without a picture
    QString icon;
    QString iconColor;
    QString title;
    QString badge;
    QString badgeColor;
    bool badgeBelow = false; // the badge under the title, not beside it
    QString badgeExtra; // a text beside a badge below
    bool alert = false; // a red frame
    QList<RecordLine> lines;
    QString sideLabel;
    QString sideValue;
};

// The cards of a record page: the records that the search and the chip keep, in the list's order.
// Each field of AdminRecordCard is a role of its name. A card is made only when a delegate asks for
// it: a snapshot holds thousands of records. A new list changes the rows in place.
class AdminRecordsModel : public InPlaceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by a record page's state")
public:
    explicit AdminRecordsModel(AdminRecordPageState *page);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows are these positions of the page's records; with `newRecords`, the page holds a new
    // list (the rows are found in it by id, and every card is read again).
    void setRows(const std::vector<size_t> &records, bool newRecords);
    // The cards' texts changed (the currency setting): every delegate reads its card again.
    void refreshCards();

private:
    struct Row {
        size_t record;
        QString id;
    };
    AdminRecordPageState *m_page;
    std::vector<Row> m_rows;
};

// The console's record pages: heading, search field, one row of chips, the live list of cards with
// its empty and error states, each card's menu and a read-only details dialog. A page gives its
// texts, subscribes to its stream, and makes its keys, cards, menu and details rows.
class AdminRecordPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the record pages")
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
    Q_PROPERTY(QString emptyIcon READ emptyIcon CONSTANT)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    // The chips, in order.
    Q_PROPERTY(QList<FilterChip> filters READ filters CONSTANT)
    Q_PROPERTY(AdminRecordsModel *records READ records CONSTANT)
    // "Erreur: " and the stream's failure; empty while it delivers.
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    // The open card menu: "Détails" first.
    Q_PROPERTY(InPlaceListModel *menu READ menu CONSTANT)
    // The open details dialog: its title, rows and further buttons, as the record stood when it
    // opened.
    Q_PROPERTY(QString detailsTitle READ detailsTitle CONSTANT)
    Q_PROPERTY(InPlaceListModel *detailsRows READ detailsRows CONSTANT)
    Q_PROPERTY(InPlaceListModel *detailsActions READ detailsActions CONSTANT)
public:
    struct Texts {
        const char *heading;
        const char *hint;
        const char *empty;
        const char *emptyFound;
        const char *emptyIcon;
        const char *detailsTitle;
        std::vector<std::pair<const char *, const char *>> chips; // key, text key
    };

    QString heading() const;
    QString searchHint() const;
    QString emptyIcon() const { return QString::fromLatin1(m_texts.emptyIcon); }
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    QString selectedFilter() const { return m_selectedFilter; }
    QList<FilterChip> filters() const;
    AdminRecordsModel *records() { return &m_model; }
    QString errorText() const { return m_errorText; }
    QString emptyText() const;
    QString detailsTitle() const;
    InPlaceListModel *menu() { return &m_menu; }
    InPlaceListModel *detailsRows() { return &m_detailsRows; }
    InPlaceListModel *detailsActions() { return &m_detailsActions; }

    Q_INVOKABLE void selectFilter(const QString &key);
    // The menu of a card, "Détails" first; empty for a record that left.
    AdminMenu menuEntries(const QString &recordId) const;
    // Shows the menu of a card in `menu`.
    Q_INVOKABLE void openMenu(const QString &recordId);
    // A menu entry (or "details" for a tap on the card), for the record as it stands now.
    Q_INVOKABLE void chooseMenu(const QString &recordId, const QString &key);
    // A further button of the open details dialog.
    Q_INVOKABLE void chooseDetailsAction(const QString &key);

    // The positions of the records that the search text and the chip keep, in order.
    static std::vector<size_t> filterKeys(const std::vector<RecordKeys> &keys, const QString &query,
                                          const QString &filter);

    // A card or a details dialog is made from the record at this position of the last list.
    virtual AdminRecordCard cardOf(size_t record) const = 0;
    const std::vector<RecordKeys> &keys() const { return m_keys; }

signals:
    void searchQueryChanged();
    void selectedFilterChanged();
    void listChanged();
    void detailsChanged();
    // The view opens the details dialog.
    void detailsRequested();

protected:
    AdminRecordPageState(Texts texts, QObject *parent);

    void start() override;
    void restart() override;

    // Subscribes to the page's stream; its values go to a setter of the subclass that stores the
    // records and calls setKeys, its errors to failList.
    virtual Subscription subscribe() = 0;
    virtual AdminDetailRows detailRowsOf(size_t record) const = 0;
    // Entries after "Détails", and what they do.
    virtual AdminMenu extraMenuOf(size_t) const { return {}; }
    virtual void onMenu(size_t, const QString &) {}
    // The details dialog's further buttons, and what they do (for the record it was opened with).
    virtual AdminMenu detailsActionsOf(size_t) const { return {}; }
    virtual void onDetailsOpened(size_t) {}
    virtual void onDetailsAction(const QString &) {}
    virtual void clearRecords() = 0;

    void setKeys(std::vector<RecordKeys> keys);
    void failList(std::exception_ptr error);
    std::optional<size_t> positionOf(const QString &recordId) const;
    // Changes each time the list of cards stops being shown (for the empty state or the error).
    int cardsShownSerial() const { return m_cardsShownSerial; }
    bool cardsShown() const { return m_errorText.isEmpty() && m_model.rowCount() > 0; }
    static AdminMenuEntry entry(const char *key, const char *label, const char *icon, bool danger = false);
    static AdminDetailRow row(const char *label, const QString &value);

    // Listens to a page's stream: each value goes to `store` (which keeps the records and calls
    // setKeys), each error to failList; deliveries of an earlier subscription are dropped. The
    // lists are taken, not copied: thousands of records each.
    template <class T, class Store>
    Subscription listenTo(Stream<T> stream, Store store)
    {
        const ScreenGuard whileOpen = guard();
        const int generation = m_listGeneration;
        return stream.listenTaking(
            [this, whileOpen, generation, store](T &&value) {
                if (whileOpen.isOpen() && m_listGeneration == generation)
                    store(std::move(value));
            },
            [this, whileOpen, generation](std::exception_ptr error) {
                if (whileOpen.isOpen() && m_listGeneration == generation)
                    failList(error);
            });
    }

private:
    void listen();
    void refilter(bool newRecords = false);

    Texts m_texts;
    QString m_searchQuery;
    QString m_selectedFilter = QStringLiteral("all");
    std::vector<RecordKeys> m_keys;
    QString m_errorText;
    AdminRecordsModel m_model;
    Subscription m_subscription;
    int m_listGeneration = 0;
    int m_cardsShownSerial = 0;
    bool m_cardsWereShown = false;
    RowModel<AdminMenuEntry> m_menu{this};
    RowModel<AdminDetailRow> m_detailsRows{this};
    RowModel<AdminMenuEntry> m_detailsActions{this};
};

namespace admin_records {

// "dd/MM/yyyy" in local time; "N/A" below 1.
QString dateText(qint64 seconds);
// "dd/MM/yyyy HH:mm" in local time.
QString dateTimeText(qint64 seconds);
// The first 8 characters, the whole text when shorter.
QString shortId(const QString &id);
// A stored size in bytes as "1023 B", "1.5 KB", "1.0 MB"; empty for none, 0 or less.
QString sizeText(std::optional<double> bytes);

} // namespace admin_records
