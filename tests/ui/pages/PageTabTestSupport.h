// What the page tab tests share: a parent window that writes down every
// page tab notification, and a fixture that puts a tab control in one.
#pragma once

#include "framework/win/Wnd.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ProgramToolBars.h"
#include "tests/support/QtApp.h"
#include "ui/pages/PageTabControl.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct TabNote
{
    int nCode;
    int nTab;
    int nPlace;
    bool operator==(const TabNote&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TabNote& n)
{
    return out << "{" << n.nCode << ", " << n.nTab << ", " << n.nPlace << "}";
}

class CTabHost : public CWnd
{
public:
    std::vector<TabNote> notes;
    // The screen points of the notes that carry one.
    std::vector<CPoint> points;
    UINT nFromID = 0;

    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* pNm = reinterpret_cast<const NMPAGETAB*>(lParam);
        nFromID = static_cast<UINT>(pNm->hdr.idFrom);
        notes.push_back({static_cast<int>(pNm->hdr.code), pNm->nTab, pNm->nPlace});
        points.emplace_back(pNm->x, pNm->y);
        *pResult = 0;
        return TRUE;
    }
};

class PageTabTest : public ::testing::Test
{
protected:
    static constexpr UINT kControlID = 59937;
    static constexpr UINT kButtons = 358;

    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramToolBars();
    }
    void TearDown() override
    {
        m_pControl.reset();
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
    }

    // A control over the whole of a host of the size, with the tabs named.
    CPageTabControl& Make(CSize size, const std::vector<std::string>& tabs, UINT nButtons = 0)
    {
        m_host.notes.clear();
        m_host.points.clear();
        EXPECT_TRUE(
            m_host.CreateEx(0, nullptr, "tabs", WS_POPUP | WS_VISIBLE, CRect(CPoint(30, 30), size), nullptr, 0));
        m_pControl = std::make_unique<CPageTabControl>();
        EXPECT_TRUE(m_pControl->Create(WS_VISIBLE, CRect(CPoint(0, 0), size), &m_host, nButtons, kControlID));
        for (const std::string& tab : tabs)
            m_pControl->AddTab(tab.c_str());
        Paint();
        return *m_pControl;
    }

    // Paints the strip, which settles what a change of the tabs left open.
    void Paint()
    {
        m_pControl->GetStrip().Invalidate();
        m_pControl->GetStrip().UpdateWindow();
        PumpPending();
    }

    QWidget* Strip() { return m_pControl->GetStrip().GetWidget(); }
    QPoint CentreOf(int nTab)
    {
        const CRect rc = m_pControl->GetStrip().GetTabRect(nTab);
        return QPoint(rc.CenterPoint().x, rc.CenterPoint().y);
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_pControl->GetTabCount(); ++i)
            texts.emplace_back(m_pControl->GetTabText(i).GetString());
        return texts;
    }
    void Save(const char* pszName)
    {
        PumpPending();
        ASSERT_TRUE(m_host.GetWidget()->grab().toImage().save(QString(TIVANE_BINARY_DIR "/") + pszName));
    }

    CTabHost m_host;
    std::unique_ptr<CPageTabControl> m_pControl;
};
