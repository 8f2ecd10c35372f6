// A wizard module for the host's tests, built like the program's wizards
// against the program's shared libraries. What it does is chosen by the
// variable TIVANE_TEST_WIZARD:
//   "cards"  finishes: an island of a heading and two cards and a lone card
//            on the current page, all too small, one of them closed and one
//            numbered past the counter; an existing card changed; the page
//            marked changed.
//   "cancel" touches nothing and cancels.
//   "throw"  throws the framework's user exception from inside the run.
// Built with TEST_WIZARD_WITHOUT_ENTRY it has no entry at all.
// TIVANE_TEST_WIZARD_LOG names a file that gets the arguments it was given.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/OlvoPageList.h"
#include "framework/core/Exceptions.h"
#include "model/element/OlvoObject.h"
#include "shell/app/WizardHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#ifndef TEST_WIZARD_WITHOUT_ENTRY
namespace
{

void LogArguments(CWnd* pOwner, const char* pszTitle, DocumentSettings* pSettings, COlvoPageList* pPages,
                  CStyleTable* pStyles, DWORD* pMaxObjectId, int nLargeButtons)
{
    const char* pszLog = std::getenv("TIVANE_TEST_WIZARD_LOG");
    if (pszLog == nullptr)
        return;
    if (FILE* f = std::fopen(pszLog, "w"))
    {
        std::fprintf(f, "owner=%p\ntitle=%s\nsettings=%p\npages=%p\nstyles=%p\nmax=%p %lu\nlarge=%d\n",
                     static_cast<void*>(pOwner), pszTitle, static_cast<void*>(pSettings), static_cast<void*>(pPages),
                     static_cast<void*>(pStyles), static_cast<void*>(pMaxObjectId),
                     static_cast<unsigned long>(*pMaxObjectId), nLargeButtons);
        std::fclose(f);
    }
}

COlvoObject* NewCard(COlvoPage& page, const char* pszText, int nLeft)
{
    // Made too small on purpose: the host gives wizard cards the user's size.
    auto* pCard = new COlvoObject(ElementKind::Card, &page.GetDocument()->GetStyleTable(), 3, 1, 4);
    pCard->SetText(pszText);
    pCard->SetCardSizeAndMinimum(3, 1);
    pCard->SetRect(CRect(nLeft, 10, nLeft + 20, 20));
    page.AppendObject(pCard);
    pCard->SetWizardNew(true);
    return pCard;
}

COlvoObject* MakeCards(COlvoPageList& pages)
{
    COlvoPage& page = *pages.GetPage(pages.GetCurrent());
    // The cards the page had: the first is changed.
    if (COlvoObject* pOld = page.GetFirstObject())
    {
        pOld->SetCardSizeAndMinimum(2, 2);
        pOld->SetWizardModified(true);
    }
    COlvoObject* pHead = NewCard(page, "heading", 10);
    COlvoObject* pA = NewCard(page, "first", 40);
    COlvoObject* pB = NewCard(page, "second", 70);
    pHead->AppendChild(pA, false);
    pHead->AppendChild(pB, false);
    pA->SetOpen(false, false);
    // A wizard that numbers an element itself, past the counter.
    COlvoObject* pLone = NewCard(page, "lone", 100);
    pLone->SetID(pLone->GetID() + 1000);
    page.GetViewState()[kWizardPageChanged] = 1;
    return page.GetFirstObject();
}

} // namespace

extern "C" __attribute__((visibility("default"))) COlvoObject* DoModal(CWnd* pOwner, const char* pszTitle,
                                                                       DocumentSettings* pSettings,
                                                                       COlvoPageList* pPages, CStyleTable* pStyles,
                                                                       DWORD* pMaxObjectId, int nLargeButtons)
{
    LogArguments(pOwner, pszTitle, pSettings, pPages, pStyles, pMaxObjectId, nLargeButtons);
    const char* pszPlan = std::getenv("TIVANE_TEST_WIZARD");
    if (pszPlan == nullptr)
        return nullptr;
    if (std::strcmp(pszPlan, "cards") == 0)
        return MakeCards(*pPages);
    if (std::strcmp(pszPlan, "throw") == 0)
        AfxThrowUserException();
    return nullptr;
}

// The entry has the host's type.
static_assert(std::is_same_v<decltype(&DoModal), WizardDoModalProc>);
#endif
