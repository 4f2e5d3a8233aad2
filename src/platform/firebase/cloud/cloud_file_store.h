#pragma once

#include "../file_store_backend.h"

#include <QNetworkAccessManager>
#include <QUrl>
#include <chrono>
#include <memory>
#include <vector>

class QNetworkRequest;

namespace fb::cloud {

// The cloud's file store over its v0 REST API (or an emulator of it at "host:port", over http).
// Each request carries "Authorization: Firebase <ID token>" of the signed-in user when a token
// source is set; the service's own rules decide what it may do. Transport failures and answers
// that ask for a retry (408, 429, 5xx) are retried after the delays of the schedule, then raise
// retry-limit-exceeded.
class CloudFileStore : public detail::FileStoreBackend {
public:
    static constexpr const char *kServiceHost = "firebasestorage.googleapis.com";

    CloudFileStore(QString bucket, QString emulatorHost);
    ~CloudFileStore() override;

    // The object path as the service's URLs carry it: every character but letters, digits and
    // "-._~" percent-encoded, "/" included.
    static QByteArray escapePath(const QString &path);
    // "https://firebasestorage.googleapis.com", or "http://<emulator host>".
    QString origin() const;
    void setRetryDelays(std::vector<std::chrono::milliseconds> delays) { m_retryDelays = std::move(delays); }

    bool enforcesAccessPolicy() const override { return false; }
    QCoro::Task<detail::StoredObjectInfo> put(QString path, std::optional<QString> localFile, QByteArray bytes,
                                              SettableMetadata metadata) override;
    QCoro::Task<std::optional<detail::StoredObjectInfo>> stat(QString path) override;
    QCoro::Task<bool> remove(QString path) override;
    QCoro::Task<detail::ListedPaths> list(QString prefix) override;
    QString downloadUrl(const QString &path, const QString &token) const override;
    // Download URLs of the cloud are web addresses: nothing on this machine stands behind them.
    QString localFileForDownloadUrl(const QString &url) const override;
    void setIdTokenSource(Storage::IdTokenSource source) override { m_idToken = std::move(source); }

    struct Reply {
        int status = 0;
        QByteArray body;
    };

private:
    QUrl objectUrl(const QString &path, const QByteArray &query = {}) const;
    // Sends one request, retrying as the schedule allows; any HTTP status is a reply.
    QCoro::Task<Reply> send(QByteArray verb, QUrl url, QList<QPair<QByteArray, QByteArray>> headers, QByteArray body);
    QCoro::Task<Reply> sendOnce(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body,
                                bool &retry);
    detail::StoredObjectInfo infoOf(const QByteArray &json) const;
    void requireBucket() const;

    QString m_bucket;
    QString m_emulatorHost;
    Storage::IdTokenSource m_idToken;
    std::vector<std::chrono::milliseconds> m_retryDelays;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace fb::cloud
