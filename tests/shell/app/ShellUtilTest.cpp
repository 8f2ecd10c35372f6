// The application's small routines: the low-disk warning by free space,
// HttpGet against a server of the test's own on 127.0.0.1 (a page, a
// missing page, an answer over the size cap, a server that never answers,
// a redirect elsewhere), the bar state reset over the profile, starting a
// program, the wizard module probe, the bitmap brush, the application's
// printer setting, the string list and the document class's text.
#include "shell/app/ShellUtil.h"

#include "framework/core/CodePage.h"
#include "framework/os/Profile.h"
#include "model/settings/SettingsProfile.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace shell_util_test
{

namespace
{

// Low disk: the text names the folder (a drive as "C:") and 100; from
// exactly 100 MB on, or when the volume cannot be asked, nothing shows.
TEST(ShellUtilTest, LowDiskWarningBelowOneHundredMegabytes)
{
    constexpr ULONGLONG MB = 1024 * 1024;
    const struct
    {
        const char* folder;
        std::optional<ULONGLONG> free;
        const char* place; // null: no warning
    } cases[] = {
        {"/home/u/.cache/Tivane/1/", 99 * MB, "/home/u/.cache/Tivane/1/"},
        {"/home/u/.cache/Tivane/1/", 0, "/home/u/.cache/Tivane/1/"},
        {"/home/u/.cache/Tivane/1/", 100 * MB - 1, "/home/u/.cache/Tivane/1/"},
        {"/home/u/.cache/Tivane/1/", 100 * MB, nullptr},
        {"/home/u/.cache/Tivane/1/", 5000 * MB, nullptr},
        {"/home/u/.cache/Tivane/1/", std::nullopt, nullptr},
        {"C:\\WINDOWS\\TEMP\\", 99 * MB, "C:"},
    };
    for (const auto& c : cases)
    {
        CMessageCapture boxes;
        const bool bShown = ShowLowDiskWarningFor(c.folder, c.free ? &*c.free : nullptr);
        EXPECT_EQ(bShown, c.place != nullptr) << c.folder;
        ASSERT_EQ(boxes.size(), c.place != nullptr ? 1u : 0u) << c.folder;
        if (c.place != nullptr)
        {
            const std::string text = U(CString(boxes[0].c_str()));
            EXPECT_EQ(text.rfind(std::string(c.place) + " の空き容量が 100MB を下回りました。\n", 0), 0u) << text;
            EXPECT_NE(text.find("不要なファイルを削除"), std::string::npos) << text;
        }
    }
}

// A server that answers each path as its table says; "stall" accepts and
// never answers.
class CLocalServer
{
public:
    // With a TLS configuration the server speaks https.
    explicit CLocalServer(std::map<std::string, std::function<QByteArray()>> answers,
                          std::optional<QSslConfiguration> tls = std::nullopt)
        : m_answers(std::move(answers))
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
                QObject::connect(pSocket, &QTcpSocket::readyRead, [this, pSocket] { Answer(pSocket); });
        });
        m_strScheme = tls ? "https" : "http";
    }
    std::string Base() const { return m_strScheme + "://127.0.0.1:" + std::to_string(m_pServer->serverPort()); }
    int Requests() const { return m_nRequests; }

private:
    void Answer(QTcpSocket* pSocket)
    {
        m_request[pSocket] += pSocket->readAll();
        const QByteArray& request = m_request[pSocket];
        if (!request.contains("\r\n\r\n"))
            return;
        ++m_nRequests;
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        const std::string path = words.size() > 1 ? words[1].toStdString() : "";
        const auto it = m_answers.find(path);
        if (it == m_answers.end())
        {
            pSocket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            pSocket->disconnectFromHost();
            return;
        }
        const QByteArray answer = it->second();
        if (answer.isEmpty())
            return; // stalls
        pSocket->write(answer);
        pSocket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> m_pServer;
    std::string m_strScheme;
    std::map<std::string, std::function<QByteArray()>> m_answers;
    std::map<QTcpSocket*, QByteArray> m_request;
    int m_nRequests = 0;
};

QByteArray Ok(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TEST(ShellUtilTest, HttpGetReadsLinesAndStopsAtItsLimits)
{
    EnsureQtApp();
    const QByteArray big(3 * 1024 * 1024, 'x');
    std::string elsewhere;
    CLocalServer server({
        {"/pelta/tivane/program/?m=v", [] { return Ok("2.1.0\r\nhttp://example/\r\n\r\nlast"); }},
        {"/lf", [] { return Ok("one\ntwo\n"); }},
        {"/empty", [] { return Ok(""); }},
        {"/big", [&] { return Ok(big); }},
        {"/stall", [] { return QByteArray(); }},
        // The same server under another name is another host.
        {"/away",
         [&] {
             return "HTTP/1.1 302 Found\r\nLocation: " + QByteArray::fromStdString(elsewhere) +
                    "/lf\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
         }},
    });
    const std::string base = server.Base();
    elsewhere = "http://localhost:" + base.substr(base.rfind(':') + 1);

    // Through the program's host setting, put here for the test.
    SetHttpGetHost(base.c_str());
    EXPECT_EQ(std::string(HttpGet("/pelta/tivane/program/?m=v")), "2.1.0\nhttp://example/\n\nlast");
    SetHttpGetHost(nullptr);

    EXPECT_EQ(std::string(HttpGetFrom(base.c_str(), "/lf")), "one\ntwo");
    EXPECT_EQ(std::string(HttpGetFrom(base.c_str(), "/empty")), "");
    EXPECT_EQ(std::string(HttpGetFrom(base.c_str(), "/missing")), ""); // 404 with a body
    const int nBeforeAway = server.Requests();
    EXPECT_EQ(std::string(HttpGetFrom(base.c_str(), "/away")), ""); // not followed
    EXPECT_EQ(server.Requests(), nBeforeAway + 1);

    // Over the cap: what was read up to it, never more.
    const CString capped = HttpGetFrom(base.c_str(), "/big", kHttpTimeoutMs, 64 * 1024);
    EXPECT_EQ(capped.GetLength(), 64 * 1024);

    // A server that never answers: given up at the timeout.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(std::string(HttpGetFrom(base.c_str(), "/stall", 400)), "");
    EXPECT_LT(timer.elapsed(), 5000);

    // A path naming another host, or no path at all, is not fetched.
    const int nBefore = server.Requests();
    EXPECT_EQ(std::string(HttpGetFrom(base.c_str(), (elsewhere.substr(5) + "/lf").c_str())), "");
    EXPECT_EQ(std::string(HttpGetFrom(base.c_str(), "lf")), "");
    EXPECT_EQ(std::string(HttpGetFrom("ftp://127.0.0.1/", "/lf")), "");
    EXPECT_EQ(server.Requests(), nBefore);
}

// Over https the server's certificate is checked: one nobody vouches for
// gets nothing; the same server, once its certificate is trusted, answers.
TEST(ShellUtilTest, HttpGetChecksCertificates)
{
    EnsureQtApp();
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
    CLocalServer server({{"/v", [] { return Ok("1.0"); }}}, tls);

    EXPECT_EQ(std::string(HttpGetFrom(server.Base().c_str(), "/v", 5000)), "");
    EXPECT_EQ(server.Requests(), 0);

    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    EXPECT_EQ(std::string(HttpGetFrom(server.Base().c_str(), "/v", 5000)), "1.0");
    QSslConfiguration::setDefaultConfiguration(saved);
}

// The host is the program's string 40559: an http(s) address or a name.
TEST(ShellUtilTest, WebHostIsAnAddressOfTheProgram)
{
    const CString host = LoadProgramString(40559);
    EXPECT_FALSE(host.IsEmpty());
    EXPECT_EQ(host.Find(' '), -1);
}

TEST(ShellUtilTest, DeleteBarStateTakesTheCountedBarsAndTheSummary)
{
    CScratchFolder scratch;
    SetProfileName("TivaneTest", "ShellUtil");
    WriteProfileInt("Main-Summary", "Bars", 2);
    WriteProfileInt("Main-Bar0", "BarID", 1);
    WriteProfileInt("Main-Bar1", "BarID", 2);
    WriteProfileInt("Main-Bar1\\Sub", "Value", 3);
    WriteProfileInt("Main-Bar2", "BarID", 4); // not counted: kept
    WriteProfileInt("Folder-Summary", "Bars", 1);
    WriteProfileInt("Folder-Bar0", "BarID", 5);

    DeleteBarState("Main");
    CloseProfile();
    SetProfileName("TivaneTest", "ShellUtil");
    EXPECT_FALSE(ProfileKeyExists("Main-Summary", "Bars"));
    EXPECT_FALSE(ProfileKeyExists("Main-Bar0", "BarID"));
    EXPECT_FALSE(ProfileKeyExists("Main-Bar1", "BarID"));
    EXPECT_FALSE(ProfileKeyExists("Main-Bar1\\Sub", "Value"));
    EXPECT_TRUE(ProfileKeyExists("Main-Bar2", "BarID"));
    EXPECT_TRUE(ProfileKeyExists("Folder-Summary", "Bars"));
    EXPECT_TRUE(ProfileKeyExists("Folder-Bar0", "BarID"));
    CloseProfile();
}

TEST(ShellUtilTest, StartProgramWaitIdle)
{
    const struct
    {
        const char* program;
        std::vector<CString> args;
        bool bReady;
    } cases[] = {
        {"/bin/true", {}, true},
        {"true", {}, true},        // looked up on PATH
        {"/bin/false", {}, false}, // ended with a failure
        {"/nonexistent/program", {}, false},
        {"bin/true", {}, false}, // relative to the current folder
        {"", {}, false},
        // Still running after the short wait: ready (it ends soon after).
        {"/bin/sleep", {CString("0.8")}, true},
        // The text is the program alone, never split.
        {"/bin/sleep 0.8", {}, false},
    };
    for (const auto& c : cases)
    {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(StartProgramWaitIdle(c.program, c.args), c.bReady) << c.program;
        EXPECT_LT(timer.elapsed(), 3000) << c.program;
    }
    EXPECT_TRUE(StartProgramWaitIdle("/bin/true"));
}

TEST(ShellUtilTest, WizardModulesAreLookedForInTheProgramFolder)
{
    EXPECT_TRUE(IsWizardDllPresent("Wendro.dll")); // libWendro.so lies there
    EXPECT_TRUE(IsWizardDllPresent("libWendro.so"));
    EXPECT_FALSE(IsWizardDllPresent("NoSuchWizard.dll"));
    EXPECT_FALSE(IsWizardDllPresent("../bin/Wendro.dll"));
    EXPECT_FALSE(IsWizardDllPresent(""));
}

// The brush tiles the library's bitmap: its 0 bits in the text colour, its
// 1 bits in the background colour (bitmap 149: rows 3 and 7 are 0 bits).
TEST(ShellUtilTest, BitmapBrushTilesTheLibrarysBitmap)
{
    EnsureQtApp();
    CBitmapBrush brush(149);
    ASSERT_NE(brush.GetSafeHandle(), nullptr);
    RasterFixture r(16, 16);
    r.dc.SetTextColor(RGB(0, 0, 0));
    r.dc.SetBkColor(RGB(255, 255, 255));
    RECT rc{0, 0, 16, 16};
    r.dc.FillRect(&rc, &brush);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; x += 5)
            EXPECT_EQ(r.At(x, y), (y % 4 == 3) ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;

    CBitmapBrush missing(65000);
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

TEST(ShellUtilTest, ApplicationPrinterSetting)
{
    EnsureQtApp();
    AfxFreeAppPrinterSetting();
    AfxSetPrinterNames(std::vector<CString>{});
    EXPECT_TRUE(IsPrinterMonochrome()); // no printer
    EXPECT_EQ(LockPrinterSettings(), nullptr);
    SetPrinterPaper(DMPAPER_A3, DMBIN_AUTO, DMORIENT_LANDSCAPE); // nothing to write

    AfxSetPrinterNames(std::vector<CString>{CString("Office")}, CString("Office"));
    EXPECT_FALSE(IsPrinterMonochrome());
    DEVMODE* pdm = LockPrinterSettings();
    ASSERT_NE(pdm, nullptr);
    EXPECT_STREQ(pdm->dmDeviceName, "Office");
    pdm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    UnlockPrinterSettings();

    SetPrinterPaper(DMPAPER_A3, 4, DMORIENT_LANDSCAPE);
    pdm = LockPrinterSettings();
    ASSERT_NE(pdm, nullptr);
    EXPECT_EQ(pdm->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(pdm->dmDefaultSource, 4);
    EXPECT_EQ(pdm->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(pdm->dmFields & (DM_ORIENTATION | DM_PAPERSIZE | DM_DEFAULTSOURCE),
              DM_ORIENTATION | DM_PAPERSIZE | DM_DEFAULTSOURCE);
    EXPECT_EQ(pdm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
    UnlockPrinterSettings();
    // The one printer object carries it.
    EXPECT_EQ(AfxGetAppPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(AfxGetAppPrinter().pageLayout().pageSize().id(), QPageSize::A3);

    SetPrinterOrientation(DMORIENT_PORTRAIT);
    EXPECT_EQ(AfxGetAppPrinter().pageLayout().orientation(), QPageLayout::Portrait);

    pdm = LockPrinterSettings();
    pdm->dmFields |= DM_COLOR;
    pdm->dmColor = DMCOLOR_MONOCHROME;
    UnlockPrinterSettings();
    EXPECT_TRUE(IsPrinterMonochrome());

    // Another printer of the list, chosen without a dialog.
    AfxSetPrinterNames(std::vector<CString>{CString("Office"), CString("Lab")}, CString("Office"));
    EXPECT_TRUE(ApplyPrinterSettingSilently(1));
    EXPECT_EQ(AfxDevNamesDevice(AfxGetAppDevNames()), CString("Lab"));
    pdm = LockPrinterSettings();
    ASSERT_NE(pdm, nullptr);
    EXPECT_STREQ(pdm->dmDeviceName, "Lab");
    UnlockPrinterSettings();
    EXPECT_FALSE(ApplyPrinterSettingSilently(2));
    EXPECT_EQ(AfxDevNamesDevice(AfxGetAppDevNames()), CString("Lab"));

    AfxFreeAppPrinterSetting();
    AfxSetPrinterNames(std::nullopt);
}

TEST(ShellUtilTest, StringListAndDocumentClassText)
{
    std::vector<CString> items{CString("kept")};
    LoadStringList(items, 40184); // the default step names
    ASSERT_GT(items.size(), 2u);
    EXPECT_EQ(items[0], CString("kept"));
    EXPECT_EQ(items[1], LoadStringList(40184)[0]);
    EXPECT_EQ(std::string(GetDocumentClassIdText()), "{EE9F1E3C-9A68-4B61-B526-AFB2767FC1C0}");
}

} // namespace

} // namespace shell_util_test
