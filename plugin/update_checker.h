// Fetches the plug-in's update manifest from the support web site and reports the plug-in
// version it announces.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

class QNetworkAccessManager;
class QNetworkReply;

class CheckUpdate : public QObject {
    Q_OBJECT
public:
    explicit CheckUpdate(QObject* parent = nullptr);

    // Scheme and host (optionally port) the manifest is fetched from; the maker's support
    // site over HTTPS unless changed.
    static QString defaultManifestHost();
    void setManifestHost(const QString& host);
    QUrl manifestUrl() const;

    // How long a request may take before it counts as failed, in milliseconds.
    static constexpr int kDefaultTimeoutMs = 30000;
    void setTimeout(int milliseconds);
    int timeout() const;

    // The largest manifest body read; a longer one counts as a failed fetch.
    static constexpr qint64 kMaxManifestBytes = qint64(1) << 20;

    // Sends one request for the manifest; the answer arrives through the event loop. A fetch
    // fails (failedToFetchManifest) on a network error, on any answer but 2xx (redirects are
    // not followed), when it takes longer than timeout(), or when the body would be longer than
    // kMaxManifestBytes. The body is asked for and read as it is, never inflated; while this
    // thread is busy, the network holds at most a small buffer of it. Each reply is deleted once
    // its answer has been evaluated.
    void check();

signals:
    void manifestVersion(QVersionNumber ver);
    void manifestTargetHLVersion(QVersionNumber ver);
    void failedToFetchManifest();

public slots:
    void requestFinished(QNetworkReply* reply);

private:
    // How much of a body the network may hold while this thread is busy.
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    // Moves what the reply has received into its body; false once the body is longer than
    // kMaxManifestBytes.
    bool collectBody(QNetworkReply* reply);

    QNetworkAccessManager* manager;
    QHash<QNetworkReply*, QByteArray> bodies;  // received so far, per running reply
    QString manifestHost;
    int timeoutMs = kDefaultTimeoutMs;
};
