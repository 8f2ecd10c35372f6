// COlvoObjectConfig (597, "アイコンの変更"): the icon and title a file icon
// is drawn with: its current icon, the standard icon of its file's type, or
// an icon of an icon file, with the title under it. OK stores them as the
// element's icon-and-label picture.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"

#include "folders/dialogs/IconFileComboBox.h"
#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/Static.h"

class CListBox;
class COlvoObject;

class COlvoObjectConfig : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(COlvoObjectConfig)
public:
    explicit COlvoObjectConfig(COlvoObject* pList);
    ~COlvoObjectConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The icon rebuilt from the element's picture (null when it holds none).
    HICON GetCurrentIcon() const { return m_hCurrentIcon; }
    HICON GetStandardIcon() const { return m_hStandardIcon; }
    // The picture OK stores; its metafile stays the page's.
    const METAFILEPICT& GetNewPicture() const { return m_newPicture; }

    DECLARE_COMMAND_MAP()

protected:
    void OnChoice();
    void OnFileChange();
    void OnListChange();
    void OnBrowse();

private:
    // The picture of the chosen icon and the title, shown in the sample.
    void BuildSample();
    HICON ChosenIcon() const;
    CListBox* IconList() const;

    COlvoObject* m_pElement = nullptr;
    HICON m_hStandardIcon = nullptr;
    HICON m_hCurrentIcon = nullptr;
    CIconFileComboBox m_fileBox;
    CStatic m_sample;
    METAFILEPICT m_newPicture{};
    int m_cxIcon = 32;
    int m_cyIcon = 32;
};
