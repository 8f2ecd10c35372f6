// The diagram conversions: islands (an affinity diagram), a tree diagram
// (text frames joined left to right by connecting lines) and a
// cause-and-effect diagram (a theme frame at the right end of a spine with
// bones above and below) redrawn as one another. A conversion only reads its
// source; it builds new elements on a target document's current page. Where
// the target page comes from (the placement) is the view's business.
//
// Every walk here is iterative and visits each element once; a structure
// that reaches an element twice (a cycle, two paths, an owner cycle in a
// damaged file) is refused before anything changes.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>
#include <vector>

class COlvoDoc;
class COlvoObject;
class COlvoPage;
struct CEditContext;

// Undo name of a conversion, its refusal, and the suffixes of the result's
// page name (or of the new document's title).
constexpr UINT kUndoConvertDiagram = 40490;
constexpr UINT kMsgTreeNotConvertible = 40502;
constexpr UINT kSuffixIslands = 40451;
constexpr UINT kSuffixTree = 40452;
constexpr UINT kSuffixCauseEffect = 40453;

// Style names of the cause-and-effect diagram's parts.
constexpr UINT kStyleTheme = 40009;
constexpr UINT kStyleSpine = 40329;
constexpr UINT kStyleBone = 40330;
constexpr UINT kStyleMainLabel = 40160;
constexpr UINT kStyleSubLabel = 40161;

// The conversion dialogs' templates.
constexpr UINT kDialogConvertPlain = 853;
constexpr UINT kDialogConvertWrap = 949;
constexpr UINT kDialogConvertTree = 871;

enum class DiagramConversion
{
    IslandToTree,
    IslandToCauseEffect,
    TreeToIslands,
    TreeToCauseEffect,
    CauseEffectToIslands,
    CauseEffectToTree,
};

enum class DiagramMethod
{
    Islands,
    Tree,
    CauseEffect,
};

// The conversion a command stands for; false for any other command.
bool ConversionOfCommand(UINT nID, DiagramConversion& conv);
DiagramMethod SourceMethod(DiagramConversion conv);
DiagramMethod ResultMethod(DiagramConversion conv);
// The dialog that asks where the result goes, and the result's suffix.
UINT ConversionDialog(DiagramConversion conv);
UINT ConversionSuffix(DiagramConversion conv);

// The update rule: exactly one element is selected and it is
//   islands: a card heading an open island, or a theme frame;
//   tree: not a junction point, and a visible element with linked ends
//         starts at it;
//   cause-and-effect: a factor line.
bool CanConvertDiagram(const CEditContext& c, DiagramConversion conv);

// Whether the source can be converted: false when the walk of its
// structure reaches an element twice (for a tree: through a cycle or two
// paths; for the others only a damaged file does that).
bool IsConvertibleSource(COlvoPage& page, COlvoObject& source, DiagramConversion conv);

// What the placement dialogs answer besides the placement: the characters
// per line the node texts wrap at (0: none) and, for a tree, whether every
// text frame of a level gets that level's width.
struct CConversionSettings
{
    int nWrap = 0;
    bool bUniform = false;
};

// Where new elements go: appended to the document's current page. The
// factory makes an element of a kind the way the target view makes one
// (null: a plain element over the document's style table).
class CConversionTarget
{
public:
    using Factory = std::function<COlvoObject*(int nKind)>;
    explicit CConversionTarget(COlvoDoc& doc, Factory factory = nullptr);

    COlvoDoc& Doc() { return m_doc; }
    COlvoPage& Page();
    // A new element of the kind on the page.
    COlvoObject* Create(int nKind);
    const std::vector<COlvoObject*>& Created() const { return m_created; }
    // The element that becomes the view's current element.
    COlvoObject* GetCurrent() const { return m_pCurrent; }
    void SetCurrent(COlvoObject* p) { m_pCurrent = p; }

private:
    COlvoDoc& m_doc;
    Factory m_factory;
    std::vector<COlvoObject*> m_created;
    COlvoObject* m_pCurrent = nullptr;
};

// The text the result's page is named after: the source element's text;
// from a factor line its label's, else the page's first visible theme
// frame's, else the document's title.
CString ConversionSourceText(COlvoDoc& doc, COlvoPage& page, COlvoObject& source, DiagramConversion conv);

// A node's text: the element's printable text, wrapped at nWrap columns in
// its own font when nWrap > 0, trailing white space trimmed.
CString ConversionNodeText(COlvoObject& element, int nWrap);

// Builds the result from the source (on sourcePage of sourceDoc) on the
// target's page. The source is only read. The view clears the selection,
// prepares the page and records the undo step before.
void BuildConversion(COlvoDoc& sourceDoc, COlvoPage& sourcePage, COlvoObject& source, DiagramConversion conv,
                     const CConversionSettings& settings, CConversionTarget& target);

// A bone of a cause-and-effect diagram: a factor line owned by pParent
// starting at (x, y), with its label. Direction 0 slants up, 1 down, 2 runs
// right and 3 left; length is signed.
COlvoObject* AddFactorBone(CConversionTarget& target, COlvoObject* pParent, const CString& strText, int x, int y,
                           int nLength, int nDirection, bool bMain);
