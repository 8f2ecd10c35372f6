// A fixture for the small editors of the property pages: the program's
// settings and dialogs, and a real document whose first page holds the
// elements a test makes.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/ProgramDocumentTest.h"
#include "ui/properties/OlvoPropertySheet.h"

#include <cstring>
#include <memory>
#include <vector>

class CElementDialogTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        // As the program does at its start, so previews draw.
        RegisterKindPainters();
        RegisterProgramDialogs();
        NewDocument();
    }
    void TearDown() override
    {
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        // A sheet opens on the page it last closed on, for the process's
        // life; the next test's sheet starts on its first page.
        COlvoPropertySheet::FreeSheetPageMemory();
        CProgramDocumentTest::TearDown();
    }

    // A fresh document in place of the one there was, for a table's next row.
    void NewDocument()
    {
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        if (m_pDoc->GetPageCount() == 0)
            m_pDoc->InsertPage(0, "page");
    }

    COlvoDoc& Doc() { return *m_pDoc; }

    // A selected element of the kind on the first page, at the rectangle.
    COlvoObject* Add(int nKind, const CRect& rc = CRect(100, 100, 260, 200), bool bSelect = true)
    {
        auto* p = new COlvoObject(nKind, &Doc().GetStyleTable());
        Doc().GetPage(0)->AppendObject(p);
        p->SetRect(rc);
        p->SetSelect(bSelect);
        return p;
    }

    // Every page record's bytes, to see that nothing changed.
    std::vector<BYTE> PageBytes()
    {
        std::vector<BYTE> bytes;
        for (int i = 0; i < Doc().GetPageCount(); ++i)
        {
            const PageRecord& record = Doc().GetPage(i)->GetRecord();
            const auto* p = reinterpret_cast<const BYTE*>(&record);
            bytes.insert(bytes.end(), p, p + sizeof record);
        }
        return bytes;
    }

    // An element's record bytes.
    static std::vector<BYTE> RecordBytes(const COlvoObject& element)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&element.m_ObjectData);
        return std::vector<BYTE>(p, p + sizeof element.m_ObjectData);
    }

    std::unique_ptr<COlvoDoc> m_pDoc;
};
