/*
 * Turns one moment into its texts in the fixed date and time patterns and lets the user pick one
 * from a list. DateTimeFormatTexts does the formatting without any window; the dialog fills its
 * list from it for the current time. The pick is taken out of the list on OK and handed over
 * through m_strChosen, which SelectDateTimeFormat copies after the dialog has closed.
 */
#include "ui/dialogs/DateTimeFormatDialog.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "framework/win/Dialog.h"
#include "framework/win/ListBox.h"
#include "resources/Program/ValueDialogs.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace
{

constexpr int kMaxText = 255;

// The Japanese locale's formats, in the order the system offers them.
constexpr const char* kShortDates[] = {"yyyy/MM/dd", "yyyy/M/d", "yy/MM/dd", "yy/M/d", "yyyy-MM-dd", "yyyy.MM.dd"};
constexpr const char* kLongDates[] = {"yyyy年M月d日", "yyyy年MM月dd日", "yyyy年M月d日 dddd", "yyyy年MM月dd日 dddd"};
constexpr const char* kTimes[] = {"H:mm:ss", "HH:mm:ss", "AP h:mm:ss", "AP hh:mm:ss"};

class CDateTimeFormatDialog : public CDialog
{
public:
    explicit CDateTimeFormatDialog(CWnd* pParent) : CDialog(IDD_DATE_FORMAT, pParent) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        AfxSubclassDlgItem(&m_list, IDC_DATE_FORMAT_LIST, this);
        for (const CString& text : DateTimeFormatTexts(QDateTime::currentDateTime()))
            m_list.AddString(text);
        m_list.SetCurSel(0);
        return TRUE;
    }

    void OnOK() override
    {
        // Read before the base class ends the dialog, while the list still exists. With nothing
        // selected m_strChosen stays empty.
        const int nItem = m_list.GetCurSel();
        if (nItem != LB_ERR)
            m_list.GetText(nItem, m_strChosen);
        CDialog::OnOK();
    }

    CString m_strChosen;

private:
    CListBox m_list;
};

} // namespace

std::vector<CString> DateTimeFormatTexts(const QDateTime& when)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    std::vector<CString> texts;
    // Duplicates are compared after conversion to code page 932 and cutting, so what counts is the
    // text shown. On the 25th of November M and MM give the same digits, and yyyy/MM/dd and
    // yyyy/M/d become one entry.
    auto add = [&](const QString& text) {
        char buf[kMaxText + 1];
        CopyStringTruncated(buf, Utf8ToCp932(text.toStdString()).GetString(), kMaxText);
        const CString item(buf);
        if (std::find(texts.begin(), texts.end(), item) == texts.end())
            texts.push_back(item);
    };
    for (const char* format : kShortDates)
        add(locale.toString(when.date(), QString::fromUtf8(format)));
    for (const char* format : kLongDates)
        add(locale.toString(when.date(), QString::fromUtf8(format)));
    for (const char* format : kTimes)
        add(locale.toString(when.time(), QString::fromUtf8(format)));
    return texts;
}

int SelectDateTimeFormat(char* pszBuffer, int nSize, CWnd* pParent)
{
    CDateTimeFormatDialog dlg(pParent);
    // The buffer is checked only after the dialog has run, so it is shown even without one.
    if (dlg.DoModal() != IDOK || pszBuffer == nullptr || nSize <= 0)
        return 0;
    // CopyStringTruncated clears nSize bytes: the limit and its terminator.
    CopyStringTruncated(pszBuffer, dlg.m_strChosen.GetString(), nSize - 1);
    return 1;
}
