#include "update_checker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

const char kManifestPath[] = "/documents/Plugins_Manifests/plexum_plugin_manifest.json";

}  // namespace

CheckUpdate::CheckUpdate(QObject* parent)
    : QObject(parent), manager(new QNetworkAccessManager(this)), manifestHost(defaultManifestHost())
{
}

QString CheckUpdate::defaultManifestHost()
{
    return QStringLiteral("https://support.plexara.example");
}

void CheckUpdate::setManifestHost(const QString& host)
{
    manifestHost = host;
}

QUrl CheckUpdate::manifestUrl() const
{
    return QUrl(manifestHost + QLatin1String(kManifestPath));
}

void CheckUpdate::setTimeout(int milliseconds)
{
    timeoutMs = milliseconds;
}

int CheckUpdate::timeout() const
{
    return timeoutMs;
}

void CheckUpdate::check()
{
    // Connected once, however often check() runs, so that each answer is evaluated once.
    connect(manager, &QNetworkAccessManager::finished, this, &CheckUpdate::requestFinished,
            Qt::UniqueConnection);
    QNetworkRequest request(manifestUrl());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager->get(request);

    // A server that never answers, or sends without end, would otherwise hold the request (and
    // the memory of its body) for as long as it likes. Aborting finishes the reply with an error.
    QTimer::singleShot(timeoutMs, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxManifestBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxManifestBytes)
            reply->abort();
    });
}

void CheckUpdate::requestFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool success = status >= 200 && status <= 299;
    if (reply->error() != QNetworkReply::NoError || !success) {
        emit failedToFetchManifest();
        return;
    }
    const QByteArray body = reply->read(kMaxManifestBytes + 1);
    if (body.size() > kMaxManifestBytes) {
        emit failedToFetchManifest();
        return;
    }

    // A body that is not a JSON object reads as an empty one: every member is then empty.
    const QJsonObject manifest = QJsonDocument::fromJson(body).object();
    const QString name = manifest.value(QStringLiteral("name")).toString();
    Q_UNUSED(name);
    const QString version = manifest.value(QStringLiteral("version")).toString();
    const QString targetHLVersion = manifest.value(QStringLiteral("target_hl_version")).toString();

    emit manifestVersion(QVersionNumber::fromString(version));
    emit manifestTargetHLVersion(QVersionNumber::fromString(targetHLVersion));
}
