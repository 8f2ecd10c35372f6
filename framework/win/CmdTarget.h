// CCmdTarget: an object that commands are routed through, with a command
// table per class in place of the framework's message maps. A table lists
// command handlers (one id or a range), update handlers (run through
// CCmdUI), control and WM_NOTIFY notifications, and window messages that have
// no handler override of their own (user and registered messages). Tables
// chain to the base class's table; the first matching entry from the most
// derived class wins, as in the framework.
//
//     class CMyView : public CView
//     {
//         DECLARE_COMMAND_MAP()
//         void OnEditCopy();
//         void OnUpdateEditCopy(CCmdUI* pCmdUI);
//     };
//     BEGIN_COMMAND_MAP(CMyView, CView)
//         ON_COMMAND(ID_EDIT_COPY, &CMyView::OnEditCopy),
//         ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CMyView::OnUpdateEditCopy),
//     END_COMMAND_MAP()
//
// Routing between objects (view, document, frame, application) is done by
// the OnCmdMsg overrides of those classes.
#pragma once

#include "framework/core/Object.h"
#include "framework/core/Types.h"
#include "framework/win/WinDefs.h"

#include <functional>
#include <utility>
#include <vector>

class CCmdUI;

// Notification codes handed to OnCmdMsg
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Filled instead of calling the handler when OnCmdMsg only asks whether one exists.
struct AFX_CMDHANDLERINFO
{
    class CCmdTarget* pTarget;
};

// What OnCmdMsg receives as pExtra for a WM_NOTIFY notification.
struct AFX_NOTIFY
{
    NMHDR* pNMHDR;
    LRESULT* pResult;
};

struct CCmdEntry
{
    enum Kind
    {
        Command, // WM_COMMAND (menu, accelerator, control notification with nCode)
        Update,  // CN_UPDATE_COMMAND_UI
        Notify,  // WM_NOTIFY with nCode
        Message, // a window message (nID is the message, or *pMessage)
    };
    Kind kind;
    UINT nID;
    UINT nLastID;
    int nCode = 0;                  // notification code (Command, Notify)
    const UINT* pMessage = nullptr; // registered message, read when matched
    // Returns FALSE to let routing go on (handlers of the "EX" forms).
    std::function<BOOL(class CCmdTarget*, UINT nID, void* pExtra, LRESULT* pResult)> handler;
};

struct CCmdMap
{
    const CCmdMap* (*pfnGetBaseMap)();
    std::vector<CCmdEntry> entries;
};

class TIVANE_MODULE_API CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI, a control notification code,
    // or MAKELONG(notification code, WM_NOTIFY). pExtra is the CCmdUI* of an
    // update, the NMHDR* (with pResult) of a notification. With pHandlerInfo
    // the handler is only looked for, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Looks up a window message entry of the table; true when one handled it.
    BOOL DispatchMessageEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Called around a long command; the framework shows the wait cursor.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const CCmdMap* GetThisCommandMap();

protected:
    virtual const CCmdMap* GetCommandMap() const { return GetThisCommandMap(); }
};

#define DECLARE_COMMAND_MAP()                                                                                          \
public:                                                                                                                \
    static const CCmdMap* GetThisCommandMap();                                                                         \
                                                                                                                       \
protected:                                                                                                             \
    const CCmdMap* GetCommandMap() const override;

#define BEGIN_COMMAND_MAP(theClass, baseClass)                                                                         \
    const CCmdMap* theClass::GetCommandMap() const                                                                     \
    {                                                                                                                  \
        return GetThisCommandMap();                                                                                    \
    }                                                                                                                  \
    const CCmdMap* theClass::GetThisCommandMap()                                                                       \
    {                                                                                                                  \
        static const CCmdMap map                                                                                       \
        {                                                                                                              \
            &baseClass::GetThisCommandMap,                                                                             \
            {

#define END_COMMAND_MAP()                                                                                              \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    return &map;                                                                                                       \
    }

// ---- table entries

template <class T> CCmdEntry ON_COMMAND(UINT nID, void (T::*pfn)())
{
    return {CCmdEntry::Command, nID, nID, CN_COMMAND, nullptr, [pfn](CCmdTarget* p, UINT, void*, LRESULT*) {
                (static_cast<T*>(p)->*pfn)();
                return TRUE;
            }};
}

// The handler answers whether it handled the command; FALSE routes it on.
template <class T> CCmdEntry ON_COMMAND_EX(UINT nID, BOOL (T::*pfn)(UINT))
{
    return {CCmdEntry::Command,
            nID,
            nID,
            CN_COMMAND,
            nullptr,
            [pfn](CCmdTarget* p, UINT id, void*, LRESULT*) { return (static_cast<T*>(p)->*pfn)(id); }};
}

template <class T> CCmdEntry ON_COMMAND_RANGE(UINT nFirst, UINT nLast, void (T::*pfn)(UINT))
{
    return {CCmdEntry::Command, nFirst, nLast, CN_COMMAND, nullptr, [pfn](CCmdTarget* p, UINT id, void*, LRESULT*) {
                (static_cast<T*>(p)->*pfn)(id);
                return TRUE;
            }};
}

template <class T> CCmdEntry ON_UPDATE_COMMAND_UI(UINT nID, void (T::*pfn)(CCmdUI*))
{
    return {
        CCmdEntry::Update, nID, nID, CN_UPDATE_COMMAND_UI, nullptr, [pfn](CCmdTarget* p, UINT, void* pExtra, LRESULT*) {
            (static_cast<T*>(p)->*pfn)(static_cast<CCmdUI*>(pExtra));
            return TRUE;
        }};
}

template <class T> CCmdEntry ON_UPDATE_COMMAND_UI_RANGE(UINT nFirst, UINT nLast, void (T::*pfn)(CCmdUI*))
{
    return {CCmdEntry::Update,
            nFirst,
            nLast,
            CN_UPDATE_COMMAND_UI,
            nullptr,
            [pfn](CCmdTarget* p, UINT, void* pExtra, LRESULT*) {
                (static_cast<T*>(p)->*pfn)(static_cast<CCmdUI*>(pExtra));
                return TRUE;
            }};
}

// A control's WM_COMMAND notification (BN_CLICKED, EN_CHANGE, ...).
template <class T> CCmdEntry ON_CONTROL(int nCode, UINT nID, void (T::*pfn)())
{
    return {CCmdEntry::Command, nID, nID, nCode, nullptr, [pfn](CCmdTarget* p, UINT, void*, LRESULT*) {
                (static_cast<T*>(p)->*pfn)();
                return TRUE;
            }};
}

template <class T> CCmdEntry ON_NOTIFY(UINT nCode, UINT nID, void (T::*pfn)(NMHDR*, LRESULT*))
{
    return {CCmdEntry::Notify,
            nID,
            nID,
            static_cast<int>(nCode),
            nullptr,
            [pfn](CCmdTarget* p, UINT, void* pExtra, LRESULT* pResult) {
                (static_cast<T*>(p)->*pfn)(static_cast<NMHDR*>(pExtra), pResult);
                return TRUE;
            }};
}

template <class T> CCmdEntry ON_MESSAGE(UINT message, LRESULT (T::*pfn)(WPARAM, LPARAM))
{
    return {
        CCmdEntry::Message, message, message, 0, nullptr, [pfn](CCmdTarget* p, UINT, void* pExtra, LRESULT* pResult) {
            auto* wl = static_cast<std::pair<WPARAM, LPARAM>*>(pExtra);
            *pResult = (static_cast<T*>(p)->*pfn)(wl->first, wl->second);
            return TRUE;
        }};
}

// The message number is read from the variable when a message arrives, so
// the variable may be set by RegisterWindowMessage after the table is built.
template <class T> CCmdEntry ON_REGISTERED_MESSAGE(const UINT& message, LRESULT (T::*pfn)(WPARAM, LPARAM))
{
    CCmdEntry e = ON_MESSAGE(0, pfn);
    e.pMessage = &message;
    return e;
}
