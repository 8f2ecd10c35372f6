#include "wizards/pickup/PickupNotice.h"

#include "framework/gdi/Icon.h"
#include "framework/os/Profile.h"
#include "framework/win/ControlDefs.h"
#include "wizards/pickup/PickupTemplates.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

IMPLEMENT_DYNAMIC(CPickupNoticeDialog, CDialog)

namespace
{

constexpr char kProfileSection[] = "PickupWizard";
constexpr char kProfileEntry[] = "HideInformation";
constexpr int kIconSide = 32;

} // namespace

CPickupNoticeDialog::CPickupNoticeDialog(CWnd* pParent) : CDialog(IDD_PICKUP_NOTICE, pParent) {}

CPickupNoticeDialog::~CPickupNoticeDialog()
{
    delete m_pIcon;
}

BOOL CPickupNoticeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (GetProfileInt(kProfileSection, kProfileEntry, 0) != 0)
    {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    MessageBeep(0);
    // The desktop's information picture; the static shows a copy of it.
    if (CWnd* pIconStatic = GetDlgItem(IDC_PICKUP_NOTICE_ICON))
    {
        const QIcon info = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        const QImage image =
            info.pixmap(kIconSide, kIconSide).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull())
        {
            m_pIcon = new IconData;
            m_pIcon->m_image = image;
            pIconStatic->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(m_pIcon), 0);
        }
    }
    return TRUE;
}

void CPickupNoticeDialog::OnOK()
{
    if (IsDlgButtonChecked(IDC_PICKUP_NOTICE_HIDE))
        WriteProfileInt(kProfileSection, kProfileEntry, 1);
    CDialog::OnOK();
}
