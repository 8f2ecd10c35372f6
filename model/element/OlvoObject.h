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

#include <vector>

class CStyleTable;
class CWnd;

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
    void* m_hFileIconPicture;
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
    void ApplyStyleById(StyleData& target, UINT nStringId, BOOL bRaw);
    void DeleteTableCells();
    void DeleteGridCells();
};

// The Tamble string of the default style of a new element of kind nKind.
UINT GetDefaultStyleId(int nKind);
