// CLinkObject (304): the element page that says which elements a connecting
// line or relation symbol joins: for each end the element (picked from a
// CLinkTargetDialog), the attachment position (picked from a
// CLinkPositionPicker) and whether the end is searched again when the line
// is reshaped; for the line the link method and whether its bend points
// stay. With several lines selected only the shared settings are edited and
// what differs is left as it is.
#pragma once

#include "framework/win/ImageList.h"
#include "ui/controls/PopupComboBox.h"
#include "ui/properties/LinkPositionPicker.h"
#include "ui/properties/LinkTargetDialog.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

class COlvoObject;

class CLinkObject : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CLinkObject)
public:
    // pList: the first element of the page's list.
    explicit CLinkObject(COlvoObject* pList);
    ~CLinkObject() override;

    // Fills a list with the kind images, then the image of no element last.
    static void MakeKindImages(CImageList& images);

    CLinkTargetDialog& GetTargetDialog(bool bStart) { return bStart ? m_fromDialog : m_toDialog; }
    CLinkPositionPicker& GetPicker(bool bStart) { return bStart ? m_fromPicker : m_toPicker; }
    CPopupComboBox& GetElementBox(bool bStart) { return bStart ? m_fromObject : m_toObject; }
    CPopupComboBox& GetPositionBox(bool bStart) { return bStart ? m_fromPos : m_toPos; }

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    struct End
    {
        bool bStart;
        CLinkTargetDialog* pDialog;
        CLinkPositionPicker* pPicker;
        CPopupComboBox* pElementBox;
        CPopupComboBox* pPositionBox;
        UINT nPositionLabel;
        // The stored position (-1 when the selection differs) and whether
        // the user picked one since.
        int nStored;
        bool bPicked;
    };
    End& EndOf(bool bStart) { return bStart ? m_from : m_to; }
    void ReplacePlaceholder(UINT nID, CPopupComboBox& box);
    void ShowEnd(End& end);
    void ShowPosition(End& end);
    void UpdateEnabling();
    void RunTargetDialog(End& end);
    void TogglePicker(End& end);
    // The position OK writes: the picked button's, else the stored one.
    static int PositionToWrite(const End& end);
    void DrawLinkItem(const DRAWITEMSTRUCT& dis);

    void OnDropFromObject() { RunTargetDialog(m_from); }
    void OnDropToObject() { RunTargetDialog(m_to); }
    void OnDropFromPos() { TogglePicker(m_from); }
    void OnDropToPos() { TogglePicker(m_to); }
    void OnFromPosPicked();
    void OnToPosPicked();
    void OnSelChangeMethod();

    COlvoObject* m_pList;
    // The only selected element, else null.
    COlvoObject* m_pSingle = nullptr;
    bool m_bRelationSymbol = false;
    // Whether any selected line has an element at either end.
    bool m_bAnyLinked = false;
    CImageList m_images;
    CImageList m_methodImages;
    CLinkTargetDialog m_fromDialog;
    CLinkTargetDialog m_toDialog;
    CLinkPositionPicker m_fromPicker;
    CLinkPositionPicker m_toPicker;
    CPopupComboBox m_fromObject;
    CPopupComboBox m_fromPos;
    CPopupComboBox m_toObject;
    CPopupComboBox m_toPos;
    End m_from;
    End m_to;

    DECLARE_COMMAND_MAP()
};
