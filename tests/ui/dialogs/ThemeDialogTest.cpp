// The theme dialog over a real theme frame, worked through its controls: it
// opens on the element's step name and text with the program's step names
// listed; OK and the two page-name buttons store into the element, refit it
// and add a new step name to the list once, each ending with its own code;
// Cancel changes nothing; the controls hold what the element can keep.
#include "ui/dialogs/ThemeDialog.h"
#include "document/OlvoDoc.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "model/element/ObjectData.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace theme_dialog_test
{

namespace
{

class ThemeDialogTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramDialogs();
        GetProgramSettings().StepNames = {J("S1) 問題把握"), J("S2) 現状分析"), J("S3) 原因追求")};
        // The document's styles give the element its font, to fit by; it
        // copies the program's styles, so it is made once they are read.
        m_doc = std::make_unique<COlvoDoc>();
        ASSERT_TRUE(m_doc->OnNewDocument());
        m_theme = std::make_unique<COlvoObject>(ElementKind::Theme, &m_doc->GetStyleTable());
        m_theme->SetRect(CRect(100, 100, 110, 110));
        m_theme->SetStepName(J("S2) 現状分析"));
        m_theme->SetText(J("在庫を減らす"));
    }

    static int CountOf(const CString& name)
    {
        const std::vector<CString>& names = GetProgramSettings().StepNames;
        return static_cast<int>(
            std::count_if(names.begin(), names.end(), [&](const CString& s) { return std::strcmp(s, name) == 0; }));
    }

    // Types into the combo box's own edit, as the user does.
    static void TypeStepName(CDialog& dlg, const char* utf8)
    {
        auto* pCombo = qobject_cast<QComboBox*>(ItemWidget(dlg, IDC_THEME_STEP_NAME));
        ASSERT_NE(pCombo, nullptr);
        QLineEdit* pEdit = pCombo->lineEdit();
        ASSERT_NE(pEdit, nullptr);
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClick(pEdit, Qt::Key_Delete);
        const QString typed = QString::fromUtf8(utf8);
        if (typed.toLatin1() == QByteArray(utf8))
            QTest::keyClicks(pEdit, typed);
        else
        {
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QCoreApplication::sendEvent(pEdit, &commit);
        }
        PumpPending();
    }

    std::unique_ptr<COlvoDoc> m_doc;
    std::unique_ptr<COlvoObject> m_theme;
};

TEST_F(ThemeDialogTest, OpensOnTheElementWithTheProgramsStepNamesAndTheThemeSelected)
{
    CThemeDialog dlg(*m_theme);
    std::vector<std::string> listed;
    CString strStep, strTheme;
    int nStart = -1, nEnd = -1;
    bool bThemeFocused = false;
    EXPECT_EQ(
        RunModal(dlg,
                 [&] {
                     auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_THEME_STEP_NAME));
                     for (int i = 0; i < pCombo->GetCount(); ++i)
                     {
                         CString item;
                         pCombo->GetLBText(i, item);
                         listed.push_back(U(item));
                     }
                     strStep = ItemText(dlg, IDC_THEME_STEP_NAME);
                     strTheme = ItemText(dlg, IDC_THEME_TEXT);
                     auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_THEME_TEXT));
                     pEdit->GetSel(nStart, nEnd);
                     // The window's focus child (the offscreen window is never active).
                     QWidget* pFocus = dlg.GetWidget()->focusWidget();
                     QWidget* pThemeEdit = ItemWidget(dlg, IDC_THEME_TEXT);
                     bThemeFocused = pFocus != nullptr && (pFocus == pThemeEdit || pThemeEdit->isAncestorOf(pFocus));
                     ASSERT_TRUE(SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/theme-dialog-457.png")));
                     dlg.EndDialog(IDCANCEL);
                 }),
        IDCANCEL);
    EXPECT_EQ(listed, (std::vector<std::string>{"S1) 問題把握", "S2) 現状分析", "S3) 原因追求"}));
    EXPECT_EQ(U(strStep), "S2) 現状分析");
    EXPECT_EQ(U(strTheme), "在庫を減らす");
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, strTheme.GetLength());
    EXPECT_TRUE(bThemeFocused);
}

TEST_F(ThemeDialogTest, EachButtonStoresRefitsAndAddsANewStepNameOnce)
{
    struct Row
    {
        const char* name;
        int button;
        const char* step; // typed, UTF-8
        const char* theme;
        INT_PTR result;
        bool stored;
        int countAfter; // of the typed step name in the program's list
    } rows[] = {
        {"ok_known_step", IDOK, "S1) 問題把握", "在庫を半分に減らす", IDOK, true, 1},
        {"step_to_page_new_step", IDC_THEME_STEP_TO_PAGE, "S13) 振り返り", "月末の棚卸し", IDC_THEME_STEP_TO_PAGE, true,
         1},
        // The same new name again is not added a second time.
        {"theme_to_page_same_step", IDC_THEME_TEXT_TO_PAGE, "S13) 振り返り", "棚卸しを週ごとに", IDC_THEME_TEXT_TO_PAGE,
         true, 1},
        // Compared byte for byte: another case is another name.
        {"case_differs", IDOK, "s1) 問題把握", "在庫", IDOK, true, 1},
        {"cancel", IDCANCEL, "S99) 捨てる", "捨てるテーマ", IDCANCEL, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const CString strStepBefore(m_theme->GetStepName());
        const CString strThemeBefore(m_theme->GetText(false));
        m_theme->SetRect(CRect(100, 100, 110, 110));
        const CRect rcBefore(m_theme->m_ObjectData.Rect);
        const size_t nNamesBefore = GetProgramSettings().StepNames.size();
        CThemeDialog dlg(*m_theme);
        const INT_PTR nResult = RunModal(dlg, [&] {
            TypeStepName(dlg, row.step);
            TypeInto(dlg, IDC_THEME_TEXT, row.theme);
            ClickItem(dlg, row.button);
        });
        EXPECT_EQ(nResult, row.result);
        EXPECT_EQ(CountOf(J(row.step)), row.countAfter);
        if (row.stored)
        {
            EXPECT_EQ(U(m_theme->GetStepName()), row.step);
            EXPECT_EQ(U(m_theme->GetText(false)), row.theme);
            // Refitted to "step theme" from where it stands, as a twin
            // given the same texts fits itself.
            COlvoObject twin(ElementKind::Theme, &m_doc->GetStyleTable());
            twin.SetRect(CRect(100, 100, 110, 110));
            twin.SetStepName(J(row.step));
            twin.SetText(J(row.theme));
            twin.InvalidateBounds();
            twin.FitToContent();
            const CRect rc(m_theme->m_ObjectData.Rect);
            EXPECT_EQ(rc, CRect(twin.m_ObjectData.Rect));
            EXPECT_EQ(rc.TopLeft(), rcBefore.TopLeft());
            EXPECT_NE(rc.Width(), rcBefore.Width());
        }
        else
        {
            EXPECT_STREQ(m_theme->GetStepName(), strStepBefore);
            EXPECT_STREQ(m_theme->GetText(false), strThemeBefore);
            EXPECT_EQ(CRect(m_theme->m_ObjectData.Rect), rcBefore);
            EXPECT_EQ(GetProgramSettings().StepNames.size(), nNamesBefore);
        }
    }
    // The known names kept their places; the new ones came at the end in order.
    const std::vector<CString>& names = GetProgramSettings().StepNames;
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(U(names[3]), "S13) 振り返り");
    EXPECT_EQ(U(names[4]), "s1) 問題把握");
}

TEST_F(ThemeDialogTest, TheControlsHoldWhatTheElementCanKeep)
{
    const std::string longStep(40, 'a');
    const std::string longTheme(300, 'b');
    CThemeDialog dlg(*m_theme);
    CString strStep, strTheme;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           TypeStepName(dlg, longStep.c_str());
                           TypeInto(dlg, IDC_THEME_TEXT, longTheme.c_str());
                           strStep = ItemText(dlg, IDC_THEME_STEP_NAME);
                           strTheme = ItemText(dlg, IDC_THEME_TEXT);
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(strStep.GetLength(), CThemeDialog::kStepNameLimit);
    EXPECT_EQ(strTheme.GetLength(), CThemeDialog::kThemeLimit);
    // The element's field keeps 31 bytes of the 32; the list has all 32.
    EXPECT_EQ(std::string(m_theme->GetStepName()), std::string(31, 'a'));
    EXPECT_EQ(std::string(m_theme->GetText(false)), std::string(255, 'b'));
    EXPECT_EQ(CountOf(CString(std::string(32, 'a').c_str())), 1);
}

TEST_F(ThemeDialogTest, AnEmptyStepNameIsNotAddedToTheList)
{
    EXPECT_FALSE(CThemeDialog::RememberStepName(CString()));
    EXPECT_EQ(GetProgramSettings().StepNames.size(), 3u);
    // A full list takes no more.
    GetProgramSettings().StepNames.resize(MaxStepNames, J("S1) 問題把握"));
    EXPECT_FALSE(CThemeDialog::RememberStepName(J("S14) 追加")));
    EXPECT_EQ(static_cast<int>(GetProgramSettings().StepNames.size()), MaxStepNames);
}

} // namespace

} // namespace theme_dialog_test
