// The four samples: an affinity diagram, a cause-and-effect diagram, a
// Gantt chart and a page of a table, a picture and a QR code. Texts are
// written here in UTF-8 and kept in the document in code page 932, as
// everything the program stores.
#include "samples/generator/SampleDocuments.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/calendar/Holiday.h"
#include "framework/core/CodePage.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttToday.h"

#include <initializer_list>
#include <string>

namespace
{

CString J(const char* pszUtf8)
{
    return Utf8ToCp932(pszUtf8);
}

// One page, named for the sample, with the sample's theme and title.
void PreparePage(COlvoDoc& doc, const char* pszTitle, const char* pszPageName)
{
    while (doc.GetPageCount() > 1)
        doc.DeletePage(doc.GetPageCount() - 1);
    doc.GetPageList().SetCurrent(0);
    doc.SetPageName(0, J(pszPageName));
    doc.SetPageTheme(J(pszTitle));
    doc.GetDocumentInfo().m_strTitle = J(pszTitle);
}

COlvoObject* AddElement(COlvoDoc& doc, int nKind, const char* pszText, RECT rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable());
    if (pszText != nullptr)
        p->SetText(J(pszText));
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

COlvoObject* AddTitle(COlvoDoc& doc, const char* pszTitle, int x, int y)
{
    auto* p = new COlvoObject(ElementKind::Theme, &doc.GetStyleTable());
    p->SetText(J(pszTitle));
    p->FitThemeToText();
    p->MoveTo(x, y);
    doc.AddObject(p);
    return p;
}

// A card nChars half-width characters wide, as many lines high as its
// text needs.
void FitCard(COlvoObject* p, int nChars)
{
    p->SetCardSizeAndMinimum(nChars, 1);
    p->SetCardExpand(2);
    p->FitToContent();
}

COlvoObject* AddCard(COlvoDoc& doc, const char* pszText, int x, int y, int nChars = 16)
{
    auto* p = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
    p->SetText(J(pszText));
    FitCard(p, nChars);
    p->MoveTo(x, y);
    doc.AddObject(p);
    return p;
}

// An island: a heading card over member cards laid out by the affinity
// layout, its top-left at (x, y).
COlvoObject* AddIsland(COlvoDoc& doc, const char* pszHeading, std::initializer_list<const char*> cards, int x, int y)
{
    COlvoObject* pHeading = AddCard(doc, pszHeading, x, y);
    for (const char* pszCard : cards)
    {
        COlvoObject* pCard = doc.AddChildCard(pHeading);
        pCard->SetText(J(pszCard));
        FitCard(pCard, 16);
    }
    pHeading->ArrangeChildren();
    pHeading->FitIslandFrame(true);
    return pHeading;
}

// A line or relation symbol from one element to another, each end on the
// side facing the other element.
COlvoObject* Connect(COlvoDoc& doc, int nKind, COlvoObject* pFrom, COlvoObject* pTo, const char* pszText = nullptr)
{
    const CRect a(pFrom->m_ObjectData.Rect);
    const CRect b(pTo->m_ObjectData.Rect);
    COlvoObject* p = AddElement(doc, nKind, pszText,
                                RECT{a.CenterPoint().x, a.CenterPoint().y, b.CenterPoint().x, b.CenterPoint().y});
    if (p->IsRelationSymbol(true))
        p->SetFigureWidth(400);
    p->SetLinkFrom(pFrom, FigureProperty::LinkPosAuto);
    p->SetLinkTo(pTo, FigureProperty::LinkPosAuto);
    p->RecalcLinkLine();
    if (p->IsRelationSymbol(true))
    {
        p->SetStyleForeground(RGB(150, 60, 0));
        p->SetStyleBackground(RGB(255, 210, 150));
    }
    return p;
}

// A load gives every top element the page's deepest island level; editing
// does the same as it goes, so the pages are settled that way before saving.
void SettleLevels(COlvoDoc& doc)
{
    for (int i = 0; i < doc.GetPageCount(); ++i)
        if (COlvoObject* p = doc.GetFirstObjectOf(i))
            p->UpdateSiblingLevels();
}

// ---- (1) the affinity diagram

void BuildAffinity(COlvoDoc& doc)
{
    PreparePage(doc, "会議を短くするには", "親和図");
    AddTitle(doc, "会議を短くするには", 20, 10);
    AddIsland(doc, "準備が足りない",
              {"議題が前日に決まる", "資料を会議中に読んでいる", "目的を知らずに参加する人がいる",
               "前回の決定事項を誰も覚えていない", "必要なデータが手元にない"},
              30, 100);
    AddIsland(doc, "進め方が決まっていない",
              {"司会役がいない", "話が脱線しても戻らない", "終わりの時刻を誰も見ていない",
               "結論を出さずに次の議題へ移る", "同じ説明を何度も繰り返す"},
              470, 100);
    AddIsland(doc, "人が多すぎる", {"関係の薄い人まで呼んでいる", "発言するのは三人だけ", "念のために出席する人が多い"},
              250, 340);
    SettleLevels(doc);
}

// ---- (2) the cause-and-effect diagram

void BuildCauseEffect(COlvoDoc& doc)
{
    PreparePage(doc, "問い合わせの返事が遅い", "連関図");
    AddTitle(doc, "問い合わせの返事が遅い", 20, 10);
    COlvoObject* pProblem = AddCard(doc, "返事まで平均三日かかる", 720, 245, 10);
    COlvoObject* pMany = AddCard(doc, "問い合わせが月曜に集中する", 430, 140);
    COlvoObject* pSearch = AddCard(doc, "過去の回答を探すのに時間がかかる", 430, 380);
    COlvoObject* pForm = AddCard(doc, "受付フォームに項目が少ない", 60, 140);
    COlvoObject* pFaq = AddCard(doc, "よくある質問が古いまま", 60, 260);
    COlvoObject* pShare = AddCard(doc, "回答が個人のメールに残る", 60, 380);
    Connect(doc, ElementKind::CauseEffect, pMany, pProblem, "原因");
    Connect(doc, ElementKind::CauseEffect, pSearch, pProblem, "原因");
    Connect(doc, ElementKind::Line, pForm, pMany);
    Connect(doc, ElementKind::Line, pFaq, pMany);
    Connect(doc, ElementKind::Line, pShare, pSearch);
    Connect(doc, ElementKind::MutualRelation, pFaq, pSearch);
    SettleLevels(doc);
}

// ---- (3) the Gantt chart

COleDateTime Day(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

COleDateTime SampleToday()
{
    return Day(2026, 4, 20);
}

void BuildGantt(COlvoDoc& doc)
{
    PreparePage(doc, "社内報サイトの刷新", "ガントチャート");
    AddTitle(doc, "社内報サイトの刷新", 20, 10);

    struct Task
    {
        const char* pszName;
        const char* pszPerson;
        int nDays;
        int nProgress;                   // percent done
        std::initializer_list<int> prev; // task numbers, from 1
    };
    const Task tasks[] = {
        {"要件の整理", "山田", 3, 100, {}},  {"画面の設計", "佐藤", 4, 60, {1}},   {"原稿の作成", "鈴木", 5, 40, {1}},
        {"ページの制作", "田中", 5, 0, {2}}, {"確認と修正", "佐藤", 3, 0, {3, 4}}, {"公開", "山田", 1, 0, {5}},
    };
    constexpr int nTasks = static_cast<int>(sizeof tasks / sizeof tasks[0]);
    constexpr int nPersonCol = 2, nStartCol = 3, nEndCol = 4, nTermCol = 5, nPrevCol = 6, nAttainCol = 7;
    constexpr int nCols = 9;
    const int nRows = COlvoObject::GanttFirstTaskRow + nTasks;

    // Golden Week falls inside the project, and the office closes one
    // extra day after it.
    CHolidayCalendar calendar;
    calendar.Add(new CHoliday(J("昭和の日"), 4, 29, -1));
    calendar.Add(new CHoliday(J("憲法記念日"), 5, 3, -1));
    calendar.Add(new CHoliday(J("みどりの日"), 5, 4, -1));
    calendar.Add(new CHoliday(J("こどもの日"), 5, 5, -1));
    calendar.Add(new CHoliday(J("振替休日"), 5, 6, -1)); // 2026's, for 3 May on a Sunday

    COlvoObject* pChart = AddElement(doc, ElementKind::Table, nullptr, RECT{20, 80, 850, 80 + nRows * 28});
    pChart->SetTableSize(nCols, nRows, true);
    // Narrow number columns, room for the names and most for the bars.
    const int shares[nCols] = {350, 1300, 650, 850, 850, 500, 500, 500, 4500};
    TableCellEntry* pEntries = pChart->GetTableEntries();
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            pEntries[r * nCols + c].WidthShare = shares[c];
    {
        GanttToday::ScopedToday fixed(SampleToday());
        pChart->InitGanttChart(calendar, nPersonCol, nStartCol, nEndCol, nTermCol, nPrevCol, nAttainCol);
        pChart->SetGanttGoal(0, SampleToday());
    }
    pChart->SetGanttDateTypes(0, 0);
    const char* headings[nCols] = {"No.", "作業", "担当", "開始日", "終了日", "日数", "先行", "進捗%", nullptr};
    for (int c = 0; c + 1 < nCols; ++c)
        pChart->GetCell(c, 1)->SetText(J(headings[c]));
    WORD* pDaysOff = pChart->GetGanttExclusiveDates();
    pDaysOff[0] = 5 * 256 + 7; // month x 256 + day
    for (int i = 0; i < nTasks; ++i)
    {
        const int nRow = COlvoObject::GanttFirstTaskRow + i;
        pChart->GetCell(1, nRow)->SetText(J(tasks[i].pszName));
        pChart->GetCell(nPersonCol, nRow)->SetText(J(tasks[i].pszPerson));
    }
    pChart->RenumberGanttTasks(false);
    for (int i = 0; i < nTasks; ++i)
    {
        const int nRow = COlvoObject::GanttFirstTaskRow + i;
        COlvoObject* pTerm = pChart->GetCell(nTermCol, nRow);
        pTerm->SetText(std::to_string(tasks[i].nDays).c_str());
        pTerm->OnGanttCellEdited();
        if (tasks[i].nProgress > 0)
        {
            COlvoObject* pDone = pChart->GetCell(nAttainCol, nRow);
            pDone->SetText(std::to_string(tasks[i].nProgress).c_str());
            pDone->OnGanttCellEdited();
        }
    }
    for (int i = 0; i < nTasks; ++i)
    {
        int prev[8];
        int nPrev = 0;
        for (int n : tasks[i].prev)
            prev[nPrev++] = COlvoObject::GanttFirstTaskRow + n - 1;
        pChart->SetPrevTasks(COlvoObject::GanttFirstTaskRow + i, prev, nPrev);
        int next[8];
        int nNext = 0;
        for (int j = 0; j < nTasks; ++j)
            for (int n : tasks[j].prev)
                if (n == i + 1)
                    next[nNext++] = COlvoObject::GanttFirstTaskRow + j;
        pChart->SetNextTasks(COlvoObject::GanttFirstTaskRow + i, next, nNext);
    }
    {
        GanttToday::ScopedToday fixed(SampleToday());
        pChart->UpdateLayout(false);
        pChart->UpdateGanttTotal();
        pChart->RecalcGanttSchedule();
    }
    SettleLevels(doc);
}

// ---- (4) a table, a picture and a QR code

void BuildTablePicture(COlvoDoc& doc)
{
    PreparePage(doc, "社員旅行のご案内", "表と写真");
    AddTitle(doc, "社員旅行のご案内", 20, 10);
    const char* cells[5][3] = {
        {"日程", "行き先", "内容"},
        {"6月5日(金)", "河口湖", "湖畔を散策"},
        {"6月6日(土)", "富士山五合目", "展望台から見学"},
        {"6月6日(土)", "忍野八海", "昼食と買い物"},
        {"6月7日(日)", "東京駅", "解散"},
    };
    COlvoObject* pTable = AddElement(doc, ElementKind::Table, nullptr, RECT{20, 90, 440, 290});
    pTable->SetTableSize(3, 5, true);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            pTable->GetCell(c, r)->SetText(J(cells[r][c]));
    pTable->UpdateLayout(false);

    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
        {
            COlvoObject* pCell = pTable->GetCell(c, r);
            // The heading row centred and tinted, the rest left and
            // centred in the height.
            pCell->SetAlignment(r == 0 ? 1 : 0, 1);
            if (r == 0)
                pCell->SetStyleBackground(RGB(220, 235, 250));
        }

    COlvoObject* pPicture = AddElement(doc, ElementKind::PictureBox, nullptr, RECT{470, 90, 690, 255});
    std::vector<BYTE> png = MakeSamplePicture(220, 165);
    pPicture->SetPictureData(png.data(), static_cast<DWORD>(png.size()), true);

    AddElement(doc, ElementKind::TextBox, "持ち物\n・歩きやすい靴\n・雨具\n・保険証のコピー", RECT{20, 320, 260, 390});
    AddElement(doc, ElementKind::TextBox, "湖から見た富士山", RECT{470, 262, 690, 284});
    // 25 modules of 4 pixels: the code fills its square at 100 %.
    COlvoObject* pCode = AddElement(doc, ElementKind::QRCode, "https://example.com/", RECT{740, 90, 840, 190});
    pCode->SetStyleBackground(RGB(255, 255, 255));
    AddElement(doc, ElementKind::TextBox, "詳しい案内はこちら", RECT{730, 200, 850, 222});
    SettleLevels(doc);
}

} // namespace

const std::vector<SampleDocument>& GetSampleDocuments()
{
    static const std::vector<SampleDocument> samples = {
        {"affinity-diagram.tvx", BuildAffinity},
        {"cause-and-effect.tvx", BuildCauseEffect},
        {"gantt-chart.tvx", BuildGantt},
        {"table-picture-qr.tvx", BuildTablePicture},
    };
    return samples;
}

// The clock every date of the samples is computed from.
COleDateTime GetSampleClock()
{
    return SampleToday();
}
