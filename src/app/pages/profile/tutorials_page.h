#pragma once

#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "platform/async/subscription.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// A tutorial's card, keyed by the tutorial's id; `duration` is "" for no badge.
struct TutorialCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString date MEMBER date)
public:
    QString rowKey;
    QString title;
    QString description;
    QString thumbnailUrl;
    QString duration;
    QString category;
    QString date;
    bool hasVideo = false;
    bool operator==(const TutorialCard &) const = default;
};

// The published video tutorials of the interface language, live; a card opens its video link in the
// outside application.
class TutorialsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // No list is current: before the first one and after an error until the next.
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    // A TutorialCard per tutorial.
    Q_PROPERTY(InPlaceListModel *tutorials READ tutorialsModel CONSTANT)
public:
    explicit TutorialsPageState(QObject *parent = nullptr);

    bool loading() const { return !m_records.has_value(); }
    QList<TutorialCard> tutorials() const;
    InPlaceListModel *tutorialsModel() { return &m_cards; }

    Q_INVOKABLE void openVideo(int index);
    Q_INVOKABLE void close();

    static QString _formatDuration(qint64 seconds);
    static QString _getCategoryLabel(const QString &category, const QString &language);
    QCoro::Task<> _openVideo(QString link);

signals:
    void listChanged();

protected:
    void start() override;

private:
    void listen();

    Subscription m_subscription;
    std::optional<std::vector<Value>> m_records;
    RowModel<TutorialCard> m_cards{this};
};
