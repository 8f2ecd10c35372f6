// A web server's answers as the program reads them: a server of the run's
// own on 127.0.0.1, also every proxy, sends each connection the next answer
// of the input (split at "\n====\n"; the first byte picks the reader and
// the size cap) and closes it. The readers: the version check (the answer's
// lines against the program's version) and the download of a dropped web
// picture, both over the one GET with its redirects. What must hold: a
// taken answer stays within the cap, and is a picture for the download; a
// failure leaves nothing behind; versions compare as an order.
#include "framework/core/String.h"
#include "shell/app/ShellUtil.h"
#include "shell/frame/MainFrame.h"
#include "views/editing/DropCommands.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int kTimeoutMs = 3000;

// Answers each connection, once its request is in, with the next answer.
class CAnswerServer
{
public:
    CAnswerServer()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            std::abort();
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* pSocket = m_server.nextPendingConnection())
            {
                m_sockets.push_back(pSocket);
                QObject::connect(pSocket, &QTcpSocket::readyRead, [this, pSocket] { Answer(pSocket); });
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }

    void Start(QList<QByteArray> answers)
    {
        m_answers = std::move(answers);
        m_nNext = 0;
    }
    // Every connection of the input gone.
    void Finish()
    {
        while (QTcpSocket* pSocket = m_server.nextPendingConnection())
            m_sockets.push_back(pSocket);
        for (QTcpSocket* pSocket : m_sockets)
            delete pSocket;
        m_sockets.clear();
        m_requests.clear();
    }

private:
    void Answer(QTcpSocket* pSocket)
    {
        QByteArray& request = m_requests[pSocket];
        request += pSocket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        request.clear();
        if (m_nNext < m_answers.size())
            pSocket->write(m_answers[m_nNext]);
        ++m_nNext;
        pSocket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::vector<QTcpSocket*> m_sockets;
    std::map<QTcpSocket*, QByteArray> m_requests;
    QList<QByteArray> m_answers;
    qsizetype m_nNext = 0;
};

CAnswerServer* g_pServer = nullptr;

int Sign(int n)
{
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

void CheckVersionCheck(const std::string& base, long long nCap)
{
    CString strAnswer = HttpGetFrom(base.c_str(), "/pelta/tivane/program/?m=v", kTimeoutMs, nCap);
    // A line's own CR before its CR LF stays: only the cap bounds it.
    if (strAnswer.GetLength() > nCap)
        std::abort();
    strAnswer.Trim();
    const CString strOwn = CMainFrame::GetOwnVersionText();
    const int nOrder = CMainFrame::CompareVersionTexts(strAnswer, strOwn);
    if (Sign(nOrder) != -Sign(CMainFrame::CompareVersionTexts(strOwn, strAnswer)) ||
        CMainFrame::CompareVersionTexts(strAnswer, strAnswer) != 0)
        std::abort();
}

void CheckDownload(const std::string& base, unsigned long long nCap)
{
    DownloadLimits limits;
    limits.nIdleMs = kTimeoutMs;
    limits.nTotalMs = kTimeoutMs;
    limits.nMaxBytes = nCap;
    std::vector<BYTE> bytes;
    int nStatus = -1;
    const DownloadFailure failure = DownloadPicture(CString((base + "/picture.png").c_str()), bytes, nStatus, limits);
    if (failure == DownloadFailure::None ? bytes.empty() || bytes.size() > nCap || nStatus != 0 : !bytes.empty())
        std::abort();
    if (failure == DownloadFailure::Status && (nStatus == 200 || nStatus == 0))
        std::abort();
    (void)DownloadFailureMessage("https://example.com/picture.png", failure, nStatus);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv); // the network's and the pictures'; lives as long as the run
    g_pServer = new CAnswerServer;
    // Every address, redirects to other hosts included, reaches the server
    // and nothing else: no name is looked up, no outside host asked.
    const std::string proxy = "http://127.0.0.1:" + std::to_string(g_pServer->Port());
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", g_pServer->Port()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QList<QByteArray> answers;
    for (qsizetype at = 0;;)
    {
        const qsizetype next = rest.indexOf("\n====\n", at);
        answers << rest.mid(at, next < 0 ? -1 : next - at);
        if (next < 0)
            break;
        at = next + 6;
    }
    g_pServer->Start(answers);
    // A small cap as often as a large one. The large one is less than a
    // download's own, as every input is far below either: each read of an
    // answer reserves the cap's size first, which under the sanitizers
    // would cost more than the rest of the run.
    const bool bSmallCap = (data[0] & 2) != 0;
    const std::string base = "http://127.0.0.1:" + std::to_string(g_pServer->Port());
    if ((data[0] & 1) == 0)
        CheckVersionCheck(base, bSmallCap ? 16 : kHttpMaxBytes);
    else
        CheckDownload(base, bSmallCap ? 64 : kHttpMaxBytes);
    g_pServer->Finish();
    return 0;
}
