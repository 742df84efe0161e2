// Fetches the plug-in's update manifest from the support web site and reports the plug-in
// version it announces.
#pragma once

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

    // Sends one request for the manifest; the answer arrives through the event loop.
    void check();

signals:
    void manifestVersion(QVersionNumber ver);
    void manifestTargetHLVersion(QVersionNumber ver);
    void failedToFetchManifest();

public slots:
    void requestFinished(QNetworkReply* reply);

private:
    QNetworkAccessManager* manager;
    QString manifestHost;
};
