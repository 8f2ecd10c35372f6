// One GET against servers of the test's own on 127.0.0.1: answers, the size
// cap (failing or cutting), silence and the whole-exchange limit, each
// redirect policy, addresses that are never asked, and certificates.
#include "framework/os/HttpGet.h"

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace http_get_test
{

namespace
{

// The application object for the test's time, unless one exists.
class CAppForTest
{
public:
    CAppForTest()
    {
        if (QCoreApplication::instance() == nullptr)
            m_pApp = std::make_unique<QCoreApplication>(m_argc, m_argv);
    }

private:
    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_pApp;
};

// Answers each path by its function, which writes to the socket (and may
// keep writing later); a path without one stalls.
class CLocalServer
{
public:
    using Answer = std::function<void(QTcpSocket*)>;

    explicit CLocalServer(std::optional<QSslConfiguration> tls = std::nullopt)
    {
        if (tls)
        {
            auto pServer = std::make_unique<QSslServer>();
            pServer->setSslConfiguration(*tls);
            m_pServer = std::move(pServer);
        }
        else
            m_pServer = std::make_unique<QTcpServer>();
        EXPECT_TRUE(m_pServer->listen(QHostAddress::LocalHost));
        QObject::connect(m_pServer.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* pSocket = m_pServer->nextPendingConnection())
                QObject::connect(pSocket, &QTcpSocket::readyRead, [this, pSocket] { Read(pSocket); });
        });
        m_strBase = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_pServer->serverPort());
    }
    std::map<std::string, Answer> answers;
    std::string Base() const { return m_strBase; }
    CString Url(const std::string& path) const { return CString((m_strBase + path).c_str()); }
    int Requests() const { return m_nRequests; }

private:
    void Read(QTcpSocket* pSocket)
    {
        QByteArray& request = m_requests[pSocket];
        request += pSocket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++m_nRequests;
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        request.clear();
        const auto it = answers.find(words.size() > 1 ? words[1].toStdString() : "");
        if (it != answers.end())
            it->second(pSocket);
    }

    std::unique_ptr<QTcpServer> m_pServer;
    std::string m_strBase;
    std::map<QTcpSocket*, QByteArray> m_requests;
    int m_nRequests = 0;
};

CLocalServer::Answer Reply(const QByteArray& head, const QByteArray& body = QByteArray())
{
    return [head, body](QTcpSocket* pSocket) {
        pSocket->write(head + "\r\nConnection: close\r\n\r\n" + body);
        pSocket->disconnectFromHost();
    };
}

CLocalServer::Answer Ok(const QByteArray& body)
{
    return Reply("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()), body);
}

CLocalServer::Answer Redirect(const CString& to)
{
    return Reply("HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: " + QByteArray(to.GetString()));
}

TEST(HttpGetTest, AnswersCapsLimitsAndRedirectsOverHttp)
{
    CAppForTest app;
    CLocalServer server;
    const QByteArray big(256 * 1024, 'x');
    server.answers = {
        {"/ok", Ok("picture bytes")},
        {"/empty", Ok("")},
        {"/missing", Reply("HTTP/1.1 404 Not Found\r\nContent-Length: 9", "not found")},
        // Declared past the cap: given up before the body.
        {"/declared", Reply("HTTP/1.1 200 OK\r\nContent-Length: 70000000", "x")},
        // Past the cap without saying so: the server closes after the body.
        {"/undeclared", Reply("HTTP/1.1 200 OK", big)},
        // A byte every 100 ms, forever: never silent, never done.
        {"/trickle",
         [](QTcpSocket* pSocket) {
             pSocket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
             auto* pTimer = new QTimer(pSocket);
             QObject::connect(pTimer, &QTimer::timeout, [pSocket] { pSocket->write("x"); });
             pTimer->start(100);
         }},
        {"/to-http", Redirect(server.Url("/ok"))},
        {"/relative", Reply("HTTP/1.1 301 Moved\r\nContent-Length: 0\r\nLocation: /ok")},
        {"/to-other-host", Redirect(CString(("http://localhost" + server.Base().substr(16) + "/ok").c_str()))},
        {"/loop", Redirect(server.Url("/loop"))},
    };

    HttpGetOptions quick;
    quick.nIdleMs = 400;
    quick.nTotalMs = 1500;
    quick.nMaxBytes = 64 * 1024;
    HttpGetOptions cutting = quick;
    cutting.bCutAtMax = true;
    HttpGetOptions sameOrigin = quick;
    sameOrigin.redirects = HttpRedirects::SameOrigin;
    sameOrigin.nMaxRedirects = 3;

    struct Row
    {
        const char* path;
        const HttpGetOptions& options;
        HttpGetFailure failure;
        int nStatus;
        size_t nBytes;
        int nRequests; // asked of the server
    };
    const Row rows[] = {
        {"/ok", quick, HttpGetFailure::None, 0, 13, 1},
        {"/empty", quick, HttpGetFailure::None, 0, 0, 1},
        {"/missing", quick, HttpGetFailure::Status, 404, 0, 1},
        {"/declared", quick, HttpGetFailure::TooLarge, 200, 0, 1},
        {"/undeclared", quick, HttpGetFailure::TooLarge, 200, 0, 1},
        {"/undeclared", cutting, HttpGetFailure::None, 0, 64 * 1024, 1},
        {"/stall", quick, HttpGetFailure::TimedOut, 0, 0, 1},
        {"/trickle", quick, HttpGetFailure::TimedOut, 200, 0, 1},
        // Dropped pictures go to https only; the version check stays on
        // its host.
        {"/to-http", quick, HttpGetFailure::UnsafeRedirect, 302, 0, 1},
        {"/relative", quick, HttpGetFailure::UnsafeRedirect, 301, 0, 1},
        {"/to-http", sameOrigin, HttpGetFailure::None, 0, 13, 2},
        {"/relative", sameOrigin, HttpGetFailure::None, 0, 13, 2},
        {"/to-other-host", sameOrigin, HttpGetFailure::UnsafeRedirect, 302, 0, 1},
        {"/loop", sameOrigin, HttpGetFailure::TooManyRedirects, 302, 0, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        const int nBefore = server.Requests();
        std::vector<BYTE> bytes{1, 2, 3};
        int nStatus = -1;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(HttpGetBytes(server.Url(row.path), bytes, nStatus, row.options), row.failure);
        EXPECT_EQ(nStatus, row.nStatus);
        EXPECT_EQ(bytes.size(), row.nBytes);
        // The network layer may send a request again once, on a fresh
        // connection, when the one it used goes quiet or is cut; what the
        // helper asks itself (redirects) is counted exactly.
        if (row.nRequests == 1 && row.failure != HttpGetFailure::UnsafeRedirect)
        {
            EXPECT_GE(server.Requests() - nBefore, row.nRequests);
            EXPECT_LE(server.Requests() - nBefore, row.nRequests + 1);
        }
        else
        {
            EXPECT_EQ(server.Requests() - nBefore, row.nRequests);
        }
        // Neither limit waits for the other: silence ends at 400 ms, a
        // trickle at 1.5 s.
        EXPECT_LT(timer.elapsed(), 4000);
        if (row.failure == HttpGetFailure::None && row.nBytes == 13)
        {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "picture bytes");
        }
    }

    // Addresses that are never asked; a port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const CString nobody(("http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/ok").c_str());
    closed.close();
    const struct
    {
        CString address;
        HttpGetFailure failure;
    } addresses[] = {
        {"ftp://127.0.0.1/ok", HttpGetFailure::BadAddress},
        {"file:///etc/passwd", HttpGetFailure::BadAddress},
        {"http:///ok", HttpGetFailure::BadAddress},
        {"127.0.0.1/ok", HttpGetFailure::BadAddress},
        {"", HttpGetFailure::BadAddress},
        {nobody, HttpGetFailure::Connection},
    };
    const int nBefore = server.Requests();
    for (const auto& a : addresses)
    {
        std::vector<BYTE> bytes;
        int nStatus = -1;
        EXPECT_EQ(HttpGetBytes(a.address, bytes, nStatus, quick), a.failure) << a.address.GetString();
        EXPECT_EQ(nStatus, 0);
    }
    EXPECT_EQ(server.Requests(), nBefore);
}

// Over https the certificate is checked: one nobody vouches for gets
// nothing; trusted, the server answers, and an http address may hand over
// to it.
TEST(HttpGetTest, HttpsChecksCertificatesAndTakesRedirectsFromHttp)
{
    CAppForTest app;
    CScratchFolder scratch;
    const std::filesystem::path key = scratch.Root() / "tmp/key.pem", cert = scratch.Root() / "tmp/cert.pem";
    std::string out;
    ASSERT_TRUE(ToolWorks("/usr/bin/openssl version", "openssl"));
    ASSERT_TRUE(RunCommand("/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                               key.string() + "' -out '" + cert.string() + "' 2>&1",
                           out))
        << out;
    QFile keyFile(QString::fromStdString(key.string())), certFile(QString::fromStdString(cert.string()));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    CLocalServer secure(tls);
    secure.answers = {{"/ok", Ok("secure")}, {"/loop", Redirect(secure.Url("/loop"))}};
    CLocalServer plain;
    plain.answers = {{"/up", Redirect(secure.Url("/ok"))}};

    HttpGetOptions options;
    options.nIdleMs = 2000;
    options.nTotalMs = 5000;
    std::vector<BYTE> bytes;
    int nStatus = -1;
    EXPECT_EQ(HttpGetBytes(secure.Url("/ok"), bytes, nStatus, options), HttpGetFailure::Connection);
    EXPECT_EQ(secure.Requests(), 0);
    EXPECT_EQ(HttpGetBytes(plain.Url("/up"), bytes, nStatus, options), HttpGetFailure::Connection);
    EXPECT_EQ(secure.Requests(), 0);

    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    EXPECT_EQ(HttpGetBytes(secure.Url("/ok"), bytes, nStatus, options), HttpGetFailure::None);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "secure");
    EXPECT_EQ(HttpGetBytes(plain.Url("/up"), bytes, nStatus, options), HttpGetFailure::None);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "secure");
    // Five redirects are followed, the sixth is refused.
    const int nBefore = secure.Requests();
    EXPECT_EQ(HttpGetBytes(secure.Url("/loop"), bytes, nStatus, options), HttpGetFailure::TooManyRedirects);
    EXPECT_EQ(secure.Requests() - nBefore, 6);
    QSslConfiguration::setDefaultConfiguration(saved);
}

} // namespace

} // namespace http_get_test
