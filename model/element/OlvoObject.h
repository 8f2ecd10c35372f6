// The one element class: every thing drawn on a page is a COlvoObject whose
// record says what kind it is. Behind the record the element keeps what
// exists only in memory: the links into the page list, the tree and
// combinations, its owned data blocks and its editing state.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/DateTime.h"
#include "framework/core/Geometry.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "model/element/ObjectData.h"

#include <cstddef>
#include <memory>
#include <vector>

class CStyleTable;
class CWnd;

// A file embedded in an element is refused past this size, whether it comes
// from a file the user inserts or from a document's run-coded data: a few
// stored bytes can stand for many, and a document must stay loadable.
inline constexpr ULONGLONG kMaxEmbeddedFileSize = 256ull * 1024 * 1024;

// A file icon's picture as it is stored: the metafile-picture header (mapping
// mode and extents) and the metafile's bytes. One element owns it.
struct FileIconPicture
{
    LONG nMapMode = 0;
    LONG nExtentX = 0;
    LONG nExtentY = 0;
    std::vector<BYTE> bits;
};

class TIVANE_MODULE_API COlvoObject
{
public:
    // Card size and handle size nearly every caller passes.
    static constexpr int DefaultCardChars = 20;
    static constexpr int DefaultCardLines = 4;
    static constexpr int DefaultHandleSize = 8;
    // A table's cell shares are parts of this.
    static constexpr int ShareWhole = 10000;
    // Background of a new 3x3 grid's centre cell.
    static constexpr COLORREF GridCentreBackground = 0x60C0FF;
    static constexpr int GridCellCount = 9;

    // A copy of pSource, or a blank element (all-zero record) when null.
    explicit COlvoObject(const COlvoObject* pSource = nullptr);
    // A new element of kind nKind with that kind's defaults.
    COlvoObject(int nKind, CStyleTable* pStyleTable, int nCardChars = DefaultCardChars,
                int nCardLines = DefaultCardLines, int nHandleSize = DefaultHandleSize, CWnd* pParentWnd = nullptr);
    // An element from a stored record and its inherent data block (may be
    // null). The memo is never taken from a stored record.
    COlvoObject(const ObjectData* pData, const void* pInherentData, int nCardChars = DefaultCardChars,
                int nCardLines = DefaultCardLines, int nHandleSize = DefaultHandleSize);
    ~COlvoObject();

    COlvoObject(const COlvoObject&) = delete;
    COlvoObject& operator=(const COlvoObject&) = delete;

    // Elements live in slots of large blocks, taken and given back one by
    // one; GetPooledCount answers the slots in use.
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n) noexcept;
    static std::size_t GetPooledCount();

    void InitMembers();
    void InitData(const COlvoObject* pSource);
    void CreateKind(int nKind, CStyleTable* pStyleTable, int nCardChars, int nCardLines, int nHandleSize,
                    CWnd* pParentWnd);
    void InitFromRecord(const ObjectData* pData, const void* pInherentData, int nCardChars, int nCardLines,
                        int nHandleSize);
    // Makes the cells of a table or 3x3 grid that has none yet.
    void CreateCells();
    void FreeKindData();
    void SetStyleTable(CStyleTable* pStyleTable);
    void SetHandleSize(int nSize);

    // --- kind ---
    int GetType() const { return m_ObjectData.Type; }
    // Type, except Island for a card heading an open island.
    int GetKind() const;
    // True when the combination rule lets the element answer for itself.
    bool AnswersAlone(bool alone) const;
    bool IsCombined() const { return m_pCombineNext != nullptr || m_pCombineHead != nullptr; }

    bool IsIsland(bool alone = false) const;
    bool IsIslandCard(bool alone = false) const;
    bool IsPlainCard(bool alone = false) const;
    bool IsCard(bool alone = false) const;
    bool IsTheme(bool alone = false) const;
    bool IsNote(bool alone = false) const;
    bool IsThemeCardOrNote(bool alone = false) const;
    bool IsSymbolOrConnector(bool alone = false) const;
    bool IsRelationSymbol(bool alone = false) const;
    bool IsRippleSymbol(bool alone = false) const;
    bool IsPolygonOrPolyline(bool alone = false) const;
    bool IsPolyline(bool alone = false) const;
    bool IsBezierCurve(bool alone = false) const;
    bool IsLine(bool alone = false) const;
    bool IsLineShape(bool alone = false) const;
    bool IsFactorLine(bool alone = false) const;
    bool IsBentLine(bool alone = false) const;
    bool IsArcShape(bool alone = false) const;
    bool IsArc(bool alone = false) const;
    bool HasLineData(bool alone = false) const;
    bool HasLinkedEnds(bool alone = false) const;
    bool IsTextBox(bool alone = false) const;
    bool IsRichTextBox(bool alone = false) const;
    bool IsTextBoxKind(bool alone = false) const;
    bool IsPictureBox(bool alone = false) const;
    bool IsJunctionPoint(bool alone = false) const;
    bool IsWorkCard(bool alone = false) const;
    bool IsManHours(bool alone = false) const;
    bool IsWorkCardOrManHours(bool alone = false) const;
    bool IsFileIcon(bool alone = false) const;
    bool IsBracket(bool alone = false) const;
    bool IsSquareBracket(bool alone = false) const;
    bool IsVerticalBracket(bool alone = false) const;
    bool IsHorizontalBracket(bool alone = false) const;
    bool IsTable(bool alone = false) const;
    bool IsTableCell() const;
    bool ContainsTable() const;
    bool IsGrid(bool alone = false) const;
    bool IsGridCell() const;
    bool IsQRCode(bool alone = false) const;
    bool IsPageView(bool alone = false) const;
    bool IsFrameKind(bool alone = false) const;
    bool IsLineOrSymbol(bool alone = false) const;
    bool IsLinkableLine(bool alone = false) const;
    bool HasArea(bool alone = false) const;
    bool IsResizable() const;
    bool CanEditText() const;
    bool IsHandleAutoLinked(int nHandle) const;
    bool IsFreeLine() const;
    bool IsPlainShape() const;
    bool CanRotate(bool alone = false) const;

    // --- record flag words, ID and animation ---
    void SetStatusBits(DWORD dwBits, bool bSet);
    bool TestStatusBits(DWORD dwBits) const { return (m_ObjectData.Status & dwBits) == dwBits; }
    void SetDeleted(bool bDeleted);
    bool IsDeleted() const;
    void SetTextEditable(bool bEditable) { SetStatusBits(ObjectData::StatusTextLocked, !bEditable); }
    bool IsTextEditable() const { return !TestStatusBits(ObjectData::StatusTextLocked); }
    bool IsHidden() const { return TestStatusBits(ObjectData::StatusHidden); }
    bool IsVisible() const;
    void SetHideOnDoc(BYTE bHide);
    bool IsHiddenOnDoc() const { return m_ObjectData.DiagramStyle.HideOnDoc == 1; }
    int GetGridMode() const { return m_ObjectData.DiagramStyle.GridMode; }
    void SetGridMode(int nMode);
    bool HasParent() const { return m_pParent != nullptr; }
    bool IsCombineTail() const;
    void SetSingleSelect(BYTE bSingle) { m_bSingleSelect = bSingle; }
    BYTE IsSingleSelect() const { return m_bSingleSelect; }
    void SetID(DWORD dwID) { m_ObjectData.ID = dwID; }
    DWORD GetID() const { return m_ObjectData.ID; }
    // The ID of an element that may be null (0 then).
    static DWORD GetIDOf(const COlvoObject* pObject);

    void SetAnimationEffect(int nEffect);
    int GetAnimationEffect() const { return m_ObjectData.Animation.Effect; }
    int GetAnimationConfig() const { return m_ObjectData.Animation.Config; }
    int GetAnimationProperty() const { return m_ObjectData.Animation.Property; }
    int GetAnimationMotion() const { return m_ObjectData.Animation.Motion; }
    int GetAnimationInterval() const { return m_ObjectData.Animation.Interval; }
    bool IsAnimationAuto() const { return m_ObjectData.Animation.Auto == 1; }
    bool HasAnimation() const { return m_ObjectData.Animation.Effect != 0; }
    bool HasAnimationProperty() const;
    bool IsAnimationHiding() const;

    // --- appearance animation in a presentation (model/render/Appearance*.cpp) ---
    // The presentation plays an element's effect one step at a time. pDC
    // shows the page with its window origin at the margin corner; pPage is
    // the page as now shown, without the element (paper-sized, the paper's
    // left-top at its first pixel); pSnapshot, when given, a picture of the
    // element the effects use instead of drawing it; pFinalDC, when given,
    // the page with the element fully drawn. True when the element's
    // appearance is complete; false while text lines remain or when it
    // ended hidden.
    bool PlayAppearanceStep(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                            class CBitmap* pSnapshot, class CDC* pFinalDC);
    // Takes one text step back; false when nothing was left to undo.
    bool StepAppearanceBack(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage);
    // Makes a text animation ready to step back from its end; false when
    // the element has none pending or no text.
    bool PrepareStepBack();
    bool HasPendingAnimation() const;
    // Idle with every text line shown.
    bool IsAnimationAtEnd();
    void ResetAnimation();
    // Not drawn yet in presentation drawing: it waits for its own turn or
    // for its island's.
    bool IsHiddenUntilAnimated() const;
    // Ended by disappearing.
    bool IsAnimationFinished() const;
    // 0 idle, 1 in progress, 2 finished by disappearing.
    int GetAnimationState() const { return m_nAnimStep[0]; }
    // Text lines revealed so far (or still shown when stepping back).
    int GetShownLines() const { return m_nAnimStep[1]; }

    // Where each text line ends across the writing direction (page
    // coordinates at 100 %), for text frames; measured when first asked.
    void RecalcTextLines(int nZoom);
    // That extent at the zoom, plus 1; 0 for other kinds. A line past the
    // last stands for the last.
    int GetTextLineExtent(int nLine, int nZoom);

    // The whole-element effects 2-12 (Effect - 2 indexes them in that
    // order), each with the page as shown and an optional snapshot.
    void PlaySlide(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                   class CBitmap* pSnapshot);
    void PlayCurtain(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                     class CBitmap* pSnapshot);
    void PlayBox(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                 class CBitmap* pSnapshot);
    void PlayWipe(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                  class CBitmap* pSnapshot);
    void PlayFadeIn(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                    class CBitmap* pSnapshot);
    void PlayChecker(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                     class CBitmap* pSnapshot);
    void PlayFlash(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                   class CBitmap* pSnapshot);
    void PlaySpiral(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                    class CBitmap* pSnapshot);
    void PlayRotate(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                    class CBitmap* pSnapshot);
    void PlayZoom(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                  class CBitmap* pSnapshot);
    void PlayLeafFall(class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry, class CBitmap* pPage,
                      class CBitmap* pSnapshot);
    // The text-step effects 2-12 of a text frame revealed in steps: one
    // step (bWholeText: all lines at once) over the page as shown.
    void PlayTextStep(int nEffect, class CDC* pDC, int nZoom, const struct AnimationGeometry& geometry,
                      class CBitmap* pPage, bool bWholeText);

    // Pictures the effects compose with: the image is drawn over black, the
    // mask black over white, both over the update rectangle at the zoom
    // (window origin at its corner). Text steps draw lines nFrom-nTo; with
    // pBand the band of those lines comes back.
    std::unique_ptr<class CBitmapDC> MakeTextStepImage(class CDC* pDC, int nZoom, int nFrom, int nTo, CRect* pBand);
    std::unique_ptr<class CBitmapDC> MakeTextStepMask(class CDC* pDC, int nZoom, int nFrom, int nTo, CRect* pBand);
    std::unique_ptr<class CBitmapDC> MakeAppearanceImage(class CDC* pDC, int nZoom, class CBitmap* pSnapshot);
    std::unique_ptr<class CBitmapDC> MakeAppearanceMask(class CDC* pDC, int nZoom, class CBitmap* pSnapshot);
    // The element with its combination; an island's heading card that is
    // not revealed by text also draws its visible members (with
    // DrawFlag::Presentation, not those waiting for their own turn).
    void DrawForAnimation(class CDC* pDC, int nZoom, DWORD dwFlags, bool bText);

    // --- style blocks ---
    // The block in effect: an open island's title style unless bDiagram,
    // else the diagram style. Never null.
    StyleData* GetStyle(bool bDiagram = false);
    const StyleData* GetStyle(bool bDiagram = false) const;

    // --- attribute accessors ---
    void SetStyleForeground(COLORREF color, bool bDiagram = false) { GetStyle(bDiagram)->Foreground = color; }
    COLORREF GetStyleBackground(bool bDiagram = false) const { return GetStyle(bDiagram)->Background; }
    // The picture's frame animation keeps its own copy of the colour; it is
    // brought along by the picture code.
    // A GIF picture's running animation takes the colour as its background.
    void SetStyleBackground(COLORREF color, bool bDiagram = false);
    int GetTransparentRate() const { return GetStyle()->TransparentRate; }
    void SetTransparentRate(int nRate) { GetStyle()->TransparentRate = nRate; }
    bool IsBackgroundNone() const { return GetStyle()->Background == CLR_NONE; }
    void SetBackgroundNone() { GetStyle()->Background = CLR_NONE; }
    bool HasTransparency(bool alone = false) const;
    bool HasShadow(bool alone = false) const;
    int GetShape() const { return m_ObjectData.DiagramStyle.Shape; }
    int GetPenStyle() const { return m_ObjectData.DiagramStyle.Style; }
    void SetPenStyle(int nStyle) { m_ObjectData.DiagramStyle.Style = nStyle; }

    DWORD GetAutoExpandRaw() const { return m_ObjectData.Property.TextBox.AutoExpand; }
    void SetAutoExpandRaw(DWORD dwValue) { m_ObjectData.Property.TextBox.AutoExpand = dwValue; }
    DWORD GetAutoExpand() const;
    void SetAutoExpand(DWORD dwValue);
    void SetAutoExpandResetSums(DWORD dwValue);

    int GetFigureBrush() const { return m_ObjectData.Property.Figure.Brush; }
    void SetFigureBrush(int nBrush) { m_ObjectData.Property.Figure.Brush = nBrush; }
    int GetFigureWidth() const { return m_ObjectData.Property.Figure.Width; }
    void SetFigureWidth(int nWidth) { m_ObjectData.Property.Figure.Width = nWidth; }
    DWORD GetEditMode() const { return m_ObjectData.Property.Figure.EditMode; }
    bool HasEditMode() const;
    void SetEditMode(DWORD dwMode);
    int GetFigureFontType() const;
    void SetFigureFontType(int nType);

    int GetCardExpand() const { return m_ObjectData.Property.Card.Expand; }
    int GetGroupLineCorrect() const { return m_ObjectData.Property.Card.GroupLineCorrect; }
    void SetGroupLineCorrect(int nValue) { m_ObjectData.Property.Card.GroupLineCorrect = nValue; }
    BOOL GetAutoAdjust() const { return m_ObjectData.Property.Card.AutoAdjust; }
    void SetAutoAdjust(BOOL bValue) { m_ObjectData.Property.Card.AutoAdjust = bValue; }

    BYTE GetRuleLine() const { return m_ObjectData.Property.TextBox.RuleLine; }
    void SetRuleLine(BYTE bValue) { m_ObjectData.Property.TextBox.RuleLine = bValue; }
    bool ShowsRuleLines() const;
    COLORREF GetRuleLineColor() const;
    void SetRuleLineColor(COLORREF color);

    RECT GetTextMargin() const;
    void SetTextMargin(const RECT& rcMargin) { m_ObjectData.Property.TextBox.Margin = rcMargin; }
    RECT GetTextMarginRaw() const { return m_ObjectData.Property.TextBox.Margin; }

    // The list format of a text frame with its control byte shown as "#";
    // false for other kinds. nNumberType takes the number type of the last
    // control byte and is left alone when there is none.
    bool GetListFormat(CString& strFormat, int& nNumberType) const;
    // At most 32 bytes, never half a double-byte character; each "#" becomes
    // the control byte of nNumberType.
    void SetListFormat(const char* pszFormat, int nNumberType);

    bool HasSubColors() const { return m_ObjectData.Property.Figure.SubColorCount > 0; }
    void ClearSubColors() { m_ObjectData.Property.Figure.SubColorCount = 0; }
    int GetColorCount() const { return m_ObjectData.Property.Figure.SubColorCount + 1; }
    void SetColorCount(int nCount) { m_ObjectData.Property.Figure.SubColorCount = nCount - 1; }
    int GetGradationEffect() const { return m_ObjectData.Property.Figure.GradationEffect; }
    void SetGradationEffect(int nEffect) { m_ObjectData.Property.Figure.GradationEffect = nEffect; }
    int GetGradationPosX() const { return m_ObjectData.Property.Figure.GradationPosX; }
    void SetGradationPosX(int x) { m_ObjectData.Property.Figure.GradationPosX = x; }
    int GetGradationPosY() const { return m_ObjectData.Property.Figure.GradationPosY; }
    void SetGradationPosY(int y) { m_ObjectData.Property.Figure.GradationPosY = y; }
    void SetGradationPos(int x, int y)
    {
        SetGradationPosX(x);
        SetGradationPosY(y);
    }
    COLORREF GetFillColor(int i) const;
    void SetFillColor(int i, COLORREF color);
    void SetFillColors(COLORREF c0, COLORREF c1, COLORREF c2);
    COLORREF GetInheritedBackground(int nMode) const;

    int GetRoundCorner(int& x, int& y) const;
    void SetRoundCorner(int nFlag, int x, int y);

    bool IsPictureTiled() const { return TestPictureFlag(PictureBoxProperty::TileTiled); }
    bool IsPictureFlippedHorz() const { return TestPictureFlag(PictureBoxProperty::TileFlipHorz); }
    bool IsPictureFlippedVert() const { return TestPictureFlag(PictureBoxProperty::TileFlipVert); }
    void SetPictureTiled(bool bOn) { SetPictureFlag(PictureBoxProperty::TileTiled, bOn); }
    void SetPictureFlippedHorz(bool bOn) { SetPictureFlag(PictureBoxProperty::TileFlipHorz, bOn); }
    void SetPictureFlippedVert(bool bOn) { SetPictureFlag(PictureBoxProperty::TileFlipVert, bOn); }
    DWORD AddPictureDrawFlags(DWORD dwFlags) const;

    int GetTextDirection() const;
    void SetTextDirection(int nDirection);

    int GetHeightTenths() const;
    void SetHeightTenths(int nTenths);
    // Applies the style named by a resource string from the element's style
    // table (its first entry when the name is absent): a raw copy when bRaw,
    // else merged so that groups changed by hand are kept.
    void SetStyleById(UINT nStringId, BOOL bRaw);
    void SetDocumentStyleById(UINT nStringId, BOOL bRaw);
    void SetAlignment(int nHorz, int nVert);
    void SetCardSizeAndMinimum(int nChars, int nLines);
    // The live cell of a table's entry i; null outside the table.
    COlvoObject* GetTableCell(int i) const;
    TableCellEntry* GetTableEntries() const;
    int GetTableEntryCount() const;
    // Cell i of a 3x3 grid; null when the grid has none.
    COlvoObject* GetGridCell(int i) const;
    // Chains cells through their page-list links, in order and only among
    // themselves (the first without a previous, the last without a next).
    static void ChainCells(COlvoObject* const* ppCells, size_t nCount);

    // --- rectangles, coordinates, moving and resizing (ElementRects.cpp, ElementMove.cpp) ---
    // Rectangles are at zoom nZoom (percent). bInPage asks for page
    // coordinates without the pen; otherwise parent-relative with the pen.
    void SetKind(int nKind) { m_ObjectData.Type = nKind; }
    bool IsSameKind(const COlvoObject& other) const;
    bool HasArcGap() const;
    CRect GetRect(int nZoom, bool bInPage, bool bWithText, bool bWithCombination, bool bUseCache);
    CRect CalcRect(int nZoom, bool bInPage, bool bWithText, bool bUseCache);
    // The outline pen at the zoom, never below 1.
    int GetPenAtZoom(int nZoom) const;
    void InflateForPen(RECT& rc, int nZoom) const;
    CRect GetBodyRect(int nZoom, bool bInPage);
    CRect GetIslandRect(int nZoom, bool bWithTitle, bool bNoShadow);
    CRect GetIslandTitleRect(int nZoom, bool bFitToText);
    // A card's text box, and the box with its frame margin and border, at 100.
    CRect GetCardRect(bool bInPage);
    CRect GetCardOuterRect(bool bInPage);
    CRect GetTextRect(int nZoom);
    CSize GetFigureTextSize() const;
    CRect GetInnerRect() const;
    CRect GetUpdateRect(int nZoom);
    CPoint GetCenter(bool bInPage);
    bool IsParentRelative() const { return IsParentRelativeEx(false); }
    // bIgnoreLinks judges as if neither end were linked.
    bool IsParentRelativeEx(bool bIgnoreLinks) const;
    CPoint GetOriginOffset() const;
    CRect ToPageRect(const RECT& rc) const;
    double GetAngle() const;
    void SetAngle(double dAngle);
    CPoint GetStartPoint(int nZoom, bool bInPage) const;
    CPoint GetEndPoint(int nZoom, bool bInPage) const;
    void SetStartPoint(POINT pt, bool bMakeRelative);
    void SetEndPoint(POINT pt, bool bMakeRelative);
    void FitEndPoints();
    int GetTreeDepth() const;
    int GetDocumentHeight(bool bWithSelf, int nSpacing) const;
    // The point where the ray from the ellipse's centre through pt meets the
    // outline of the ellipse inscribed in rc, as it is rasterised.
    static CPoint ProjectToEllipse(const RECT& rc, POINT pt);
    static bool IsOnEllipse(const RECT& rc, POINT pt);

    // Modifier bits of a drag.
    static constexpr DWORD DragKeepDirection = 0x4;
    static constexpr DWORD DragConstrainAngle = 0x8;
    // One step of a handle drag: the pointer in page coordinates at 100, the
    // step in units, the grid as SnapToGrid takes it.
    struct HandleDrag
    {
        int nHandle = 0;
        POINT ptStart = {0, 0};
        POINT ptNow = {0, 0};
        int dx = 0;
        int dy = 0;
        const RECT* pRect = nullptr;
        int nGridUnit = 0;
        int nGridStep = 0;
        DWORD dwFlags = 0;
        bool bUseRect = false;
        int nLayout = 0;
        bool bFinish = false;
    };
    void OffsetSelf(int dx, int dy);
    void OffsetBy(int dx, int dy);
    void MoveTo(int x, int y);
    void SetPosition(int x, int y) { MoveTo(x, y); }
    void SetBounds(int x, int y, int w, int h);
    void SetRect(const RECT& rc);
    void SetSize(int w, int h);
    void SetContentSize(int w, int h) { SetSize(w, h); }
    // nMode: 0 width, 1 height, 2 both.
    void CopySizeFrom(COlvoObject& other, int nMode);
    void ApplyHandleDrag(const HandleDrag& drag);
    void ResizeByHandle(int nHandle, int dx, int dy, int x, int y, int nGridUnit, int nGridStep, DWORD dwFlags,
                        const RECT* pGroup, bool bUseRect, int nLayout, bool bFinish);

    // --- tree, combination, owners, links, state flags and hyperlink (ElementTree.cpp, ElementFlags.cpp) ---
    COlvoObject* GetNext() const { return m_pNext; }
    COlvoObject* GetPrev() const { return m_pPrev; }
    COlvoObject* GetChild() const { return m_pChild; }
    COlvoObject* GetParent() const { return m_pParent; }
    COlvoObject* GetYounger() const { return m_pYounger; }
    COlvoObject* GetElder() const { return m_pElder; }
    COlvoObject* GetCombinePrev() const { return m_pCombinePrev; }
    COlvoObject* GetOwner() const { return m_pOwner; }
    DWORD GetOwnerID() const { return m_ObjectData.OwnerID; }
    COlvoObject* GetAttachedGrid() const { return m_pAttachedGrid; }
    COlvoObject* GetLinkFromObject() const { return m_pLinkFrom; }
    COlvoObject* GetLinkToObject() const { return m_pLinkTo; }
    DWORD GetLinkFromID() const { return m_ObjectData.Property.Figure.LinkFromID; }
    DWORD GetLinkToID() const { return m_ObjectData.Property.Figure.LinkToID; }
    int GetLinkFromPos() const { return m_ObjectData.Property.Figure.LinkFromPos; }
    int GetLinkToPos() const { return m_ObjectData.Property.Figure.LinkToPos; }
    BOOL GetLinkFromAuto() const { return m_ObjectData.Property.Figure.LinkFromAuto; }
    int GetLinkType() const { return m_ObjectData.Property.Figure.LinkType; }
    int GetLevel() const { return m_ObjectData.Level; }
    int GetGroupingLevel() const { return m_ObjectData.GroupingLevel; }
    // Null for a member answering alone unless bAlone.
    COlvoObject* GetCombineHead(bool bAlone = false) const;
    COlvoObject* GetCombineNext(bool bAlone = false) const;
    COlvoObject* GetCombineFirst();
    COlvoObject* GetCombineLast();
    int GetCombinedCountAfter() const;
    COlvoObject* GetRoot();
    bool IsAncestorOf(const COlvoObject* pOther) const;
    bool IsSameRoot(COlvoObject* pOther);

    // Each setter keeps the pointer and its ID field in step.
    void SetNext(COlvoObject* pObject);
    void SetPrev(COlvoObject* pObject);
    void SetParent(COlvoObject* pObject);
    void SetChild(COlvoObject* pObject);
    void SetElder(COlvoObject* pObject);
    void SetYounger(COlvoObject* pObject);
    // Takes pObject out of this card's children; it keeps its place on the
    // page. False when it is not a child.
    bool RemoveChild(COlvoObject* pObject);
    void SetCombineHead(COlvoObject* pObject) { m_pCombineHead = pObject; }
    void SetAttachedGrid(COlvoObject* pObject) { m_pAttachedGrid = pObject; }
    // Appends pObject to the combination after this element (returns the
    // head), or with null cuts the chain here (returns the old next).
    COlvoObject* SetCombineNext(COlvoObject* pObject);
    void SetOwner(COlvoObject* pObject);

    void SetLinkFromPos(int nPos);
    void SetLinkToPos(int nPos);
    void SetLinkFromAuto(BOOL bAuto);
    void SetLinkToAuto(BOOL bAuto);
    void SetLinkFrom(COlvoObject* pObject, int nPos);
    void SetLinkTo(COlvoObject* pObject, int nPos);
    void SetLinkFromObject(COlvoObject* pObject);
    void SetLinkToObject(COlvoObject* pObject);
    void SetLinkType(int nType, bool bResetAuto);
    // Detaches every line of the page that starts or ends here (with the
    // flag only the unselected ones).
    void DetachLinksTo(bool bOnlyUnselected = false);

    void SetSelect(bool bOn);
    bool IsSelected() const { return m_ObjectData.Select == 1; }
    bool IsInSelectedContainer() const;
    void SetSaucerPageNo(int nIndex) { m_ObjectData.SaucerPageNo = nIndex + 1; }

    // Levels count from the leaves up; a level above 0 picks that numbered
    // style.
    int GetMaxLevel() const;
    void UpdateSiblingLevels();
    void SetLevel(int nLevel) { SetLevels(nLevel, nLevel); }
    void SetLevels(int nLevel, int nGrouping);
    void SetGroupingLevel(int nGrouping);
    // Restores into target the style groups that saved's Modified word marks
    // as changed by hand.
    static void MergeModifiedStyleGroups(StyleData& target, const StyleData& saved);

    // Copies the element (and, when combined, every member after it, each
    // at its own page position) into arr from nIndex on, growing arr; the
    // caller owns the copies. Returns the next free slot.
    int DuplicateCombination(std::vector<COlvoObject*>& arr, int nIndex, bool bDeselectSource);

    COlvoObject* FindOwnedOfKind(int nKind) const;
    COlvoObject* FindWorkCard() const { return FindOwnedOfKind(ElementKind::WorkCard); }
    COlvoObject* FindManHours() const { return FindOwnedOfKind(ElementKind::ManHours); }
    COlvoObject* FindOwnedTextFrame() const { return FindOwnedOfKind(ElementKind::TextBox); }
    bool HasNoIncomingLine() const;
    COlvoObject* FindFilledIsland(COlvoObject* pStart);

    void SetOpen(bool bOpen, bool bSubtree);
    void SetExpanded(bool bExpand, bool bSubtree);
    void OpenToLevel(int nLevel, int nDepth);
    void ExpandToLevel(int nLevel, int nDepth);
    bool IsIslandExpanded() const { return !(m_ObjectData.Status & ObjectData::StatusIslandClosed); }
    bool IsExpanded(bool bWholePath = false) const;
    void SetProtected(bool bOn);
    bool IsProtected() const { return (m_ObjectData.Protect & ObjectData::ProtectSelect) != 0; }
    void SetContentProtected(bool bOn);
    bool IsContentProtected(bool bThisOnly = false) const;
    void SetWizardNew(bool bOn) { SetStatusBits(ObjectData::StatusWizardNew, bOn); }
    bool IsWizardNew() const { return TestStatusBits(ObjectData::StatusWizardNew); }
    void SetWizardModified(bool bOn) { SetStatusBits(ObjectData::StatusWizardModified, bOn); }
    bool IsWizardModified() const { return TestStatusBits(ObjectData::StatusWizardModified); }
    bool HasHyperLink() const { return m_ObjectData.HyperLink[0] != '\0'; }
    bool IsActiveHyperLink() const;
    const char* GetHyperLink() const { return m_ObjectData.HyperLink; }
    // At most 255 bytes, never half a double-byte character.
    void SetHyperLink(const char* pszLink);
    bool IsAutoPlaced() const { return m_ObjectData.Moved == 0; }
    void SetAutoPlaced(bool bOn) { m_ObjectData.Moved = bOn ? 0 : 1; }
    void SetPartID(DWORD dwID) { m_ObjectData.Property.Card.PartID = dwID; }
    DWORD GetPartID() const { return m_ObjectData.Property.Card.PartID; }
    int GetLayerNo() const { return m_ObjectData.LayerNo; }
    void SetMarked() { m_bMarked = 1; }
    void ClearMarked() { m_bMarked = 0; }
    bool IsMarked() const { return m_bMarked != 0; }
    // A curved polygon or polyline answers its Shape value.
    int IsCurveLine() const;
    bool IsLinkType3() const;

    // --- text, style blocks, card metrics and font contexts (ElementText.cpp, ElementStyleBlocks.cpp,
    // CardMetrics.cpp) ---
    // The text and the step name. Returned pointers belong to the element
    // or to a buffer the next call of the same function overwrites.
    void SetText(const char* pszText);
    // With bPrintable, a copy without single-byte control characters.
    const char* GetText(bool bPrintable = false);
    // "%04d: " and the text, for the status bar.
    const char* GetIdLabel();
    // The ID right-aligned in nWidth places filled with chFill (no filling
    // when nWidth is not larger than the digits), ": " and the text, cut
    // whole characters at a time to IdLabelSize - 1 bytes in all.
    static constexpr int IdLabelSize = 256;
    const char* FormatIdLabel(int nWidth, char chFill);
    const char* GetStepName();
    void SetStepName(const char* pszName);
    const char* GetStepNameAndText(bool bPrintable = false);
    // A table's cells: tab between the cells of a row, line feed between rows.
    const char* GetTableText();
    bool HasText();
    // The element whose text this one shows (itself unless it borrows).
    COlvoObject* GetTextOwner();
    // The numbers typed into a predecessor cell, in order, as atoi reads
    // them; a character that starts no number reads as 0 and is dropped whole.
    static std::vector<int> ParsePredecessorNumbers(const char* pszText);

    StyleData* GetDiagramStyle() { return &m_ObjectData.DiagramStyle; }
    StyleData* GetDocumentStyle() { return &m_ObjectData.DocumentStyle; }
    // A card's title block; null for other kinds.
    StyleData* GetTitleStyle();
    // The name of the block GetStyle chooses; null when it has none.
    const char* GetStyleName(bool bDiagram = false);
    // Raw copies overwrite the block whole; otherwise the groups the block
    // marks as changed by hand are kept. False for a null style.
    bool SetStyle(const StyleData* pSource, BOOL bRaw);
    bool SetDiagramStyle(const StyleData* pSource, BOOL bRaw);
    bool SetDocumentStyle(const StyleData* pSource, BOOL bRaw);
    bool SetTitleStyle(const StyleData* pSource, BOOL bRaw);
    // The style table's entry of that name, else its first entry.
    void SetStyleByName(const char* pszName, BOOL bRaw);
    void SetDocumentStyleByName(const char* pszName, BOOL bRaw);
    void ClearTitleBackground();
    // Brings the blocks back in line with the style table after it changed.
    void ReapplyNamedStyles();
    void SetAlignHorz(int nHorz);
    void SetAlignVert(int nVert);
    void GetAlignment(int& nHorz, int& nVert) const;
    int GetAlignHorz() const { return GetStyle()->AlignHorz; }
    // The whole size word: low half the size, high half the width ratio.
    int GetFontSize() const;
    void SetFontSize(int nValue);
    void SetLineWidth(int nWidth) { m_ObjectData.DiagramStyle.Width = static_cast<SHORT>(nWidth); }
    COLORREF GetForeground() const { return m_ObjectData.DiagramStyle.Foreground; }
    void SetForeground(COLORREF color) { m_ObjectData.DiagramStyle.Foreground = color; }
    COLORREF GetBackground() const { return m_ObjectData.DiagramStyle.Background; }
    void SetBackground(COLORREF color) { m_ObjectData.DiagramStyle.Background = color; }
    COLORREF GetTextColor() const { return m_ObjectData.DiagramStyle.TextColor; }
    void SetTextColor(COLORREF color) { m_ObjectData.DiagramStyle.TextColor = color; }
    COLORREF GetTextBackColor() const { return m_ObjectData.DiagramStyle.BackColor; }
    void SetTextBackColor(COLORREF color) { m_ObjectData.DiagramStyle.BackColor = color; }
    int GetDocumentFontSize() const { return m_ObjectData.DocumentStyle.FontSize; }
    COLORREF GetDocumentBackground() const { return m_ObjectData.DocumentStyle.Background; }
    void SetDocumentBackground(COLORREF color) { m_ObjectData.DocumentStyle.Background = color; }

    void SetCharLineCount(int nChars, int nLines);
    void SetCardCharLineCount(int nChars, int nLines) { SetCharLineCount(nChars, nLines); }
    void SetCharLineCountAndMinimum(int nChars, int nLines) { SetCardSizeAndMinimum(nChars, nLines); }
    CSize GetCardCharLineCount() const;
    CSize GetCardMinimumSize() const;
    // Pixel sizes at a zoom percent, from the font size of GetStyle.
    CSize GetCardTextSize(int nZoom) const;
    CSize GetFrameMargin(int nZoom) const;
    int GetLineEndSize(int nZoom) const;

    // Shared font contexts: each call takes one reference, which the caller
    // gives back with ReleaseFontContext. Throws CUserException when the
    // font has no height at the zoom.
    class CFontContext* GetFontContextEx(class CDC* pDC, int nZoom, DWORD dwFlags, int nMaxWidth = 0,
                                         const char* pszText = nullptr, bool bDrawingStyle = true,
                                         int* pFontSize = nullptr);
    class CFontContext* GetFontContext(class CDC* pDC, int nZoom, DWORD dwFlags, bool bDrawingStyle = true);
    // Null when no context can be made.
    class CFontContext* GetScreenFontContext(int nZoom);
    int GetFontHeight();
    static void ReleaseFontContext(class CFontContext* pContext);
    // The "@" face for vertical writing of the record's face.
    CString GetVerticalFaceName(const FontRecord& font);
    // Vertical face names already looked up, with whether a font was found.
    std::vector<std::pair<CString, bool>> m_arrVerticalFaces;

    // --- point lists and rotation (ElementPoints.cpp, ElementRotation.cpp) ---
    // Point lists live in the inherent data block, 8 bytes a point: tenths of
    // a unit in the element's own frame, whole units for an island's outline.
    int GetPointCount() const;
    // Inserts before nIndex, or appends when nIndex is negative or past the
    // end; returns the new count.
    int AddPoint(int x, int y, int nIndex);
    // Removes point nIndex (the last one for any other index); returns the
    // new count. An empty list is left alone.
    int RemovePoint(int nIndex);
    void ClearPoints();
    // Point i in page coordinates at 100; (0, 0) for a list index out of range.
    CPoint GetPoint(int i) const;
    std::vector<CPoint> GetPointsAtZoom(int nZoom, bool bInPage) const;
    CRect RecalcRectFromPoints();
    // Turns a fixed shape into an editable polygon (a polyline for an arc).
    void ConvertToPolygon();
    // A curve's extent as painted (its control points alone do not give it),
    // in the element's frame; also kept in m_rcDisplayPosition.
    CRect CalcDrawnBounds();
    // The correlation symbol's 15 outline points from its half-arrow outline
    // a and the same outline turned by pi, b (7 points each).
    static void MakeCorrelationPoints(const POINT* a, const POINT* b, POINT* pts);

    bool IsRotated(bool alone = false) const;
    bool IsRotateMode(bool alone = false) const;
    void SetRotateMode(bool bOn, bool alone = false);
    bool HasEditablePoints() const;
    bool IsPointEditMode() const;
    void SetPointEditMode(bool bOn, bool alone = false);
    // Turns the element about its centre (or about ptCentre, page
    // coordinates) by the angle the pointer swept from pt0 to pt1.
    void RotateAboutCenter(POINT pt0, POINT pt1);
    void RotateBy(POINT pt0, POINT pt1, POINT ptCentre);
    // (x, y) turned about (cx, cy) by r, each coordinate truncated.
    static CPoint RotatePointAbout(int x, int y, int cx, int cy, double r);

    // --- outline points of rotatable figures (ElementOutlinePoints.cpp) ---
    // Each answers the point count, and with a null buffer only the count.
    // bInPage first moves Rect into page coordinates.
    int GetLineBandPoints(POINT* pts, int nZoom, bool bInPage);
    int GetHexagonPoints(POINT* pts, int nZoom, bool bInPage);
    int GetEllipsePoints(POINT* pts, int nCount, int nZoom, bool bInPage);
    int GetRoundRectPoints(POINT* pts, int nCount, int nZoom, bool bInPage);

    // --- fitting to content (ElementFit.cpp) ---
    // Card Expand: 0 none, 1 characters and lines together, 2 lines only,
    // 3 characters only. Stores the mode and regrows the counts from the
    // minimum until the text fits.
    void SetCardExpand(int nMode);
    // Brings the element back into shape after its text, style or shape
    // changed, then refits every island frame above it.
    void FitToContent();
    void FitThemeToText();
    void FitNoteToText(int nZoom);
    // An island's heading card takes the island's width; with bPropagate
    // the islands above refit too.
    void FitIslandFrame(bool bPropagate);
    void AutoSizeToText();
    void UpdateOleExtent();
    // Drops the cached rectangles of the whole tree the element is in.
    void InvalidateBounds();
    void InvalidateSubtreeBounds();
    void ClearDrawCache();
    // Draws the element fitted into rcTarget (zoom at most 100). It changes
    // the element's geometry and style on the way; bWithBackup puts them
    // back afterwards.
    void DrawPreview(class CDC* pDC, const RECT& rcTarget, bool bOutline, bool bFill, bool bWithBackup);
    // The island tree's refitting operations (ElementTree.cpp). bCentre puts
    // a further child centred under the island.
    void AppendChild(COlvoObject* pObject, bool bCentre);
    // Takes the element out of its island; false when it has no parent.
    bool DetachFromParent();
    // DuplicateCombination, with the first copy taken out of the tree.
    int DuplicateInto(std::vector<COlvoObject*>& arr, int nIndex, bool bDeselectSource);

    // --- connecting lines (ElementLinkLine.cpp) ---
    // Puts a linked line's ends back on the elements they are attached to
    // and, for a routed line, lays its orthogonal route again. Does nothing
    // for a combination member or an element that is not a linkable line.
    void RecalcLinkLine();
    // Where the ray from a through b leaves this element's outline, moved
    // outward along the ray by the outline's pen (page coordinates at 100).
    void GetOutlinePoint(POINT& ptOut, POINT a, POINT b);

    // --- Gantt task cells (ElementGanttCells.cpp) ---
    // A bar's Prev and Next lists hold this many task identifiers.
    static constexpr int MaxGanttLinks = 16;
    // A table whose GanttChart word is 1.
    bool IsGanttChart() const;
    // A cell of such a chart.
    bool IsInGanttChart() const;
    // False only for a Gantt chart's linked role column (a negative role).
    bool IsOrdinaryColumn(int nCol) const;
    // A chart's predecessor column stores no text in its task rows (row 3
    // on): the cell shows the task numbers of its row's predecessors joined
    // with ",", and a text typed into it links the tasks it names. Both answer
    // false and do nothing for any other element.
    bool GetGanttPredecessorText(CString& strText);
    bool SetGanttPredecessorText(const char* pszText);
    // Work cards (kind 28) and man-hours labels (kind 29) keep their plan in
    // the OperationCard block; a Gantt bar cell its task in TermBarProp.
    // Outputs may be null.
    int GetWorkCard(CString* pText, CString* pStepName);
    // Clears the recorded progress; a step name is cut to 31 bytes.
    void SetWorkCard(const char* pszText, int nVolume, const char* pszStepName);
    char* GetStepNameBuffer() { return m_ObjectData.Property.OperationCard.Name; }
    void ClearWorkProgress();
    // The recorded progress; true when progress was recorded.
    bool GetWorkProgress(int& nValue) const;
    void SetWorkProgress(int nValue, bool bExtra);
    void SetOperationID(int nID) { m_ObjectData.Property.OperationCard.OperationID = nID; }
    int GetOperationID() const { return m_ObjectData.Property.OperationCard.OperationID; }
    CString GetTextString();
    // Planned and actual man-hours in tenths, one a line.
    void GetManHours(int* pPlanned, int* pActual);
    void SetManHours(int nPlanned, int nActual, bool bDecimals);
    void SetTermBar(int nType, int nTotal, int nTerm, int nMargin, int nTop, int nPos);
    // Both answer Filler.
    int GetTermBar(int& nType, int& nTotal, int& nTerm, int& nMargin, int& nTop, int& nPos) const;
    int GetTermBarAll(int& nType, int& nTotal, int& nTerm, int& nMargin, int& nTop, int& nPos, int& nPrevCount) const;
    void SetTermBarFiller(int nValue) { m_ObjectData.Property.TermBarProp.Filler = nValue; }

    // --- the element stream (ElementStream.cpp) ---
    // Writes the element and all it owns (record, inherent data, table or
    // grid cells, rich text, file-icon picture, holidays, memo) to the
    // archive, or reads them into a blank element made for the purpose.
    // bPack stores the record and blocks zero-run coded. A damaged stream
    // throws the archive's or the file exception; the caller deletes the
    // half-read element, whose destructor frees what was attached.
    void Serialize(class CArchive& ar, BOOL bPack);

    // --- copies, clones, backups and lookup (ElementCopy.cpp) ---
    // Makes the element a full copy of source: the record and the list, tree,
    // combination, link-end and owner pointers as they stand (the copy starts
    // out linked like the source), with its own copies of the memo, the kind
    // data, the inherent data with a table's cells and the file icon's
    // picture. The blocks the element held before are freed; its borrowed-text
    // and attached-grid pointers, its rich-text box and its backup stay.
    void CopyFrom(const COlvoObject& source);
    // A new element copied from this one; the caller owns it. With bBorrow the
    // copy shows the text this element shows, borrowing from where this one
    // borrows. There are no OLE items here, so bWithOle leaves nothing out.
    COlvoObject* Clone(bool bWithOle, bool bBorrow);
    // Copies of this element and every one after it in the page list, chained
    // in the same order; returns the first, which the caller owns with the
    // rest. With bRelink each copy's owner, tree and combination pointers lead
    // to the copies with the same IDs (none when there is no such copy); link
    // ends and borrowed text still lead to the sources, and without bRelink
    // every copied pointer does.
    COlvoObject* CloneList(bool bWithOle, bool bRelink);
    // A copy of this element and all its descendants (SubtreeCopy.cpp),
    // each deselected, the copies' tree links leading only among the copies.
    // Every copy below the top is appended to pList. Without a list the top
    // copy has no parent and heads an element list of itself and then every
    // descendant copy, depth first, parents before children.
    COlvoObject* CloneSubtree(bool bWithOle, bool bBorrow, std::vector<COlvoObject*>* pList = nullptr);
    // The category the element was last sorted into; SetCategory keeps at
    // most 63 bytes, cut before a double-byte character that would not fit.
    const char* GetCategory() const { return m_ObjectData.Category; }
    void SetCategory(const char* pszCategory);
    // Backs up the element, each later member of its combination and their
    // descendants; calls nest, and only the RestoreBackup that ends the
    // outermost call restores and frees the backups. A shallow backup keeps
    // the record, the link values, the memo and a point list (the element
    // keeps its other blocks throughout); a deep one keeps everything, except
    // that a table keeps its chart's calendar and a 3x3 grid its cells.
    void SaveBackup(bool bDeep);
    void RestoreBackup();
    // The first element with that ID from this one on in the page list; null
    // for ID 0.
    COlvoObject* FindByID(DWORD dwID);

    // --- memory image (clipboard copies; ElementMemory.cpp) ---
    // The byte length SaveToMemory writes.
    size_t GetSaveToMemorySize();
    // Writes the element's image at pDest and returns its length; throws
    // the archive's exception when a rich-text frame cannot give its text.
    size_t SaveToMemory(BYTE* pDest);
    // Fills this freshly made element from an image of at most nAvailable
    // bytes and returns the bytes read. An image that does not fit its bytes
    // throws CArchiveException; an embedded object's file that is not one
    // of ours or cannot be read throws CFileException.
    size_t LoadFromMemory(const BYTE* pSource, size_t nAvailable, CWnd* pView);

    // --- table cells, rows, columns and borders (defined in model/table) ---
    // Cells are addressed by linear index (row x columns + column) or by
    // column and row; lookups outside the table answer null or -1. The
    // operations do not check their arguments beyond that: the commands ask
    // the Can operations first.
    COlvoObject* GetCellAt(int nIndex) const;
    COlvoObject* GetCell(int nCol, int nRow) const;
    void SetCellAt(int nIndex, COlvoObject* pCell);
    // Null for a negative index or one past the entries.
    TableCellEntry* GetCellEntry(int nIndex) const;
    // The first cell in row-major order whose rectangle holds the point
    // (page coordinates at 100); cells of input type 5 only with
    // bIncludeType5. -1 when none.
    int HitTestCell(int x, int y, bool bIncludeType5 = false) const;
    void SelectCell(int nIndex, bool bOn);
    void SelectCellAt(int nCol, int nRow, bool bOn);
    void SelectAllCells(bool bOn);
    bool IsCellSelected(int nIndex) const;
    int GetSelectedCellCount() const;
    // (-1, -1) when there is none.
    void GetFirstSelectedCell(int& nCol, int& nRow) const;
    // The selected cell after (nCol, nRow) in row-major order, in place.
    void GetNextSelectedCell(int& nCol, int& nRow) const;
    // A cell's numeric value in thousandths, truncated: a list cell's value
    // for the entry its text names, else its text read as a number.
    long long GetCellNumber(int nIndex) const;
    long long GetCellNumberAt(int nCol, int nRow) const;
    // On a cell: a horizontal sum adds its row over the columns of its
    // VertSum range, a vertical sum its column over the rows of its HorzSum
    // range (the ranges sit crosswise, as stored documents have them).
    bool IsHorzSum() const { return m_ObjectData.Property.TextBox.HorzSum.Calc != 0; }
    bool IsVertSum() const { return m_ObjectData.Property.TextBox.VertSum.Calc != 0; }
    void SetHorzSum(bool bOn);
    void SetVertSum(bool bOn);
    void GetHorzSumRange(int& nStart, int& nEnd) const;
    void SetHorzSumRange(int nStart, int nEnd);
    void GetVertSumRange(int& nStart, int& nEnd) const;
    void SetVertSumRange(int nStart, int nEnd);
    // On a cell: stores the date and shows it as the cell's text, in its
    // chart's date format within a Gantt chart.
    void SetDateValue(const COleDateTime& date);
    // Protect, the Property block, the style, the input type and a copy of
    // the data block of one cell onto another.
    static void CopyCellProperties(const COlvoObject& from, COlvoObject& to);

    // Interactive resizing keeps the shares of the table being dragged in one
    // array shared by all tables; each move starts again from them.
    void SaveCellSizes();
    void RestoreCellSizes();
    // Drags the boundary before the column (row) of cell nIndex to x (y) in
    // the table's own coordinates; every column (row) keeps 8 units.
    void MoveColumnBoundary(int nIndex, int x);
    void MoveRowBoundary(int nIndex, int y);

    // Merged blocks spread over their columns (rows): afterwards every cell
    // holds its own column's width (row's height). The answer, per linear
    // index, is how many cells the block at that cell covers to the right
    // (below); the join takes it to gather the shares into the block's first
    // cell again.
    std::vector<int> SpreadMergedWidths();
    void JoinMergedWidths(const std::vector<int>& spans);
    std::vector<int> SpreadMergedHeights();
    void JoinMergedHeights(const std::vector<int>& spans);

    // A new row before or after the row of (nCol, nRow), its cells like their
    // neighbours; bGrow makes the table taller by the neighbour row, else the
    // new row has no height yet (the caller gives it one).
    void InsertRow(int nCol, int nRow, bool bBefore, bool bGrow);
    void InsertColumn(int nCol, int nRow, bool bBefore, bool bGrow);
    // Takes out the row (column) of (nCol, nRow); the table shrinks by it.
    void DeleteRow(int nCol, int nRow);
    void DeleteColumn(int nCol, int nRow);
    void SwapRows(int nRowA, int nRowB);
    void SwapColumns(int nColA, int nColB);
    // A Gantt chart's protections; every other table allows everything.
    bool CanInsertRow(int nRow) const;
    bool CanDeleteRow(int nRow) const;
    bool CanInsertColumn(int nCol) const;
    bool CanDeleteColumn(int nCol) const;
    bool CanMoveColumn(int nCol) const;

    // The borders of the grid, as the pointer handling and the Gantt code
    // use them.
    bool FindCell(const COlvoObject& cell, int& nCol, int& nRow) const;
    // Deletes or appends columns, then rows, until the grid is nCols x nRows.
    void ResizeTableGrid(int nCols, int nRows);
    // The cell whose left (top) border lies under the point (page
    // coordinates at 100), as linear indices; -1 each when none. Borders
    // beside cells that cannot be selected count only with bAllowProtected.
    void HitTestCellBorder(POINT pt, bool bAllowProtected, int& nColBorder, int& nRowBorder) const;
    // Within the row (column) of nIndex: the shares of the shown cells
    // before it and of those from it to the end.
    void SumColumnShares(int nIndex, int& nBefore, int& nAfter) const;
    void SumRowShares(int nIndex, int& nBefore, int& nAfter) const;
    // Moves the border left of (above) cell nIndex to nPos units from the
    // inner left (top) edge, keeping every share at least 10; the position
    // applied.
    int MoveCellBorder(bool bColumnBorder, int nIndex, int nPos);

    // --- table layout, sums, merging and splitting (defined in model/table) ---
    // Columns (cx) and rows (cy) of a table.
    CSize GetTableSize() const;
    // Sets the counts and makes the grid hold nCols x nRows cells. Cells of
    // entries past the new count are destroyed, new entries get new cells
    // with no shares; bResetShares splits every row and column evenly. A
    // table not yet placed (ID 0) and without cells only keeps the counts.
    void SetTableSize(int nCols, int nRows, bool bResetShares);
    // Puts a table's cells in place from their shares (and recomputes its
    // sums); bFit then refits the element. True when the table step ran.
    bool UpdateLayout(bool bFit);
    // Writes every sum cell's total into its sum text (m_strText) with the
    // table's FloatPoint decimals: a row sum adds its row over the columns
    // in its VertSum range, a column sum its column over the rows in its
    // HorzSum range (the ranges are stored crosswise).
    void RecalcTableSums();
    // Takes out rows whose height shares are all 0 and columns whose width
    // shares are all 0 (rows, columns, then both again); one row and one
    // column always stay.
    void RemoveEmptyRowsAndColumns();
    void RemoveEmptyRows();
    void RemoveEmptyColumns();
    // True when the selected cells form one rectangle that fits the table's
    // merged blocks.
    bool IsSelectionRectangular() const;
    // More than one cell selected, as a rectangle or a straight run along
    // one row or one column.
    bool CanMergeCells() const;
    // Merges the listed cells (linear indices, in any order) into one block
    // at the first of them in row-major order; false, with nothing changed,
    // when they form neither a rectangle nor a run along one row or column.
    bool MergeCells(const int* pIndices, int nCount);
    // Turns the block at (nCol, nRow) into nCols x nRows cells, inserting the
    // columns and rows it lacks.
    void SplitCells(int nCol, int nRow, int nCols, int nRows);
    // The selection lies in one row (one column); equalising spreads the
    // selected columns' (rows') total evenly over them.
    bool CanEqualizeColumnWidths() const;
    bool CanEqualizeRowHeights() const;
    void EqualizeColumnWidths();
    void EqualizeRowHeights();

    // --- 3x3 association grid (ElementGrid.cpp) ---
    // The sixteen grid operations, in their fixed slot order. They mean
    // something only on a grid (kind 37): on any other element they change
    // nothing and answer false, -1, none or an empty rectangle.
    void SelectGridCell(int i, bool bOn);
    void SelectAllGridCells(bool bOn);
    bool IsGridCellSelected(int i) const;
    int GetFirstSelectedGridCell() const;
    int CountSelectedGridCells() const;
    // The point relative to the grid's top-left corner at zoom 100; -1 when
    // no cell holds it.
    int GridCellFromPoint(POINT pt);
    int HitTestGridCell(int x, int y, int nZoom);
    // Moves the editing to cell i; its editor, or none.
    CWnd* FocusGridCell(int i);
    // (x, y) relative to the grid at the effective editing zoom.
    CWnd* FocusGridCellAtPoint(int x, int y);
    // GetGridCell (slot 9) is with the accessors above.
    void SetGridCell(int i, COlvoObject* pCell);
    void SwapGridCellsLinked(int a, int b);
    void SwapGridCells(int a, int b);
    // Where cell i's satellite lies (or would lie), at zoom 100 in page
    // coordinates.
    CRect GetGridCellRect(int i, bool bIgnoreSatellite);
    // The grid itself for the centre, else cell i's satellite or none.
    COlvoObject* GetGridCellObject(int i) const;
    void PutObjectInGridCell(int i, COlvoObject* pGrid);

    // The operations as one table, slot by slot, for callers that pick an
    // operation by its slot.
    struct GridOperationTable
    {
        void (COlvoObject::*SelectGridCell)(int, bool);
        void (COlvoObject::*SelectAllGridCells)(bool);
        bool (COlvoObject::*IsGridCellSelected)(int) const;
        int (COlvoObject::*GetFirstSelectedGridCell)() const;
        int (COlvoObject::*CountSelectedGridCells)() const;
        int (COlvoObject::*GridCellFromPoint)(POINT);
        int (COlvoObject::*HitTestGridCell)(int, int, int);
        CWnd* (COlvoObject::*FocusGridCell)(int);
        CWnd* (COlvoObject::*FocusGridCellAtPoint)(int, int);
        COlvoObject* (COlvoObject::*GetGridCell)(int) const;
        void (COlvoObject::*SetGridCell)(int, COlvoObject*);
        void (COlvoObject::*SwapGridCellsLinked)(int, int);
        void (COlvoObject::*SwapGridCells)(int, int);
        CRect (COlvoObject::*GetGridCellRect)(int, bool);
        COlvoObject* (COlvoObject::*GetGridCellObject)(int) const;
        void (COlvoObject::*PutObjectInGridCell)(int, COlvoObject*);
    };
    static const GridOperationTable& GetGridOperations();

    // The nine cells; null when the element is no grid or has none.
    COlvoObject* const* GetGridCells() const;
    // Opens the centre cell's editor right after the grid was made and
    // gives it the focus; the editor or none.
    CWnd* BeginGridEdit(CWnd* pView, int nZoom, bool bMagnify);
    // Mirrors this grid's texts into its attached grid.
    void CopyGridTextToAttachedGrid(const char* pszText);
    // A cell editor of this grid closed with its text changed to pszText:
    // carries it to the satellites, the owner and the attached grids.
    void PropagateGridCellText(COlvoObject* pCell, const char* pszText);

    // --- island arrangement, focus moves and other operations (ElementArrange.cpp) ---
    // Lays out the children of an island heading card (affinity layout).
    void ArrangeChildren();
    // Tab and Shift+Tab in a table cell's editor pWnd; false when the key is
    // not taken.
    bool FocusNextCell(CWnd* pWnd);
    bool FocusPreviousCell(CWnd* pWnd);
    // The first eligible cell after nIndex (-1: from the start), or the last
    // one before it (-1: from the end), gets the editing.
    bool FocusCellAfter(CWnd* pWnd, int nIndex);
    bool FocusCellBefore(CWnd* pWnd, int nIndex);
    bool FocusFirstCell();
    bool FocusLastCell();
    // Tab and Shift+Tab between the members of a combination.
    void FocusNextCombined();
    void FocusPreviousCombined();
    // Tab and Shift+Tab in a 3x3 grid cell's editor pWnd.
    void FocusNextGridCell(CWnd* pWnd);
    void FocusPreviousGridCell(CWnd* pWnd);
    // Opens this cell's editor in the current in-place edit; none when it
    // cannot have one.
    CWnd* FocusCellEditor();
    // Draws a file icon's kept picture into rc (a plain rectangle when it
    // has none). There are no OLE items here: a file icon shows its picture.
    void DrawMetafile(class CDC* pDC, const RECT& rc);
    // The document style named after the kind's default style; null when
    // the style table has none of that name.
    struct StyleEntry* GetKindStyle();
    // That entry's FillRequired word; 0 without an entry.
    int GetKindStyleFlag();
    // n characters of the element's font wide (a tab is four of them).
    void SetWidthInChars(int n);
    // Visible leaves below a card; 0 for other kinds unless asked alone.
    int CountLeaves(bool alone);
    // Thickness steps of a closed island's card; 0 when the card has no
    // thickness count.
    int GetLeafRowCount();

    // --- in-place editing (ElementEdit.cpp) ---
    // What the last opened editor recorded, for the whole program: the view,
    // its zoom and the magnify and protected-cells flags. A null view:
    // nothing was ever edited.
    struct EditState
    {
        CWnd* pView = nullptr;
        int nZoom = 100;
        bool bMagnify = false;
        bool bProtectedCells = false;
    };
    static EditState GetEditState();
    static void ResetEditState();
    // 100 when editing is magnified below 100, else the editing zoom.
    static int GetEffectiveEditZoom();
    // Opens the editors (a combination's members too) and focuses the last.
    CWnd* BeginInPlaceEdit(CWnd* pView, int nZoom, bool bMagnify, bool bProtectedCells);
    // This one element's editor, moved by (dx, dy) in view pixels.
    CWnd* CreateInPlaceEditor(CWnd* pView, int nZoom, bool bMagnify, bool bProtectedCells, int dx, int dy,
                              bool bInvalidate);
    // Closes the editors of the element or its combination; true when a
    // text changed.
    bool EndInPlaceEdit();
    bool CloseInPlaceEditor();
    // Stores what the editors hold without closing them.
    void FlushEdit();
    bool IsEditModified();
    bool IsEditing();
    bool IsComposing();
    CWnd* GetEditWindow();
    void SetEditWindow(CWnd* pWnd);
    // Tab and Shift+Tab in the editor pWnd; true when the key was taken.
    bool EditNextField(CWnd* pWnd);
    bool EditPreviousField(CWnd* pWnd);
    // The editing view's DC with its origin at the scroll position (and the
    // magnified displacement); null without a view. Give it back with
    // ReleaseEditDC.
    class CDC* GetEditDC();
    static void ReleaseEditDC(class CDC* pDC);
    void RedrawWhileEditing();
    // A cell of a table being edited: paints itself into the table's editing
    // snapshot, so that what the view shows of the table stays current.
    void PaintIntoEditSnapshot();
    // A table being edited draws itself whole into that snapshot again and
    // shows it: what a cell's change moved elsewhere (a Gantt chart's bars,
    // links and totals) is seen at once.
    void RefreshEditSnapshot();
    // Moves a table's editing to the cell under the point (view
    // coordinates, or element coordinates at nZoom); the editor or none.
    CWnd* FocusCellEditorAtPoint(int x, int y);
    CWnd* FocusCellEditorAt(int x, int y, int nZoom);

    // --- Gantt chart model and calendar (defined in model/gantt) ---
    // Rows 0 and 1 hold the date scale, row 2 the chart's totals; tasks
    // follow, one a row. Role columns are the TableSheet words; a negative
    // role is a hidden column at its absolute value, 0 none.
    static constexpr int GanttFirstTaskRow = 3;
    static constexpr int GanttDateListSize = 16;
    static int GanttRoleColumn(int nRole) { return nRole < 0 ? -nRole : nRole; }
    // The chart's own holiday calendar (null when it has none).
    class CHolidayCalendar* GetGanttCalendar() const;
    // With bByTaskId, nRow is a task ID and is looked up first; null when
    // there is no such row.
    COlvoObject* GetGanttRowCell(int nRow, bool bByTaskId = false) const;
    // The first task row whose column-0 cell has that ID; -1 when none.
    int FindGanttTaskRow(DWORD dwTaskID) const;
    COlvoObject* GetGanttTaskCell(DWORD dwTaskID, int nCol) const;
    // One more than the largest task ID (IDs of -1 passed over); 1 without tasks.
    int GetNextGanttTaskNumber() const;
    // A row counts as a task when its bar cell has a bar or its name cell text.
    bool IsGanttTaskRow(int nRow) const;

    int GetGanttTermUnit() const;
    void SetGanttTermUnit(int nUnit);
    int GetGanttMiddleUnit() const;
    void SetGanttMiddleUnit(int nUnit);
    int GetGanttMiddleFormat() const;
    void SetGanttMiddleFormat(int nFormat);
    int GetGanttSmallUnit() const;
    void SetGanttSmallUnit(int nUnit);
    int GetGanttSmallFormat() const;
    void SetGanttSmallFormat(int nFormat);
    int GetGanttTotalTerm() const;
    void SetGanttTotalTerm(int nTotal);
    void GetGanttDateTypes(int& nDateType, int& nWeekType) const;
    void SetGanttDateTypes(int nDateType, int nWeekType);
    int GetGanttExclusive() const;
    void SetGanttExclusive(int nExclusive);
    // The extra days off and working days (month x 256 + day, 0 empty), for
    // reading and writing in place; GanttDateListSize entries each.
    WORD* GetGanttExclusiveDates();
    WORD* GetGanttInclusiveDates();
    static int GetGanttDateListSize() { return GanttDateListSize; }
    // With bFill, both 0 reads as 0 to 23.
    void GetGanttWorkingHours(int& nStart, int& nEnd, bool bFill) const;
    // Goal type 0: the chart starts on the date; 1: it ends on it.
    void SetGanttGoal(int nType, const COleDateTime& date);
    int GetGanttGoal(COleDateTime& date) const;

    // Turns a new table with its rows and columns into a Gantt chart with a
    // copy of the calendar; the goal date follows from today (GanttToday).
    void InitGanttChart(const class CHolidayCalendar& calendar, int nPersonCol, int nStartCol, int nEndCol,
                        int nTermCol, int nPrevOpeCol, int nAttainCol);

    // Calendar arithmetic on the chart (GanttCalendar.cpp); nothing changes.
    int GetGanttTermDays() const;
    int GetGanttScaleDays() const;
    bool IsGanttHoliday(const COleDateTime& date) const;
    bool IsExcludedHour(int nHour) const;
    // count terms on from start: with bToEnd the last day of the span, else
    // the first day after it.
    COleDateTime AddGanttTerms(const COleDateTime& start, int nCount, bool bToEnd) const;
    // As AddGanttTerms, except that an hour-unit chart steps working days.
    COleDateTime AdvanceGanttDate(const COleDateTime& start, int nCount, bool bToEnd) const;
    // count terms back from end; with bFromEnd, end is the span's last day.
    COleDateTime SubtractGanttTerms(const COleDateTime& end, int nCount, bool bFromEnd) const;
    // Working hours of an hour-unit chart. pCounter, when given, receives
    // nCounterStart plus the hour steps taken, skipped hours included. A day
    // without working hours ends the stepping where it stands.
    COleDateTime AddGanttHours(const COleDateTime& start, int nCount, bool bToEnd, bool bSkipExcluded,
                               int* pCounter = nullptr, int nCounterStart = 0) const;
    COleDateTime SubtractGanttHours(const COleDateTime& end, int nCount) const;
    // The last hour of a span of nCount + 1 working hours from start.
    COleDateTime ClampToWorkingHours(const COleDateTime& start, int nCount) const;
    // The chart's start date; returns its length in scale columns or terms.
    int GetGanttStartDate(COleDateTime& start) const;
    // The latest task end in whole terms.
    int CalcGanttLength() const;
    // The first date t from the chart's start on for which a span of n terms
    // from t does not end before target.
    COleDateTime FindGanttWindowStart(const COleDateTime& target, int n) const;

    // Task links and dates of a bar cell (GanttChart.cpp). On the chart: the
    // bar of row nRow takes the task IDs of the rows listed (at most
    // MaxGanttLinks).
    void SetPrevTasks(int nRow, const int* pRows, int nCount);
    void SetNextTasks(int nRow, const int* pRows, int nCount);
    // On a bar cell: one of its links still names a task row of the chart.
    bool HasPrevTask() const;
    bool HasNextTask() const;
    // On a bar cell: a copy of its record with the task's terms turned into
    // calendar counts, and its dates: pActualStart (Top + Pos), pEarliestStart
    // (Top), pEnd (hour unit only). False for a row without a bar or a chart
    // of no length.
    bool GetTaskSchedule(TermBarProperty& record, COleDateTime* pActualStart, COleDateTime* pEarliestStart,
                         COleDateTime* pEnd) const;

    // --- Gantt date scale (defined in model/gantt) ---
    // The two top cells of the bar column show the chart's calendar: the
    // lower one cell per small unit, the upper one groups of middle units
    // (GanttDateScale.h). Labels are entries of the program's format lists.
    // The format expanded for the date: the framework's date codes first,
    // then the scale's own ones (eras, ten-day periods, weekday kanji,
    // rokuyo, counters from the chart's start and to its end).
    CString ExpandGanttDateFormat(const char* pszFormat, const COleDateTime& date) const;
    // One label formatter per unit: entry nFormat of that unit's list, or a
    // fixed text when the list has no such entry.
    CString FormatGanttHourLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttHalfDayLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttDayLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttWeekLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttTenDayLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttMonthLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttQuarterLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttHalfYearLabel(int nFormat, const COleDateTime& date) const;
    CString FormatGanttYearLabel(int nFormat, const COleDateTime& date) const;
    // The number of terms, of lower cells, the width of a full lower cell and
    // that of the first (partial) one, at 100.
    void GetGanttScaleMetrics(int& nCount, int& nCellCount, int& nWidth, int& nFirst) const;
    // Rebuilds the scale cache when its key changed; false when it was up
    // to date (or the element is no chart).
    bool LayoutGanttScale(int& nCount, int& nCellCount, int& nWidth, int& nFirst);
    // The upper row's label for the group that ends at a lower cell whose
    // upper date is given; false when the middle unit puts none there.
    bool GetGanttMiddleLabel(const COleDateTime& date, bool bLast, CString& strLabel) const;
    // The laid-out lower cells; null before the first layout.
    const struct GanttScaleCache* GetGanttScaleCache() const { return m_pGanttScaleCache.get(); }
    // Dropped with the drawing cache; shared only for its type-erased
    // deleter, so that the element layer need not know the type.
    std::shared_ptr<struct GanttScaleCache> m_pGanttScaleCache;

    // --- Gantt schedule (defined in model/gantt) ---
    // On the chart: the critical-path schedule. The project length goes into
    // TotalTerm and the summary row; every bar gets its slack (Margin),
    // earliest start (Top), delay (Pos) and horizon (Total); then the dates.
    void UpdateGanttTotal();
    // The duration of the task in row nRow plus the longest path of its
    // successors; 0 for a row without a bar cell.
    int GanttLongestPath(int nRow) const;
    // Pushes earliest starts forward along the links, slack left alone.
    void UpdateGanttLinks();
    // Writes the dates, the editability and the task styles into the cells.
    void RecalcGanttSchedule();
    // On a cell that was edited (duration, progress, start or end date).
    void OnGanttCellEdited();
    // On a start or end cell: applies a typed date to its task and moves the
    // linked tasks that it overlaps. False, with nothing changed, for a date
    // outside the cell's date-box range or one no span of the task ends on.
    bool SetGanttTaskDate(const COleDateTime& date);
    // On a predecessor cell: task number nNumber may precede the cell's task.
    bool IsValidGanttPredecessor(int nNumber);
    // On the chart: whether task dwID is reached from task dwOf through the
    // Prev (Next) lists.
    bool IsGanttPredecessorOf(DWORD dwID, DWORD dwOf) const;
    bool IsGanttSuccessorOf(DWORD dwID, DWORD dwOf) const;
    // On the chart: numbers the task rows 1, 2, 3 ...; true when a number
    // changed.
    bool RenumberGanttTasks(bool bRedraw);
    // On a cell of a task row: the range of the date box of its start (end)
    // cell, and the date it shows. False for a row without a bar.
    bool GetTaskStartDate(COleDateTime& current, COleDateTime& earliest, COleDateTime& latest) const;
    bool GetTaskEndDate(COleDateTime& current, COleDateTime& earliest, COleDateTime& latest) const;
    // On the chart: a hidden role column (negative role) keeps no selection.
    void DeselectHiddenGanttColumn(int nRole);

    // --- picture data (ElementPicture.cpp, GifAnimation.cpp) ---
    // Replaces the picture by the image bytes (none: no picture): the data
    // block, Type, and what drawing needs decoded (GIF frames, a PNG's
    // pixels, a bitmap's transparency mask). With bCopy the bytes are
    // copied, else the element takes the block (allocated with new[]).
    void SetPictureData(BYTE* pBytes, DWORD nLength, bool bCopy);
    // The data block and InherentDataSize alone, with the same ownership.
    void SetInherentData(BYTE* pBytes, DWORD nLength, bool bCopy);
    // Decodes what a picture frame's Type asks for from its data block; the
    // stream calls it after reading one. Builds nothing for other kinds.
    void BuildPictureKindData();
    // Builds it when a picture that needs it has none (a copy, say).
    void EnsurePictureKindData();
    // Deletes picture kind data; false when the kind data is not of that
    // family (FreeKindData frees it then).
    bool FreePictureKindData();
    CSize GetPictureSize() const;
    bool IsBitmapPicture() const;
    bool HasBitmapPicture() const { return IsBitmapPicture(); }
    bool IsMetafilePicture() const;
    bool IsGifPicture() const;
    bool IsPngPicture() const;
    // More than one frame and not disabled (bIgnoreDisable: disabled too).
    bool IsAnimatedGif(bool bIgnoreDisable = false) const;
    bool IsAnimationDisabled() const;
    void SetAnimationDisabled(bool bDisable);
    void StopAnimation();
    // Without bForce a selected picture stays stopped.
    void ResumeAnimation(bool bForce);
    void SaveAnimationBackground(class CDC* pDC);
    void SetAnimationWindow(CWnd* pWnd, int xOrigin, int yOrigin);
    // The transparency record of a bitmap picture with a transparent
    // colour; false (and none) otherwise.
    bool BuildTransparencyMask();
    // The decoded state, or null when the picture has none of that kind.
    class CGifAnimation* GetGifAnimation() const;
    class CPngPicture* GetPngPicture() const;
    class CTransparencyMask* GetTransparencyMask() const;
    // Quarter turns are what drawing honours: tenths of a degree, kept in
    // the PictureBox bytes after TransparentColor.
    int GetPictureRotation() const;
    void SetPictureRotation(int nTenths);

    // --- drawing (defined in model/render) ---
    // The one entry every picture of an element goes through: the element at
    // the zoom (percent) with the drawing flags (DrawFlags.h); bContents adds
    // texts, pictures and cells to the shape. pBackdrop is the page's
    // background for transparent pictures, pBackDC the pixels beneath the
    // element for transparency (null: the target itself, except on
    // printers). The style and Property block are rewritten for the drawing
    // mode during the call and always put back. Returns 0.
    int Draw(class CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const struct PageBackdrop* pBackdrop,
             class CDC* pBackDC);
    // Draw, then (unless bAlone) every member combined after this one.
    int DrawCombined(class CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const struct PageBackdrop* pBackdrop,
                     class CDC* pBackDC, bool bAlone);
    // The element with its combination, then its visible children's subtrees
    // above it.
    void DrawWithChildren(class CDC* pDC, int nZoom, DWORD dwFlags, bool bContents,
                          const struct PageBackdrop* pBackdrop, class CDC* pBackDC);
    // The element as the page's list draws it: a member of a filled island
    // only through that island, which draws itself with its children when
    // its own turn comes; any other with its combination.
    void DrawAsPageMember(class CDC* pDC, int nZoom, DWORD dwFlags, bool bContents,
                          const struct PageBackdrop* pBackdrop, class CDC* pBackDC);
    void DrawSubtree(class CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const struct PageBackdrop* pBackdrop,
                     class CDC* pBackDC);
    // A frame-like shape with a scaled style laid into rc (at 100, page
    // coordinates) at the zoom: shadow, fill and outline.
    void DrawShapeWithStyle(class CDC* pDC, const RECT& rc, const struct StyleShapeData& scaled, bool bInclusive,
                            bool bMiddleLine, int nZoom, DWORD dwFlags, class CDC* pBackDC);

    // A figure's own text (with contents, after its shape): along the axis
    // of a line or relation symbol in edit mode, else in its text
    // rectangle. Under DrawFlag::ClippedFigureText a text without colour
    // is drawn again clipped to the outline.
    void DrawFigureText(class CDC* pDC, int nZoom, DWORD dwFlags);
    void DrawTextInFigure(class CDC* pDC, int nZoom, DWORD dwFlags);
    void DrawTextOnAxis(class CDC* pDC, int nZoom, DWORD dwFlags);
    // The area the element covers, in page coordinates at the zoom, grown
    // by nMargin device units; a new region the caller deletes, null for
    // kinds without an area (lines, arcs, curves, brackets) and on failure.
    // bIslandText makes an open island's region its frame band and heading.
    class CRgn* CreateOutlineRegion(int nZoom, int nMargin, bool bIslandText);
    // An island's frame outline moved outward by nOffset (inward when
    // negative); the caller deletes it.
    class CRgn* CreateIslandFrameRegion(int nZoom, int nOffset);
    // The frame shape of text, picture and other frames; for other kinds
    // the outline region without margin.
    class CRgn* CreateShapeRegion(int nZoom);

    // --- islands, notes and work cards (IslandPainters.cpp, IslandOutline.cpp, NotePainter.cpp,
    // WorkCardPainters.cpp, StringInBox.cpp) ---
    // On an island's heading card: the heading text wrapped into the title
    // rectangle (bText), else the title's shape alone; its frame never shows.
    void DrawIslandTitle(class CDC* pDC, int nZoom, DWORD dwFlags, bool bText, class CDC* pBackDC);
    // The frame that follows the island's cards: soft shadow, fill, line and
    // the light stripe of a double line.
    void DrawIslandFrame(class CDC* pDC, int nZoom, DWORD dwFlags);
    CString WrapIslandTitle(class CFontContext* pContext);
    // The island's outline at 100 % (page coordinates with bInPage), nMargin
    // off what it holds, as a closed polygon; answers the point count. With
    // bUseCache it is read from, or stored as, the heading card's data block,
    // which whoever changes the island empties.
    int GetIslandOutline(std::vector<POINT>& points, bool bInPage, int nMargin, bool bUseCache);
    // A note's eight items: names in the Text field, texts in the data
    // block, shown flags and positions in one word. Get answers 8.
    int GetDataInfoItems(char shown[8], CString names[8], CString texts[8], int* pPositions);
    // Only on a note; without positions every position becomes 0.
    void SetDataInfoItems(const char shown[8], const CString names[8], const CString texts[8], const int* pPositions);
    void DrawNote(class CDC* pDC, int nZoom, DWORD dwFlags, bool bText, class CDC* pBackDC);
    // The two columns laid out at 100 % in rc (100 %) and drawn scaled.
    void DrawNoteText(class CDC* pDC, const StyleData& style, const RECT& rc, int nZoom, DWORD dwFlags);
    // The two columns in the document views, laid out at the zoom.
    void DrawDataInfo(class CDC* pDC, const RECT& rc, int nZoom, DWORD dwFlags);
    CSize MeasureDataInfo(class CDC* pDC, int nZoom);
    // The text in the element's text area with its font, alignment,
    // direction and list format; paragraphs nFirst to nLast. True when all
    // were drawn, and for an empty text.
    BYTE DrawStringInBox(class CDC* pDC, const char* pszText, int nZoom, DWORD dwFlags, int nFirst, int nLast);
    // The texts of a work card (title above, man-hours below) and of a
    // man-hours label (its lines from the middle down); the entry draws
    // their frames.
    void DrawWorkCard(class CDC* pDC, int nZoom, DWORD dwFlags);
    void DrawManHoursLabel(class CDC* pDC, int nZoom, DWORD dwFlags);

    // --- cards, theme frames and Gantt chart drawing (CardPainters.cpp, ThemeFramePainter.cpp, MemoMark.cpp,
    // GanttChartPainter.cpp) ---
    // A card's frame, pile or shadow and wrapped text. Without bAtPosition
    // the card's top-left lands on the DC's origin; pPen and pBrush replace
    // the style's. bDrawText also adds the memo mark. The style is read
    // through a copy and never changed.
    void DrawCard(class CDC* pDC, bool bAtPosition, int nZoom, DWORD dwFlags, bool bDrawText, class CDC* pOther,
                  class CPen* pPen, class CBrush* pBrush);
    void DrawThemeFrame(class CDC* pDC, int nZoom, DWORD dwFlags, bool bDrawText, class CDC* pOther);
    // The grey folded-corner mark of an element with a memo, at the top
    // right of pRect (null: the element's rectangle at the zoom); displays
    // only, never printers or metafiles.
    void DrawMemoMark(class CDC* pDC, int nZoom, const RECT* pRect);
    // One line of card text: as wide as its share of nCharsPerLine columns,
    // placed by nAlign (0 left, 1 centre, 2 right, 3 the whole width).
    static void DrawCardLine(class CDC* pDC, class CFontContext* pContext, const char* pszLine, const RECT& rc,
                             int nCharsPerLine, int nAlign);
    // On a Gantt chart: the day columns behind the bars of rows 2 on (rc in
    // page coordinates at 100 for the rows repainted), the two scale cells
    // from their images, the link lines, and all of it after an edit.
    void DrawGanttGrid(class CDC* pDC, int nZoom, DWORD dwFlags);
    void DrawGanttGridRect(class CDC* pDC, const RECT& rc, int nZoom, DWORD dwFlags);
    void DrawGanttHeader(class CDC* pDC, int nZoom, DWORD dwFlags);
    void DrawGanttLinks(class CDC* pDC, int nZoom, DWORD dwFlags);
    void DrawGanttChart(class CDC* pDC, int nZoom);
    // Paints both scale rows into the scale cells' images (m_pDrawCache).
    void DrawGanttScale(int nZoom, DWORD dwFlags);

    // --- hit testing and selection marks ---
    // Points are zoomed page pixels at nZoom (where GetRect answers at that
    // zoom); nTolerance is in pixels. None of them changes the element.
    // The basic test: an island's title, a picture's rectangle, the outline
    // region, or the element painted into the one pixel under the point.
    bool HitTest(int nZoom, int x, int y, int nTolerance);
    // The point lies in the text rectangle grown by the tolerance.
    bool HitTestText(int nZoom, int x, int y, int nTolerance);
    // For an element without fill only its widened outline counts.
    bool HitTestUnfilledOutline(int nZoom, int x, int y, int nTolerance);
    // A click on an element already selected: its bounds, turned band or
    // selection band.
    bool HitTestBounds(int nZoom, int x, int y, int nTolerance);
    // Paints the element in black with lines nWidth pixels wide into the one
    // pixel under the point.
    bool HitTestByPainting(int nZoom, int x, int y, int nWidth);
    // Number of the first hot quadrilateral of the selection shape holding
    // the point, or -1.
    int HitTestHandle(int nZoom, int x, int y, int nTolerance);
    // Rubber-band selection: the element lies wholly inside rc.
    bool IsInsideRect(int nZoom, const RECT& rc);
    // Fills shape (SelectionShape.h); nTolerance is the band width and the
    // side of the handle squares. bTitleOnly matters for islands only.
    void GetSelectionShape(int nZoom, int nTolerance, struct SelectionShape& shape, bool bTitleOnly);
    static void AddHandleSquare(struct SelectionShape& shape, int x, int y);
    // The checkered band and, when bInteractive, the handles; bSecondary
    // draws the band silver.
    void DrawSelectionMarks(class CDC* pDC, int nZoom, int nTolerance, bool bInteractive, bool bSecondary);

    // --- tables, grids, QR codes, text frames and Gantt cells (TablePainters.cpp, GridPainters.cpp,
    // QRCodePainter.cpp, TextFramePainters.cpp, GanttCellPainters.cpp) ---
    // Every shown cell of a table through Draw, in row order; a table without
    // cells gets a plain ruling of rc (page coordinates at 100).
    void DrawTableCells(class CDC* pDC, const RECT& rc, int nZoom, DWORD dwFlags, bool bContents,
                        const struct PageBackdrop* pBackdrop);
    // A light-grey hairline guide round every frameless cell (selection
    // feedback over a table served from its cache).
    void DrawTableGrid(class CDC* pDC, int nZoom);

    // --- rich-text frame ---
    // Owns the frame's box, whose address m_pRichTextBox keeps; set by the
    // rich-text layer (AttachRichTextBox), so the box goes with the element.
    std::shared_ptr<void> m_richTextBoxOwner;

    // The whole record; it is stored byte for byte.
    ObjectData m_ObjectData;

    CStyleTable* m_pStyleTable;
    COlvoObject* m_pPrev;
    COlvoObject* m_pNext;
    COlvoObject* m_pParent;
    COlvoObject* m_pChild;
    COlvoObject* m_pElder;
    COlvoObject* m_pYounger;
    COlvoObject* m_pCombineHead;
    COlvoObject* m_pCombineNext;
    COlvoObject* m_pCombinePrev;
    COlvoObject* m_pLinkFrom;
    COlvoObject* m_pLinkTo;
    COlvoObject* m_pOwner;
    COlvoObject* m_pBorrowed;
    COlvoObject* m_pAttachedGrid;
    BYTE m_bMarked;
    RECT m_rcDisplayPosition;
    BYTE* m_pInherentData;
    // A table's live cells, one per entry of its inherent data (the record's
    // slots do not hold pointers on a 64-bit build).
    std::vector<COlvoObject*> m_tableCells;
    void* m_pKindData;
    int m_nKindDataSize;
    std::unique_ptr<FileIconPicture> m_pFileIconPicture;
    void* m_pRichTextBox;
    POINT m_ptDrawOrigin;
    int m_nHandleSize;
    int m_nCardChars;
    int m_nCardLines;
    CWnd* m_pEditWnd;
    CWnd* m_pActiveEditWnd;
    BYTE m_bEditModified;
    BYTE* m_hMemo;
    BYTE m_bSingleSelect;
    COleDateTime m_dtValue;
    COlvoObject* m_pBackup;
    int m_nBackupDepth;
    // Set on a backup taken deep.
    BYTE m_bDeepBackup;
    CString m_strText;
    int m_nAnimStep[2];
    int m_nThicknessCount;
    std::vector<DWORD> m_arrLineBreaks;
    void* m_pDrawCache;
    int m_nDrawCacheZoom;
    int m_nFocusCol;
    int m_nFocusRow;
    BYTE m_bDisposeCache;
    // A rich-text box's zoom before magnified editing switched it to 100
    // (0: not switched).
    int m_nSavedRichTextZoom;

private:
    bool TestPictureFlag(DWORD dwBit) const;
    void SetPictureFlag(DWORD dwBit, bool bOn);
    bool IsKind(bool alone, int nKind) const { return AnswersAlone(alone) && GetType() == nKind; }
    bool IsKindIn(bool alone, int nFirst, int nLast) const;
    void DeleteTableCells();
    // Frees the table cells, inherent data, memo and kind data the element owns.
    void FreeOwnedBlocks();
    void DeleteGridCells();
};

// True when pszPath names an embedded object's file that one of this user's
// instances wrote for a copy ("FileIconXXXXXXXX.tmp" directly inside an
// instance folder of the user's private folder, no links on the way): the
// only files a pasted image may lead the reader to.
bool IsPastableOleItemPath(const char* pszPath);
// Destroys an element list from pFirst along the next links (a list such
// as CloneSubtree heads, or a copied page chain).
TIVANE_MODULE_API void FreeElementList(COlvoObject* pFirst);

// The Tamble string of the default style of a new element of kind nKind.
UINT GetDefaultStyleId(int nKind);
