// What the palette tests share: a scratch data folder with its Parts folder
// and "Parts.cfg" written as text, a stand-in for the diagram view over a
// real document, and a palette in a host window.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "foundation/files/Paths.h"
#include "framework/core/File.h"
#include "framework/win/Wnd.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/CommandRecorder.h"
#include "tests/support/GeometryText.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPalette.h"
#include "ui/parts/PartsPaletteSite.h"

#include <QAbstractItemView>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The view the palette drops into: a window at a screen rectangle over a
// real document; selection and redraws are written down.
class CStandInSite : public CPartsPaletteSite
{
public:
    COlvoDoc* pDoc = nullptr;
    CWnd view;
    bool bDiagram = true;
    CPoint scroll{0, 0};
    int nZoom = 100;
    int nDeselects = 0;
    int nRedraws = 0;
    COlvoObject* pSelected = nullptr;

    bool IsDiagramView() const override { return bDiagram; }
    COlvoDoc* GetDocument() const override { return pDoc; }
    CWnd* GetViewWnd() const override { return const_cast<CWnd*>(&view); }
    CRect GetDrawingRect() const override
    {
        CRect rc;
        view.GetWindowRect(&rc);
        return rc;
    }
    CPoint ScreenToDocument(CPoint pt) const override
    {
        const CRect rc = GetDrawingRect();
        return CPoint((pt.x - rc.left + scroll.x) * 100 / nZoom, (pt.y - rc.top + scroll.y) * 100 / nZoom);
    }
    void DeselectAll() override
    {
        ++nDeselects;
        pSelected = nullptr;
        for (COlvoObject* p = pDoc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            p->SetSelect(false);
    }
    void SelectOne(COlvoObject* pElement) override
    {
        pSelected = pElement;
        pElement->SetSelect(true);
    }
    void Redraw() override { ++nRedraws; }
};

class PaletteTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
        RegisterProgramMenus();
        RegisterKindPainters();
        // The data folder is found once per process: every test starts
        // from an empty Parts folder and no configuration.
        folder = std::filesystem::path(GetPartsFolderPath().GetString());
        config = std::filesystem::path(GetPartsConfigPath().GetString());
        std::filesystem::remove_all(folder);
        std::filesystem::remove(config);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        pPalette.reset();
        if (site.view.GetSafeHwnd() != nullptr)
            site.view.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr)
            host.DestroyWindow();
        doc.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        std::filesystem::remove(config, error);
        CProgramDocumentTest::TearDown();
    }

    // "Parts.cfg" from UTF-8 lines.
    void WriteConfig(const std::vector<std::string>& lines)
    {
        std::ofstream out(config, std::ios::binary);
        for (const std::string& line : lines)
            out << J(line.c_str()).GetString() << "\r\n";
    }
    // A parts file of a header alone, whose elements cannot be read.
    void WriteHeaderOnly(const std::string& file, const std::string& name)
    {
        char header[128] = {};
        const CString strName = J(name.c_str());
        memcpy(header, strName.GetString(), std::min<size_t>(63, static_cast<size_t>(strName.GetLength())));
        const int16_t fields[] = {0x04F0, 1, 40, 30, 3};
        memcpy(header + 64, fields, sizeof fields);
        std::ofstream out(folder / file, std::ios::binary);
        out.write(header, sizeof header);
    }
    // A part of elements of the kinds at their rectangles, written as the
    // program writes parts (each element a record of its own).
    void WritePart(const std::string& file, const std::string& name, const std::vector<std::pair<int, CRect>>& shapes)
    {
        std::vector<std::unique_ptr<COlvoObject>> owned;
        std::vector<COlvoObject*> objects;
        CRect rcUnion(0, 0, 0, 0);
        for (const auto& [nKind, rc] : shapes)
        {
            owned.push_back(std::make_unique<COlvoObject>(nKind, &GetAppStyleTable()));
            owned.back()->SetRect(rc);
            objects.push_back(owned.back().get());
            rcUnion.UnionRect(rcUnion, rc);
        }
        CFile out;
        ASSERT_TRUE(out.Open((folder / file).c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        WritePartsElements(out,
                           MakePartsHeader(J(name.c_str()), static_cast<int>(objects.size()), rcUnion.Width() + 2,
                                           rcUnion.Height() + 2),
                           objects);
        out.Close();
    }
    std::string PathOf(const std::string& file) const { return (folder / file).string(); }

    // A document of one page and the stand-in view beside the palette.
    void MakeDocument()
    {
        doc = std::make_unique<COlvoDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        site.pDoc = doc.get();
        ASSERT_TRUE(
            site.view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(400, 100, 900, 500), nullptr, 0));
    }
    // The palette in a host of the size, with the site active.
    CPartsPalette& MakePalette(CSize size, bool bWithSite = true)
    {
        EXPECT_TRUE(
            host.CreateEx(0, nullptr, "palette host", WS_POPUP | WS_VISIBLE, CRect(CPoint(20, 100), size), nullptr, 0));
        pPalette = std::make_unique<CPartsPalette>();
        if (bWithSite && doc != nullptr)
            pPalette->SetActiveView(&site);
        EXPECT_TRUE(pPalette->Create(WS_VISIBLE, CRect(CPoint(0, 0), size), &host, 1));
        if (bWithSite && doc != nullptr)
            pPalette->SetActiveView(&site);
        return *pPalette;
    }

    // The names of a category's items in list order, as UTF-8.
    static std::vector<std::string> Names(CPartsList* pList)
    {
        std::vector<std::string> names;
        for (int i = 0; i < pList->GetItemCount(); ++i)
            names.push_back(U(pList->GetItemText(i, 0)));
        return names;
    }
    static std::vector<int> Kinds(CPartsList* pList)
    {
        std::vector<int> kinds;
        for (int i = 0; i < pList->GetItemCount(); ++i)
            kinds.push_back(pList->GetItemKind(i));
        return kinds;
    }
    static int ImageOf(CPartsList* pList, int nItem)
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        pList->GetItem(&item);
        return item.iImage;
    }
    // The icon view's viewport and a point in it on the item's icon where
    // the list's own hit test finds the item (the list lays its items out
    // on a timer, so this waits for that).
    static bool FindItemPoint(CPartsList* pList, int nItem, QWidget*& pViewport, QPoint& at)
    {
        QAbstractItemView* pView = nullptr;
        for (auto* p : pList->GetWidget()->findChildren<QAbstractItemView*>())
            if (p->isVisible())
                pView = p;
        if (pView == nullptr)
            return false;
        CPoint pt(-1, -1);
        const bool bFound = PumpUntil([&] {
            CRect rc;
            pList->GetItemRect(nItem, &rc, LVIR_ICON);
            for (int y = rc.top; y < rc.bottom && pt.x < 0; ++y)
                for (int x = rc.left; x < rc.right && pt.x < 0; ++x)
                    if (pList->HitTest(CPoint(x, y)) == nItem)
                        pt = CPoint(x + 2, y + 2);
            return pt.x >= 0;
        });
        pViewport = pView->viewport();
        at = pViewport->mapFrom(pList->GetWidget(), QPoint(pt.x, pt.y));
        return bFound;
    }
    // Types the text into a dialog's control (the edit of a combo box) as
    // the input method commits it, over what it held.
    static void TypeInto(QWidget* pWidget, const char* utf8)
    {
        pWidget->setFocus();
        QWidget* pEdit = pWidget->focusWidget() != nullptr ? pWidget->focusWidget() : pWidget;
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(pEdit, &commit);
    }
    void SaveShot(QWidget* pWidget, const char* pszName)
    {
        ASSERT_TRUE(pWidget->grab().toImage().save(QString(TIVANE_BINARY_DIR "/") + pszName));
    }

    std::filesystem::path folder;
    std::filesystem::path config;
    std::unique_ptr<COlvoDoc> doc;
    CStandInSite site;
    CWnd host;
    std::unique_ptr<CPartsPalette> pPalette;
};
