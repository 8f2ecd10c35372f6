// CPageListDialog: the document's pages as a column of thumbnails, with
// show, insert, copy, delete, rename and move buttons; a thumbnail dragged
// to another place moves its page there. Every change goes through the
// view's page operations. The dialog can be sized by its border or by the
// grip it draws in its corner.
#pragma once

#include "framework/win/Dialog.h"

#include <memory>

class CThumbnailStrip;
class IPageOperations;

class CPageListDialog : public CDialog
{
public:
    explicit CPageListDialog(IPageOperations* pView, CWnd* pParent = nullptr);
    ~CPageListDialog() override;

    CThumbnailStrip* GetStrip() const { return m_pStrip.get(); }
    // The drawn grip in the client area's corner, in screen coordinates.
    CRect GetGripRect() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnWindowPosChanging(WINDOWPOS* lpwndpos) override;
    void OnDestroy() override;

protected:
    void OnInsert();
    void OnCopy();
    void OnDelete();
    void OnRename();
    void OnMoveUp();
    void OnMoveDown();
    void OnStripSelChange();
    void OnStripDrop(NMHDR* pHdr, LRESULT* pResult);

    DECLARE_COMMAND_MAP()

private:
    // The grip is a window of its own: the dialog's face is the toolkit's.
    class CSizeGrip : public CWnd
    {
    public:
        void OnPaint() override;
        LRESULT OnNcHitTest(CPoint point) override;
        void OnLButtonDown(UINT nFlags, CPoint point) override;
        BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    };

    CRect GripClientRect() const;
    void UpdateButtons();
    // The thumbnail at s taken out and put back at t, selected and shown.
    void MoveThumbnail(int s, int t);
    void Layout(int cx, int cy);
    void AfterChange();

    IPageOperations* m_pView;
    std::unique_ptr<CThumbnailStrip> m_pStrip;
    int m_nRightMargin = 0;
    CSize m_minSize;
    CSizeGrip m_grip;
};
