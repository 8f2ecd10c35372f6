// Glimra FILE: the quick-view host. It loads the viewer module from its own
// folder, makes the viewer object through the module's class factory and
// drives it through the published interfaces: Load, ShowInitialize with the
// host's site, Show. A file of another kind dropped on the window goes to
// the desktop's program for its type, and the window stays. While the
// window is pinned, a later Glimra of the same user hands its file to that
// window over a local socket in the user's runtime folder and ends.
#include "viewer/interfaces/FileViewerInterfaces.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr const char* kModuleName = "libGlimra.so";
// A file name a later instance sends, with its line feed.
constexpr qint64 kMaxRequestBytes = 4096;
constexpr int kHandOverWaitMs = 3000;

const QString& Caption()
{
    static const QString caption = QStringLiteral("Quick View");
    return caption;
}

void Refuse(const QString& text)
{
    std::fprintf(stderr, "Glimra: %s\n", text.toLocal8Bit().constData());
    // Started from the desktop, nobody reads standard error.
    if (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        QMessageBox::critical(nullptr, Caption(), text);
}

// The socket of this user's pinned window: in the user's own runtime
// folder, so no other user reaches it or can put one there.
QString PinnedSocketPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    return QDir(runtime).filePath(QStringLiteral("tivane-glimra.socket"));
}

// A pinned window of this user takes the file: true when it said so.
bool HandToPinnedWindow(const QString& path)
{
    const QString socketPath = PinnedSocketPath();
    if (socketPath.isEmpty() || !QFileInfo::exists(socketPath))
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kHandOverWaitMs))
        return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kHandOverWaitMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!socket.canReadLine() && timer.elapsed() < kHandOverWaitMs)
    {
        if (!socket.waitForReadyRead(kHandOverWaitMs - static_cast<int>(timer.elapsed())))
            break;
    }
    return socket.canReadLine() && socket.readLine().trimmed() == "1";
}

class CModule
{
public:
    ~CModule() { Unload(); }
    bool Load(const QString& path)
    {
        m_hModule = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
        if (m_hModule == nullptr)
        {
            m_strError = QString::fromLocal8Bit(dlerror());
            return false;
        }
        m_pGetClassObject = reinterpret_cast<fv::DllGetClassObjectProc>(dlsym(m_hModule, "DllGetClassObject"));
        m_pCanUnloadNow = reinterpret_cast<fv::DllCanUnloadNowProc>(dlsym(m_hModule, "DllCanUnloadNow"));
        m_pDropFile = reinterpret_cast<fv::GlimraDropFileProc>(dlsym(m_hModule, "GlimraDropFile"));
        if (m_pGetClassObject == nullptr || m_pCanUnloadNow == nullptr)
        {
            m_strError = QStringLiteral("%1 has no viewer entry").arg(path);
            return false;
        }
        return true;
    }
    // Freed only when the module says nothing of it is in use.
    void Unload()
    {
        if (m_hModule != nullptr && m_pCanUnloadNow != nullptr && m_pCanUnloadNow() == fv::S_OK)
        {
            dlclose(m_hModule);
            m_hModule = nullptr;
        }
    }
    fv::DllGetClassObjectProc m_pGetClassObject = nullptr;
    fv::DllCanUnloadNowProc m_pCanUnloadNow = nullptr;
    fv::GlimraDropFileProc m_pDropFile = nullptr;
    QString m_strError;

private:
    void* m_hModule = nullptr;
};

// The host's site: the pinned window, and the socket that serves it.
class CHostSite final : public fv::IFileViewerSite
{
public:
    explicit CHostSite(CModule& module) : m_module(module) {}
    ~CHostSite() { StopServing(); }

    fv::HRESULT QueryInterface(const fv::GUID& riid, void** ppv) override
    {
        if (ppv == nullptr)
            return fv::E_POINTER;
        *ppv = nullptr;
        if (!(riid == fv::IID_IUnknown || riid == fv::IID_IFileViewerSite))
            return fv::E_NOINTERFACE;
        *ppv = static_cast<fv::IFileViewerSite*>(this);
        return fv::S_OK;
    }
    // The site lives as long as the host.
    fv::ULONG AddRef() override { return 2; }
    fv::ULONG Release() override { return 1; }
    fv::HRESULT SetPinnedWindow(fv::HANDLE hwnd) override
    {
        if (hwnd != nullptr && m_hPinned != nullptr && hwnd != m_hPinned)
            return fv::E_INVALIDARG;
        m_hPinned = hwnd;
        if (hwnd != nullptr)
            StartServing();
        else
            StopServing();
        return fv::S_OK;
    }
    fv::HRESULT GetPinnedWindow(fv::HANDLE* phwnd) override
    {
        if (phwnd == nullptr)
            return fv::E_POINTER;
        *phwnd = m_hPinned;
        return fv::S_OK;
    }

private:
    void StartServing()
    {
        if (m_pServer != nullptr)
            return;
        const QString path = PinnedSocketPath();
        if (path.isEmpty())
            return;
        // A socket left by a host that died answers nobody; a live one
        // keeps its place.
        {
            QLocalSocket probe;
            probe.connectToServer(path);
            if (probe.waitForConnected(200))
                return;
        }
        QLocalServer::removeServer(path);
        m_pServer = new QLocalServer;
        m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_pServer->listen(path))
        {
            delete m_pServer;
            m_pServer = nullptr;
            return;
        }
        QObject::connect(m_pServer, &QLocalServer::newConnection, m_pServer, [this] { TakeConnections(); });
    }
    void StopServing()
    {
        if (m_pServer == nullptr)
            return;
        m_pServer->close();
        delete m_pServer;
        m_pServer = nullptr;
    }
    void TakeConnections()
    {
        while (m_pServer != nullptr && m_pServer->hasPendingConnections())
        {
            QLocalSocket* pSocket = m_pServer->nextPendingConnection();
            QObject::connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
            QObject::connect(pSocket, &QLocalSocket::readyRead, pSocket, [this, pSocket] { Answer(pSocket); });
            // A peer that says nothing is let go.
            QTimer::singleShot(kHandOverWaitMs, pSocket, [pSocket] { pSocket->abort(); });
        }
    }
    void Answer(QLocalSocket* pSocket)
    {
        if (!pSocket->canReadLine())
        {
            if (pSocket->bytesAvailable() > kMaxRequestBytes)
                pSocket->abort();
            return;
        }
        // A line cut at the bound would name another file: only a whole
        // line is taken.
        QByteArray line = pSocket->readLine(kMaxRequestBytes);
        const bool bWhole = line.endsWith('\n');
        line.chop(1);
        const bool bTaken = bWhole && m_hPinned != nullptr && m_module.m_pDropFile != nullptr && !line.isEmpty() &&
                            line.front() == '/' && m_module.m_pDropFile(m_hPinned, line.constData()) != 0;
        pSocket->write(bTaken ? "1\n" : "0\n");
        pSocket->flush();
        pSocket->disconnectFromServer();
    }

    CModule& m_module;
    fv::HANDLE m_hPinned = nullptr;
    QLocalServer* m_pServer = nullptr;
};

// For the smoke runs: the window closed once it has painted.
class CPaintWatch : public QObject
{
public:
    CPaintWatch() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint && !m_bFired && pWatched->isWidgetType())
        {
            QWidget* pWindow = static_cast<QWidget*>(pWatched)->window();
            if (pWindow != nullptr && pWindow->isVisible() && !pWindow->inherits("QDialog") &&
                !pWindow->inherits("QMenu"))
            {
                m_bFired = true;
                QPointer<QWidget> window(pWindow);
                QTimer::singleShot(0, this, [window] {
                    std::printf("first-paint\n");
                    std::fflush(stdout);
                    if (window != nullptr)
                        window->close();
                });
            }
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    bool m_bFired = false;
};

std::u16string Wide(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

template <class T> void ReleaseAndClear(T*& p)
{
    if (p != nullptr)
        p->Release();
    p = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2 || argv[1][0] == '\0')
    {
        Refuse(QStringLiteral("usage: Glimra FILE"));
        return 1;
    }
    const QString path = QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath();
    if (HandToPinnedWindow(path))
        return 0;

    CModule module;
    const QString modulePath = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kModuleName));
    if (!module.Load(modulePath))
    {
        Refuse(QStringLiteral("The viewer cannot be loaded: %1").arg(module.m_strError));
        return 1;
    }
    std::unique_ptr<CPaintWatch> watch;
    if (qgetenv("TIVANE_QUIT_AFTER_PAINT") == "1")
        watch = std::make_unique<CPaintWatch>();

    CHostSite site(module);
    fv::IClassFactory* pFactory = nullptr;
    fv::IPersistFile* pFile = nullptr;
    fv::IFileViewerA* pViewer = nullptr;
    int nExit = 0;
    if (module.m_pGetClassObject(fv::CLSID_OlvoFileViewer, fv::IID_IClassFactory,
                                 reinterpret_cast<void**>(&pFactory)) != fv::S_OK ||
        pFactory->CreateInstance(nullptr, fv::IID_IPersistFile, reinterpret_cast<void**>(&pFile)) != fv::S_OK ||
        pFile->Load(Wide(path).c_str(), 0) != fv::S_OK ||
        pFile->QueryInterface(fv::IID_IFileViewerA, reinterpret_cast<void**>(&pViewer)) != fv::S_OK ||
        pViewer->ShowInitialize(&site) != fv::S_OK)
    {
        Refuse(QStringLiteral("%1 cannot be shown: it is no Olvo (.olv) or Dorv (.dvp) file, or it cannot be read.")
                   .arg(path));
        nExit = 1;
    }
    else
    {
        fv::FVSHOWINFO info{};
        info.cbSize = sizeof info;
        info.iShow = 1; // shown normally
        for (;;)
        {
            if (pViewer->Show(&info) != fv::S_OK || !(info.dwFlags & fv::FVSIF_NEWFILE))
                break;
            // Another kind of file: the desktop's program shows it, and this
            // window stays where it was, pinned as it was.
            ReleaseAndClear(info.punkRel);
            std::u16string newFile(info.strNewFile);
            QProcess::startDetached(QStringLiteral("xdg-open"),
                                    {QString::fromUtf16(newFile.data(), static_cast<qsizetype>(newFile.size()))});
            // The viewer has let its site go with the first Show; the site
            // keeps serving the pinned window.
            info.dwFlags &= fv::FVSIF_RECT;
        }
    }
    ReleaseAndClear(pViewer);
    ReleaseAndClear(pFile);
    ReleaseAndClear(pFactory);
    watch.reset();
    module.Unload();
    return nExit;
}
