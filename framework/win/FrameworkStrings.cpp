/*
 * Answers a text id in two steps, the resource strings and then a small table built in here, whose
 * lookup result goes straight to the caller.
 */
#include "framework/win/FrameworkStrings.h"

#include "framework/core/ResourceStrings.h"
#include "framework/win/CommandIds.h"

namespace
{

// Code page 932 bytes.
const CStringTableEntry kEntries[] = {
    // "無題"
    {AFX_IDS_UNTITLED, "\x96\xb3\x91\xe8"},
    // "%1 への変更を保存しますか?"
    {AFX_IDP_ASK_TO_SAVE,
     "%1 \x82\xd6\x82\xcc\x95\xcf\x8d\x58\x82\xf0\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb7\x82\xa9?"},
    // "ドキュメントを開けませんでした。"
    {AFX_IDP_FAILED_TO_OPEN_DOC, "\x83\x68\x83\x4c\x83\x85\x83\x81\x83\x93\x83\x67\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82"
                                 "\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42"},
    // "ドキュメントを保存できませんでした。"
    {AFX_IDP_FAILED_TO_SAVE_DOC, "\x83\x68\x83\x4c\x83\x85\x83\x81\x83\x93\x83\x67\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82"
                                 "\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42"},
};

const CStringTable& Table()
{
    // Built on the first call and shared by later ones; C++ guards this initialization against
    // concurrent first calls.
    static const CStringTable table(kEntries);
    return table;
}

} // namespace

bool AfxLoadFrameworkString(UINT nID, CString& rString)
{
    if (AfxLoadResourceString(nID, rString))
        return true;
    // Reached only when the resource lookup fails, so a resource string hides the entry of the
    // same id.
    return Table().Lookup(nID, rString);
}
