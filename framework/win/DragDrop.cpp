#include "framework/win/DragDrop.h"

#include "framework/core/CodePage.h"
#include "framework/win/Atoms.h"
#include "framework/win/ClipboardPrivate.h"
#include "framework/win/View.h"
#include "framework/win/Wnd.h"
#include "framework/win/WndPrivate.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace
{

// A dropped file list holds at most this many names, each at most MAX_PATH
// bytes; a block from outside is read no further than its size.
constexpr size_t kMaxDropFiles = 65536;
constexpr size_t kMaxPath = 260;
// What is read of a browser's address list and page fragment.
constexpr qsizetype kMaxWebAddressBytes = 64 * 1024;
constexpr qsizetype kMaxHtmlBytes = 16 * 1024 * 1024;

DROPEFFECT EffectsOfActions(Qt::DropActions actions)
{
    DROPEFFECT effects = DROPEFFECT_NONE;
    for (Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
    {
        if (actions & action)
            effects |= AfxEffectOfDropAction(action);
    }
    return effects;
}

AfxDragRunner& DragRunner()
{
    static AfxDragRunner s_runner;
    return s_runner;
}

} // namespace

// ---------------------------------------------------------------------------
// file lists and web addresses

std::vector<QByteArray> AfxNamesOfDropFiles(const QByteArray& block)
{
    std::vector<QByteArray> names;
    if (static_cast<size_t>(block.size()) < sizeof(DROPFILES))
        return names;
    DROPFILES head;
    std::memcpy(&head, block.constData(), sizeof head);
    if (head.pFiles < sizeof(DROPFILES) || head.pFiles >= static_cast<DWORD>(block.size()))
        return names;
    const int unit = head.fWide ? 2 : 1;
    qsizetype at = head.pFiles;
    while (at < block.size() && names.size() < kMaxDropFiles)
    {
        const QByteArray name = AfxUntilZero(block, unit, at);
        if (name.isEmpty())
            break;
        if (unit == 2)
            names.push_back(NameFromQString(QString::fromUtf16(reinterpret_cast<const char16_t*>(name.constData()),
                                                               name.size() / 2))
                                .Str()
                                .c_str());
        else
            names.push_back(name);
        at += name.size() + unit;
    }
    return names;
}

HGLOBAL AfxDropFilesOfNames(const std::vector<QByteArray>& names)
{
    QByteArray block(sizeof(DROPFILES), '\0');
    DROPFILES head{};
    head.pFiles = sizeof(DROPFILES);
    std::memcpy(block.data(), &head, sizeof head);
    for (const QByteArray& name : names)
    {
        block.append(name);
        block.append('\0');
    }
    block.append('\0');
    return AfxGlobalFromBytes(block.constData(), static_cast<SIZE_T>(block.size()));
}

std::vector<QByteArray> AfxLocalFileNamesOf(const QMimeData* pData)
{
    std::vector<QByteArray> names;
    if (pData == nullptr || !pData->hasUrls())
        return names;
    for (const QUrl& url : pData->urls())
    {
        if (!url.isLocalFile() || names.size() >= kMaxDropFiles)
            continue;
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        bool bLossless = false;
        const CString name = NameFromQString(path, &bLossless);
        if (bLossless && !name.IsEmpty() && static_cast<size_t>(name.GetLength()) < kMaxPath)
            names.push_back(name.Str().c_str());
    }
    return names;
}

bool AfxWebAddressOf(const QMimeData* pData, QUrl& url, QString& title)
{
    if (pData == nullptr)
        return false;
    auto isWeb = [](const QUrl& u) {
        const QString scheme = u.scheme().toLower();
        return u.isValid() && !u.host().isEmpty() &&
               (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"));
    };
    // Firefox and Chromium give the address and the title as UTF-16 lines.
    static const QString mozUrl = QStringLiteral("text/x-moz-url");
    if (pData->hasFormat(mozUrl))
    {
        const QByteArray bytes = pData->data(mozUrl).left(kMaxWebAddressBytes);
        QString text;
        if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.contains('\0'))
            text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        else
            text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        const QStringList lines = text.split(QLatin1Char('\n'));
        const QUrl first(lines.value(0).trimmed(), QUrl::StrictMode);
        if (isWeb(first))
        {
            url = first;
            title = lines.value(1).trimmed();
            title.remove(QChar(0));
            return true;
        }
    }
    if (pData->hasUrls())
    {
        for (const QUrl& u : pData->urls())
        {
            if (isWeb(u))
            {
                url = u;
                title.clear();
                return true;
            }
        }
    }
    return false;
}

namespace
{

// The names registered for a browser's drop, by their format's name.
bool IsFormatNamed(CLIPFORMAT cf, const char* pszName)
{
    CString name;
    return AfxGetAtomName(cf, name) && name.CompareNoCase(pszName) == 0;
}

// "HTML Format" as the platform's clipboard holds it: a header of offsets,
// then the fragment, UTF-8. Other programs here give no page address, so
// only a block already in that form (from our own programs) has a
// "SourceURL:" line; it goes as it is.
QByteArray HtmlFormatOf(const QMimeData* pData)
{
    const QByteArray raw = pData->data(QStringLiteral("text/html"));
    if (raw.startsWith("Version:"))
        return raw.left(kMaxHtmlBytes);
    const QByteArray html = pData->html().toUtf8().left(kMaxHtmlBytes);
    auto head = [](int nStart, int nEnd) {
        return QStringLiteral("Version:0.9\r\nStartHTML:%1\r\nEndHTML:%2\r\nStartFragment:%1\r\nEndFragment:%2\r\n")
            .arg(nStart, 10, 10, QLatin1Char('0'))
            .arg(nEnd, 10, 10, QLatin1Char('0'))
            .toLatin1();
    };
    const int nHead = static_cast<int>(head(0, 0).size());
    const int nEnd = nHead + static_cast<int>(html.size());
    QByteArray block = head(nHead, nEnd) + html;
    block.append('\0');
    return block;
}

// A browser's dragged link as the platform names it: one FILEDESCRIPTOR
// whose file name (76 bytes into the block) is the link's title, code page
// 932, cut at a whole character.
QByteArray FileGroupDescriptorOf(const QMimeData* pData)
{
    QUrl url;
    QString title;
    if (!AfxWebAddressOf(pData, url, title))
        return {};
    if (title.isEmpty())
        title = url.toDisplayString();
    CString name = FromQString(title);
    int n = 0;
    while (n < name.GetLength())
    {
        const int next = NextCharIndex(name, name.GetLength(), n);
        if (next > static_cast<int>(kMaxPath) - 1)
            break;
        n = next;
    }
    QByteArray block(4 + 72 + static_cast<int>(kMaxPath), '\0');
    block[0] = 1;
    std::memcpy(block.data() + 76, name.GetString(), static_cast<size_t>(n));
    return block;
}

} // namespace

// ---------------------------------------------------------------------------
// formats and effects

DROPEFFECT AfxEffectOfDropAction(Qt::DropAction action)
{
    switch (action)
    {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        // A target of another program that took the data over: nothing is
        // left for the source to do.
        return DROPEFFECT_NONE;
    }
}

Qt::DropActions AfxDropActionsOfEffects(DROPEFFECT dwEffects)
{
    Qt::DropActions actions;
    if (dwEffects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (dwEffects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (dwEffects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

Qt::DropAction AfxDropActionOfEffect(DROPEFFECT dropEffect)
{
    if (dropEffect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (dropEffect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (dropEffect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DWORD AfxKeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= MK_ALT;
    return state;
}

// ---------------------------------------------------------------------------
// dropped file lists

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    if (hDrop == nullptr)
        return 0;
    const std::vector<QByteArray> names = AfxNamesOfDropFiles(AfxBlockBytes(hDrop));
    if (iFile == 0xFFFFFFFF)
        return static_cast<UINT>(names.size());
    if (iFile >= names.size())
        return 0;
    const QByteArray& name = names[iFile];
    if (lpszFile == nullptr)
        return static_cast<UINT>(name.size());
    if (cch == 0)
        return 0;
    const UINT n = std::min(static_cast<UINT>(name.size()), cch - 1);
    std::memcpy(lpszFile, name.constData(), n);
    lpszFile[n] = '\0';
    return n;
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt)
{
    const QByteArray block = hDrop != nullptr ? AfxBlockBytes(hDrop) : QByteArray();
    if (lppt == nullptr || static_cast<size_t>(block.size()) < sizeof(DROPFILES))
        return FALSE;
    DROPFILES head;
    std::memcpy(&head, block.constData(), sizeof head);
    *lppt = head.pt;
    return head.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP hDrop)
{
    if (hDrop != nullptr)
        GlobalFree(hDrop);
}

// ---------------------------------------------------------------------------
// COleDataObject

// The data's text, else the browser's address it carries.
static QString TextOf(const QMimeData* pData)
{
    if (pData->hasText())
        return pData->text();
    QUrl url;
    QString title;
    return AfxWebAddressOf(pData, url, title) ? url.toString(QUrl::FullyEncoded) : QString();
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    if (m_pData == nullptr)
        return FALSE;
    switch (cfFormat)
    {
    case CF_TEXT:
    case CF_OEMTEXT:
        // Text code page 932 cannot hold is not offered in its form, so
        // nothing arrives with characters replaced.
        if (m_pData->hasText())
            return CanRepresentIn932(m_pData->text());
        [[fallthrough]];
    case CF_UNICODETEXT:
        if (!m_pData->hasText())
        {
            // A browser's address without a text of its own.
            QUrl url;
            QString title;
            return AfxWebAddressOf(m_pData, url, title);
        }
        return m_pData->hasText();
    case CF_HDROP:
        return !AfxLocalFileNamesOf(m_pData).empty();
    case CF_DIB:
        return m_pData->hasFormat(AfxMimeTypeOfFormat(cfFormat)) || AfxHasPicture(m_pData);
    default:
        if (IsFormatNamed(cfFormat, "FileGroupDescriptor") && !m_pData->hasFormat(AfxMimeTypeOfFormat(cfFormat)))
        {
            QUrl url;
            QString title;
            return AfxLocalFileNamesOf(m_pData).empty() && AfxWebAddressOf(m_pData, url, title);
        }
        return m_pData->hasFormat(AfxMimeTypeOfFormat(cfFormat));
    }
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const
{
    if (!IsDataAvailable(cfFormat))
        return nullptr;
    switch (cfFormat)
    {
    case CF_TEXT:
    case CF_OEMTEXT: {
        QString text = TextOf(m_pData);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const CString bytes = FromQString(text);
        return AfxGlobalFromBytes(bytes.GetString(), static_cast<SIZE_T>(bytes.GetLength()) + 1);
    }
    case CF_UNICODETEXT: {
        QString text = TextOf(m_pData);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        bytes.append(2, '\0');
        return AfxGlobalFromBytes(bytes.constData(), static_cast<SIZE_T>(bytes.size()));
    }
    case CF_HDROP:
        return AfxDropFilesOfNames(AfxLocalFileNamesOf(m_pData));
    case CF_DIB:
        if (!m_pData->hasFormat(AfxMimeTypeOfFormat(cfFormat)))
        {
            const QByteArray dib = AfxDibOfMime(m_pData);
            return dib.isEmpty() ? nullptr : AfxGlobalFromBytes(dib.constData(), static_cast<SIZE_T>(dib.size()));
        }
        [[fallthrough]];
    default: {
        QByteArray bytes;
        const QString mime = AfxMimeTypeOfFormat(cfFormat);
        if (IsFormatNamed(cfFormat, "HTML Format"))
            bytes = HtmlFormatOf(m_pData);
        else if (IsFormatNamed(cfFormat, "FileGroupDescriptor") && !m_pData->hasFormat(mime))
            bytes = FileGroupDescriptorOf(m_pData);
        else
            bytes = m_pData->data(mime);
        return AfxGlobalFromBytes(bytes.constData(), static_cast<SIZE_T>(bytes.size()));
    }
    }
}

// ---------------------------------------------------------------------------
// COleDropSource

COleDropSource::COleDropSource() = default;
COleDropSource::~COleDropSource() = default;

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    if (bEscapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(dwKeyState & (MK_LBUTTON | MK_RBUTTON)))
        return DRAGDROP_S_DROP;
    return S_OK;
}

BOOL COleDropSource::OnBeginDrag(CWnd*)
{
    m_bDragStarted = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// COleDataSource

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource()
{
    Empty();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal)
{
    if (hGlobal == nullptr)
        return;
    auto it = m_cache.find(cfFormat);
    if (it != m_cache.end())
    {
        if (it->second != hGlobal)
            GlobalFree(it->second);
        it->second = hGlobal;
        return;
    }
    m_cache.emplace(cfFormat, hGlobal);
}

void COleDataSource::Empty()
{
    for (auto& entry : m_cache)
        GlobalFree(entry.second);
    m_cache.clear();
}

QMimeData* COleDataSource::CreateMimeData() const
{
    auto* pData = new QMimeData;
    for (const auto& [cf, h] : m_cache)
    {
        const QByteArray bytes = AfxBlockBytes(h);
        switch (cf)
        {
        case CF_TEXT:
        case CF_OEMTEXT:
        case CF_UNICODETEXT:
            pData->setText(AfxTextOfBlock(bytes, cf == CF_UNICODETEXT));
            break;
        case CF_HDROP: {
            QList<QUrl> urls;
            for (const QByteArray& name : AfxNamesOfDropFiles(bytes))
            {
                QString path = Cp932ToQString(name.constData(), static_cast<int>(name.size()));
                path.replace(QLatin1Char('\\'), QLatin1Char('/'));
                urls << QUrl::fromLocalFile(path);
            }
            pData->setUrls(urls);
            break;
        }
        default:
            pData->setData(AfxMimeTypeOfFormat(cf), bytes);
            break;
        }
    }
    return pData;
}

void AfxSetDragRunner(AfxDragRunner runner)
{
    DragRunner() = std::move(runner);
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource)
{
    const Qt::DropActions allowed = AfxDropActionsOfEffects(dwEffects);
    if (allowed == Qt::IgnoreAction)
        return DROPEFFECT_NONE;
    CWnd* pFrom = CWnd::GetCapture();
    if (pFrom == nullptr)
        pFrom = CWnd::GetActiveWindow();
    COleDropSource defaultSource;
    COleDropSource* pSource = pDropSource != nullptr ? pDropSource : &defaultSource;
    if (!pSource->OnBeginDrag(pFrom))
        return DROPEFFECT_NONE;
    pSource->m_bDragStarted = TRUE;
    // The drag holds the mouse now.
    if (CWnd::GetCapture() != nullptr)
        ::ReleaseCapture();

    Qt::DropAction done = Qt::IgnoreAction;
    if (DragRunner())
    {
        std::unique_ptr<QMimeData> pData(CreateMimeData());
        done = DragRunner()(pData.get(), allowed);
    }
    else
    {
        QObject* pOrigin = pFrom != nullptr ? static_cast<QObject*>(pFrom->GetWidget()) : nullptr;
        if (pOrigin == nullptr)
            pOrigin = QApplication::activeWindow();
        if (pOrigin == nullptr)
        {
            pSource->m_bDragStarted = FALSE;
            return DROPEFFECT_NONE;
        }
        QPointer<QDrag> pDrag = new QDrag(pOrigin);
        pDrag->setMimeData(CreateMimeData());
        QObject::connect(pDrag, &QDrag::actionChanged, pDrag,
                         [pSource](Qt::DropAction action) { pSource->GiveFeedback(AfxEffectOfDropAction(action)); });
        Qt::DropAction preferred = Qt::MoveAction;
        if (!(allowed & preferred))
            preferred = (allowed & Qt::CopyAction) ? Qt::CopyAction : Qt::LinkAction;
        done = pDrag->exec(allowed, preferred);
        if (pDrag)
            pDrag->deleteLater();
    }
    pSource->m_bDragStarted = FALSE;
    if (!(allowed & done))
        return DROPEFFECT_NONE;
    return AfxEffectOfDropAction(done);
}

// ---------------------------------------------------------------------------
// COleDropTarget

class CDropTargetFilter : public QObject
{
public:
    explicit CDropTargetFilter(COleDropTarget* pTarget) : m_pTarget(pTarget) {}
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return m_pTarget->HandleEvent(pObject, pEvent);
        default:
            return false;
        }
    }
    std::vector<QPointer<QWidget>> widgets;

private:
    COleDropTarget* m_pTarget;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget()
{
    *m_pAlive = false;
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (pWnd == nullptr || pWnd->GetWidget() == nullptr)
        return FALSE;
    // A window that went away took its registration with it.
    if (m_pWnd != nullptr && !AfxIsLiveWindow(m_pWnd))
        Revoke();
    if (m_pWnd == pWnd)
        return TRUE;
    if (m_pWnd != nullptr)
        return FALSE;
    m_pWnd = pWnd;
    m_pFilter = std::make_unique<CDropTargetFilter>(this);
    QWidget* pWidget = pWnd->GetWidget();
    // Qt gives a scrolling widget's drag events to its viewport.
    std::vector<QWidget*> receivers{pWidget};
    if (auto* pArea = qobject_cast<QAbstractScrollArea*>(pWidget))
        receivers.push_back(pArea->viewport());
    for (QWidget* pReceiver : receivers)
    {
        pReceiver->setAcceptDrops(true);
        pReceiver->installEventFilter(m_pFilter.get());
        m_pFilter->widgets.emplace_back(pReceiver);
    }
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_pFilter)
    {
        for (const QPointer<QWidget>& pWidget : m_pFilter->widgets)
        {
            if (pWidget)
            {
                pWidget->removeEventFilter(m_pFilter.get());
                pWidget->setAcceptDrops(false);
            }
        }
        m_pFilter.reset();
    }
    m_pWnd = nullptr;
    m_dataObject.Release();
    m_bInside = false;
    m_lastEffect = DROPEFFECT_NONE;
}

// The defaults pass the calls on to a view; other windows accept nothing.
static CView* ViewOf(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(pWnd) : nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* pView = ViewOf(pWnd);
    return pView != nullptr ? pView->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* pView = ViewOf(pWnd);
    return pView != nullptr ? pView->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (CView* pView = ViewOf(pWnd))
        pView->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    CView* pView = ViewOf(pWnd);
    return pView != nullptr ? pView->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point)
{
    CView* pView = ViewOf(pWnd);
    return pView != nullptr ? pView->OnDropEx(pDataObject, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

bool COleDropTarget::HandleEvent(QObject* pReceiver, QEvent* pEvent)
{
    CWnd* pWnd = m_pWnd;
    if (pWnd == nullptr || !AfxIsLiveWindow(pWnd) || pWnd->GetWidget() == nullptr)
        return false;
    const AfxEventScope scope(pWnd->GetWidget());
    // A handler may end the window and with it this target (a view's
    // member); nothing of this is touched after that.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    if (pEvent->type() == QEvent::DragLeave)
    {
        if (m_bInside)
        {
            m_bInside = false;
            m_lastEffect = DROPEFFECT_NONE;
            m_dataObject.Release();
            OnDragLeave(pWnd);
        }
        pEvent->accept();
        return true;
    }

    auto* pDrop = static_cast<QDropEvent*>(pEvent);
    auto* pReceiverWidget = static_cast<QWidget*>(pReceiver);
    const QPoint at = pWnd->GetWidget()->mapFromGlobal(pReceiverWidget->mapToGlobal(pDrop->position().toPoint()));
    const CPoint point(at.x(), at.y());
    const DWORD dwKeyState = AfxKeyStateOf(pDrop->buttons(), pDrop->modifiers());
    const DROPEFFECT allowed = EffectsOfActions(pDrop->possibleActions());
    m_dataObject.Attach(pDrop->mimeData());

    // Tells Qt the answer: the one action shown, or a refusal here (the
    // target still hears the moves that follow).
    auto answer = [pDrop](DROPEFFECT effect) {
        const Qt::DropAction action = AfxDropActionOfEffect(effect);
        if (action == Qt::IgnoreAction)
        {
            pDrop->setDropAction(Qt::IgnoreAction);
            pDrop->ignore();
            return;
        }
        pDrop->setDropAction(action);
        pDrop->accept();
    };

    if (pEvent->type() == QEvent::DragEnter || pEvent->type() == QEvent::DragMove)
    {
        const bool bEnter = pEvent->type() == QEvent::DragEnter || !m_bInside;
        m_bInside = true;
        DROPEFFECT effect = bEnter ? OnDragEnter(pWnd, &m_dataObject, dwKeyState, point)
                                   : OnDragOver(pWnd, &m_dataObject, dwKeyState, point);
        if (!*pAlive || !AfxIsLiveWindow(pWnd))
            return true;
        effect &= allowed;
        m_lastEffect = effect;
        answer(effect);
        // Entering is always taken, so that the moves that follow come here.
        if (pEvent->type() == QEvent::DragEnter)
            pEvent->accept();
        return true;
    }

    // The drop.
    const DROPEFFECT last = m_lastEffect;
    const bool bWasInside = m_bInside;
    m_bInside = false;
    m_lastEffect = DROPEFFECT_NONE;
    if (!bWasInside || last == DROPEFFECT_NONE)
    {
        m_dataObject.Release();
        if (bWasInside)
            OnDragLeave(pWnd);
        answer(DROPEFFECT_NONE);
        return true;
    }
    DROPEFFECT result = OnDropEx(pWnd, &m_dataObject, last, allowed, point);
    if (!*pAlive)
    {
        answer(result == static_cast<DROPEFFECT>(-1) ? DROPEFFECT_NONE : result & allowed);
        return true;
    }
    if (result == static_cast<DROPEFFECT>(-1))
    {
        result = OnDrop(pWnd, &m_dataObject, last, point) ? last : DROPEFFECT_NONE;
        if (!*pAlive)
        {
            answer(result & allowed);
            return true;
        }
    }
    m_dataObject.Release();
    answer(result & allowed);
    return true;
}
