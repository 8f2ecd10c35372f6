// The toolbar dialogs: the configuration dialog (620) with which the user
// shows, adds, renames, deletes and resets toolbars and drags their buttons
// about on the frame itself; the command list (623) whose commands are
// dragged onto the toolbars; the user toolbar's name (621); and the plain
// list of toolbars to show (271). They change the frame's live toolbars;
// the frame stores them when it saves its bars.
#pragma once

#include "framework/win/Dialog.h"
#include "framework/win/ImageList.h"
#include "framework/win/ListBox.h"
#include "framework/win/Static.h"
#include "ui/bars/ToolBarCustomizeHost.h"
#include "ui/bars/ToolButtonDrag.h"
#include "ui/controls/CheckListCtrl.h"

#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QObject;
class QWidget;

// The check-list state images: unchecked, checked, indeterminate.
BOOL CreateCheckStateImages(CImageList& images);

class CUserToolBarNameDialog : public CDialog
{
public:
    CUserToolBarNameDialog(LPCSTR lpszName, CWnd* pParent = nullptr);
    CString m_strName;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChange();
    DECLARE_COMMAND_MAP()
};

class CToolBarSettingsDialog : public CDialog
{
public:
    CToolBarSettingsDialog(std::vector<CToolBarEntry> bars, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CCheckListCtrl& GetList() { return m_list; }

private:
    void OnDblClkList(NMHDR* pHeader, LRESULT* pResult);

    std::vector<CToolBarEntry> m_bars;
    CCheckListCtrl m_list;
    CImageList m_states;
    DECLARE_COMMAND_MAP()
};

// The commands of one category with their images.
class CCommandListBox : public CListBox
{
public:
    static constexpr int kItemHeight = 21;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

class CCommandListDialog;

// The separator's picture: a press starts dragging a separator.
class CSeparatorImage : public CStatic
{
public:
    CCommandListDialog* m_pDialog = nullptr;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
};

class CCommandListDialog : public CDialog
{
public:
    CCommandListDialog(IToolBarCustomizeHost* pHost, CWnd* pParent = nullptr);
    ~CCommandListDialog() override;

    BOOL OnInitDialog() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    void SelectCategory(int nIndex);
    // Selecting a command starts dragging it; the separator likewise.
    void BeginSeparatorDrag();
    CListBox& GetCategoryList() { return m_categories; }
    CCommandListBox& GetCommandList() { return m_commands; }
    CToolButtonDrag& GetDrag() { return m_drag; }

private:
    void OnCategoryChange();
    void OnCommandChange();

    IToolBarCustomizeHost* m_pHost;
    CListBox m_categories;
    CCommandListBox m_commands;
    CSeparatorImage m_separator;
    CBitmap m_bmpSeparator;
    CToolButtonDrag m_drag;
    DECLARE_COMMAND_MAP()
};

class CToolBarConfigDialog : public CDialog
{
public:
    CToolBarConfigDialog(IToolBarCustomizeHost* pHost, CWnd* pParent = nullptr);
    ~CToolBarConfigDialog() override;

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // What the frame's windows do while the dialog is open (its hooks).
    bool FilterEvent(QObject* pObject, QEvent* pEvent);

    CCheckListCtrl& GetSystemList() { return m_systemList; }
    CCheckListCtrl& GetUserList() { return m_userList; }
    CToolButtonDrag& GetDrag() { return m_drag; }
    // A command dialog the test or the user opened from here, while open.
    CCommandListDialog* GetCommandDialog() const { return m_pCommands; }

    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnReset();
    void OnLarge();
    void OnCommands();

private:
    bool FilterMouse(QWidget* pWidget, QMouseEvent* pEvent);
    bool FilterKey(QWidget* pWidget, QKeyEvent* pEvent);
    void FillUserList();
    void UpdateButtons();
    void SyncVisibility();
    void EnableBars(bool bEnable);
    std::vector<CToolBarEntry*> AllBars();
    int SelectedSystem() const;
    int SelectedUser() const;

    IToolBarCustomizeHost* m_pHost;
    CCheckListCtrl m_systemList;
    CCheckListCtrl m_userList;
    CImageList m_states;
    CToolButtonDrag m_drag;
    std::unique_ptr<QObject> m_pFilter;
    CCommandListDialog* m_pCommands = nullptr;
    bool m_bFilling = false;
    DECLARE_COMMAND_MAP()
};
