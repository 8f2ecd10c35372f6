// The one element class: every thing drawn on a page is a COlvoObject whose
// record says what kind it is. Behind the record the element keeps what
// exists only in memory: the links into the page list, the tree and
// combinations, its owned data blocks and its editing state.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/DateTime.h"
#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "model/element/ObjectData.h"

#include <memory>
#include <vector>

class CStyleTable;
class CWnd;

// A file icon's picture as it is stored: the metafile-picture header (mapping
// mode and extents) and the metafile's bytes. One element owns it.
struct FileIconPicture
{
    LONG nMapMode = 0;
    LONG nExtentX = 0;
    LONG nExtentY = 0;
    std::vector<BYTE> bits;
};

class COlvoObject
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
    void SetStyleBackground(COLORREF color, bool bDiagram = false) { GetStyle(bDiagram)->Background = color; }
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
    // A chart's predecessor column stores no text in its task rows (row 3
    // on): the cell shows the task numbers of its row's predecessors joined
    // with ",", and a text typed into it links the tasks it names. Both answer
    // false and do nothing for any other element.
    bool GetGanttPredecessorText(CString& strText);
    bool SetGanttPredecessorText(const char* pszText);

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
    void DrawSubtree(class CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const struct PageBackdrop* pBackdrop,
                     class CDC* pBackDC);
    // A frame-like shape with a scaled style laid into rc (at 100, page
    // coordinates) at the zoom: shadow, fill and outline.
    void DrawShapeWithStyle(class CDC* pDC, const RECT& rc, const struct StyleShapeData& scaled, bool bInclusive,
                            bool bMiddleLine, int nZoom, DWORD dwFlags, class CDC* pBackDC);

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

// The Tamble string of the default style of a new element of kind nKind.
UINT GetDefaultStyleId(int nKind);
