// The update manifest checker against a small HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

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

// Sends a body without end from a thread of its own, so that it keeps sending while the
// checker's thread is busy: headers that announce no length, then blocks of spaces as fast as
// the loopback takes them, until the client closes the connection or kMaxBytes have gone out.
class FloodServer {
public:
    static constexpr qint64 kMaxBytes = qint64(512) << 20;

    FloodServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FloodServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    bool listening() const { return m_port != 0; }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    bool requestReceived() const { return m_requestReceived; }
    qint64 bytesSent() const { return m_sent; }
    // The answer is held back until this is called, so that the test decides what its event loop
    // is doing when the body arrives.
    void startSending() { m_go = true; }

private:
    // Waits up to 100 ms for fd to become ready; false when it did not.
    static bool ready(int fd, short events)
    {
        pollfd entry{fd, events, 0};
        return ::poll(&entry, 1, 100) == 1;
    }

    void serve()
    {
        int client = -1;
        while (!m_stop && client < 0) {
            if (ready(m_listener, POLLIN))
                client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        std::string request;
        char buffer[4096];
        while (!m_stop && client >= 0 && request.find("\r\n\r\n") == std::string::npos) {
            if (!ready(client, POLLIN))
                continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, std::size_t(got));
        }
        m_requestReceived = request.find("\r\n\r\n") != std::string::npos;
        while (!m_stop && !m_go)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{";
        const std::string spaces(64 * 1024, ' ');
        std::size_t headSent = 0;
        while (!m_stop && m_requestReceived && m_sent < kMaxBytes) {
            if (!ready(client, POLLOUT))
                continue;
            const bool inHead = headSent < head.size();
            const ssize_t sent = inHead ? ::send(client, head.data() + headSent, head.size() - headSent, MSG_NOSIGNAL)
                                        : ::send(client, spaces.data(), spaces.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            if (inHead)
                headSent += std::size_t(sent);
            m_sent += sent;
        }
        if (client >= 0)
            ::close(client);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_requestReceived{false};
    std::atomic<bool> m_go{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or -1.
qint64 memoryStatus(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return -1;
}

// Starts a new peak of the resident set: the next VmHWM counts from the present size. False
// where the kernel refuses the reset (no such file, or no permission to write it).
bool resetPeakMemory()
{
    const int file = ::open("/proc/self/clear_refs", O_WRONLY);
    if (file < 0)
        return false;
    const bool written = ::write(file, "5", 1) == 1;
    return ::close(file) == 0 && written;
}

// A loopback server answers in milliseconds, even in a sanitizer build; a guard this long only
// keeps a broken checker from hanging the test run.
constexpr int kAnswerGuardMs = 10000;

// Runs the event loop until the checker has answered one way or the other, at most guardMs.
void waitForAnswer(CheckUpdate& checker, int guardMs = kAnswerGuardMs)
{
    QEventLoop loop;
    bool answered = false;
    auto quit = [&] {
        answered = true;
        loop.quit();
    };
    QObject::connect(&checker, &CheckUpdate::manifestVersion, &loop, quit);
    QObject::connect(&checker, &CheckUpdate::failedToFetchManifest, &loop, quit);
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!answered)
        ADD_FAILURE() << "no answer within " << guardMs << " ms";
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
void expectFetchFails(const QString& host, int timeoutMs = kLongerThanTheWait, int guardMs = kAnswerGuardMs)
{
    CheckUpdate checker(nullptr);
    checker.setManifestHost(host);
    checker.setTimeout(timeoutMs);
    QSignalSpy versions(&checker, &CheckUpdate::manifestVersion);
    QSignalSpy failures(&checker, &CheckUpdate::failedToFetchManifest);

    checker.check();
    waitForAnswer(checker, guardMs);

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

// While the checker's thread is busy elsewhere, the network keeps delivering: what the checker
// holds of an endless body must stay near the limit, not grow with what the server sends.
TEST(CheckUpdate, AnEndlessBodyHoldsBoundedMemoryWhileTheEventLoopIsBusy)
{
    FloodServer server;
    ASSERT_TRUE(server.listening());
    CheckUpdate checker(nullptr);
    checker.setManifestHost(server.host());
    checker.setTimeout(kLongerThanTheWait);
    QSignalSpy versions(&checker, &CheckUpdate::manifestVersion);
    QSignalSpy failures(&checker, &CheckUpdate::failedToFetchManifest);

    QCoreApplication::processEvents();
    if (!resetPeakMemory())
        GTEST_SKIP() << "/proc/self/clear_refs cannot be written here, so the peak memory cannot be measured";
    const qint64 before = memoryStatus("VmRSS");
    checker.check();
    QElapsedTimer sending;
    sending.start();
    while (!server.requestReceived() && sending.elapsed() < kAnswerGuardMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(server.requestReceived());
    server.startSending();
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the event loop stalls while the body arrives
    waitForAnswer(checker);
    const qint64 peak = memoryStatus("VmHWM");

    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(versions.count(), 0);
    ASSERT_GT(before, 0);
    EXPECT_LT(peak - before, 16 * CheckUpdate::kMaxManifestBytes)
        << "the server sent " << server.bytesSent() << " bytes";
}

// The versions that one check against `host` announces (one per answer).
QList<QVersionNumber> announcedVersions(const QString& host)
{
    CheckUpdate checker(nullptr);
    checker.setManifestHost(host);
    QSignalSpy versions(&checker, &CheckUpdate::manifestVersion);
    checker.check();
    waitForAnswer(checker);
    QList<QVersionNumber> announced;
    for (const QList<QVariant>& signal : versions)
        announced << signal.at(0).value<QVersionNumber>();
    return announced;
}

// The body counts as sent: a compressed one is not inflated, since a small one may inflate to
// any size. A server that compresses the manifest all the same announces no version.
TEST(CheckUpdate, ACompressedBodyIsNotInflated)
{
    const QByteArray zlibStream = qCompress(R"({"version":"9.9.9"})").mid(4);  // without Qt's length prefix
    for (const QByteArray encoding : {"deflate", "gzip"}) {
        SCOPED_TRACE(encoding.constData());
        ManifestServer server(200, zlibStream, "Content-Encoding: " + encoding + "\r\n");
        ASSERT_TRUE(server.listening());
        EXPECT_EQ(announcedVersions(server.host()), QList<QVersionNumber>{QVersionNumber()});
    }
}

TEST(CheckUpdate, ABodyAtTheLimitIsRead)
{
    QByteArray body = R"({"version":"1.3.2"})";
    body += QByteArray(int(CheckUpdate::kMaxManifestBytes) - body.size(), ' ');
    ManifestServer server(200, body);
    ASSERT_TRUE(server.listening());
    EXPECT_EQ(announcedVersions(server.host()), QList<QVersionNumber>{QVersionNumber(1, 3, 2)});
}

TEST(CheckUpdate, AServerThatNeverAnswersFailsTheFetchAfterTheTimeout)
{
    EXPECT_GE(CheckUpdate(nullptr).timeout(), 10000);
    // Silent, and silent after the headers.
    for (const QByteArray& response : {QByteArray(), QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n{")}) {
        ManifestServer server(response, false);
        ASSERT_TRUE(server.listening());
        expectFetchFails(server.host(), 200, 3000);  // a timeout that does not work shows in 3 s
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
