// Test pages for the property sheets: one page per element page kind, on a
// small template whose caption (the tab title) is the kind's name, made
// through the factory registry as the real pages are. Whether a kind's page
// can reset to a style is set per test; every page notes what it was reset to.
#pragma once

#include "framework/win/DialogTemplate.h"
#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/PropertyPageFactory.h"

#include <array>
#include <iterator>
#include <utility>
#include <vector>

// Each kind's name, which is also its test page's tab title.
inline constexpr const char* kKindNames[] = {
    "GanttChartProperty", "GanttChartOperation", "FrameConfig",     "FigureConfig",      "CardConfig",
    "GroupConfig",        "LineConfig",          "InfluenceMark",   "BracketConfig",     "MultiFigureConfig",
    "FigureFont",         "ThemeBoxText",        "RichTextBoxFont", "TableSheetFont",    "TextAlign",
    "CardAlign",          "TitleAlign",          "DataInfoAlign",   "LineTextAlign",     "FigureTextAlign",
    "CombinedText",       "TextMargin",          "LinkObject",      "ObjectList",        "PictureConfig",
    "MetafileConfig",     "TableCellProperty",   "FigureAttribute", "OleObjectProperty", "OlvoObjectConfig",
    "HyperLink",          "ObjectProtect",       "ObjectSize",      "ObjectInformation",
};
static_assert(std::size(kKindNames) == static_cast<size_t>(PropertyPageKind::Count));

constexpr UINT kKindPageTemplate = 32100;

class CKindPage : public COlvoObjectPropertyPage
{
public:
    CKindPage(PropertyPageKind kind, bool bCanReset, const PropertyPageArgs& args)
        : COlvoObjectPropertyPage(kKindPageTemplate + static_cast<UINT>(kind)), m_kind(kind), m_bCanReset(bCanReset),
          m_args(args)
    {
    }
    bool CanResetToStyle() override { return m_bCanReset; }
    void ResetToStyle(StyleEntry* pEntry) override { m_resets.push_back(pEntry); }

    PropertyPageKind m_kind;
    bool m_bCanReset;
    PropertyPageArgs m_args;
    std::vector<StyleEntry*> m_resets;
};

// The kinds' pages for one test, registered in place of whatever the
// program registered, which comes back when this goes.
class CKindPages
{
public:
    static constexpr size_t Count = static_cast<size_t>(PropertyPageKind::Count);

    CKindPages()
    {
        s_pThis = this;
        const auto factories = Factories(std::make_index_sequence<Count>());
        for (size_t i = 0; i < Count; ++i)
        {
            CDialogTemplate t;
            t.strCaption = kKindNames[i];
            t.dwStyle = WS_CHILD | WS_CAPTION | WS_DISABLED;
            // The size of the program's larger pages.
            t.cx = 270;
            t.cy = 110;
            m_templates.Add(kKindPageTemplate + static_cast<UINT>(i), t);
            const auto kind = static_cast<PropertyPageKind>(i);
            m_previous[i] = FindPropertyPage(kind);
            RegisterPropertyPage(kind, factories[i]);
        }
        AfxAddDialogTemplateTable(&m_templates);
    }
    ~CKindPages()
    {
        for (size_t i = 0; i < Count; ++i)
            RegisterPropertyPage(static_cast<PropertyPageKind>(i), m_previous[i]);
        AfxRemoveDialogTemplateTable(&m_templates);
        s_pThis = nullptr;
    }
    CKindPages(const CKindPages&) = delete;
    CKindPages& operator=(const CKindPages&) = delete;

    // Leaves a kind out, as when its page is not built.
    static void Unregister(PropertyPageKind kind) { RegisterPropertyPage(kind, nullptr); }
    CKindPage* Made(PropertyPageKind kind) const
    {
        for (CKindPage* p : made)
            if (p->m_kind == kind)
                return p;
        return nullptr;
    }

    std::array<bool, Count> canReset{};
    // Every page made, in order (the sheets own and delete them).
    std::vector<CKindPage*> made;

private:
    // The registry passes no kind, so each kind has its own factory.
    template <size_t K> static COlvoObjectPropertyPage* MakeKind(const PropertyPageArgs& args)
    {
        auto* p = new CKindPage(static_cast<PropertyPageKind>(K), s_pThis->canReset[K], args);
        s_pThis->made.push_back(p);
        return p;
    }
    template <size_t... K> static std::array<PropertyPageFactory, Count> Factories(std::index_sequence<K...>)
    {
        return {&MakeKind<K>...};
    }

    CDialogTemplateTable m_templates;
    std::array<PropertyPageFactory, Count> m_previous{};
    static inline CKindPages* s_pThis = nullptr;
};
