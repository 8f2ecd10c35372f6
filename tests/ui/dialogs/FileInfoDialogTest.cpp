// The file-information dialog over a real document: texts typed into its
// edits and the compressed-saving box go into the document's record, survive
// a save and an open, and come back into the dialog; Cancel changes nothing.
#include "ui/dialogs/FileInfoDialog.h"
#include "document/OlvoDoc.h"
#include "framework/win/Button.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"

#include <QInputMethodEvent>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_info_dialog_test
{

namespace
{

// Ties one edit of the dialog to the record member it fills and to a sample text. Typing, checking
// the record and reading the reopened dialog all loop over the same table, so a further edit is
// covered everywhere by adding one entry to it.
struct Field
{
    int nID;
    // A pointer to member, applied to a record as GetDocumentInfo().*f.pText, lets one loop reach
    // every listed text.
    CString DocumentFileInfo::*pText;
    const char* typed;
};

// The table is built on the first call and keeps its order. ShowAndCancel collects texts in that
// order, and the round-trip test pairs them with the fields by index.
const std::vector<Field>& Fields()
{
    static const std::vector<Field> fields{
        {IDC_INFO_THEME, &DocumentFileInfo::m_strTitle, "新製品の企画"},
        {IDC_INFO_SUBJECT, &DocumentFileInfo::m_strSubject, "第2四半期"},
        {IDC_INFO_AUTHOR, &DocumentFileInfo::m_strAuthor, "Sato"},
        {IDC_INFO_MANAGER, &DocumentFileInfo::m_strManager, "鈴木"},
        {IDC_INFO_COMPANY, &DocumentFileInfo::m_strCompany, "ACME 株式会社"},
        {IDC_INFO_CATEGORY, &DocumentFileInfo::m_strCategory, "企画書"},
        {IDC_INFO_KEYWORDS, &DocumentFileInfo::m_strKeywords, "新製品;販売"},
        {IDC_INFO_COMMENTS, &DocumentFileInfo::m_strComments, "一行目"},
    };
    return fields;
}

class FileInfoDialogTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramDialogs();
    }

    // Types the text into the control as the input method commits it.
    static void TypeInto(CDialog& dlg, int nID, const char* utf8, bool bReplace = true)
    {
        QWidget* w = ItemWidget(dlg, nID);
        // A failed assertion here returns from this helper only, and the calling test carries on.
        ASSERT_NE(w, nullptr);
        w->setFocus();
        // Selecting everything makes the commit replace the old text. With bReplace false the text
        // goes in at the caret, which is how the second comment line is added without losing the
        // first.
        if (bReplace)
            dlg.SendDlgItemMessage(nID, EM_SETSEL, 0, -1);
        // The whole string arrives in one event, so Japanese text can be entered although no
        // single key produces it.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(w, &commit);
    }

    // What the view does with the answer.
    static void Apply(COlvoDoc& doc, const CFileInfoDialog& dlg)
    {
        // The dialog is handed just the record and a flag, so the page theme and the file version
        // have to be set on the document afterwards.
        doc.SetPageTheme(doc.GetDocumentInfo().m_strTitle);
        // Version 0 goes with a clear box and any other version with a ticked one. A document
        // already at a nonzero version keeps it, and only 0 is raised to 1.
        if (!dlg.m_bCompress)
            doc.SetFileVersion(0);
        else if (doc.GetFileVersion() == 0)
            doc.SetFileVersion(1);
        doc.SetModified();
    }

    // Holds copies taken while the dialog is open, for comparison after it has closed.
    struct Shown
    {
        std::vector<CString> texts;
        CString strName;
        UINT nCompress = 0;
    };

    static Shown ShowAndCancel(COlvoDoc& doc)
    {
        Shown shown;
        // The box's starting state is derived from the file version, so this also shows whether
        // the version came through the save.
        CFileInfoDialog dlg(&doc.GetDocumentInfo(), doc.GetFileVersion() != 0);
        RunModal(dlg, [&] {
            for (const Field& f : Fields())
            {
                CString text;
                dlg.GetDlgItemText(f.nID, text);
                shown.texts.push_back(text);
            }
            dlg.GetDlgItemText(IDC_INFO_FILE_NAME, shown.strName);
            shown.nCompress = dlg.IsDlgButtonChecked(IDC_INFO_COMPRESS);
            SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-file-info.png"));
            ClickItem(dlg, IDCANCEL);
        });
        return shown;
    }
};

TEST_F(FileInfoDialogTest, TypedTextsAndTheCompressionBoxSurviveASaveAndAnOpen)
{
    // Both passes use this path, so the second saves over the first one's file.
    const std::string path = (scratch.Root() / "info.tvx").string();
    for (bool bCompress : {false, true})
    {
        // The inner scope destroys the first document before the file is opened, so the texts
        // compared later come from the file and not from memory.
        SCOPED_TRACE(bCompress);
        {
            COlvoDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            // The click flips the box from what the document has.
            doc.SetFileVersion(bCompress ? 0 : 1);
            CFileInfoDialog dlg(&doc.GetDocumentInfo(), doc.GetFileVersion() != 0);
            const INT_PTR nResult = RunModal(dlg, [&] {
                for (const Field& f : Fields())
                    TypeInto(dlg, f.nID, f.typed);
                // A second line in the comment.
                QTest::keyClick(ItemWidget(dlg, IDC_INFO_COMMENTS), Qt::Key_Return);
                // Replacing here would select and remove the first line and the line break just
                // typed.
                TypeInto(dlg, IDC_INFO_COMMENTS, "二行目", false);
                ClickItem(dlg, IDC_INFO_COMPRESS); // flips the box
                ClickItem(dlg, IDOK);
            });
            ASSERT_EQ(nResult, IDOK);
            EXPECT_EQ(dlg.m_bCompress, bCompress ? TRUE : FALSE);
            for (const Field& f : Fields())
            {
                // The comment has had a second line added, so it no longer equals its sample text
                // and is checked on its own below, with \r\n between the lines.
                if (f.nID != IDC_INFO_COMMENTS)
                {
                    EXPECT_EQ(doc.GetDocumentInfo().*f.pText, J(f.typed)) << f.nID;
                }
            }
            EXPECT_EQ(doc.GetDocumentInfo().m_strComments, J("一行目\r\n二行目"));
            // Has to come before the save. The version was set to the opposite of what this pass
            // wants, and the click has changed only the dialog's flag so far.
            Apply(doc, dlg);
            EXPECT_EQ(CString(doc.GetPageTheme()), J("新製品の企画"));
            ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        }
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(doc.GetFileVersion() != 0, bCompress);
        EXPECT_EQ(CString(doc.GetPageTheme()), J("新製品の企画"));
        const Shown shown = ShowAndCancel(doc);
        // Stops the test on a size mismatch, before the loop indexes both lists together.
        ASSERT_EQ(shown.texts.size(), Fields().size());
        for (size_t i = 0; i < Fields().size(); ++i)
        {
            const Field& f = Fields()[i];
            EXPECT_EQ(shown.texts[i], f.nID == IDC_INFO_COMMENTS ? J("一行目\r\n二行目") : J(f.typed)) << f.nID;
        }
        EXPECT_EQ(shown.strName, CString(path.c_str()));
        EXPECT_EQ(shown.nCompress, bCompress ? BST_CHECKED : BST_UNCHECKED);
    }
}

TEST_F(FileInfoDialogTest, CancelLeavesTheRecordAsItWas)
{
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // A copy, not a reference, so it keeps the old texts even if the dialog were to write to the
    // record.
    const DocumentFileInfo before = doc.GetDocumentInfo();
    CFileInfoDialog dlg(&doc.GetDocumentInfo(), TRUE);
    const INT_PTR nResult = RunModal(dlg, [&] {
        for (const Field& f : Fields())
            TypeInto(dlg, f.nID, "x");
        ClickItem(dlg, IDC_INFO_COMPRESS);
        // Leaves by the Escape key instead of the Cancel button, and has to give the same
        // IDCANCEL.
        QTest::keyClick(dlg.GetWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    for (const Field& f : Fields())
        EXPECT_EQ(doc.GetDocumentInfo().*f.pText, before.*f.pText) << f.nID;
    // The box was clicked away from its starting TRUE, so TRUE here shows that the click was not
    // carried into the member.
    EXPECT_EQ(dlg.m_bCompress, TRUE);
}

} // namespace

} // namespace file_info_dialog_test
