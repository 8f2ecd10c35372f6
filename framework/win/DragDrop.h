// Drag and drop between windows, over Qt's drag and drop, with the
// framework's roles: a drop target a window registers (COleDropTarget), a
// data source that offers blocks in named formats and runs the drag
// (COleDataSource, with a COleDropSource that hears how it goes), and the
// data object a target reads by format (COleDataObject). There is no OLE
// here: these are our own classes with the same roles and names.
//
// Kept from the platform: the target answers an effect for every move from
// the key state (MK_ flags, MK_ALT for Alt) and the point in its client
// coordinates; the answer is masked by the effects the source allows; a
// drop after an answer of no effect is a leave; OnDrop's TRUE reports the
// last answer to the source, OnDropEx may report another (a right-button
// drag's menu choice); CacheGlobalData hands the block to the source, and
// GetGlobalData gives the caller a new block it frees; CF_HDROP is a
// DROPFILES block of code page 932 paths read with DragQueryFile.
// Formats at the edge: CF_TEXT, CF_OEMTEXT and CF_UNICODETEXT travel as
// text (the code page 932 forms only when it holds every character), CF_HDROP
// as a list of file URLs (files from other programs arrive so; paths code
// page 932 cannot hold, or of 260 bytes and more, are left out), every other
// format as its bytes under AfxMimeTypeOfFormat, the same MIME types the
// clipboard uses. A browser's drop arrives as the platform's would: its
// address (text/x-moz-url, else the first http, https or ftp address of
// text/uri-list) as CF_TEXT when it brings no text of its own, and, when it
// brings no local files, as a "FileGroupDescriptor" of one entry named by
// the link's title (the address when it has none; code page 932, cut at a
// whole character below 260 bytes); its text/html as "HTML Format" with the
// platform's header of offsets, UTF-8 (a block already in that form, from
// our own programs, unchanged); its picture of any type Qt reads as CF_DIB.
// Where this differs: the drag starts at once (no wait for the pointer to
// leave lpRectStartDrag); Qt ends it (the button that started it released
// drops, Escape cancels), so QueryContinueDrag is not asked; GiveFeedback
// hears each change of effect, and Qt draws the cursors whatever it answers;
// OnDragScroll is not offered.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdTarget.h"
#include "framework/win/GlobalMemory.h"

#include <Qt>
#include <functional>
#include <map>
#include <memory>

class CWnd;
class QMimeData;
class QObject;
class QString;

using DROPEFFECT = DWORD;
using CLIPFORMAT = WORD;
using SCODE = LONG;
using HDROP = HGLOBAL;

constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

// Key state of a drag beside MK_LBUTTON ... MK_MBUTTON.
constexpr DWORD MK_ALT = 0x0020;

constexpr SCODE S_OK = 0;
constexpr SCODE DRAGDROP_S_DROP = 0x00040100;
constexpr SCODE DRAGDROP_S_CANCEL = 0x00040101;
constexpr SCODE DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

// The head of a CF_HDROP block; the file names follow at pFiles, each ended
// by a zero, the list by a second zero.
struct DROPFILES
{
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};

// The file count for iFile 0xFFFFFFFF; a name's length (without the zero)
// for a null buffer; else the name copied (cut to cch - 1) and its length.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void DragFinish(HDROP hDrop);

DROPEFFECT AfxEffectOfDropAction(Qt::DropAction action);
Qt::DropActions AfxDropActionsOfEffects(DROPEFFECT dwEffects);
// The one action Qt shows for an answer: copy, else move, else link.
Qt::DropAction AfxDropActionOfEffect(DROPEFFECT dropEffect);
// MK_ flags of Qt's buttons and modifiers.
DWORD AfxKeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// What a drop target reads: the data of the drag under way.
class COleDataObject
{
public:
    COleDataObject() = default;
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads the data; the caller keeps it alive while this is attached.
    void Attach(const QMimeData* pData) { m_pData = pData; }
    void Release() { m_pData = nullptr; }
    const QMimeData* GetMimeData() const { return m_pData; }

    BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
    // A new block the caller frees; null when the format is missing.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat) const;

private:
    const QMimeData* m_pData = nullptr;
};

// Hears how a drag runs.
class COleDropSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;

    // Told each time the effect the target answers changes; S_OK when it set
    // the cursor itself (DRAGDROP_S_USEDEFAULTCURSORS otherwise).
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    // FALSE cancels the drag before it starts.
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    // Set while a drag runs.
    BOOL m_bDragStarted = FALSE;
};

// Data offered in named formats, to be dragged.
class COleDataSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // Takes the block (it is freed with the source); a later block of the
    // same format replaces it.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
    void Empty();

    // Runs the drag from the window holding the mouse (else the active one)
    // and returns the effect the target reported, DROPEFFECT_NONE when it
    // was refused or cancelled.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

    // The data as it travels, new, for the caller (Qt's drag) to own.
    QMimeData* CreateMimeData() const;

private:
    std::map<CLIPFORMAT, HGLOBAL> m_cache;
};

// Replaces Qt's drag loop (tests): given the data and the allowed actions,
// returns the action the drop ended with. An empty function restores Qt's.
using AfxDragRunner = std::function<Qt::DropAction(QMimeData* pData, Qt::DropActions allowed)>;
void AfxSetDragRunner(AfxDragRunner runner);

// A window's role as the place of a drop.
class COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;

    // Makes the window accept drops (one window per target); FALSE when the
    // window has no widget or the target serves another window.
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();
    CWnd* GetWindow() const { return m_pWnd; }

    // The defaults pass the calls on to the window when it is a view (CView
    // has the same handlers) and accept nothing otherwise.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // (DROPEFFECT)-1 lets OnDrop decide; dropDefault is the last answer,
    // dropList the effects the source allows.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);

private:
    friend class CDropTargetFilter;
    // A Qt drag event of the window's widget; true when it was taken.
    bool HandleEvent(QObject* pReceiver, class QEvent* pEvent);

    CWnd* m_pWnd = nullptr;
    std::unique_ptr<class CDropTargetFilter> m_pFilter;
    COleDataObject m_dataObject;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
    bool m_bInside = false;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
