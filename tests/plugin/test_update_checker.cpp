// The update manifest checker against a small HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "update_checker.h"

namespace {

// Answers every request with the same canned HTTP response and remembers the request lines.
class ManifestServer : public QObject {
public:
    // Answers with `status` and `body`, then closes the connection.
    ManifestServer(int status, QByteArray body, const QByteArray& extraHeaders = {})
        : ManifestServer(httpResponse(status, body, extraHeaders), true)
    {
    }
    // Answers with the raw `response`; without `close` the connection then stays open, so that
    // an empty response is a server that never answers.
    ManifestServer(QByteArray response, bool close) : response(std::move(response)), close(close)
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, &ManifestServer::accept);
    }

    static QByteArray httpResponse(int status, const QByteArray& body, const QByteArray& extraHeaders = {})
    {
        const QByteArray reason = status == 200 ? "OK" : "Error";
        return "HTTP/1.1 " + QByteArray::number(status) + " " + reason
            + "\r\nContent-Type: application/json\r\n" + extraHeaders
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    bool listening() const { return server.isListening(); }

    QList<QByteArray> requestLines;

private:
    void accept()
    {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            auto* received = new QByteArray;
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, [received] { delete received; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                received->append(socket->readAll());
                if (!received->contains("\r\n\r\n"))
                    return;
                requestLines.append(received->left(received->indexOf("\r\n")));
                received->clear();
                socket->write(response);
                if (close)
                    socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server;
    QByteArray response;
    bool close;
};

// Runs the event loop until the checker has answered one way or the other. The guard timer
// only keeps a broken checker from hanging the test run.
void waitForAnswer(CheckUpdate& checker, int answers = 1)
{
    QEventLoop loop;
    int seen = 0;
    auto count = [&] {
        if (++seen == answers)
            loop.quit();
    };
    QObject::connect(&checker, &CheckUpdate::manifestVersion, &loop, count);
    QObject::connect(&checker, &CheckUpdate::failedToFetchManifest, &loop, count);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(CheckUpdate, FetchesTheManifestFromTheSupportSiteOverHttps)
{
    CheckUpdate checker(nullptr);
    const QUrl url = checker.manifestUrl();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_EQ(url.path(), QStringLiteral("/documents/Plugins_Manifests/plexum_plugin_manifest.json"));
}

TEST(CheckUpdate, ReportsTheAnnouncedVersion)
{
    const struct {
        const char* what;
        QByteArray body;
        QVersionNumber version;
        QVersionNumber target;
    } cases[] = {
        {"full manifest", R"({"name":"Whatever","version":"1.3.2","target_hl_version":"2.9.1"})",
         QVersionNumber(1, 3, 2), QVersionNumber(2, 9, 1)},
        {"odd other members", R"({"name":17,"version":"1.3.2","target_hl_version":"soon"})",
         QVersionNumber(1, 3, 2), QVersionNumber()},
        {"suffix after the numbers", R"({"version":"2.0.1-beta"})", QVersionNumber(2, 0, 1),
         QVersionNumber()},
        {"no version", R"({"name":"Plexara","target_hl_version":"2.8.0"})", QVersionNumber(),
         QVersionNumber(2, 8, 0)},
        {"version not a string", R"({"version":1.5})", QVersionNumber(), QVersionNumber()},
        {"version not numeric", R"({"version":"latest"})", QVersionNumber(), QVersionNumber()},
        {"not JSON", "<html>moved</html>", QVersionNumber(), QVersionNumber()},
        {"JSON array", R"(["1.3.2"])", QVersionNumber(), QVersionNumber()},
        {"truncated JSON", R"({"version":"1.3.2")", QVersionNumber(), QVersionNumber()},
        {"empty body", "", QVersionNumber(), QVersionNumber()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManifestServer server(200, c.body);
        ASSERT_TRUE(server.listening());
        CheckUpdate checker(nullptr);
        checker.setManifestHost(server.host());
        QSignalSpy versions(&checker, &CheckUpdate::manifestVersion);
        QSignalSpy targets(&checker, &CheckUpdate::manifestTargetHLVersion);
        QSignalSpy failures(&checker, &CheckUpdate::failedToFetchManifest);

        checker.check();
        waitForAnswer(checker);

        EXPECT_EQ(failures.count(), 0);
        ASSERT_EQ(versions.count(), 1);
        EXPECT_EQ(versions.at(0).at(0).value<QVersionNumber>(), c.version);
        ASSERT_EQ(targets.count(), 1);
        EXPECT_EQ(targets.at(0).at(0).value<QVersionNumber>(), c.target);
        ASSERT_EQ(server.requestLines.size(), 1);
        EXPECT_EQ(server.requestLines.at(0),
                  QByteArray("GET /documents/Plugins_Manifests/plexum_plugin_manifest.json HTTP/1.1"));
    }
}

// Longer than waitForAnswer waits: a fetch that fails with this timeout failed for another reason.
constexpr int kLongerThanTheWait = 600000;

// One check against host must report a failed fetch and no version.
void expectFetchFails(const QString& host, int timeoutMs = kLongerThanTheWait)
{
    CheckUpdate checker(nullptr);
    checker.setManifestHost(host);
    checker.setTimeout(timeoutMs);
    QSignalSpy versions(&checker, &CheckUpdate::manifestVersion);
    QSignalSpy failures(&checker, &CheckUpdate::failedToFetchManifest);

    checker.check();
    waitForAnswer(checker);

    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(versions.count(), 0);
}

TEST(CheckUpdate, HttpErrorsFailTheFetch)
{
    for (int status : {404, 500, 403}) {
        SCOPED_TRACE(status);
        ManifestServer server(status, R"({"version":"9.9.9"})");
        ASSERT_TRUE(server.listening());
        expectFetchFails(server.host());
    }
}

TEST(CheckUpdate, RedirectsFailTheFetch)
{
    const QByteArray manifestPath = "/documents/Plugins_Manifests/plexum_plugin_manifest.json";
    const struct {
        const char* what;
        int status;
        QByteArray location;
    } cases[] = {
        {"moved elsewhere", 301, "/elsewhere/manifest.json"},
        {"found elsewhere", 302, "https://mirror.example/manifest.json"},
        {"redirect to itself", 302, manifestPath},
        {"temporary redirect", 307, manifestPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManifestServer server(c.status, R"({"version":"9.9.9"})", "Location: " + c.location + "\r\n");
        ASSERT_TRUE(server.listening());
        expectFetchFails(server.host());
        EXPECT_EQ(server.requestLines.size(), 1);  // not followed
    }
}

// A manifest is a few hundred bytes; a body beyond the limit is refused as soon as it shows,
// whether the server announces its length or not, and the request ends there.
TEST(CheckUpdate, BodiesBeyondTheLimitFailTheFetch)
{
    const QByteArray chunk(64 * 1024, ' ');
    const QByteArray announcedHuge = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                     "Content-Length: 1610612736\r\n\r\n{\"version\":\"9.9.9\"" + chunk;
    const QByteArray unannounced = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n"
                                   "{\"version\":\"9.9.9\"" + chunk.repeated(int(2 * CheckUpdate::kMaxManifestBytes / chunk.size()));
    for (const QByteArray& response : {announcedHuge, unannounced}) {
        ManifestServer server(response, false);
        ASSERT_TRUE(server.listening());
        expectFetchFails(server.host());
    }
}

TEST(CheckUpdate, ABodyAtTheLimitIsRead)
{
    QByteArray body = R"({"version":"1.3.2"})";
    body += QByteArray(int(CheckUpdate::kMaxManifestBytes) - body.size(), ' ');
    ManifestServer server(200, body);
    ASSERT_TRUE(server.listening());
    CheckUpdate checker(nullptr);
    checker.setManifestHost(server.host());
    QSignalSpy versions(&checker, &CheckUpdate::manifestVersion);
    checker.check();
    waitForAnswer(checker);
    ASSERT_EQ(versions.count(), 1);
    EXPECT_EQ(versions.at(0).at(0).value<QVersionNumber>(), QVersionNumber(1, 3, 2));
}

TEST(CheckUpdate, AServerThatNeverAnswersFailsTheFetchAfterTheTimeout)
{
    EXPECT_GE(CheckUpdate(nullptr).timeout(), 10000);
    // Silent, and silent after the headers.
    for (const QByteArray& response : {QByteArray(), QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n{")}) {
        ManifestServer server(response, false);
        ASSERT_TRUE(server.listening());
        expectFetchFails(server.host(), 200);
        EXPECT_EQ(server.requestLines.size(), 1);
    }
}

TEST(CheckUpdate, UnreachableHostFailsTheFetch)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    expectFetchFails(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
}

TEST(CheckUpdate, EachCheckIsAnsweredOnce)
{
    ManifestServer server(200, R"({"version":"1.0.0"})");
    ASSERT_TRUE(server.listening());
    CheckUpdate checker(nullptr);
    checker.setManifestHost(server.host());
    QSignalSpy versions(&checker, &CheckUpdate::manifestVersion);

    checker.check();
    waitForAnswer(checker);
    checker.check();
    waitForAnswer(checker);
    // Let any duplicate evaluation of the second answer arrive before counting.
    QCoreApplication::processEvents();

    EXPECT_EQ(server.requestLines.size(), 2);
    EXPECT_EQ(versions.count(), 2);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<QVersionNumber>();
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
