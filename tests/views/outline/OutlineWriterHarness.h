// Outlines for the writer, printing and PDF tests, made through the model:
// a page in document mode with its form, heading formats, cards and their
// island children, each with a document style the test chooses, and the
// document view over it in a child frame.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/StyleData.h"
#include "foundation/files/TempFiles.h"
#include "model/element/OlvoObject.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/Japanese.h"
#include "tests/support/RunCommand.h"
#include "tests/views/base/ViewHarness.h"
#include "views/outline/DocumentView.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

inline std::string OutlineOutPath(const std::string& name)
{
    return (std::filesystem::path(TIVANE_BINARY_DIR) / name).string();
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A document style: both faces, the size in tenths of a point, the colour
// and the effect bits (1 bold, 2 italic).
struct OutlineStyle
{
    const char* japanFace = "JFont";
    BYTE japanCharSet = 128;
    BYTE japanFamily = 0x11;
    const char* latinFace = "LFont";
    BYTE latinCharSet = 0;
    BYTE latinFamily = 0x22;
    int size = 100;
    COLORREF color = RGB(0, 0, 0);
    DWORD effect = 0;
    LONG underline = 0;
    LONG strikeOut = 0;
};

class OutlineWriterHarness : public ViewHarness
{
protected:
    void SetUp() override
    {
        ViewHarness::SetUp();
        GetProgramSettings() = ProgramSettings();
        std::error_code ec;
        std::filesystem::create_directories(GetTempFolder().GetString(), ec);
        RegisterProgramMenus();
        COlvoPage& page = Page();
        PageRecord& record = page.GetRecord();
        std::memset(record.Headings, 0, sizeof record.Headings);
        std::strcpy(record.Headings[0].Format, "#.");
        std::strcpy(record.Headings[1].Format, "(#)");
        std::strcpy(record.Headings[2].Format, "#)");
        std::strcpy(record.Author, "Ann");
        page.SetStepName("S1");
        page.SetTheme("Plan");
        page.SetLevelCount(1);
        SetForm(2100, 2970, true, RECT{200, 250, 150, 300});
    }
    void TearDown() override
    {
        m_pOutline = nullptr;
        ViewHarness::TearDown();
    }

    COlvoPage& Page() { return *m_doc->GetCurrentPage(); }

    void SetForm(LONG nWidth, LONG nHeight, bool bPortrait, RECT margin)
    {
        FormData& f = Page().GetFormBlock().Form;
        f.Width = nWidth;
        f.Height = nHeight;
        f.Portrait = bPortrait;
        f.Margin = margin;
        f.HedaerPos = 100;
        f.FooterPos = 100;
        f.Background = PageBackgroundNone;
        std::memset(&f.PageInfo, 0, sizeof f.PageInfo);
    }

    static void ApplyStyle(COlvoObject& element, const OutlineStyle& s)
    {
        StyleData& style = element.m_ObjectData.DocumentStyle;
        std::memset(style.Japan.Name, 0, sizeof style.Japan.Name);
        std::memset(style.AlNum.Name, 0, sizeof style.AlNum.Name);
        std::strncpy(style.Japan.Name, s.japanFace, sizeof style.Japan.Name - 1);
        std::strncpy(style.AlNum.Name, s.latinFace, sizeof style.AlNum.Name - 1);
        style.Japan.CharSet = s.japanCharSet;
        style.Japan.PitchAndFamily = s.japanFamily;
        style.AlNum.CharSet = s.latinCharSet;
        style.AlNum.PitchAndFamily = s.latinFamily;
        style.FontSize = static_cast<SHORT>(s.size);
        style.TextColor = s.color;
        style.Effect = s.effect;
        style.Underline = s.underline;
        style.StrikeOut = s.strikeOut;
    }

    // A card on the page at the top level (parent null) or as the last child
    // of the parent's island; its level follows the page's highest.
    COlvoObject* Card(const CString& text, const OutlineStyle& style = OutlineStyle(), COlvoObject* pParent = nullptr)
    {
        auto* p = new COlvoObject(ElementKind::Card, &m_doc->GetStyleTable(), 20, 4, 8);
        p->SetRect(CRect(10, 10 + 60 * m_nCards, 200, 50 + 60 * m_nCards));
        ++m_nCards;
        m_doc->AddObject(p);
        if (pParent != nullptr)
        {
            p->SetParent(pParent);
            pParent->AppendChild(p, false);
        }
        p->SetText(text);
        p->m_ObjectData.DocumentSeqNo = 0;
        m_styles.emplace_back(p, style);
        FixLevels();
        return p;
    }

    // Top-level elements take the page's highest level, each step down into
    // an island one less.
    void FixLevels()
    {
        // Joining an island gives the level styles: the chosen ones again.
        for (auto& [p, style] : m_styles)
            ApplyStyle(*p, style);
        const int nHighest = Page().GetLevelCount();
        for (COlvoObject* p = Page().GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            int nDepth = 0;
            for (COlvoObject* q = p->GetParent(); q != nullptr && nDepth < 64; q = q->GetParent())
                ++nDepth;
            p->m_ObjectData.Level = static_cast<SHORT>(nHighest - nDepth);
        }
    }

    CDocumentView& OpenOutline(CSize client = CSize(800, 600))
    {
        CloseView();
        CCreateContext context;
        context.m_pCurrentDoc = m_doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CDocumentView);
        m_pChild = new CMDIChildWnd;
        EXPECT_TRUE(m_pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, client.cx + 40, client.cy + 60), m_pMain, &context));
        m_pOutline = dynamic_cast<CDocumentView*>(m_pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        EXPECT_NE(m_pOutline, nullptr);
        m_pChild->SetActiveView(m_pOutline);
        m_pMain->pActiveView = m_pOutline;
        m_pOutline->OnInitialUpdate();
        FixLevels();
        m_pOutline->Layout();
        PumpPending();
        return *m_pOutline;
    }

    CDocumentView* m_pOutline = nullptr;
    int m_nCards = 0;
    std::vector<std::pair<COlvoObject*, OutlineStyle>> m_styles;
};
