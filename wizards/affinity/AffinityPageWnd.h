// CAffinityPageWnd: the window side of the affinity page. It makes the
// page's controls (the theme edit, the category and island tab controls
// with their panes, the page tabs along the bottom), lays them out with the
// splitter between the panes, switches pages and tabs, paints the page and
// keeps Escape from closing the wizard while the user types into cards.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/win/Edit.h"
#include "wizards/affinity/Create.h"

#include <QObject>
#include <QPointer>

#include <memory>

class COlvoTabCtrl;
class CIslandPane;
class CSourceCardPane;
class QWidget;

class CAffinityPageWnd : public QObject, public CAffinityPanes
{
public:
    static constexpr UINT kThemeEditId = 5052;
    static constexpr UINT kSourcePaneId = 5014;
    static constexpr UINT kIslandTabId = 5016;
    static constexpr UINT kIslandPaneId = 5017;
    static constexpr UINT kSourceTabId = 5018;
    static constexpr UINT kPageTabId = 358;
    static constexpr UINT kCancelQuestion = 32975;

    explicit CAffinityPageWnd(CCreate& page);
    ~CAffinityPageWnd() override;

    // Makes the controls on the page's window and fills them.
    void Create();

    // ---- what the page asks of its panes
    void CommitCellEdits() override;
    void SetRedraw(bool bOn) override;
    void LayoutPanes() override;
    void RefillSourceCards() override;
    void ShowIslands(const CAffinityPage& page) override;
    void UpdateIslandTab(int nIsland) override;
    void SelectIsland(int nIsland) override;
    void InsertCategoryTab(const CString& strName) override;
    BOOL OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void RelayoutPanes(int w, int h);
    // The minimum width of a pane: fourteen scroll bars.
    int GetMinPaneWidth() const;
    // The strip between the two tab controls that moves the split.
    CRect SplitterRect() const;

    CSourceCardPane* GetSourcePane() const { return m_pSourcePane.get(); }
    CIslandPane* GetIslandPane() const { return m_pIslandPane.get(); }
    COlvoTabCtrl* GetSourceTabs() const { return m_pSourceTabs; }
    COlvoTabCtrl* GetIslandTabs() const { return m_pIslandTabs; }
    COlvoTabCtrl* GetPageTabs() const { return m_pPageTabs; }
    CEdit& GetThemeEdit() { return m_themeEdit; }
    // The splitter's line while it is dragged, else null.
    QWidget* GetSplitterLine() const;

protected:
    // Escape and the wheel, for the page's thread while the page lives.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void PlacePaneInTab(COlvoTabCtrl& tabs, CWnd& pane);
    void OnTabSelected(UINT nID);
    void SelectPage(int nPage);
    void ShowSplitterLine(int x);
    void HideCellEdits();
    int ClampSplitX(int x) const;

    CCreate& m_page;
    CEdit m_themeEdit;
    COlvoTabCtrl* m_pSourceTabs = nullptr;
    COlvoTabCtrl* m_pIslandTabs = nullptr;
    COlvoTabCtrl* m_pPageTabs = nullptr;
    std::unique_ptr<COlvoTabCtrl> m_pOwnedTabs[3];
    std::unique_ptr<CSourceCardPane> m_pSourcePane;
    std::unique_ptr<CIslandPane> m_pIslandPane;
    CRect m_rcLabel;
    bool m_bSplitting = false;
    QPointer<QWidget> m_pSplitLine;
};
