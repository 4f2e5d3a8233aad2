#pragma once

#include "app/shell/screen_state.h"
#include "platform/lists/row_model.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// A message of the conversation; its time label is that of the latest rebuild.
struct ChatMessage {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool isUser MEMBER isUser)
    Q_PROPERTY(QString time MEMBER time)
public:
    QString text;
    bool isUser = false;
    QString time;
    QDateTime timestamp;
    int serial = 0; // its place in the conversation: the row's key
    bool operator==(const ChatMessage &) const = default;
    static QString keyOf(const ChatMessage &message) { return QString::number(message.serial); }
};

// The conversation for the list: roles text, isUser and time. The time labels are those of the
// latest rebuild (`rebuild`), as the screen has no timer of its own.
class ChatMessagesModel : public RowModel<ChatMessage> {
public:
    using RowModel::RowModel;

    void append(const QString &text, bool isUser, const QDateTime &timestamp);
    // Labels anew for `now` in `language`.
    void rebuild(const QDateTime &now, const QString &language);

private:
    QDateTime m_now;
    QString m_language;
};

// The assistant's chat: a welcome message, then each question with its answer (or an error
// answer). The conversation lives in this state only and is gone when the screen closes. One
// question at a time; the service sends the question alone, never the earlier messages.
class AIAssistantPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // The messages, oldest first.
    Q_PROPERTY(QAbstractListModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY messagesChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY messagesChanged)
    // The stored banner text, else "errorSendingMessage" in the current language.
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY messagesChanged)
public:
    explicit AIAssistantPageState(QObject *parent = nullptr);

    QAbstractListModel *messages() { return &m_model; }
    bool loading() const { return m_loading; }
    bool bannerVisible() const { return m_bannerVisible; }
    QString bannerText() const;

    // Sends the question. False when it was not taken (blank, or an answer is awaited): the field
    // keeps its text; true when the view should clear its field.
    Q_INVOKABLE bool sendMessage(const QString &input);
    Q_INVOKABLE void closeBanner();
    Q_INVOKABLE void close();

    // The time label of a message added at `timestamp`, seen at `now`.
    static QString formatTime(const QDateTime &timestamp, const QDateTime &now, const QString &language);

signals:
    void messagesChanged();
    // The list should scroll to its end once the next frame is drawn.
    void scrollToBottom();

protected:
    void start() override;
    // The conversation belongs to this screen, not to the signed-in user: nothing to start again.
    void restart() override {}

private:
    // The refusal of a question over the limit, in the window's language.
    QString questionTooLong() const;
    void append(const QString &text, bool isUser);
    // The screen is drawn again: time labels anew, every property re-read.
    void rebuild();
    QCoro::Task<> ask(QString question);

    ChatMessagesModel m_model;
    bool m_loading = false;
    bool m_bannerVisible = false;
    std::optional<QString> m_bannerText;
};
