/*
 * Drives the font chooser dialog through its Qt widgets and checks what it offers, what it starts
 * from and what it hands back. The starting font and flags can be read as soon as a CChooseFont is
 * constructed; the rest needs the dialog running, so RunModal queues an action that fires inside
 * the modal loop. The action finds child widgets by object name, reads or changes them, and must
 * end the dialog with accept or reject, which decides the result DoModal returns.
 */
#include "framework/core/MulDiv.h"
#include "framework/gdi/FontMap.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "ui/controls/ChooseFont.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace font_controls_test
{

namespace
{

class FontControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }

    // DoModal blocks, so the action is queued first and runs once the modal loop turns.
    // GetQtDialog is called when the timer fires, not when it is queued.
    static INT_PTR RunModal(CChooseFont& dlg, const std::function<void(QDialog*)>& action)
    {
        // Context object of both timers: its destruction on return cancels a pending one, so the
        // five-second lambda can't run later with a dangling reference to dlg.
        QObject scope;
        QTimer::singleShot(0, &scope, [&dlg, action] { action(dlg.GetQtDialog()); });
        // A failed ASSERT in the action leaves only the lambda, with the dialog still up; this
        // rejects it so the run ends instead of hanging.
        QTimer::singleShot(5000, &scope, [&dlg] {
            if (dlg.GetQtDialog() != nullptr)
                dlg.GetQtDialog()->reject();
        });
        return dlg.DoModal();
    }

    ProgramStrings m_strings;
};

TEST_F(FontControlsTest, OffersNoVerticalFacesAndNoScriptChoice)
{
    // The machine has vertical faces to leave out.
    const std::vector<CEnumFace> all = EnumerableFaces();
    // Without a vertical face to leave out, the '@' check below would prove nothing.
    ASSERT_TRUE(std::any_of(all.begin(), all.end(), [](const CEnumFace& f) { return f.faceName[0] == '@'; }));

    // The size is in tenths of a point: 105 must show as 10.5.
    CChooseFont dlg(J("ＭＳ ゴシック"), 105, TRUE, FALSE);
    std::vector<std::string> faces;
    std::string sample;
    std::string face;
    std::string size;
    std::string style;
    // Starts at -1 so that an action that stops early can't pass for a count of zero.
    int combos = -1;
    ASSERT_EQ(RunModal(dlg,
                       [&](QDialog* d) {
                           ASSERT_NE(d, nullptr);
                           auto* pFaces = d->findChild<QListWidget*>(QStringLiteral("faceList"));
                           ASSERT_NE(pFaces, nullptr);
                           for (int i = 0; i < pFaces->count(); ++i)
                               faces.push_back(pFaces->item(i)->text().toStdString());
                           sample = d->findChild<QLabel*>(QStringLiteral("sample"))->text().toStdString();
                           face = d->findChild<QLineEdit*>(QStringLiteral("faceEdit"))->text().toStdString();
                           size = d->findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text().toStdString();
                           style = d->findChild<QLineEdit*>(QStringLiteral("styleEdit"))->text().toStdString();
                           combos = 0;
                           for (const QComboBox* pCombo : d->findChildren<QComboBox*>())
                               if (pCombo->objectName() != QStringLiteral("colorCombo"))
                                   ++combos;
                           d->reject();
                       }),
              IDCANCEL);
    ASSERT_FALSE(faces.empty());
    for (const std::string& f : faces)
        EXPECT_NE(f.front(), '@') << f;
    EXPECT_NE(std::find(faces.begin(), faces.end(), "ＭＳ ゴシック"), faces.end());
    // The program's sample text, not the dialog's own.
    EXPECT_EQ(sample, "あア亜Ａｙ　１ ｱｲｳAy124");
    EXPECT_EQ(face, "ＭＳ ゴシック");
    EXPECT_EQ(size, "10.5");
    EXPECT_EQ(style, "太字");
    // No script list: the colour list of the effects is the one combo box.
    EXPECT_EQ(combos, 0);
}

TEST_F(FontControlsTest, StartsFromTheCallersFontAndReadsTheChoiceBack)
{
    struct Row
    {
        const char* action;
        const char* face; // null: none given
        int size;
        BOOL bold;
        BOOL italic;
        const char* startFace;
        LONG startHeight;
        LONG startWeight;
    };
    // Heights are tenths of a point at 96 dots per inch, negative for character height: 105 * 96 /
    // 720 = 14 gives -14, 100 gives -13 after rounding, and the bound of 16380 gives -2184.
    const std::vector<Row> rows = {
        {"a face, 10.5 points, bold", "ＭＳ 明朝", 105, TRUE, FALSE, "ＭＳ 明朝", -MulDiv(105, 96, 720), FW_BOLD},
        {"size 0 is 10 points", "ＭＳ 明朝", 0, FALSE, TRUE, "ＭＳ 明朝", -MulDiv(100, 96, 720), FW_NORMAL},
        {"no face: the default normal font", nullptr, 120, FALSE, FALSE, "ＭＳ Ｐゴシック", -16, FW_NORMAL},
        {"an empty face: the default normal font", "", 120, FALSE, FALSE, "ＭＳ Ｐゴシック", -16, FW_NORMAL},
        {"a size beyond any font is bounded", "ＭＳ 明朝", 2000000000, FALSE, FALSE, "ＭＳ 明朝",
         -MulDiv(16380, 96, 720), FW_NORMAL},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        const CString face = row.face != nullptr ? J(row.face) : CString();
        // The pointer goes into face, a named string that outlives the dialog of this pass.
        CChooseFont dlg(row.face != nullptr ? static_cast<LPCSTR>(face) : nullptr, row.size, row.bold, row.italic);
        const LOGFONT& lf = dlg.GetStartFont();
        EXPECT_EQ(U(CString(lf.lfFaceName)), row.startFace);
        EXPECT_EQ(lf.lfHeight, row.startHeight);
        EXPECT_EQ(lf.lfWeight, row.startWeight);
        EXPECT_EQ(lf.lfItalic != 0, row.italic != FALSE);
        // Compared whole, so an extra flag fails as a missing one does.
        EXPECT_EQ(dlg.m_cf.Flags,
                  CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOOEMFONTS | CF_SCALABLEONLY);
    }

    // The user picks 12 points, bold italic; the caller reads it back.
    CChooseFont dlg(J("ＭＳ ゴシック"), 100, FALSE, FALSE);
    ASSERT_EQ(RunModal(dlg,
                       [](QDialog* d) {
                           auto* pSizes = d->findChild<QListWidget*>(QStringLiteral("sizeList"));
                           // front() needs a match, so the size list must hold an exact "12".
                           pSizes->setCurrentItem(pSizes->findItems(QStringLiteral("12"), Qt::MatchExactly).front());
                           d->findChild<QListWidget*>(QStringLiteral("styleList"))->setCurrentRow(3);
                           d->accept();
                       }),
              IDOK);
    EXPECT_EQ(U(dlg.GetFaceName()), "ＭＳ ゴシック");
    EXPECT_EQ(dlg.GetSize(), 120);
    EXPECT_EQ(dlg.GetWeight(), 700);
    EXPECT_TRUE(dlg.IsItalic());
}

} // namespace

} // namespace font_controls_test
