#include "update_checker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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

void CheckUpdate::check()
{
    // Connected once, however often check() runs, so that each answer is evaluated once.
    connect(manager, &QNetworkAccessManager::finished, this, &CheckUpdate::requestFinished,
            Qt::UniqueConnection);
    manager->get(QNetworkRequest(manifestUrl()));
}

void CheckUpdate::requestFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        emit failedToFetchManifest();
        return;
    }

    // A body that is not a JSON object reads as an empty one: every member is then empty.
    const QJsonObject manifest = QJsonDocument::fromJson(reply->readAll()).object();
    const QString name = manifest.value(QStringLiteral("name")).toString();
    Q_UNUSED(name);
    const QString version = manifest.value(QStringLiteral("version")).toString();
    const QString targetHLVersion = manifest.value(QStringLiteral("target_hl_version")).toString();

    emit manifestVersion(QVersionNumber::fromString(version));
    emit manifestTargetHLVersion(QVersionNumber::fromString(targetHLVersion));
}
