// What the document view's tests share: a real document in a child frame of
// the recording main frame, switched to the document view the way the
// program switches a page (the diagram view makes it), with fixtures made
// through the model.
#pragma once

#include "foundation/text/Numbering.h"
#include "model/settings/PageRecord.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/controls/TextEntry.h"
#include "views/outline/DocumentView.h"
#include "views/outline/OutlineDialogs.h"
#include "views/outline/OutlineParagraphs.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

class OutlineHarness : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
    }
    void TearDown() override
    {
        SetOutlineDialogs(nullptr);
        m_pOutline = nullptr;
        DiagramHarness::TearDown();
    }

    // The page's heading formats: level 0 "#.", level 1 "(#)", level 2
    // "#)", deeper ones "-#-", all in digits.
    void SetHeadings()
    {
        HeadingFormat* pFormats = m_doc->GetCurrentPage()->GetRecord().Headings;
        const char* formats[] = {"#.", "(#)", "#)", "-#-"};
        for (int n = 0; n < HeadingLevelCount; ++n)
        {
            std::memset(&pFormats[n], 0, sizeof(HeadingFormat));
            std::strcpy(pFormats[n].Format, formats[std::min(n, 3)]);
            pFormats[n].Type = 0;
        }
    }

    // The document view of the current page, shown in place of the diagram.
    CDocumentView& OpenOutline(CSize client = CSize(800, 600))
    {
        OpenDiagram(client);
        SetHeadings();
        // A document made without the new-document step has no form for
        // its document mode yet: A4 upright at 100 %.
        PageRecord& record = m_doc->GetCurrentPage()->GetRecord();
        if (record.ModeB.Form.Width == 0)
        {
            record.ModeB = record.ModeA;
            record.ModeB.Form.Width = 2100;
            record.ModeB.Form.Height = 2970;
            record.ModeB.Form.Portrait = TRUE;
            record.ModeB.Form.Margin = RECT{200, 200, 200, 200};
            record.ModeB.Percentage = 100;
            record.ModeB.DisplayBasis = 0;
        }
        m_doc->SetViewMode(PageRecord::ViewDocument);
        m_pOutline = dynamic_cast<CDocumentView*>(m_doc->GetDocumentView());
        EXPECT_NE(m_pOutline, nullptr);
        if (m_pOutline == nullptr)
            throw std::runtime_error("no document view");
        m_pMain->pActiveView = m_pOutline;
        m_pOutline->Layout();
        Paint();
        return *m_pOutline;
    }

    // A card at the top level with its text.
    COlvoObject* Card(const char* utf8, int x = 40, int y = 40)
    {
        COlvoObject* p = AddElement(ElementKind::Card, CRect(x, y, x + 10, y + 10));
        p->SetText(J(utf8));
        return p;
    }
    COlvoObject* Child(COlvoObject* pParent, const char* utf8)
    {
        COlvoObject* p = m_doc->AddChildCard(pParent);
        p->SetText(J(utf8));
        return p;
    }
    // Measures and paints the view now, as a paint message would.
    void Paint()
    {
        m_pOutline->Layout();
        m_pOutline->Refresh();
        m_pOutline->UpdateWindow();
        PumpPending();
    }
    // Paints again without measuring.
    void Repaint()
    {
        m_pOutline->Refresh();
        m_pOutline->UpdateWindow();
        PumpPending();
    }
    QImage OutlineShown()
    {
        PumpPending();
        return m_pOutline->GetWidget()->grab().toImage();
    }
    QWidget* OutlineWidget() const { return m_pOutline->GetWidget(); }
    // A point of the view's client area over a sheet position.
    CPoint ClientOf(CPoint sheet) const { return sheet - m_pOutline->GetScrollPosition(); }
    // The texts of the paragraphs the last paint drew, in paint order.
    std::vector<std::string> Painted() const
    {
        std::vector<std::string> out;
        for (COlvoObject* p : m_pOutline->GetParagraphs())
            out.push_back(U(p->GetText(false)));
        return out;
    }
    void ClickOutline(CPoint client, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(OutlineWidget(), button, Qt::NoModifier, QPoint(client.x, client.y));
        PumpPending();
    }
    void OutlineCommand(UINT nID)
    {
        m_pOutline->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    bool OutlineEnabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pOutline, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    int OutlineChecked(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pOutline, FALSE);
        return ui.m_nCheck;
    }

    CDocumentView* m_pOutline = nullptr;
};

// Dialogs answered by the test.
class CScriptedOutlineDialogs : public IOutlineDialogs
{
public:
    int nThemeResult = IDCANCEL;
    int nSheetAnswer = 0;
    CString strExportPath;
    std::vector<std::string> messages;
    int nPageSelectTotal = 0;

    int RunThemeDialog(CDocumentView&, COlvoObject&) override { return nThemeResult; }
    bool RunNoteDialog(CDocumentView&, COlvoObject&) override { return false; }
    bool RunPageSelectDialog(CDocumentView&, int nTotal, int& nSheet) override
    {
        nPageSelectTotal = nTotal;
        if (nSheetAnswer == 0)
            return false;
        nSheet = nSheetAnswer;
        return true;
    }
    bool RunExportDialog(CDocumentView&, const CString&, const CString&, CString& strPath) override
    {
        strPath = strExportPath;
        return !strPath.IsEmpty();
    }
    void ShowMessage(CDocumentView&, const CString& strText) override { messages.push_back(U(strText)); }
};
