// What the figure and line page tests share: elements on a real document
// page, the real element sheet opened on them with one page active, the
// colour dialog and the nested dialogs worked as a person would, and the
// records compared byte for byte.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/PropertySheet.h"
#include "model/element/OlvoObject.h"
#include "tests/support/ColorDialogInput.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/ui/properties/ElementDialogTest.h"
#include "tests/ui/properties/StyleDialogTestSupport.h"
#include "ui/controls/ColorButton.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/FigureProperty.h"
#include "ui/properties/OlvoPropertySheet.h"
#include "ui/properties/PropertyPageFactory.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A left click on a check box's or radio button's box, where a click
// counts (the middle of a wide one may lie beyond its text).
inline void ClickBox(const CWnd& dlg, int nID)
{
    QWidget* w = ItemWidget(dlg, nID);
    if (w != nullptr)
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
}

// The page's sample drawn at a fixed size on the pixel-exact surface,
// compared with tests/fixtures/properties-golden/<name>.png.
inline ::testing::AssertionResult MatchesSampleGolden(CFigurePageBase& page, const std::string& name)
{
    constexpr int cx = 120, cy = 64;
    CWnd* pSample = page.GetDlgItem(IDC_FIGURE_SAMPLE);
    if (pSample == nullptr)
        return ::testing::AssertionFailure() << "no sample area";
    pSample->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RasterFixture fx(cx, cy, RGB(255, 0, 255));
    page.DrawSample(&fx.dc);
    return MatchesGoldenPicture(fx.Pixels(),
                                std::filesystem::path(TIVANE_FIXTURES) / "properties-golden" / (name + ".png"),
                                "properties-golden-failures/" + name);
}

// Chooses a combo box's item with the keys: Home, then Down.
inline void ChooseByKeys(CWnd& page, int nID, int nIndex)
{
    QWidget* w = ItemWidget(page, nID);
    ASSERT_NE(w, nullptr) << nID;
    w->setFocus();
    SendKey(w, Qt::Key_Home);
    for (int i = 0; i < nIndex; ++i)
        SendKey(w, Qt::Key_Down);
    PumpPending();
}

inline int CheckState(CWnd& page, int nID)
{
    CWnd* p = page.GetDlgItem(nID);
    return p != nullptr ? static_cast<int>(p->SendMessage(BM_GETCHECK, 0, 0)) : -1;
}

inline int ComboSelection(CWnd& page, int nID)
{
    auto* p = dynamic_cast<CComboBox*>(page.GetDlgItem(nID));
    return p != nullptr ? p->GetCurSel() : -2;
}

inline bool SwatchShown(CWnd& page, int nID)
{
    auto* p = dynamic_cast<CColorButton*>(page.GetDlgItem(nID));
    return p != nullptr && p->IsColorShown();
}

inline bool ItemEnabled(CWnd& page, int nID)
{
    CWnd* p = page.GetDlgItem(nID);
    return p != nullptr && p->IsWindowEnabled() != FALSE;
}

// The offset of the first byte that differs; -1 when none does.
inline int FirstDifference(const ObjectData& a, const ObjectData& b)
{
    const auto* x = reinterpret_cast<const BYTE*>(&a);
    const auto* y = reinterpret_cast<const BYTE*>(&b);
    for (size_t i = 0; i < sizeof(ObjectData); ++i)
        if (x[i] != y[i])
            return static_cast<int>(i);
    return -1;
}

class CFigurePagesTest : public CElementDialogTest
{
protected:
    COlvoObject* Head() { return Doc().GetPage(0)->GetFirstObject(); }

    // Opens the element sheet on the page's list with the page of class T
    // active and works it; the action ends the sheet (one left open ends
    // with -2).
    template <class T> INT_PTR RunPage(const std::function<void(T&, CPropertySheet&)>& action)
    {
        CFigureProperty sheet(Head(), &Doc().GetStyleTable());
        return RunModal(sheet, [&] {
            T* pPage = FindPage<T>(sheet);
            if (pPage == nullptr)
            {
                ADD_FAILURE() << "the sheet has no such page";
                sheet.EndDialog(IDCANCEL);
                return;
            }
            sheet.SetActivePage(pPage);
            PumpPending();
            action(*pPage, sheet);
        });
    }

    // The page the kind's registered factory makes, alone in a sheet: for a
    // selection whose sheet would not show it.
    template <class T> INT_PTR RunAlone(PropertyPageKind kind, const std::function<void(T&, CPropertySheet&)>& action)
    {
        const PropertyPageFactory make = FindPropertyPage(kind);
        EXPECT_NE(make, nullptr);
        if (make == nullptr)
            return -1;
        PropertyPageArgs args;
        args.pList = Head();
        args.pStyles = &Doc().GetStyleTable();
        std::unique_ptr<COlvoObjectPropertyPage> pPage(make(args));
        auto* pTyped = dynamic_cast<T*>(pPage.get());
        EXPECT_NE(pTyped, nullptr);
        if (pTyped == nullptr)
            return -1;
        COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
        sheet.AddPage(pTyped);
        return RunModal(sheet, [&] { action(*pTyped, sheet); });
    }

    template <class T> static T* FindPage(CPropertySheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (auto* p = dynamic_cast<T*>(sheet.GetPage(i)))
                return p;
        return nullptr;
    }

    static void Ok(CWnd& sheet) { ClickItem(sheet, IDOK); }

    // Every element's record, in list order.
    std::vector<ObjectData> Records()
    {
        std::vector<ObjectData> records;
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            records.push_back(p->m_ObjectData);
        return records;
    }

    // Each element's record equals the expected one.
    void ExpectRecords(const std::vector<ObjectData>& expected)
    {
        const std::vector<ObjectData> got = Records();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(FirstDifference(got[i], expected[i]), -1) << "element " << i;
    }
};

// Types ASCII text into an edit, replacing what it holds.
inline void TypeInto(CWnd& dlg, int nID, const char* text)
{
    QWidget* w = ItemWidget(dlg, nID);
    ASSERT_NE(w, nullptr) << nID;
    w->setFocus();
    SendKey(w, Qt::Key_A, Qt::ControlModifier);
    SendKey(w, Qt::Key_Delete);
    for (const char* p = text; *p != '\0'; ++p)
        SendKey(w, *p, Qt::NoModifier, QString(QChar(*p)));
}
