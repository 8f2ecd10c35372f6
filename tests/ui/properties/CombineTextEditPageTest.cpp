// The combination's text page on a real document: the state it opens with
// from the members' bits, what OK writes for each button, and that a
// mixed combination left alone, or Cancel, changes nothing.
#include "ui/properties/CombineTextEditPage.h"

#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/OptionDialogs.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace combine_text_edit_page_test
{

namespace
{

constexpr DWORD kBit = ObjectData::StatusCombineEdit;

class CombineTextEditPageTest : public CFigurePagesTest
{
public:
    using CElementDialogTest::Doc;
    using CElementDialogTest::NewDocument;

    // A rectangle and an ellipse combined, both selected, with the bits.
    void Combine(bool bHead, bool bMember)
    {
        COlvoObject* pHead = Add(ElementKind::Rectangle);
        COlvoObject* pMember = Add(ElementKind::Ellipse, CRect(300, 100, 400, 200));
        pHead->SetCombineNext(pMember);
        pMember->SetCombineHead(pHead);
        pHead->SetStatusBits(kBit, bHead);
        pMember->SetStatusBits(kBit, bMember);
    }

    std::string Bits()
    {
        std::string s;
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            s += p->TestStatusBits(kBit) ? '1' : '0';
        return s;
    }
};

bool Checked(const CDialog& page, int nID)
{
    return page.IsDlgButtonChecked(nID) == BST_CHECKED;
}

} // namespace

TEST_F(CombineTextEditPageTest, OpensWithTheMembersStateAndWritesTheChosenOne)
{
    struct Case
    {
        const char* name;
        bool bHead, bMember;
        // Shown: top-only, all.
        bool bTopShown, bAllShown;
        int nClick; // 0 none
        int nEnd;
        const char* bits;
    };
    const Case cases[] = {
        {"both clear, all chosen", false, false, true, false, IDC_COMBINE_ALL, IDOK, "11"},
        {"both set, top only chosen", true, true, false, true, IDC_COMBINE_TOP_ONLY, IDOK, "00"},
        {"mixed and left alone", true, false, false, false, 0, IDOK, "10"},
        {"mixed, all chosen", false, true, false, false, IDC_COMBINE_ALL, IDOK, "11"},
        {"cancelled", false, false, true, false, IDC_COMBINE_ALL, IDCANCEL, "00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewDocument();
        Combine(c.bHead, c.bMember);
        const INT_PTR nResult = RunPage<CCombineTextEditPage>([&](CCombineTextEditPage& page, CPropertySheet& sheet) {
            EXPECT_FALSE(page.CanResetToStyle());
            EXPECT_EQ(Checked(page, IDC_COMBINE_TOP_ONLY), c.bTopShown);
            EXPECT_EQ(Checked(page, IDC_COMBINE_ALL), c.bAllShown);
            if (c.nClick != 0)
                ClickBox(page, c.nClick);
            if (c.nEnd == IDCANCEL)
                SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/combine-text-edit-page.png");
            ClickItem(sheet, c.nEnd);
        });
        EXPECT_EQ(nResult, c.nEnd);
        EXPECT_EQ(Bits(), c.bits);
    }
}

} // namespace combine_text_edit_page_test
