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
    // Left to itself, Qt asks for a compressed body and inflates it, so that a small answer
    // could grow without bound before the limit below sees it. Asking for the body as it is
    // makes the bytes counted the bytes sent; a server that compresses anyway is not decoded.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager->get(request);
    // The network works on a thread of its own and keeps receiving while this thread is busy:
    // the read buffer makes it wait until this thread has taken what is waiting.
    reply->setReadBufferSize(kReadBufferBytes);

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
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (!collectBody(reply))
            reply->abort();
    });
}

bool CheckUpdate::collectBody(QNetworkReply* reply)
{
    QByteArray& body = bodies[reply];
    body += reply->read(kMaxManifestBytes + 1 - body.size());
    return body.size() <= kMaxManifestBytes;
}

void CheckUpdate::requestFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    // Whatever the answer, the reply has served its purpose once evaluated; left to the manager,
    // every check would keep one until the checker goes.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool success = status >= 200 && status <= 299;
    const bool bodyWithinLimit = reply->error() == QNetworkReply::NoError && collectBody(reply);
    const QByteArray body = bodies.take(reply);
    if (reply->error() != QNetworkReply::NoError || !success || !bodyWithinLimit) {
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
