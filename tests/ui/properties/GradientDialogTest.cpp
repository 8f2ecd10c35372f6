// The gradient dialog over elements on a real document page: the values it
// opens with for one element, a mixed pair or no list; which arrow buttons
// the count and direction allow; the centre moved by clicks; a colour from
// the colour dialog; what OK hands back; and the preview, drawn on copies
// with the centre line inverted, leaving every element as it was.
#include "ui/properties/GradientDialog.h"

#include "framework/win/Button.h"
#include "model/element/OlvoObject.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/ui/properties/ElementDialogTest.h"

#include <QApplication>
#include <QColorDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gradient_dialog_test
{

namespace
{

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNone = CGradientDialog::kNoColor;
constexpr int kArrows[] = {IDC_GRADIENT_UP, IDC_GRADIENT_DOWN, IDC_GRADIENT_LEFT, IDC_GRADIENT_RIGHT};

struct Fill
{
    int nCount;
    std::array<COLORREF, 3> colors;
    int nDirection;
    int x, y;
};

class GradientDialogTest : public CElementDialogTest
{
protected:
    COlvoObject* AddFilled(int nKind, const Fill& fill, const CRect& rc = CRect(100, 100, 260, 200))
    {
        COlvoObject* p = Add(nKind, rc);
        p->SetColorCount(fill.nCount);
        p->SetFillColors(fill.colors[0], fill.colors[1], fill.colors[2]);
        p->SetGradationEffect(fill.nDirection);
        p->SetGradationPos(fill.x, fill.y);
        return p;
    }

    static bool Checked(CDialog& dlg, int nID) { return dlg.IsDlgButtonChecked(nID) == BST_CHECKED; }
    static bool Enabled(CDialog& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    static CColorButton& ColorButton(CDialog& dlg, int nID) { return *static_cast<CColorButton*>(dlg.GetDlgItem(nID)); }
    // Up/Down and Left/Right enabled.
    static std::pair<bool, bool> Arrows(CDialog& dlg)
    {
        EXPECT_EQ(Enabled(dlg, IDC_GRADIENT_UP), Enabled(dlg, IDC_GRADIENT_DOWN));
        EXPECT_EQ(Enabled(dlg, IDC_GRADIENT_LEFT), Enabled(dlg, IDC_GRADIENT_RIGHT));
        return {Enabled(dlg, IDC_GRADIENT_UP), Enabled(dlg, IDC_GRADIENT_LEFT)};
    }
    // The preview as it shows on the screen.
    static QImage Preview(CDialog& dlg)
    {
        QWidget* w = ItemWidget(dlg, IDC_GRADIENT_PREVIEW);
        w->repaint();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// What the dialog opens with, and what OK hands back untouched.
TEST_F(GradientDialogTest, OpensWithTheSelectionsValues)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, Fill>> elements; // selected, in page order
        int nCount;                                 // radio checked: 2, 3, or -1 for none
        std::array<COLORREF, 3> shown;              // swatch colours, kNone: no swatch
        int nDirection;
        std::pair<bool, bool> arrows;
        bool bPlain;
        Fill ok; // what OK hands back
    } rows[] = {
        {"three_colours_left_to_right",
         {{ElementKind::Rectangle, {3, {kRed, kGreen, kBlue}, 1, 10, -20}}},
         3,
         {kRed, kGreen, kBlue},
         1,
         {false, true},
         true,
         {3, {kRed, kGreen, kBlue}, 1, 10, -20}},
        {"one_colour_reads_as_white_and_the_second",
         {{ElementKind::Ellipse, {1, {kRed, kBlue, kGreen}, 0, 0, 0}}},
         2,
         {kWhite, kBlue, kNone},
         0,
         {false, false},
         true,
         {2, {kWhite, kBlue, kNone}, 0, 0, 0}},
        {"two_rectangles_with_different_first_colours",
         {{ElementKind::Rectangle, {2, {kRed, kBlue, kGreen}, 2, 0, 0}},
          {ElementKind::Rectangle, {2, {kGreen, kBlue, kGreen}, 2, 0, 30}}},
         2,
         {kNone, kBlue, kNone},
         2,
         {true, true},
         true,
         {2, {kNone, kBlue, kNone}, 2, 0, CGradientDialog::kMixedPos}},
        {"mixed_count_and_direction",
         {{ElementKind::Rectangle, {2, {kRed, kBlue, kGreen}, 0, 5, 5}},
          {ElementKind::RoundRect, {3, {kRed, kBlue, kGreen}, 1, 5, 5}}},
         -1,
         {kRed, kBlue, kNone},
         -1,
         {false, false},
         true,
         {-1, {kRed, kBlue, kNone}, -1, 5, 5}},
        {"a_card_is_no_plain_shape",
         {{ElementKind::Card, {3, {kRed, kGreen, kBlue}, 2, 0, 0}}},
         3,
         {kRed, kGreen, kBlue},
         2,
         {false, false},
         false,
         {3, {kRed, kGreen, kBlue}, 2, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewDocument();
        for (const auto& [nKind, fill] : row.elements)
            AddFilled(nKind, fill);
        Add(ElementKind::Rectangle, CRect(0, 0, 20, 20), false); // not selected: never counts
        CGradientDialog dlg(Doc().GetFirstObject());
        EXPECT_EQ(dlg.IsPlainShape(), row.bPlain);
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               EXPECT_EQ(Checked(dlg, IDC_GRADIENT_TWO), row.nCount == 2);
                               EXPECT_EQ(Checked(dlg, IDC_GRADIENT_THREE), row.nCount == 3);
                               const int ids[] = {IDC_GRADIENT_COLOR1, IDC_GRADIENT_COLOR2, IDC_GRADIENT_COLOR3};
                               for (int i = 0; i < 3; ++i)
                               {
                                   CColorButton& button = ColorButton(dlg, ids[i]);
                                   EXPECT_EQ(button.IsColorShown(), row.shown[i] != kNone) << i;
                                   if (row.shown[i] != kNone)
                                   {
                                       EXPECT_EQ(button.GetColor(), row.shown[i]) << i;
                                   }
                               }
                               EXPECT_EQ(Checked(dlg, IDC_GRADIENT_VERT), row.nDirection == 0);
                               EXPECT_EQ(Checked(dlg, IDC_GRADIENT_HORZ), row.nDirection == 1);
                               EXPECT_EQ(Checked(dlg, IDC_GRADIENT_CENTRE), row.nDirection == 2);
                               EXPECT_EQ(Arrows(dlg), row.arrows);
                               for (int nID : kArrows)
                                   EXPECT_TRUE(dlg.GetDlgItem(nID)->IsWindowVisible());
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(dlg.m_nColorCount, row.ok.nCount);
        EXPECT_EQ(dlg.m_colors, row.ok.colors);
        EXPECT_EQ(dlg.m_nDirection, row.ok.nDirection);
        EXPECT_EQ(dlg.m_nPosX, row.ok.x);
        EXPECT_EQ(dlg.m_nPosY, row.ok.y);
    }
}

// Without a list: black, white and black, top to bottom, no arrows, the
// preview in their place.
TEST_F(GradientDialogTest, WithoutAListTheArrowsGiveWayToThePreview)
{
    CGradientDialog dlg(nullptr);
    CRect rcPreview, rcArrows;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           for (int nID : kArrows)
                           {
                               EXPECT_FALSE(dlg.GetDlgItem(nID)->IsWindowVisible());
                               CRect rc;
                               dlg.GetDlgItem(nID)->GetWindowRect(&rc);
                               rcArrows.UnionRect(&rcArrows, &rc);
                           }
                           dlg.GetDlgItem(IDC_GRADIENT_PREVIEW)->GetWindowRect(&rcPreview);
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    CRect both;
    both.UnionRect(&rcPreview, &rcArrows);
    EXPECT_EQ(rcPreview, both);
    EXPECT_EQ(dlg.m_nColorCount, 2);
    EXPECT_EQ(dlg.m_colors, (std::array<COLORREF, 3>{RGB(0, 0, 0), kWhite, kNone}));
    EXPECT_EQ(dlg.m_nDirection, 0);
    EXPECT_EQ(dlg.m_nPosX, 0);
    EXPECT_EQ(dlg.m_nPosY, 0);
}

// Which arrows a count and a direction allow, clicked in either order.
TEST_F(GradientDialogTest, CountAndDirectionChooseTheArrows)
{
    struct Row
    {
        int nKind;
        int nCountRadio;
        int nDirectionRadio;
        std::pair<bool, bool> arrows;
    } rows[] = {
        {ElementKind::Rectangle, IDC_GRADIENT_TWO, IDC_GRADIENT_VERT, {false, false}},
        {ElementKind::Rectangle, IDC_GRADIENT_TWO, IDC_GRADIENT_HORZ, {false, false}},
        {ElementKind::Rectangle, IDC_GRADIENT_TWO, IDC_GRADIENT_CENTRE, {true, true}},
        {ElementKind::Rectangle, IDC_GRADIENT_THREE, IDC_GRADIENT_VERT, {true, false}},
        {ElementKind::Rectangle, IDC_GRADIENT_THREE, IDC_GRADIENT_HORZ, {false, true}},
        {ElementKind::Rectangle, IDC_GRADIENT_THREE, IDC_GRADIENT_CENTRE, {true, true}},
        // Two colours on a shape that is not plain: never an arrow.
        {ElementKind::Card, IDC_GRADIENT_TWO, IDC_GRADIENT_VERT, {false, false}},
        {ElementKind::Card, IDC_GRADIENT_TWO, IDC_GRADIENT_HORZ, {false, false}},
        {ElementKind::Card, IDC_GRADIENT_TWO, IDC_GRADIENT_CENTRE, {false, false}},
        {ElementKind::Card, IDC_GRADIENT_THREE, IDC_GRADIENT_VERT, {true, false}},
        {ElementKind::Card, IDC_GRADIENT_THREE, IDC_GRADIENT_HORZ, {false, true}},
        {ElementKind::Card, IDC_GRADIENT_THREE, IDC_GRADIENT_CENTRE, {false, false}},
    };
    for (const Row& row : rows)
    {
        for (bool bCountFirst : {true, false})
        {
            SCOPED_TRACE(::testing::Message() << "kind " << row.nKind << " count " << row.nCountRadio << " direction "
                                              << row.nDirectionRadio << " count first " << bCountFirst);
            NewDocument();
            // Starts from the other count and direction, so each click changes something.
            const int nStartCount = row.nCountRadio == IDC_GRADIENT_TWO ? 3 : 2;
            const int nStartDirection = row.nDirectionRadio == IDC_GRADIENT_VERT ? 1 : 0;
            AddFilled(row.nKind, {nStartCount, {kRed, kGreen, kBlue}, nStartDirection, 0, 0});
            CGradientDialog dlg(Doc().GetFirstObject());
            std::pair<bool, bool> arrows;
            RunModal(dlg, [&] {
                ClickItem(dlg, bCountFirst ? row.nCountRadio : row.nDirectionRadio);
                ClickItem(dlg, bCountFirst ? row.nDirectionRadio : row.nCountRadio);
                arrows = Arrows(dlg);
                dlg.EndDialog(IDCANCEL);
            });
            EXPECT_EQ(arrows, row.arrows);
        }
    }
}

// Clicked arrows move the centre by 5 and stop at 50 either way; a mixed
// centre starts from 0. Mnemonics and keys work the radios.
TEST_F(GradientDialogTest, ArrowsMoveTheCentreWithinItsLimits)
{
    AddFilled(ElementKind::Rectangle, {3, {kRed, kGreen, kBlue}, 2, 45, 0});
    AddFilled(ElementKind::Rectangle, {3, {kRed, kGreen, kBlue}, 2, 45, 10});
    CGradientDialog dlg(Doc().GetFirstObject());
    EXPECT_EQ(dlg.m_nPosY, CGradientDialog::kMixedPos);
    std::vector<int> ys;
    RunModal(dlg, [&] {
        for (int i = 0; i < 11; ++i)
        {
            ClickItem(dlg, IDC_GRADIENT_UP);
            ys.push_back(dlg.GetWorkY());
        }
        for (int i = 0; i < 3; ++i)
            ClickItem(dlg, IDC_GRADIENT_RIGHT);
        // Alt+V: top to bottom, which leaves Left and Right disabled.
        SendKey(ItemWidget(dlg, IDC_GRADIENT_THREE), Qt::Key_V, Qt::AltModifier, QStringLiteral("v"));
        PumpPending();
        EXPECT_TRUE(Checked(dlg, IDC_GRADIENT_VERT));
        EXPECT_EQ(Arrows(dlg), std::make_pair(true, false));
        ClickItem(dlg, IDC_GRADIENT_DOWN);
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(ys, (std::vector<int>{-5, -10, -15, -20, -25, -30, -35, -40, -45, -50, -50}));
    EXPECT_EQ(dlg.m_nPosX, 50);
    EXPECT_EQ(dlg.m_nPosY, -45);
    EXPECT_EQ(dlg.m_nDirection, 0);
}

// A third colour picked in the colour dialog switches to three colours; OK
// hands back the colours whose swatches show.
TEST_F(GradientDialogTest, AColourFromTheColourDialog)
{
    AddFilled(ElementKind::Rectangle, {2, {kRed, kGreen, kNone}, 0, 0, 0});
    CGradientDialog dlg(Doc().GetFirstObject());
    RunModal(dlg, [&] {
        EXPECT_FALSE(ColorButton(dlg, IDC_GRADIENT_COLOR3).IsColorShown());
        // Three colours with colour 3 unset shows no third swatch.
        ClickItem(dlg, IDC_GRADIENT_THREE);
        EXPECT_FALSE(ColorButton(dlg, IDC_GRADIENT_COLOR3).IsColorShown());
        QTimer::singleShot(0, [] {
            if (auto* p = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            {
                p->setCurrentColor(QColor(10, 20, 30));
                p->accept();
            }
        });
        ClickItem(dlg, IDC_GRADIENT_TWO);
        ClickItem(dlg, IDC_GRADIENT_COLOR3);
        PumpPending();
        EXPECT_TRUE(Checked(dlg, IDC_GRADIENT_THREE));
        EXPECT_TRUE(ColorButton(dlg, IDC_GRADIENT_COLOR3).IsColorShown());
        // Back to two: the third colour goes out of the answer.
        ClickItem(dlg, IDC_GRADIENT_TWO);
        ClickItem(dlg, IDC_GRADIENT_THREE);
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(dlg.m_nColorCount, 3);
    EXPECT_EQ(dlg.m_colors, (std::array<COLORREF, 3>{kRed, kGreen, RGB(10, 20, 30)}));
}

// The preview draws a copy: a combination's members take the settings for
// the drawing (the moved centre among them) and are put back; the centre
// line is inverted across the area at the working centre.
TEST_F(GradientDialogTest, PreviewDrawsOnCopiesWithTheCentreLine)
{
    // Tall and narrow, so the preview keeps white margins at its sides.
    COlvoObject* pHead =
        AddFilled(ElementKind::Rectangle, {3, {kRed, kWhite, kBlue}, 0, 0, 0}, CRect(100, 100, 130, 400));
    COlvoObject* pMember =
        AddFilled(ElementKind::Ellipse, {3, {kRed, kWhite, kBlue}, 0, 0, 0}, CRect(140, 100, 170, 400));
    pMember->SetSelect(false);
    pHead->SetCombineNext(pMember);
    const std::vector<BYTE> head = RecordBytes(*pHead);
    const std::vector<BYTE> member = RecordBytes(*pMember);
    CGradientDialog dlg(Doc().GetFirstObject());
    QImage centred, moved;
    RunModal(dlg, [&] {
        centred = Preview(dlg);
        for (int i = 0; i < 4; ++i)
            ClickItem(dlg, IDC_GRADIENT_DOWN);
        moved = Preview(dlg);
        EXPECT_TRUE(SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-gradient.png")));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(RecordBytes(*pHead) == head);
    EXPECT_TRUE(RecordBytes(*pMember) == member);
    ASSERT_FALSE(centred.isNull());
    // The area inside the 2-pixel margin; its white sides turn black on the line.
    const QRect area = centred.rect().adjusted(2, 2, -2, -2);
    auto blackRows = [&](const QImage& image) {
        std::vector<int> rows;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixel(area.left(), y) == qRgb(0, 0, 0) && image.pixel(area.right(), y) == qRgb(0, 0, 0))
                rows.push_back(y);
        return rows;
    };
    EXPECT_EQ(blackRows(centred), std::vector<int>{area.top() + area.height() * 50 / 100});
    EXPECT_EQ(blackRows(moved), std::vector<int>{area.top() + area.height() * 70 / 100});
    // Drawn in its colours: red at the top, blue at the bottom.
    int nRedish = 0, nBluish = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
        {
            const QRgb c = centred.pixel(x, y);
            nRedish += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80 ? 1 : 0;
            nBluish += qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80 ? 1 : 0;
        }
    EXPECT_GT(nRedish, 20);
    EXPECT_GT(nBluish, 20);
}

TEST_F(GradientDialogTest, ScreenshotWithoutAList)
{
    CGradientDialog dlg(nullptr);
    bool bSaved = false;
    RunModal(dlg, [&] {
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-gradient-no-list.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace gradient_dialog_test
